#pragma once
// The quest runtime: a game-instance service. Operations are declared as the game needs them; the
// implementation lives with the quest system.
#include "Framework/Subsystems.h"

class UQuestActorObserver;

class UQuestSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UQuestSystemInterface, UGameInstanceSubsystem)
public:
    // The index of quest components by identity tag; null before the quest system begins play.
    virtual UQuestActorObserver* GetActorObserver() const;
};
