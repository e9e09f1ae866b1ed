/*
 * Registers the data asset classes and converts primary asset ids between objects, text and
 * property values. An id comes either from a live asset, by its nearest native class and own name,
 * or from text through one parser that the property import shares. The parser answers an invalid
 * id for bad text, and the import turns that into an error.
 */
#include "Content/DataAsset.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDataAsset, "Engine")
QS_IMPLEMENT_CLASS(UPrimaryDataAsset, "Engine")

FPrimaryAssetId UPrimaryDataAsset::GetPrimaryAssetId() const
{
    if (IsTemplate())
    {
        return FPrimaryAssetId();
    }
    const UClass* Native = GetClass();
    // Classes without the Native flag are passed over, so their assets take the type of the native
    // class they derive from.
    while (Native && !Native->HasAnyClassFlags(EClassFlags::Native))
    {
        Native = Native->GetSuperClass();
    }
    return FPrimaryAssetId(FPrimaryAssetType(Native->GetFName()), GetFName());
}

FPrimaryAssetId FPrimaryAssetId::FromString(std::string_view Text)
{
    Text = QS::TrimView(Text);
    const size_t Colon = Text.find(':');
    // Both sides of the first colon need text: ":Sword" has Colon 0, and "Item:" has Colon 4 with
    // 4 + 1 >= 5. "A:B:C" gives type "A" and name "B:C".
    if (Colon == std::string_view::npos || Colon == 0 || Colon + 1 >= Text.size())
    {
        return FPrimaryAssetId();
    }
    return FPrimaryAssetId(FPrimaryAssetType(FName(QS::TrimView(Text.substr(0, Colon)))), FName(QS::TrimView(Text.substr(Colon + 1))));
}

bool TPropertyTypeTraits<FPrimaryAssetType>::ImportText(std::string_view Text, FPrimaryAssetType& Value, FPropertyImportContext&)
{
    const FString Name = QSPropertyText::Unquote(Text);
    Value = QS::EqualsIgnoreCase(Name, "None") ? FPrimaryAssetType() : FPrimaryAssetType(FName(Name));
    return true;
}

void TPropertyTypeTraits<FPrimaryAssetType>::ExportText(FString& Out, const FPrimaryAssetType& Value) { Out += QSPropertyText::Quote(Value.ToString()); }

bool TPropertyTypeTraits<FPrimaryAssetId>::ImportText(std::string_view Text, FPrimaryAssetId& Value, FPropertyImportContext& Context)
{
    const FString Clean = QSPropertyText::Unquote(Text);
    if (Clean.empty() || QS::EqualsIgnoreCase(Clean, "None"))
    {
        Value = FPrimaryAssetId();
        return true;
    }
    const FPrimaryAssetId Parsed = FPrimaryAssetId::FromString(Clean);
    // Value is written only after a good parse, so a refused text leaves it as it was.
    if (!Parsed.IsValid())
    {
        Context.Error = "not a primary asset id (Type:Name): " + Clean;
        return false;
    }
    Value = Parsed;
    return true;
}

void TPropertyTypeTraits<FPrimaryAssetId>::ExportText(FString& Out, const FPrimaryAssetId& Value) { Out += QSPropertyText::Quote(Value.ToString()); }
