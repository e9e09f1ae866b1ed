#pragma once
// Markers level designers place for dialogues: where an actor stood when it was destroyed during a dialogue (the
// character bound under the marker's tag goes there when the dialogue's playback ends), and the interface class no
// part of the game implements yet.
#include "Framework/Actor.h"
#include "Framework/ActorComponent.h"
#include "Tags/GameplayTagContainer.h"

class ASaveActorLocationMarker : public AActor
{
    QS_CLASS(ASaveActorLocationMarker, AActor)
public:
    // Whose place it keeps; none: the player's.
    FGameplayTag CharacterTag;
    // Destroyed (not unloaded) while the active dialogue binds the tag's character: keeps where the marker stands.
    void EndPlay(EEndPlayReason Reason) override;
};

class USaveActorLocationMarkerComponent : public UActorComponent
{
    QS_CLASS(USaveActorLocationMarkerComponent, UActorComponent)
};

class UStreamingMarkerVisualizationComponent : public UActorComponent
{
    QS_CLASS(UStreamingMarkerVisualizationComponent, UActorComponent)
};

class UForceFadeOutHandler : public UInterface
{
    QS_CLASS(UForceFadeOutHandler, UInterface)
};
