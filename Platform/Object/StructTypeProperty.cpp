/*
 * Converts registered structure and enumeration types to and from property text. Both readers
 * share one template and differ only in the lookup they pass and the word put in the error; the
 * writers differ in that a structure gives its path and an enumeration its plain name.
 */
#include "Object/StructTypeProperty.h"
#include "Object/Class.h"
#include "Core/StringUtils.h"

namespace
{
template <typename TType, typename FFind>
bool ImportTypeName(std::string_view Text, const TType*& Value, FPropertyImportContext& Context, const char* Kind, FFind Find)
{
    // The quotes come off before the test below, so a quoted None clears the type just as a bare
    // one does.
    const FString Name = QSPropertyText::Unquote(Text);
    if (Name.empty() || QS::EqualsIgnoreCase(Name, "None"))
    {
        Value = nullptr;
        return true;
    }
    const TType* Found = Find(Name);
    if (!Found)
    {
        // Value is written only on the two successful paths, so a failed lookup leaves the
        // caller's type as it was.
        Context.Error = FString("unknown ") + Kind + " " + Name;
        return false;
    }
    Value = Found;
    return true;
}
} // namespace

bool TPropertyTypeTraits<const UScriptStruct*>::ImportText(std::string_view Text, const UScriptStruct*& Value, FPropertyImportContext& Context)
{
    return ImportTypeName(Text, Value, Context, "structure", [](const FString& Name) { return UScriptStruct::FindStruct(Name); });
}

void TPropertyTypeTraits<const UScriptStruct*>::ExportText(FString& Out, const UScriptStruct* Value) { Out += Value ? Value->GetPathName() : FString("None"); }

bool TPropertyTypeTraits<const UEnum*>::ImportText(std::string_view Text, const UEnum*& Value, FPropertyImportContext& Context)
{
    return ImportTypeName(Text, Value, Context, "enumeration", [](const FString& Name) { return UEnum::FindEnum(Name); });
}

void TPropertyTypeTraits<const UEnum*>::ExportText(FString& Out, const UEnum* Value) { Out += Value ? Value->GetFName().ToString() : FString("None"); }
