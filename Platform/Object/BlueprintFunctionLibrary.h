#pragma once
// Base of classes that only hold static functions for designers' scripts.
#include "Object/Object.h"

class UBlueprintFunctionLibrary : public UObject
{
    QS_CLASS(UBlueprintFunctionLibrary, UObject)
};
