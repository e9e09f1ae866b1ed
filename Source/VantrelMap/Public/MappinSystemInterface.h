#pragma once
// The world map's pins, a game-instance service. Declared with what the game's framework calls; the
// service itself comes with the world map.
#include "Framework/Subsystems.h"

class UQuest;

class UMappinSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UMappinSystemInterface, UGameInstanceSubsystem)
public:
    // Refreshes the pins that belong to the quest (its objectives changed or it ended).
    virtual void RefreshQuestMappins(UQuest* Quest) = 0;
};
