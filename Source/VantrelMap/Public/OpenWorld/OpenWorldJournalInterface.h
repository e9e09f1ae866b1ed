#pragma once
// The open-world journal: for every authored point of the open world and every quest start, in which discovery state
// its map pin is (unknown, a question mark, discovered, completed; for fast-travel points completed means unlocked).
// It owns the current world's content records, applies the discovery rules of region entry and reveals, feeds each
// change to the map-pin service and its listeners, and saves the states. Records and states live from OnBeginPlay to
// OnEndPlay of a world. Game thread only; events are raised inside the call that changes the state and listeners may
// call back in.
#include "Core/Guid.h"
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "MappinTypes.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>

struct FOpenWorldContentMappin;

class UOpenWorldJournalInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UOpenWorldJournalInterface, UGameInstanceSubsystem)
public:
    // A world's play starts (content loaded, records built, saved states awaited) and ends (everything emptied).
    virtual void OnBeginPlay() {}
    virtual void OnEndPlay() {}
    // The record of the GUID: authored content first, then the records made at run time; null when none.
    virtual const FOpenWorldContentMappin* FindMappinRecord(const FGuid& Guid) const { return nullptr; }
    // The state of the record of the actor path's name key; Regular when none is known.
    virtual EMappinState GetMappinStateByName(const FString& ActorPath) const { return EMappinState::None; }
    // The stored state; Regular for a GUID that has none.
    virtual EMappinState GetMappinInstanceState(const FGuid& Guid) const { return EMappinState::None; }
    // The GUID of the record standing on the actor path (compared by name key); the zero GUID when none.
    virtual FGuid GetMappinGuidByName(const FString& ActorPath) const { return FGuid(); }
    // State changes, by actor path, by GUID and by record. Key: a kind whose configuration demands a key changes only
    // for that key or the journal's own; NAME_None is no key. Unknown names and GUIDs change nothing.
    virtual void SetMappinInstanceState(const FString& ActorPath, EMappinState State, FName Key) {}
    virtual void SetMappinInstanceState(const FGuid& Guid, EMappinState State, FName Key) {}
    virtual void SetMappinInstanceState(const FOpenWorldContentMappin& Record, EMappinState State, FName Key) {}
    // The record form for every record of the kind, authored ones first.
    virtual void SetMappinStateForAllOfType(EMappinType Type, EMappinState State, FName Key) {}
    // Every record of the world's content assets, asset by asset, group by group, in array order.
    virtual void ForEachContentMappin(const std::function<void(const FOpenWorldContentMappin&)>& Visit) const {}
    // Every loaded fast-travel point becomes Completed (unlocked).
    virtual void DebugUnlockAllFastTravelDestinations() {}
    // A quest start at the place: spawns the map settings' quest-start actor there and makes the quest's record
    // (Invisible when it has no state yet).
    virtual void SpawnQuestStart(const FGuid& QuestGuid, EMappinType Kind, const FVector& Location) {}
    // Reveals the undiscovered points of the region (a watch tower); answers how many pins that made show. A region
    // whose points are all discovered answers 0.
    virtual int32 RevealMappinsInRegion(const FGameplayTag& RegionTag) { return 0; }
    // Every point and quest start below Regular becomes Regular; completed ones stay completed.
    virtual void RevealAllMappins() {}

    // The landed look-ups that world objects use. The GUID of the object path's record (GetMappinGuidByName).
    virtual FGuid GetIdForObjectPath(const FString& ObjectPath) const = 0;
    // The state of the record whose pin has that identifier (its GUID and index 0); Regular for any other.
    virtual EMappinState GetMappinState(FMappinInstanceId Id) const = 0;
    // Whether the journal holds a record for the content pin of that Id.
    virtual bool IsContentMappinRecorded(const FGuid& ContentMappinId) const = 0;

    TMulticastDelegate<void(FGameplayTag Tag)>& GetOnTryToSetFastTravelMappinStateDelegate() { return OnTryToSetFastTravelMappinState; }

    // Raised with a fast-travel point's tag whenever the point's state is to be changed (the valleys' achievement
    // listens).
    TMulticastDelegate<void(FGameplayTag Tag)> OnTryToSetFastTravelMappinState;
    // Every effective state change, with the record's GUID and the new state.
    TMulticastDelegate<void(const FGuid&, EMappinState)> OnMappinStateChangedDelegate;
};
