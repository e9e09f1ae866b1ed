/*
 * Hands itself and its MarkerIdentifier to the game mode when play begins, and never ticks.
 */
#include "FastTravel/FastTravelMarker.h"
#include "Framework/World.h"
#include "GameFramework/QuillstoneGameModeBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AFastTravelMarker, "Quillstone", [](auto& C) { QS_PROPERTY(C, MarkerIdentifier); })

AFastTravelMarker::AFastTravelMarker() { PrimaryActorTick.bCanEverTick = false; }

void AFastTravelMarker::BeginPlay()
{
    AActor::BeginPlay();
    const UWorld* World = GetWorld();
    // Without a world or a game mode of this class, nothing is registered.
    if (auto* GameMode = World ? World->GetAuthGameMode<AQuillstoneGameModeBase>() : nullptr)
    {
        GameMode->RegisterFastTravelMarker(MarkerIdentifier, this);
    }
}
