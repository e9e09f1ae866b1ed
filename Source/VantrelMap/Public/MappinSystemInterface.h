#pragma once
// The world map's pins, a game-instance service. Declared with what the game's framework calls; the
// service itself comes with the world map.
#include "Core/Math.h"
#include "Framework/Subsystems.h"

class UQuest;

class UMappinSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UMappinSystemInterface, UGameInstanceSubsystem)
public:
    // Refreshes the pins that belong to the quest (its objectives changed or it ended).
    virtual void RefreshQuestMappins(UQuest* Quest) = 0;
    // Creates the pin that shows the player on the map at the location, turned by the rotation's yaw; answers its
    // handle (never -1).
    virtual int32 CreatePlayerMappin(const FVector& Location, const FRotator& Rotation) = 0;
    // Removes the pin of the handle; an unknown handle or -1 changes nothing.
    virtual void RemoveMappin(int32 Handle) = 0;
};
