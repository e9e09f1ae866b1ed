#pragma once
// The world state for designers' scripts. The weather queries find the service from a world context and
// answer none, false or 0 without one.
#include "GameSystem/WorldStateSystemInterface.h"
#include "Object/BlueprintFunctionLibrary.h"

class UWorldStateSystemBlueprintLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UWorldStateSystemBlueprintLibrary, UBlueprintFunctionLibrary)
public:
    static UObject* GetWeatherPreset(const UObject* WorldContextObject);
    static float GetFogMinHeight(const UObject* WorldContextObject);
    static float GetFogTargetHeight(const UObject* WorldContextObject);
    static bool WasWeatherSetFromQuestNode(const UObject* WorldContextObject);
    static void SaveActorOnSplineLocation(UWorldStateSystemInterface* WorldStateSystemInterface, const FGuid& PersistentActorGuid, int32 CurrentPointIndex,
                                          float Alpha);
    // Point index -1 and alpha 0 without a service or a stored position.
    static bool LoadActorOnSplineLocation(UWorldStateSystemInterface* WorldStateSystemInterface, const FGuid& PersistentActorGuid, int32& OutCurrentPointIndex,
                                          float& OutAlpha);
};
