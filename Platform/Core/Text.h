#pragma once
// FText: text shown to the player. It is either a literal (culture-invariant or localisable with a
// namespace and key) or an entry of a string table, resolved when it is displayed.
#include "Core/Name.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// How a number is rounded to the digits it is shown with.
enum class ERoundingMode : uint8
{
    HalfToEven,         // to the nearest; a tie goes to the even digit
    HalfFromZero,       // to the nearest; a tie goes away from zero
    HalfToZero,         // to the nearest; a tie goes towards zero
    FromZero,           // away from zero
    ToZero,             // towards zero (truncation)
    ToNegativeInfinity, // down
    ToPositiveInfinity, // up
};

// How FText::AsNumber shows a number.
struct FNumberFormattingOptions
{
    // A "+" before numbers that are not negative.
    bool AlwaysSign = false;
    // "1,234,567" rather than "1234567".
    bool UseGrouping = true;
    ERoundingMode RoundingMode = ERoundingMode::HalfToEven;
    // Integral digits: padded with leading zeros up to the minimum; above the maximum the highest digits are dropped.
    int32 MinimumIntegralDigits = 1;
    int32 MaximumIntegralDigits = 324;
    // Fractional digits: padded with zeros up to the minimum, rounded at the maximum; trailing zeros beyond the
    // minimum are dropped.
    int32 MinimumFractionalDigits = 0;
    int32 MaximumFractionalDigits = 3;

    FNumberFormattingOptions& SetAlwaysSign(bool bValue) { AlwaysSign = bValue; return *this; }
    FNumberFormattingOptions& SetUseGrouping(bool bValue) { UseGrouping = bValue; return *this; }
    FNumberFormattingOptions& SetRoundingMode(ERoundingMode Value) { RoundingMode = Value; return *this; }
    FNumberFormattingOptions& SetMinimumIntegralDigits(int32 Value) { MinimumIntegralDigits = Value; return *this; }
    FNumberFormattingOptions& SetMaximumIntegralDigits(int32 Value) { MaximumIntegralDigits = Value; return *this; }
    FNumberFormattingOptions& SetMinimumFractionalDigits(int32 Value) { MinimumFractionalDigits = Value; return *this; }
    FNumberFormattingOptions& SetMaximumFractionalDigits(int32 Value) { MaximumFractionalDigits = Value; return *this; }

    static const FNumberFormattingOptions& DefaultWithGrouping();
    static const FNumberFormattingOptions& DefaultNoGrouping();
};

class FText;

// Named arguments of a pattern: "{Value}" shows the text given under "Value".
using FFormatNamedArguments = std::vector<std::pair<FString, FText>>;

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

    // Numbers are shown by the rules of the culture "en" whatever the player's language: "." before the
    // fraction, "," between groups of three digits, "-" and "+" as signs. Null options mean the defaults.
    // Rounding works on the shortest decimal that reads back as the value given, so a float 1.2 rounds as 1.2.
    static FText AsNumber(double Value, const FNumberFormattingOptions* Options = nullptr);
    static FText AsNumber(float Value, const FNumberFormattingOptions* Options = nullptr);
    static FText AsNumber(int64 Value, const FNumberFormattingOptions* Options = nullptr);
    static FText AsNumber(int32 Value, const FNumberFormattingOptions* Options = nullptr) { return AsNumber(int64(Value), Options); }

    // Replaces "{0}", "{1}", ... in the pattern's display string by the arguments' display strings. A backquote
    // makes the next brace or backquote literal ("`{0}" shows "{0}"); an argument that is not given leaves its
    // placeholder as it stands.
    static FText Format(const FText& Pattern, std::initializer_list<FText> Arguments);
    template <typename... TArgs>
    static FText Format(const FText& Pattern, const TArgs&... Arguments)
    {
        return Format(Pattern, {FText(Arguments)...});
    }
    static FText FormatOrdered(const FText& Pattern, const std::vector<FText>& Arguments);
    // The same with named placeholders ("{Value}"); names compare exactly, a name given twice takes the first.
    static FText FormatNamed(const FText& Pattern, const FFormatNamedArguments& Arguments);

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
