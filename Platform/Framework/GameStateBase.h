#pragma once
// The state of the match that every player can see; begins play of the world's actors.
#include "Framework/Actor.h"

class AGameModeBase;
class APlayerState;

class AGameStateBase : public AActor
{
    QS_CLASS(AGameStateBase, AActor)
public:
    AGameModeBase* GetAuthGameMode() const;
    // Tells the world settings to dispatch begin play.
    virtual void HandleBeginPlay();
    bool HasBegunPlay() const;
    double GetServerWorldTimeSeconds() const;
    std::vector<APlayerState*> PlayerArray;
    virtual void AddPlayerState(APlayerState* PlayerState);
    virtual void RemovePlayerState(APlayerState* PlayerState);
};
