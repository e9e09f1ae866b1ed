#include "Object/StructTypeProperty.h"
#include "Object/Class.h"
#include "Core/StringUtils.h"

bool TPropertyTypeTraits<const UScriptStruct*>::ImportText(std::string_view Text, const UScriptStruct*& Value, FPropertyImportContext& Context)
{
    const FString Name = QSPropertyText::Unquote(Text);
    if (Name.empty() || QS::EqualsIgnoreCase(Name, "None"))
    {
        Value = nullptr;
        return true;
    }
    const UScriptStruct* Found = UScriptStruct::FindStruct(Name);
    if (!Found)
    {
        Context.Error = "unknown structure " + Name;
        return false;
    }
    Value = Found;
    return true;
}

void TPropertyTypeTraits<const UScriptStruct*>::ExportText(FString& Out, const UScriptStruct* Value) { Out += Value ? Value->GetPathName() : FString("None"); }
