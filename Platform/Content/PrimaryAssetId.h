/*
 * Pairs a type name with an asset name in a small value that can be compared, hashed and stored in
 * reflected properties. A default id has neither half and stands for no asset; an id is valid only
 * when both halves are set. The hashes allow both types as keys of unordered containers.
 */
#pragma once
// Identity of a primary asset: a type ("QS_ItemAsset") and a name within it ("Sword_01"), written
// "QS_ItemAsset:Sword_01". The asset manager finds primary assets by it.
#include "Object/Property.h"

class FPrimaryAssetType
{
public:
    FPrimaryAssetType() = default;
    FPrimaryAssetType(FName InName) : Name(InName) {}
    // The constructors from a name or literal are implicit, so either can be passed where a type
    // is expected.
    FPrimaryAssetType(const char* InName) : Name(InName) {}

    FName GetName() const { return Name; }
    operator FName() const { return Name; }
    bool IsValid() const { return !Name.IsNone(); }
    FString ToString() const { return Name.ToString(); }
    bool operator==(const FPrimaryAssetType& Other) const { return Name == Other.Name; }

private:
    FName Name;
};

struct FPrimaryAssetId
{
    FPrimaryAssetType PrimaryAssetType;
    FName PrimaryAssetName;

    FPrimaryAssetId() = default;
    FPrimaryAssetId(FPrimaryAssetType InType, FName InName) : PrimaryAssetType(InType), PrimaryAssetName(InName) {}
    // "Type:Name"; invalid when the text has no type or no name.
    static FPrimaryAssetId FromString(std::string_view Text);

    bool IsValid() const { return PrimaryAssetType.IsValid() && !PrimaryAssetName.IsNone(); }
    // An id with only one half set gives an empty text, which imports as the default id, so that
    // half does not survive a round trip.
    FString ToString() const { return IsValid() ? PrimaryAssetType.ToString() + ":" + PrimaryAssetName.ToString() : FString(); }
    bool operator==(const FPrimaryAssetId& Other) const = default;
};

template <>
struct std::hash<FPrimaryAssetType>
{
    // Hashes the same name that equality compares, so equal types hash alike.
    size_t operator()(const FPrimaryAssetType& Type) const noexcept { return std::hash<FName>()(Type.GetName()); }
};

template <>
struct std::hash<FPrimaryAssetId>
{
    size_t operator()(const FPrimaryAssetId& Id) const noexcept
    {
        // The factor makes the order of the halves count: hashes 2 and 3 give 2 * 31 + 3 = 65,
        // swapped 3 * 31 + 2 = 95. Overflow simply wraps, as size_t is unsigned.
        return std::hash<FName>()(Id.PrimaryAssetType.GetName()) * 31 + std::hash<FName>()(Id.PrimaryAssetName);
    }
};

template <>
struct TPropertyTypeTraits<FPrimaryAssetType>
{
    static FString TypeName() { return "FPrimaryAssetType"; }
    static bool ImportText(std::string_view Text, FPrimaryAssetType& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const FPrimaryAssetType& Value);
};

// Text "Type:Name" (empty or "None" for no asset).
template <>
struct TPropertyTypeTraits<FPrimaryAssetId>
{
    static FString TypeName() { return "FPrimaryAssetId"; }
    static bool ImportText(std::string_view Text, FPrimaryAssetId& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const FPrimaryAssetId& Value);
};
