#pragma once
// What a community object that stubs reserve offers: availability, a reservation (a slot, or the object itself),
// its release, and the reservation of a given slot (a stub taking its saved slot back after a load). Occupancy is
// by stub id and is not saved. Game thread only.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/Object.h"

// What a community object fills in for the stub that reserves it.
struct FCommunityObjectReservation
{
    // The reserved slot; -1 for none (the object's own place, or an action point's any-location spot).
    int32 SlotIndex = -1;
    // The slot's world yaw in degrees, twice.
    float Yaw = 0.0f;
    float StandYaw = 0.0f;
    // Where the stub stands (the slot's reserved location) and where the slot is now.
    FVector Location;
    FVector SlotLocation;
    // Set by the stub when it is placed there at once rather than walking.
    bool bPlacement = false;
    bool bUseExactLocations = false;
    bool bUseAnyLocationInRadius = false;
    int16 IndexOnRoute = -1;
    bool bLastOnRoute = false;
    bool bUseTorch = false;
    // The NPC was placed at its action point at once: its montage starts at a random time of the first loop, and the
    // post-spawn update waits for the use to start.
    bool bStartAtRandomTime = false;
};

// The work category that any slot offers.
inline const FName& AnyCategoryName()
{
    static const FName Name("AnyCategory");
    return Name;
}

class UCommunityObjectUsableInterface : public UInterface
{
    QS_CLASS(UCommunityObjectUsableInterface, UInterface)
};

class ICommunityObjectUsableInterface
{
    QS_INTERFACE(UCommunityObjectUsableInterface)
    virtual ~ICommunityObjectUsableInterface() = default;
    // Whether a slot of WorkCategory (None or "AnyCategory": any) is there: free when bRequireFreeSlot, usable at
    // its place when bCheckSlots.
    virtual bool IsAvailable(FName WorkCategory, bool bRequireFreeSlot, bool bCheckSlots) const = 0;
    // Reserves a slot of WorkCategory for the stub and fills Out; false when none could be reserved.
    virtual bool Reserve(uint32 StubId, FName WorkCategory, FName BodyType, FCommunityObjectReservation& Out, bool bCheckSlots) = 0;
    // Frees what the stub holds; nothing when it holds nothing.
    virtual void Release(uint32 StubId) = 0;
    // Reserves slot SlotIndex for the stub when it is free and fills Out.
    virtual bool ReserveSlot(uint32 StubId, uint8 SlotIndex, FCommunityObjectReservation& Out) = 0;
};
