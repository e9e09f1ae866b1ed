#pragma once
// Waits until none of some stubs has a pawn any more. A quest node that removed NPCs adds the ids that still have
// pawns, then watches; it is called back once each time the last present stub despawns (a stub that spawns again
// re-arms it). Game thread only; destroying the watcher ends its subscription.
#include "Core/Delegate.h"
#include "Core/InlineArray.h"
#include "Object/WeakObjectPtr.h"
#include "PopulationTypes.h"

#include <functional>
#include <span>

class UPopulationSystemInterface;
class UWorld;

class FStubDespawnWatcher
{
public:
    using FAllDespawnedCallback = std::function<void(std::span<const uint32> /*AbsentIds*/)>;

    explicit FStubDespawnWatcher(UWorld* World);
    virtual ~FStubDespawnWatcher();
    FStubDespawnWatcher(const FStubDespawnWatcher&) = delete;
    FStubDespawnWatcher& operator=(const FStubDespawnWatcher&) = delete;

    // Appends each id in order that has a pawn and is not there already; ids without a pawn are ignored.
    void AddPresentIds(std::span<const uint32> Ids);
    // Keeps the callback and listens to the population's spawn events.
    void Watch(FAllDespawnedCallback Callback);
    void HandleSpawnEvent(ESpawnEventType Type, uint32 StubId);

    std::span<const uint32> GetPresentIds() const { return {PresentIds.begin(), PresentIds.end()}; }
    std::span<const uint32> GetAbsentIds() const { return {AbsentIds.begin(), AbsentIds.end()}; }
    bool IsSubscribed() const { return SpawnEventHandle.IsValid(); }

private:
    TWeakObjectPtr<UPopulationSystemInterface> PopulationSystem;
    FAllDespawnedCallback OnAllDespawned;
    TInlineArray<uint32, 16> AbsentIds;
    TInlineArray<uint32, 16> PresentIds;
    FDelegateHandle SpawnEventHandle;
    bool bCompletionReported = false;
};
