#pragma once
// FText: text shown to the player. It is either a literal (culture-invariant or localisable with a
// namespace and key) or an entry of a string table, resolved when it is displayed.
#include "Core/Name.h"

#include <memory>

class FText
{
public:
    FText() = default;

    static FText FromString(FString Source);
    static FText FromName(FName Name) { return FromString(Name.ToString()); }
    static FText AsCultureInvariant(FString Source);
    static FText AsLocalizable(FString Namespace, FString Key, FString Source);
    // An entry of a string table; shows the table's text once the table is registered.
    static FText FromStringTable(FName TableId, FString Key);
    static const FText& GetEmpty();

    // The display string.
    FString ToString() const;
    bool IsEmpty() const { return ToString().empty(); }
    bool IsCultureInvariant() const;
    bool IsFromStringTable() const { return Data && !Data->TableId.IsNone(); }

    const FString& GetNamespace() const;
    const FString& GetKey() const;
    FName GetTableId() const { return Data ? Data->TableId : NAME_None; }
    // The source text as written (for a string-table entry: its key when unresolved).
    const FString& GetSourceString() const;

    // Same display text.
    bool EqualTo(const FText& Other) const { return ToString() == Other.ToString(); }
    // Same identity: same source, namespace, key and table.
    bool IdenticalTo(const FText& Other) const;

    // Resolves string-table entries; installed by the content layer. Returns false when the entry is unknown.
    using FStringTableResolver = bool (*)(FName TableId, const FString& Key, FString& OutText);
    static void SetStringTableResolver(FStringTableResolver Resolver);

private:
    struct FData
    {
        FString Source;
        FString Namespace;
        FString Key;
        FName TableId;
        bool bCultureInvariant = false;
    };
    explicit FText(std::shared_ptr<const FData> InData) : Data(std::move(InData)) {}
    std::shared_ptr<const FData> Data;
};

#define QS_LOCTEXT(Namespace, Key, Source) FText::AsLocalizable(Namespace, Key, Source)
#define QS_INVTEXT(Source) FText::AsCultureInvariant(Source)
