/*
 * Offers the world state to script callers as static functions that tolerate a missing subsystem.
 * The weather getters look the subsystem up from the context object on each call and fall back to
 * null, zero or false when there is none. The two spline functions take the interface from the
 * caller instead, so they do no lookup and only test the pointer. Nothing is stored here.
 */
#include "GameSystem/WorldStateSystemBlueprintLibrary.h"
#include "Framework/WorldContextSubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UWorldStateSystemBlueprintLibrary, "VantrelSystem")

namespace
{
const UWorldStateSystemInterface* FindWorldState(const UObject* WorldContextObject)
{
    return GetSubsystem<UWorldStateSystemInterface>(WorldContextObject);
}
} // namespace

UObject* UWorldStateSystemBlueprintLibrary::GetWeatherPreset(const UObject* WorldContextObject)
{
    const auto* WorldState = FindWorldState(WorldContextObject);
    return WorldState ? WorldState->GetWeatherPreset() : nullptr;
}

float UWorldStateSystemBlueprintLibrary::GetFogMinHeight(const UObject* WorldContextObject)
{
    const auto* WorldState = FindWorldState(WorldContextObject);
    // A height of 0 can also be a real setting, so the result alone does not tell whether a world
    // state was found.
    return WorldState ? WorldState->GetFogMinHeight() : 0.0f;
}

float UWorldStateSystemBlueprintLibrary::GetFogTargetHeight(const UObject* WorldContextObject)
{
    const auto* WorldState = FindWorldState(WorldContextObject);
    return WorldState ? WorldState->GetFogTargetHeight() : 0.0f;
}

bool UWorldStateSystemBlueprintLibrary::WasWeatherSetFromQuestNode(const UObject* WorldContextObject)
{
    const auto* WorldState = FindWorldState(WorldContextObject);
    return WorldState && WorldState->WasWeatherSetFromQuestNode();
}

void UWorldStateSystemBlueprintLibrary::SaveActorOnSplineLocation(UWorldStateSystemInterface* WorldState, const FGuid& PersistentActorGuid,
                                                                  int32 CurrentPointIndex, float Alpha)
{
    if (WorldState)
    {
        WorldState->SaveActorOnSplineLocation(PersistentActorGuid, CurrentPointIndex, Alpha);
    }
}

bool UWorldStateSystemBlueprintLibrary::LoadActorOnSplineLocation(UWorldStateSystemInterface* WorldState, const FGuid& PersistentActorGuid,
                                                                  int32& OutCurrentPointIndex, float& OutAlpha)
{
    // Set before the call because a null WorldState skips it, and the caller would otherwise read
    // whatever the variables held.
    OutCurrentPointIndex = -1;
    OutAlpha = 0.0f;
    return WorldState && WorldState->LoadActorOnSplineLocation(PersistentActorGuid, OutCurrentPointIndex, OutAlpha);
}
