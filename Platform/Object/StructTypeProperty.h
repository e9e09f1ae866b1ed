#pragma once
// Registered properties that hold a type, not a value of one. A structure type (const UScriptStruct*): its text is
// the structure's "/Script/Module.Name" path or its name. An enumeration type (const UEnum*): its text is the
// enumeration's name. "None" or empty for none; an unknown type is an error that leaves the old type. Include it
// where such a property is registered.
#include "Object/Property.h"

class UEnum;
class UScriptStruct;

template <>
struct TPropertyTypeTraits<const UScriptStruct*>
{
    static FString TypeName() { return "UScriptStruct*"; }
    static bool ImportText(std::string_view Text, const UScriptStruct*& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const UScriptStruct* Value);
};

template <>
struct TPropertyTypeTraits<const UEnum*>
{
    static FString TypeName() { return "UEnum*"; }
    static bool ImportText(std::string_view Text, const UEnum*& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const UEnum* Value);
};
