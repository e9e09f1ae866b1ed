#pragma once
// Follows the NPCs of the community entries a stub reference names as they spawn and despawn: the owner (a condition
// or its controller) makes one when it starts observing, fills it from the reference and binds its two callbacks;
// each spawn and each despawn of a stub of those entries reaches the matching callback once. Destroying the observer
// unsubscribes. Game thread only.
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <utility>
#include <vector>

class APawn;
class UCommunitySystemInterface;
class UDataTable;
class UPopulationSystemInterface;
class UWorld;
struct FActorReference;

class FQuestStubSetObserver
{
public:
    // (stub id, the stub's pawn as the population has it; null once it is gone).
    using FCallback = std::function<void(uint32, APawn*)>;

    // Takes the world's community and population services; without them nothing is observed.
    explicit FQuestStubSetObserver(UWorld* World);
    ~FQuestStubSetObserver();
    FQuestStubSetObserver(const FQuestStubSetObserver&) = delete;
    FQuestStubSetObserver& operator=(const FQuestStubSetObserver&) = delete;

    // Appends the (community table, row) entries of a stub reference in the order it reports them; any other
    // reference kind adds none.
    void AddEntries(const FActorReference& Reference);
    // Sorts the stubs of the entries into spawned and unspawned.
    void Refresh();
    // Refreshes, keeps the callbacks and subscribes to the population's spawn events (once).
    void Bind(FCallback InSpawned, FCallback InDespawned);

    const std::vector<std::pair<const UDataTable*, FName>>& GetEntries() const { return Entries; }
    const std::vector<uint32>& GetSpawnedIds() const { return SpawnedIds; }
    const std::vector<uint32>& GetUnspawnedIds() const { return UnspawnedIds; }
    bool IsBound() const { return SpawnEventHandle.IsValid(); }

private:
    void HandleSpawnEvent(bool bSpawned, uint32 StubId);
    // Whether the stub of the id belongs to one of the entries (for stubs made after the last refresh).
    bool IsStubOfEntries(uint32 StubId) const;

    TWeakObjectPtr<UCommunitySystemInterface> Communities;
    TWeakObjectPtr<UPopulationSystemInterface> Population;
    std::vector<std::pair<const UDataTable*, FName>> Entries;
    std::vector<uint32> SpawnedIds;
    std::vector<uint32> UnspawnedIds;
    FCallback Spawned;
    FCallback Despawned;
    FDelegateHandle SpawnEventHandle;
};
