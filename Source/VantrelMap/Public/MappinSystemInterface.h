#pragma once
// The world map's pins, a game-instance service. Declared with what the game's framework calls; the service itself
// waits until the world map exists.
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/Math.h"
#include "Core/Text.h"
#include "Framework/Subsystems.h"
#include "MappinTypes.h"

#include <functional>
#include <optional>
#include <vector>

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
    virtual void RemoveMappin(int64 Handle) = 0;

    // The key of a pin: what it belongs to (a quest, an open-world content asset) and the pin's item there.
    static uint32 MakeMappinKey(const FGuid& SourceId, const FGuid& ItemId);
    // Adds the pin of the key at the world location, or moves the pin there when it exists.
    virtual void AddOrMoveMappin(uint32 Key, const FVector& Location) = 0;
    // Adds the pin of the key, or moves an existing one, so that it follows the NPC of the stub wherever it goes.
    virtual void AddOrMoveStubMappin(uint32 Key, uint32 StubId) = 0;
    // A walled town's place on the map: the centre and half size of its volume's box and the radius of the sphere
    // around that box, in world centimetres.
    virtual void AddCityAreaBounds(const FVector& Origin, const FVector& Extent, double Radius) = 0;

    // --- the pins of a community's NPCs (ResolveMappinActorReference) ---
    // The id of the pin of a stub shown by the source of the identity: CityHash64 of the identity's 16 bytes followed
    // by the stub id's 4 (little-endian), so a stub keeps its pin from one resolution to the next.
    static uint64 MakeStubMappinId(const FGuid& SourceId, uint32 StubId);
    virtual void AddStubMappin(uint64 MappinId, uint32 StubId, const FText& DisplayName, const FVector& Location) = 0;
    virtual void MoveStubMappin(uint64 MappinId, const FVector& Location) = 0;
    virtual void RemoveStubMappin(uint64 MappinId) = 0;
    // Within this distance of the player, in centimetres, a pinned NPC is revealed to the community system.
    virtual float GetStubMappinRevealRadius() const = 0;

    // --- what the quest start-spot registry asks of the map ---
    // Creates a quest pin: its kind, the quest, the pin's index among the quest's pins, where, the day phase (0 day,
    // 1 night, 2 both), a flag the registry passes as false, and whether guidance is off. Answers the pin's handle,
    // 0 when no pin was made.
    virtual int64 CreateQuestMappin(uint8 Kind, const FGuid& QuestId, int32 KindIndex, const FVector& Location, uint8 DayPhase, bool bFlag,
                                    bool bDisableGuidance) = 0;
    virtual void MoveQuestMappin(int64 Handle, const FVector& Location) = 0;
    // Where the map keeps the quest's start spot, when it keeps one.
    virtual std::optional<FVector> FindStoredStartLocation(const FGuid& QuestId) const = 0;
    // The pin kind of a quest's mappin reference value.
    virtual uint8 GetMapContentRegistryEntry(FName Reference) const = 0;
    // Tells the open-world journal that the quest starts there.
    virtual void RegisterStartSpotInOpenWorldJournal(const FGuid& QuestId, uint8 Kind, const FVector& Location) = 0;

    // --- what the compass and the quest conditions read ---
    // The pins shown on the target now; none for any other value than the compass or the world map.
    virtual std::vector<FMappinInstanceId> GetMappinInstancesForTarget(EMappinTarget Target) const = 0;
    // The kind of a pin; None for an id that names no pin.
    virtual EMappinType GetMappinInstanceType(FMappinInstanceId Id) const = 0;
    // Calls back with every pin of the map: its id, where it stands and how it is turned. The callback must not add
    // or remove pins.
    virtual void ForEachMappin(const std::function<void(FMappinInstanceId, const FVector&, const FRotator&)>& Callback) const = 0;
    // A pin came onto the compass: its id, kind, state, whether it is enabled, and where the compass shows it.
    TMulticastDelegate<void(FMappinInstanceId, EMappinType, EMappinState, bool, const FVector&)> OnMappinAddedToCompassMulticastDelegate;

    // The player entered or left the area of a quest pin.
    TMulticastDelegate<void(FMappinInstanceId)> OnEnteredMappinAreaMulticastDelegate;
    TMulticastDelegate<void(FMappinInstanceId)> OnExitedMappinAreaMulticastDelegate;
};
