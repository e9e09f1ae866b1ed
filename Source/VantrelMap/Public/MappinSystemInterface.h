#pragma once
// The world map's pins, a game-instance service. Declared with what the game's framework calls; the service itself
// waits until the world map exists.
#include "Core/Guid.h"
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

    // The key of a pin: what it belongs to (a quest, an open-world content asset) and the pin's item there.
    static uint32 MakeMappinKey(const FGuid& SourceId, const FGuid& ItemId);
    // Adds the pin of the key at the world location, or moves the pin there when it exists.
    virtual void AddOrMoveMappin(uint32 Key, const FVector& Location) = 0;
    // Adds the pin of the key, or moves an existing one, so that it follows the NPC of the stub wherever it goes.
    virtual void AddOrMoveStubMappin(uint32 Key, uint32 StubId) = 0;
};
