#pragma once
// What the game's special choices ask of the world they are judged in: the player's pawn, its vampire state and
// hunger, and the game dialogue hub.
#include "VampireHungerTypes.h"

#include <optional>

class APawn;
class UObject;
class UVantrelDialogueSubsystem;
class UWorld;

namespace SpecialChoiceContext
{
UWorld* WorldOf(const UObject* WorldContextObject);
// The pawn of the world's first player controller; null without one.
APawn* PlayerPawn(const UObject* WorldContextObject);
// The player's pawn implements the vampire state and answers that it is a vampire.
bool IsPlayerVampire(const UObject* WorldContextObject);
// The hunger service's level; none without the service.
std::optional<EVampireHunger> PlayerHunger(const UObject* WorldContextObject);
UVantrelDialogueSubsystem* DialogueHub(const UObject* WorldContextObject);
} // namespace SpecialChoiceContext
