#pragma once
// A point NPCs walk to; each waypoint slot is a place one of them stands.
#include "Actors/CommunityObject.h"
#include "CommunityObjectUsableInterface.h"

#include <vector>

class UWaypointSlotComponent;

class AWayPoint : public ACommunityObject, public ICommunityObjectUsableInterface
{
    QS_CLASS(AWayPoint, ACommunityObject)
public:
    AWayPoint();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    ECommunityObjectType GetCommunityObjectType() const override { return ECommunityObjectType::WayPoint; }

    bool IsAvailable(FName WorkCategory, bool bRequireFreeSlot, bool bCheckSlots) const override;
    // A free slot when there is one; without one the stub still goes to the point itself (slot -1).
    bool Reserve(uint32 StubId, FName WorkCategory, FName BodyType, FCommunityObjectReservation& Out, bool bCheckSlots) override;
    void Release(uint32 StubId) override;
    bool ReserveSlot(uint32 StubId, uint8 SlotIndex, FCommunityObjectReservation& Out) override;

    void GatherSlots();
    // How many slots are held, and how many there are.
    int32 GetUserCount() const;
    int32 GetSlotCount() const { return int32(Slots.size()); }
    const std::vector<UWaypointSlotComponent*>& GetSlots() const { return Slots; }
    uint32 GetSlotOccupant(int32 Index) const { return Index >= 0 && Index < int32(SlotOccupants.size()) ? SlotOccupants[size_t(Index)] : 0; }

protected:
    // Fills Out with the slot, or with the point's own place and yaw for INDEX_NONE.
    void FillReservation(int32 Index, FCommunityObjectReservation& Out) const;
    std::vector<UWaypointSlotComponent*> Slots;
    std::vector<uint32> SlotOccupants;
};
