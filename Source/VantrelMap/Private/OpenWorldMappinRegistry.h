#pragma once
// The pins of authored open-world content: one entry per content pin (by the content pin's Id), holding the pins
// made for it and the reference to what it stands on, and the content pins becoming available or unavailable. The
// open-world journal fills and ticks it; owned by the map's pin service from begin to end of play; game thread only.
#include "MappinTypes.h"
#include "Core/Guid.h"
#include "Object/WeakObjectPtr.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

class UActorReferenceType;
class UMappinSystemInterface;
struct FOpenWorldContentMappin;

struct FOpenWorldMappinEntry
{
    bool bAvailable = true;
    std::vector<FMappinInstanceId> Ids;
    TWeakObjectPtr<UActorReferenceType> StandsOn;
};

class FOpenWorldMappinRegistry
{
public:
    // The content assets are handed to the open-world journal's registration, which makes the entries; until the
    // open-world journal exists there is none and the registry stays empty.
    explicit FOpenWorldMappinRegistry(UMappinSystemInterface& InOwner);
    // Every pin of every entry is removed.
    ~FOpenWorldMappinRegistry();
    FOpenWorldMappinRegistry(const FOpenWorldMappinRegistry&) = delete;
    FOpenWorldMappinRegistry& operator=(const FOpenWorldMappinRegistry&) = delete;

    // The entry of the content pin (made when missing), for the journal's registration.
    FOpenWorldMappinEntry& AddEntry(const FGuid& ContentMappinId, UActorReferenceType* StandsOn);
    // Stores the flag (nothing without an entry). Available: pending activation. Unavailable, for a content pin the
    // journal records: its pins move to what it stands on, then pending deactivation. Either way each pin's state is
    // announced again.
    void SetAvailable(const FOpenWorldContentMappin& ContentMappin, bool bAvailable);
    // The entry's pins, or none.
    const std::vector<FMappinInstanceId>& FindIds(const FGuid& ContentMappinId) const;
    const FOpenWorldMappinEntry* FindEntry(const FGuid& ContentMappinId) const;

    const std::unordered_set<FGuid>& GetActive() const { return Active; }
    const std::unordered_set<FGuid>& GetPendingActivation() const { return PendingActivation; }
    const std::unordered_set<FGuid>& GetPendingDeactivation() const { return PendingDeactivation; }

private:
    // Moves every pin of the entry to where what it stands on is now; a stub-backed reference is left to the
    // community's own pin resolution.
    void MoveToWhereItStands(const FOpenWorldMappinEntry& Entry);

    UMappinSystemInterface& Owner;
    std::unordered_map<FGuid, FOpenWorldMappinEntry> Entries;
    std::unordered_set<FGuid> Active;
    std::unordered_set<FGuid> PendingActivation;
    std::unordered_set<FGuid> PendingDeactivation;
};
