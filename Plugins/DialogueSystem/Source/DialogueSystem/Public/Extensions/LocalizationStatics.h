#pragma once
// The dialogue module's localisation library: its functions serve the authoring tools only.
#include "Object/BlueprintFunctionLibrary.h"

class ULocalizationStatics : public UBlueprintFunctionLibrary
{
    QS_CLASS(ULocalizationStatics, UBlueprintFunctionLibrary)
};
