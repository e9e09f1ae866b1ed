#pragma once
// The state of one player that outlives its pawn.
#include "Core/Delegate.h"
#include "Framework/Actor.h"

class APawn;

class APlayerState : public AActor
{
    QS_CLASS(APlayerState, AActor)
public:
    APawn* GetPawn() const { return PawnPrivate.Get(); }
    // The controller's possession sets it; a change raises OnPawnSet.
    void SetPawnPrivate(APawn* InPawn);
    // (this player state, the new pawn or null, the old pawn or null), after the pawn changed.
    TMulticastDelegate<void(APlayerState*, APawn*, APawn*)> OnPawnSet;
    const FString& GetPlayerName() const { return PlayerName; }
    void SetPlayerName(const FString& Name) { PlayerName = Name; }
    // The player's identity on the platform's online services ("LocalUser0" for the first local player); empty for a
    // player without one.
    const FString& GetUniqueId() const { return UniqueId; }
    void SetUniqueId(const FString& Id) { UniqueId = Id; }

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    TWeakObjectPtr<APawn> PawnPrivate;
    FString PlayerName;
    FString UniqueId;
};
