#pragma once
// The world's audio that survives a save: sound-engine states that a quest set to persist, and events posted on an
// actor that must play on it again after a load. While the game runs the callers record them here; the save keeps
// them (FOstraAudioPersistencySaveRecord); after a load the states are set again at once, in the order they were
// recorded, and each actor's events wait until its audio persistency component asks for them.
//
// The states keep the order in which each was last recorded (recording one again moves it to the end), so after a
// load the state set last wins over an older one of its group. A redirect table of the audio settings maps the paths
// of events that moved since the save was written. Game thread only; Game and Play-In-Editor worlds only.
#include "Subsystem/OstraAudioPersistencySaveRecord.h"
#include "SaveGameInterface.h"
#include "Content/DataTable.h"
#include "Core/Delegate.h"
#include "Core/Text.h"
#include "Framework/Subsystems.h"

#include <map>
#include <vector>

class UAkAudioEvent;
class UAkStateValue;

// A row of the redirect table: an event's old object path and its new one.
struct FOstraAudioAssetRedirectorRow : public FTableRowBase
{
    QS_STRUCT(FOstraAudioAssetRedirectorRow)
    FName From;
    FName To;
    FText Comment;
};

class UOstraAudioPersistencySubsystem : public UWorldSubsystem, public ISaveGameInterface
{
    QS_CLASS(UOstraAudioPersistencySubsystem, UWorldSubsystem)
public:
    static UOstraAudioPersistencySubsystem* Get(const UObject* WorldContext);

    // Registers the savable, hears the game-loaded event and loads the redirect table the settings name.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Undoes both and forgets every record.
    void Deinitialize() override;

    // Records the state (its group's and its own id, with its path): one record per (group, state), moved to the
    // end when recorded again. Nothing for a null state or one without a valid path.
    void AddPersistentState(const UAkStateValue* StateValue);
    // Whether a record of that (group, state) was removed.
    bool RemovePersistentState(uint32 GroupId, uint32 StateId);
    // Records the event for the actor of that persistent id (0: none); several records may share an event.
    void AddPersistentEvent(const UAkAudioEvent* Event, int32 OwnerPersistentId);
    // Removes every record of the event's id.
    void RemovePersistentEvent(const UAkAudioEvent* Event);
    const std::vector<FOstraAudioPersistentRecord>& GetPersistentStates() const { return PersistentStates; }
    const std::vector<FOstraAudioPersistentRecord>& GetPersistentEvents() const { return PersistentEvents; }

    // The loaded events of the actor, taken away (a second call answers none).
    std::vector<FOstraAudioPersistentRecord> TakePendingEvents(int32 OwnerPersistentId);
    int32 GetNumPendingOwners() const { return int32(PendingEvents.size()); }
    // Follows the redirect table from the path (without regard to case) until no row names it or a path repeats;
    // answers whether anything was replaced.
    bool ResolveRedirects(FString& InOutPath) const;
    void SetRedirectTable(const UDataTable* Table);

    // After a load: every persistent state is set again, in order.
    void OnSaveLoaded();

    UObject* _getUObject() const override { return const_cast<UOstraAudioPersistencySubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::AudioPersistencySaves; }
    bool Save(SaveArchiveBase& Archive) override;
    // Adds the loaded states and events (an actor's events also wait for it); a damaged record adds nothing and is
    // reported, and the load goes on.
    bool Load(SaveArchiveBase& Archive) override;

private:
    std::vector<FOstraAudioPersistentRecord> PersistentStates;
    std::vector<FOstraAudioPersistentRecord> PersistentEvents;
    std::map<int32, std::vector<FOstraAudioPersistentRecord>> PendingEvents;
    // From -> To, with the keys in lower case.
    std::map<FString, FString> Redirects;
    FDelegateHandle SaveLoadedHandle;
};
