#pragma once
// A point where NPCs come into the world. A point chosen for a stub is busy until the next tick, so that stubs
// spawning in one frame spread over the free points.
#include "Actors/CommunityObject.h"
#include "CommunityObjectUsableInterface.h"

class ASpawnPoint : public ACommunityBasePoint, public ICommunityObjectUsableInterface
{
    QS_CLASS(ASpawnPoint, ACommunityBasePoint)
public:
    ASpawnPoint();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    ECommunityObjectType GetCommunityObjectType() const override { return ECommunityObjectType::SpawnPoint; }

    // Marks the point busy; a timer clears it on the next tick.
    void PrepareSpawnPoint();
    bool IsSpawning() const { return bSpawning; }

    // Always there; a reservation is the point's own place and yaw, shared by every stub.
    bool IsAvailable(FName WorkCategory, bool bRequireFreeSlot, bool bCheckSlots) const override { return true; }
    bool Reserve(uint32 StubId, FName WorkCategory, FName BodyType, FCommunityObjectReservation& Out, bool bCheckSlots) override;
    void Release(uint32 StubId) override {}
    bool ReserveSlot(uint32 StubId, uint8 SlotIndex, FCommunityObjectReservation& Out) override;

private:
    bool bSpawning = false;
};

// A spawn point a population area makes: its dynamic tags and tag index stand in for the tags and area hash.
class ADynamicSpawnPoint : public ASpawnPoint
{
    QS_CLASS(ADynamicSpawnPoint, ASpawnPoint)
public:
    FGameplayTagContainer DynamicCommunityTags;
    uint32 TagIndex = 0;
    const FGameplayTagContainer& GetCommunityTags() const override { return DynamicCommunityTags; }
    uint32 GetAreaKey() const override { return TagIndex; }
};
