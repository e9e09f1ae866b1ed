#pragma once
// The pins of authored open-world content: one entry per content pin (by the content pin's Id), holding the pins
// made for it and the reference to what it stands on, and the content pins becoming available or unavailable. Made
// with the entries of every content pin that stands on a world actor, each with its pin; owned by the map's pin
// service from begin to end of play and ticked by it; game thread only.
#include "MappinTypes.h"
#include "Core/Guid.h"
#include "Object/WeakObjectPtr.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

class UActorReferenceType;
class UMappinSystemInterface;
class UOpenWorldContent;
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
    // Registers every content asset the asset registry lists (RegisterContent).
    explicit FOpenWorldMappinRegistry(UMappinSystemInterface& InOwner);
    // Every pin of every entry is removed.
    ~FOpenWorldMappinRegistry();
    FOpenWorldMappinRegistry(const FOpenWorldMappinRegistry&) = delete;
    FOpenWorldMappinRegistry& operator=(const FOpenWorldMappinRegistry&) = delete;

    // The entry of the content pin (made when missing).
    FOpenWorldMappinEntry& AddEntry(const FGuid& ContentMappinId, UActorReferenceType* StandsOn);
    // An entry and its pin (index 0) for every content pin whose reference names a placed actor or a community entry,
    // at its cache row's place, else where the actor or the entry's first stub stands, else the origin; available
    // unless the journal reads it Invisible.
    void RegisterContent(const UOpenWorldContent& Content);
    // The pending content pins join and leave the active set; then the active pins that stand on a community entry
    // follow its first stub.
    void Tick();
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
    // Moves every pin of the entry to where what it stands on is now: a community entry's first stub, a reported
    // location, or a static reference's actor; nothing when none resolves.
    void MoveToWhereItStands(const FOpenWorldMappinEntry& Entry);

    UMappinSystemInterface& Owner;
    std::unordered_map<FGuid, FOpenWorldMappinEntry> Entries;
    std::unordered_set<FGuid> Active;
    std::unordered_set<FGuid> PendingActivation;
    std::unordered_set<FGuid> PendingDeactivation;
};
