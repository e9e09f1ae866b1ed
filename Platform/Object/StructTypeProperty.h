#pragma once
// A registered property that holds a structure type, not a value of one (const UScriptStruct*): its text is the
// structure's "/Script/Module.Name" path or its name, "None" or empty for none; an unknown structure is an error that
// leaves the old type. Include it where such a property is registered.
#include "Object/Property.h"

class UScriptStruct;

template <>
struct TPropertyTypeTraits<const UScriptStruct*>
{
    static FString TypeName() { return "UScriptStruct*"; }
    static bool ImportText(std::string_view Text, const UScriptStruct*& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const UScriptStruct* Value);
};
