/*
 * Asks the first player's pawn for its maximum level through the character state interface. Each
 * lookup guards the next, so a missing context, world, controller, pawn or interface gives the
 * fallback of 50.
 */
#include "Interfaces/CharacterStateProvider.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UCharacterStateProvider, "VantrelSystem")

uint8 GetPlayerMaxLevel(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const auto* Provider = Cast<ICharacterStateProvider>(Controller ? Controller->GetPawn() : nullptr);
    return Provider ? Provider->GetMaxCharacterLevel() : 50;
}
