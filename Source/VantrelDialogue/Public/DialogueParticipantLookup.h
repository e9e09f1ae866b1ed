#pragma once
// Finds the actor of a dialogue's participant by its identity tag, as the game's choices and nodes name participants.
#include "Tags/GameplayTagContainer.h"

class AActor;
class UCinematicDialogue;

namespace DialogueParticipants
{
// The live actor bound for the first participant whose identity tag is the tag; null for no dialogue, no such
// participant or an actor that is gone.
AActor* FindActorByIdentity(const UCinematicDialogue* Dialogue, const FGameplayTag& IdentityTag);
} // namespace DialogueParticipants
