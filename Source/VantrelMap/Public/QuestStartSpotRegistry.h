#pragma once
// The start spots of every quest asset as pins of the world map. An entry per quest, keyed by the quest's Id,
// registers the pins of its start spot's source: one for a placed actor, one per NPC of a community stub, one for
// a transport; the pins of moving sources are refreshed by the map while enabled. Owned by the map's pin service.
#include "Core/Guid.h"
#include "Core/Math.h"
#include "MappinTypes.h"

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class FQuestStartSpotRegistry;
class UMappinSystemInterface;
class UQuest;

struct FMappinSourceEntry
{
    UQuest* Quest = nullptr;
    bool bEnabled = true;
    // The pins registered for the entry.
    std::vector<FMappinInstanceId> MappinHandles;

    // Creates the pin of that index at the location (its kind from the quest) and tells the open-world journal.
    void RegisterMappin(int32 KindIndex, const FVector& Location);
    // Removes every registered pin from the map.
    void UnregisterAll();
    // Registers a community-stub or transport source again.
    void Refresh();

    FQuestStartSpotRegistry* Registry = nullptr;
};

class FQuestStartSpotRegistry
{
public:
    // Collects every quest asset the content lists and registers its start spot.
    explicit FQuestStartSpotRegistry(UMappinSystemInterface& InOwner);
    // Every entry's pins are removed.
    ~FQuestStartSpotRegistry();
    FQuestStartSpotRegistry(const FQuestStartSpotRegistry&) = delete;
    FQuestStartSpotRegistry& operator=(const FQuestStartSpotRegistry&) = delete;

    // The quest's entry (an entry of the same Id is reused), its start spot registered.
    void AddQuestAsset(UQuest& Quest);
    // Registers the pins of the quest's start-spot source; a disabled entry only loses its pins.
    void RegisterMappinSource(FMappinSourceEntry& Entry);
    // Enabling puts the quest among the pending activations, disabling among the pending deactivations (a moving
    // spot's pins go at once); a placed actor's pin is added or removed at once.
    void SetMappinSourceEnabled(const FGuid& QuestId, bool bEnabled);
    // The pending activations join the active quests and the pending deactivations leave them; then every active
    // quest whose spot moves (a community stub, a transport) has its pins refreshed.
    void Tick();
    // Every listed quest's entry enabled exactly when its state is 1.
    void RefreshAll(const std::map<FGuid, int32>& States);

    FMappinSourceEntry* FindEntry(const FGuid& QuestId);
    const std::unordered_set<FGuid>& GetActive() const { return Active; }
    const std::unordered_set<FGuid>& GetPendingActivation() const { return PendingActivation; }
    const std::unordered_set<FGuid>& GetPendingDeactivation() const { return PendingDeactivation; }
    UMappinSystemInterface& GetOwner() const { return Owner; }
    // The identifier of a quest's start-spot pin of that index: the pin identifier of the quest's Id and the index.
    static FMappinInstanceId MakeStartSpotHandle(const FGuid& QuestId, int32 Index) { return FMappinInstanceId::Make(QuestId, Index); }

private:
    UMappinSystemInterface& Owner;
    std::unordered_map<FGuid, FMappinSourceEntry> Entries;
    std::unordered_set<FGuid> Active;
    std::unordered_set<FGuid> PendingActivation;
    std::unordered_set<FGuid> PendingDeactivation;
};
