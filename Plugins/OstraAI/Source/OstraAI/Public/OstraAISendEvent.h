#pragma once
// Sending a gameplay-tag event to a character's AI agent (its actor stub, when that is an agent).
#include "Tags/GameplayTagContainer.h"

class AActor;
class UOstraAIBoard;

// Reports the event to the character's agent through the world's AI subsystem; nothing without either.
void SendAIEvent(const AActor* Character, FGameplayTag EventTag);
// The board of the character's agent; null without one.
UOstraAIBoard* GetAIBoardOf(const AActor* Character);
