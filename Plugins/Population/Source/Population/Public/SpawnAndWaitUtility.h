#pragma once
// Brings the NPCs of community entries into a scene: activates each entry's first phase unless it is active,
// makes the stubs that have no place yet appear at one spot through a temporary spawn point, and waits like the
// spawn watcher. Once the NPCs are no longer needed, the user deactivates what Start activated or sends the NPCs
// back to their routine with a teleport. A dialogue's start-up makes one per dialogue. Game thread only; the
// destructor runs Stop, which releases the parked stubs and destroys the spawn point. Communities that Start
// registered stay registered: the NPCs are still used after the utility is gone.
#include "StubSpawnWatcher.h"
#include "Core/Math.h"

class ASpawnPoint;

class FSpawnAndWaitUtility : public FStubSpawnWatcher
{
public:
    explicit FSpawnAndWaitUtility(UWorld* World);
    ~FSpawnAndWaitUtility() override;

    // Activates the entries, parks their waiting stubs at the transform and waits (the stubs flagged to stay).
    void Start(FAllSpawnedCallback Callback, const FTransform& Transform);
    // Deactivates the entries that Start activated and forgets them (a second call does nothing).
    void DeactivateActivatedEntries();
    // Activates them again with a teleport, keeping the list.
    void ReactivateWithTeleport();

    std::span<const FStubWatchEntry> GetActivatedEntries() const { return {ActivatedEntries.begin(), ActivatedEntries.end()}; }
    std::span<const int32> GetRegisteredCommunities() const { return {RegisteredCommunities.begin(), RegisteredCommunities.end()}; }
    std::span<const uint32> GetParkedIds() const { return {ParkedIds.begin(), ParkedIds.end()}; }
    ASpawnPoint* GetTemporarySpawnPoint() const { return TemporarySpawnPoint.Get(); }

protected:
    void ParkWaitingStubs() override;
    void ReleaseParkedStubs() override;

private:
    void ApplyToActivatedEntries(ECommunityEntryOperation Mode);

    TInlineArray<FStubWatchEntry, 8> ActivatedEntries;
    TInlineArray<int32, 8> RegisteredCommunities;
    TInlineArray<uint32, 16> ParkedIds;
    FTransform SpawnTransform;
    TWeakObjectPtr<ASpawnPoint> TemporarySpawnPoint;
};
