/*
 * Forwards questions about play and time to the world this actor is in, answering null, false or
 * zero when there is none, and keeps the list of player states, to which AddPlayerState admits
 * neither null nor a state already listed.
 */
#include "Framework/GameStateBase.h"
#include "Framework/GameModeBase.h"
#include "Framework/PlayerState.h"
#include "Framework/World.h"
#include "Framework/WorldSettings.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(AGameStateBase, "Engine")

AGameModeBase* AGameStateBase::GetAuthGameMode() const
{
    UWorld* World = GetWorld();
    return World ? World->GetAuthGameMode() : nullptr;
}

void AGameStateBase::HandleBeginPlay()
{
    if (UWorld* World = GetWorld())
    {
        if (AWorldSettings* Settings = World->GetWorldSettings())
        {
            Settings->NotifyBeginPlay();
        }
    }
}

bool AGameStateBase::HasBegunPlay() const
{
    UWorld* World = GetWorld();
    return World && World->HasBegunPlay();
}

// Reads the local world's own clock; no offset is added.
double AGameStateBase::GetServerWorldTimeSeconds() const
{
    UWorld* World = GetWorld();
    return World ? World->GetTimeSeconds() : 0.0;
}

void AGameStateBase::AddPlayerState(APlayerState* PlayerState)
{
    if (PlayerState && std::find(PlayerArray.begin(), PlayerArray.end(), PlayerState) == PlayerArray.end())
    {
        PlayerArray.push_back(PlayerState);
    }
}

// Erasing a state that is not listed changes nothing, so a repeated removal needs no check by the
// caller.
void AGameStateBase::RemovePlayerState(APlayerState* PlayerState) { std::erase(PlayerArray, PlayerState); }
