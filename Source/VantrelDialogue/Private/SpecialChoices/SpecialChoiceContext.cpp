/*
 * Walks from a world context object to its world, the first player's pawn, and the vampire, hunger
 * and dialogue state behind them. A missing link comes back as null, false or an empty optional,
 * leaving the caller to decide what that means.
 */
#include "SpecialChoices/SpecialChoiceContext.h"
#include "Framework/WorldContextSubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Interfaces/CharacterInterfaces.h"
#include "VampireHungerSubsystem.h"
#include "VantrelDialogueSubsystem.h"

UWorld* SpecialChoiceContext::WorldOf(const UObject* WorldContextObject) { return WorldContextObject ? WorldContextObject->GetWorld() : nullptr; }

APawn* SpecialChoiceContext::PlayerPawn(const UObject* WorldContextObject)
{
    UWorld* World = WorldOf(WorldContextObject);
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    return Controller ? Controller->GetPawn() : nullptr;
}

bool SpecialChoiceContext::IsPlayerVampire(const UObject* WorldContextObject)
{
    // Asks the pawn itself, so without a pawn the answer is false, whatever the hunger subsystem
    // holds.
    const auto* Provider = Cast<ICharacterVampireStateProvider>(PlayerPawn(WorldContextObject));
    return Provider && Provider->IsVampire();
}

std::optional<EVampireHunger> SpecialChoiceContext::PlayerHunger(const UObject* WorldContextObject)
{
    UWorld* World = WorldOf(WorldContextObject);
    const UVampireHungerSubsystem* Hunger = GetSubsystem<UVampireHungerSubsystem>(World);
    // An empty result keeps a missing subsystem apart from a real hunger level; comparing it with
    // a level gives false.
    return Hunger ? std::optional<EVampireHunger>(Hunger->GetVampireHungerLevel()) : std::nullopt;
}

UVantrelDialogueSubsystem* SpecialChoiceContext::DialogueHub(const UObject* WorldContextObject)
{
    UWorld* World = WorldOf(WorldContextObject);
    return World ? World->GetSubsystem<UVantrelDialogueSubsystem>() : nullptr;
}
