#pragma once
// The director of an interactive scene's level sequence: its event tracks ask the player for an input (a press, a
// hold or tapping) through the world's interaction service, whose listeners get the request as it was given.
#include "Interactable/InteractionSubsystem.h"
#include "Cinematics/LevelSequenceDirector.h"

class UDISLevelSequenceDirector : public ULevelSequenceDirector
{
    QS_CLASS(UDISLevelSequenceDirector, ULevelSequenceDirector)
public:
    // Broadcasts OnDISInteractionTriggered of the world's interaction service with a copy of the request; nothing
    // without a world or the service.
    void TriggerDISInteraction(FDISInteraction InteractionData);
};
