#pragma once
// The quest runtime: a game-instance service that runs quest sketches. Game thread only, except
// WakeUpNodeAtInput, which any thread may call.
#include "NodeRuntimeTypes.h"
#include "SaveSystemTypes.h"
#include "_New/QuestRuntimeTypes.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/SubclassOf.h"
#include "QuestSketch.h"

#include <functional>

class IQuestWaitableInterface;
class UFactsDB;
class UJournal;
class UQuest;
class UQuestActorObserver;
class UQuestGraphInstance;
class UQuestMemoryBaseProfiler;
class UQuestSavegameManager;
class UQuestNode;
class UQuestNodeController;
class UQuestTaskBase;

class UQuestSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UQuestSystemInterface, UGameInstanceSubsystem)
public:
    // Started with the map's quest sketch by the world settings of game maps, and stopped at the map's end.
    virtual void OnBeginPlay(TSubclassOf<UQuestSketch> QuestSketch) = 0;
    virtual void OnEndPlay() = 0;
    // Queues the start of a top-level instance of the class (and of its secondary class); nothing for a class
    // that is not a quest sketch class. OwnerInfo travels with the request unread.
    virtual void StartSketch(TSubclassOf<UQuestSketch> QuestClass, UObject* OwnerInfo) = 0;
    // Whether the quest runtime runs (a sketch has started or a save was restored).
    virtual bool IsRunning() const = 0;
    // The task joins the end of the queue; the tick runs the first.
    virtual void QueueTask(UQuestTaskBase* Task) = 0;

    // --- waiting nodes ---
    // False when the key waits already.
    virtual bool AddWaitingNode(const FQuestNodeKey& Key, int32 InputIndex) = 0;
    // Frees the slot and drops its pending wake-ups; the slot is not reused before the tick ends.
    virtual void RemoveWaitingNode(const FQuestNodeKey& Key) = 0;
    virtual bool HasWaitingNode(const FQuestNodeKey& Key) const = 0;
    // Any thread. Activates the waiting node at the input on the next tick; one request per slot and input.
    virtual void WakeUpNodeAtInput(const FQuestNodeKey& Key, int32 InputIndex) = 0;
    // Flag 1: the reporting sub-sketch ended; 2: it goes on. Every request counts.
    virtual void WakeUpNodeAtOutput(const FQuestNodeKey& Key, int32 OutputIndex, uint8 Flag) = 0;
    virtual void ResumeNodeAtInput(const FQuestNodeKey& Key, int32 InputIndex) = 0;
    virtual void ResumeNodeAtOutput(const FQuestNodeKey& Key, int32 OutputIndex) = 0;

    // --- paths ---
    virtual void CollectActiveFullPath(const FQuestFullPath& Path) = 0;
    // Registers the path under its hash; false when the hash was known.
    virtual bool CollectPathHashAndFullPath(const FQuestFullPath& Path) = 0;
    virtual void AddInputForWaitingNode(const FQuestNodeKey& Key, int32 InputIndex) = 0;
    // Null when the hash is not registered.
    virtual const FQuestFullPath* GetFullPath(uint64 PathHash) const = 0;
    virtual FString GetHumanFriendlyPath(const FQuestNodeKey& Key) const = 0;
    // Takes the key's recorded inputs out, then calls back once per input in recording order.
    virtual void ForEachInputForWaitingNode(const FQuestNodeKey& Key, const std::function<void(int32)>& Callback) = 0;
    // Every waiting slot whose path is registered, in slot order.
    virtual void ForEachWaitingNode(const std::function<void(const FQuestFullPath&, int64, int32)>& Callback) const = 0;
    // The waiting nodes of the instance (null for an id its sketch lacks); nothing for the root.
    virtual void ForEachWaitingNode(const UQuestGraphInstance* Instance, const std::function<void(UQuestNode*)>& Callback) const = 0;
    virtual void RegisterSaveLockingNode(const FQuestNodeKey& Key) = 0;
    virtual void UnregisterSaveLockingNode(const FQuestNodeKey& Key) = 0;

    // --- companions; null before begin play ---
    virtual UQuestGraphInstance* GetRootGraphInstance() const = 0;
    virtual UFactsDB* GetFactsDB() const = 0;
    virtual UJournal* GetJournal() const = 0;
    // The index of quest components by identity tag.
    virtual UQuestActorObserver* GetActorObserver() const = 0;
    virtual UQuestMemoryBaseProfiler* GetProfiler() const = 0;
    // Collects the paths a run or a loaded save addressed that no longer exist.
    virtual UQuestSavegameManager* GetSavegameManager() const = 0;

    // Passed to the save system on the next unpaused tick; ignored while a request is pending.
    virtual void ScheduleAutosave(const FString& Source, const FString& SourceLocation, bool bIgnoreSaveLock, EQuestAutosaveType Type) = 0;

    // --- wait controllers ---
    // Null when the node's runtime id has a controller already.
    virtual UQuestNodeController* CreateWaitController(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance, IQuestWaitableInterface* Waitable) = 0;
    // Stops and forgets the controller; whether one was removed.
    virtual bool DestroyWaitController(FQuestRunContext& Context, const FQuestNodeRuntimeId& Id) = 0;
    virtual UQuestNodeController* GetWaitController(const FQuestNodeRuntimeId& Id) const = 0;
    virtual bool HasWaitController(const FQuestNodeRuntimeId& Id) const = 0;

    virtual bool WasGameLoadedFromDebugSave() const = 0;
    // Bounds one activation call's loop (see the implementation); on by default.
    virtual void EnableInfiniteLoopDetection(bool bEnable) = 0;
    virtual bool IsEnabledInfiniteLoopDetection() const = 0;

    // The quest the player tracks; null when none is.
    virtual UQuest* GetTrackedQuest() const = 0;

    // The callback runs once the quest system is ready (at once when it runs already; the handle is then invalid).
    FDelegateHandle AddReadyCallback(TDelegate<void()> Callback);
    void RemoveReadyCallback(FDelegateHandle Handle);

    // First thing in begin play.
    TMulticastDelegate<void()> OnBeginPlayStarted;
    // Once the facts database exists and is initialised: others add their fact observers here.
    TMulticastDelegate<void()> OnFactsDBCreated;

protected:
    // Runs and drops the waiting callbacks; the implementation calls it when it becomes ready.
    void RunReadyCallbacks();

private:
    std::vector<std::pair<FDelegateHandle, TDelegate<void()>>> ReadyCallbacks;
};

// Declared for callers of the quest runtime's own service class; it has no operations.
class UQuestSystem : public UGameInstanceSubsystem
{
    QS_CLASS(UQuestSystem, UGameInstanceSubsystem)
};
