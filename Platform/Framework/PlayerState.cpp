/*
 * Keeps a weak link from a player to its pawn, tells listeners when it changes, and leaves the
 * game state as play ends.
 */
#include "Framework/PlayerState.h"
#include "Framework/GameStateBase.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(APlayerState, "Engine")

void APlayerState::SetPawnPrivate(APawn* InPawn)
{
    APawn* Old = PawnPrivate.Get();
    if (Old == InPawn)
    {
        return;
    }
    PawnPrivate = InPawn;
    // The new pawn is stored first, so a listener that calls GetPawn already gets it.
    OnPawnSet.Broadcast(this, InPawn, Old);
}

void APlayerState::BeginPlay() { AActor::BeginPlay(); }

void APlayerState::EndPlay(EEndPlayReason Reason)
{
    if (UWorld* World = GetWorld())
    {
        if (AGameStateBase* GameState = World->GetGameState())
        {
            GameState->RemovePlayerState(this);
        }
    }
    AActor::EndPlay(Reason);
}
