#pragma once
// The state of one player that outlives its pawn.
#include "Framework/Actor.h"

class APawn;

class APlayerState : public AActor
{
    QS_CLASS(APlayerState, AActor)
public:
    APawn* GetPawn() const { return PawnPrivate.Get(); }
    void SetPawnPrivate(APawn* InPawn) { PawnPrivate = InPawn; }
    const FString& GetPlayerName() const { return PlayerName; }
    void SetPlayerName(const FString& Name) { PlayerName = Name; }

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    TWeakObjectPtr<APawn> PawnPrivate;
    FString PlayerName;
};
