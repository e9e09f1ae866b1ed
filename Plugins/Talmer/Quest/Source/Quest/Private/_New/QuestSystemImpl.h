#pragma once
// The quest runtime's one implementation of UQuestSystemInterface: the root graph instance, the path registry,
// the waiting nodes with their wake-ups and resumes, the wait controllers, the task queue, the save-locking nodes
// and the quest logic's autosave request. Ticks every frame, also while the game is paused.
#include "QuestSketch.h"
#include "QuestSystemInterface.h"
#include "_New/QuestWaitingSlotIndex.h"
#include "SaveGameInterface.h"
#include "Core/SpinLock.h"
#include "Framework/Tickable.h"

#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

class UQuestImGuiHelper;
struct FQuestSystemSaveRecord;

class UQuestSystemImpl final : public UQuestSystemInterface, public FTickableGameObject, public ISaveGameInterface
{
    QS_CLASS(UQuestSystemImpl, UQuestSystemInterface)
public:
    UQuestSystemImpl() = default;
    QS_NONCOPYABLE(UQuestSystemImpl)

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    void OnBeginPlay(TSubclassOf<UQuestSketch> QuestSketch) override;
    void OnEndPlay() override;
    void StartSketch(TSubclassOf<UQuestSketch> QuestClass, UObject* OwnerInfo) override;
    bool IsRunning() const override { return bRunning; }
    void QueueTask(UQuestTaskBase* Task) override;

    // Both keep the listing mark of the key's node, when its instance exists.
    bool AddWaitingNode(const FQuestNodeKey& Key, int32 InputIndex) override;
    void RemoveWaitingNode(const FQuestNodeKey& Key) override;
    // The same for a caller that keeps the node's listing mark itself (the activation loop).
    bool ListWaitingKey(const FQuestNodeKey& Key, int32 InputIndex);
    void UnlistWaitingKey(const FQuestNodeKey& Key);
    bool HasWaitingNode(const FQuestNodeKey& Key) const override { return FindWaitingSlot(Key) >= 0; }
    void WakeUpNodeAtInput(const FQuestNodeKey& Key, int32 InputIndex) override;
    void WakeUpNodeAtOutput(const FQuestNodeKey& Key, int32 OutputIndex, uint8 Flag) override;
    void ResumeNodeAtInput(const FQuestNodeKey& Key, int32 InputIndex) override { PendingResumesAtInput.push_back({Key, InputIndex}); }
    void ResumeNodeAtOutput(const FQuestNodeKey& Key, int32 OutputIndex) override { PendingResumesAtOutput.push_back({Key, OutputIndex}); }

    void CollectActiveFullPath(const FQuestFullPath& Path) override { ActiveFullPaths.push_back(Path); }
    bool CollectPathHashAndFullPath(const FQuestFullPath& Path) override;
    void AddInputForWaitingNode(const FQuestNodeKey& Key, int32 InputIndex) override { WaitingNodeInputs.emplace_back(Key, InputIndex); }
    const FQuestFullPath* GetFullPath(uint64 PathHash) const override;
    FString GetHumanFriendlyPath(const FQuestNodeKey& Key) const override;
    void ForEachInputForWaitingNode(const FQuestNodeKey& Key, const std::function<void(int32)>& Callback) override;
    void ForEachWaitingNode(const std::function<void(const FQuestFullPath&, int64, int32)>& Callback) const override;
    void ForEachWaitingNode(const UQuestGraphInstance* Instance, const std::function<void(UQuestNode*)>& Callback) const override;
    void RegisterSaveLockingNode(const FQuestNodeKey& Key) override { SaveLockingNodes.insert(Key); }
    void UnregisterSaveLockingNode(const FQuestNodeKey& Key) override { SaveLockingNodes.erase(Key); }

    UQuestGraphInstance* GetRootGraphInstance() const override { return RootGraphInstance; }
    UFactsDB* GetFactsDB() const override { return FactsDBs; }
    UJournal* GetJournal() const override { return Journal; }
    UQuestActorObserver* GetActorObserver() const override { return ActorObserver; }
    UQuestMemoryBaseProfiler* GetProfiler() const override { return Profiler; }
    UQuestSavegameManager* GetSavegameManager() const override { return SavegameManager; }

    void ScheduleAutosave(const FString& Source, const FString& SourceLocation, bool bIgnoreSaveLock, EQuestAutosaveType Type) override;

    UQuestNodeController* CreateWaitController(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance, IQuestWaitableInterface* Waitable) override;
    bool DestroyWaitController(FQuestRunContext& Context, const FQuestNodeRuntimeId& Id) override;
    UQuestNodeController* GetWaitController(const FQuestNodeRuntimeId& Id) const override;
    bool HasWaitController(const FQuestNodeRuntimeId& Id) const override { return WaitControllers.contains(Id); }

    bool WasGameLoadedFromDebugSave() const override;
    void EnableInfiniteLoopDetection(bool bEnable) override { bInfiniteLoopDetection = bEnable; }
    bool IsEnabledInfiniteLoopDetection() const override { return bInfiniteLoopDetection; }
    UQuest* GetTrackedQuest() const override;

    // --- saves (the section: FQuestSystemSaveRecord) ---
    UObject* _getUObject() const override { return const_cast<UQuestSystemImpl*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingQuestSystem; }
    // While a save-locking node is active, and while a sketch start waits in the task queue: the section holds
    // started sketches only, so a save then would lose the start.
    bool IsSaveLocked() const override { return !SaveLockingNodes.empty() || !QueuedSketchStarts.empty(); }
    // "Save locking quest nodes:", then a line per locking node: its path's ids and its own, joined by "-"; then a
    // "Queued sketch start: " line per sketch class still waiting to start.
    FString GetSaveLockReason() const override;
    // False when the started sketches' names or another list no longer fit the section's counts (the save fails).
    bool Save(SaveArchiveBase& Archive) override;
    // ActiveQuests, Source, SourceLocation and WasSavingLocked; the autosave's texts are spent then.
    void AddSaveMetadata(FSaveMetadataMap& Metadata) override;
    // Replaces the started sketches, paths, waiting nodes and wake-ups with the section's and makes the top-level
    // instances again (a sketch that no longer loads keeps an empty placeholder, so later ids keep their places).
    // A damaged section, or one whose waiting nodes, inputs or wake-ups name nothing in the sketches it names
    // (FQuestSystemSaveRecord::FindUnresolved), fails the load and leaves the quest system as it was. The waiting nodes resume in the
    // restore task that begin play queued.
    bool Load(SaveArchiveBase& Archive) override;
    FQuestSystemSaveRecord MakeSaveRecord() const;
    void ApplySaveRecord(const FQuestSystemSaveRecord& Record);

    // --- FTickableGameObject ---
    void Tick(float DeltaTime) override;
    bool IsTickable() const override { return !IsTemplate(); }
    bool IsTickableWhenPaused() const override { return true; }

    // Activates the node of a key at an input (or output) with a copy of the tick's run context (mode 0); nothing
    // for path hash 0 or an unregistered path.
    void ActivateNodeByKey(const FQuestRunContext& TickContext, const FQuestNodeKey& Key, bool bAtOutput, int32 PinIndex, uint8 Flag);
    // An instance was made or torn down: what the waiting slots' keys resolve to is looked up again.
    void OnInstancesChanged()
    {
        if (++InstancesVersion == 0)
        {
            ResolvedSlots.assign(ResolvedSlots.size(), FResolvedSlot{});
            InstancesVersion = 1;
        }
    }
    // Whether the sketch of the path's top-level instance pauses with the game (unknown ones do).
    bool IsPausable(uint64 PathHash) const;
    FQuestRunContext MakeRunContext(EQuestActivationMode Mode) const;

    // The path texts of the started sketch classes, index = top-level id; a terminated sketch's entry is empty.
    const std::vector<FString>& GetActiveQuestSketchNames() const { return ActiveQuestSketchNames; }
    // The top-level instance of that id terminated and was removed: its name no longer names a running sketch.
    void OnTopLevelInstanceRemoved(int64 Id);
    const std::vector<FQuestWaitingNode>& GetWaitingNodes() const { return WaitingNodes; }
    const std::unordered_set<FQuestNodeKey>& GetSaveLockingNodes() const { return SaveLockingNodes; }
    bool IsSavingLockedSample() const { return bSavingLocked; }

    // The longest run of one activation call while the loop detection is on.
    static constexpr int32 MaxActivationsPerCall = 100'000;

private:
    int32 FindWaitingSlot(const FQuestNodeKey& Key) const { return WaitingSlotByKey.Find(Key); }
    // The running instance of a path, through the path registry; null when there is none.
    UQuestGraphInstance* FindInstance(uint64 PathHash) const;
    // The running instance's node of a key; null when there is none.
    UQuestSketch::FIndexedNode* FindIndexedNode(const FQuestNodeKey& Key) const;
    // Activates the node of a waiting slot as ActivateNodeByKey does, through what its key resolved to.
    void ActivateNodeOfSlot(const FQuestRunContext& TickContext, int32 Slot, bool bAtOutput, int32 PinIndex, uint8 Flag);
    // The next wake-ups' resolved instances and nodes arrive while the current one runs.
    void FetchWakeUpsAhead(const std::vector<std::pair<int32, int32>>& WakeUps, size_t Index) const;
    void ForgetResolvedSlot(int32 Slot)
    {
        if (size_t(Slot) < ResolvedSlots.size())
        {
            ResolvedSlots[size_t(Slot)] = FResolvedSlot{};
        }
    }
    // With WakeUpLock held: the pending wake-ups at input changed (the per-slot counts follow them).
    void CountPendingWakeUpsAtInput();
    void StartTopLevelSketch(const TSoftClassPtr<UQuestSketch>& SoftClass, UObject* OwnerInfo = nullptr);
    void RunAutoStartNodes(UQuestGraphInstance* Instance);
    void RestoreWaitingNodes();

    bool bRunning = false;
    bool bInfiniteLoopDetection = true;
    std::vector<UQuestTaskBase*> QueuedTasks;
    UQuestGraphInstance* RootGraphInstance = nullptr;
    std::vector<FString> ActiveQuestSketchNames;
    std::vector<FQuestFullPath> ActiveFullPaths;
    // The path registry: each path once, at a place that never moves (callers keep the pointer GetFullPath gives),
    // found by its instance's key (the path hash, node id -1).
    std::deque<FQuestFullPath> FullPaths;
    FQuestWaitingSlotIndex FullPathsByHash;
    std::vector<FQuestWaitingNode> WaitingNodes;
    FQuestWaitingSlotIndex WaitingSlotByKey;
    std::vector<std::pair<FQuestNodeKey, int32>> WaitingNodeInputs;
    // Guards the pending wake-ups at input, and every change of the waiting slots (an off-thread wake-up looks its
    // slot up under it). Held for a few instructions, by the game thread at every wake-up: a spin lock, whose
    // waiter yields after a while.
    mutable FSpinLock WakeUpLock{64};
    std::vector<std::pair<int32, int32>> PendingWakeUpsAtInput;
    // Per waiting slot, how many of PendingWakeUpsAtInput name it: a wake-up of a slot with none pending needs no
    // search for its duplicate. Changed with the list, under the same lock.
    std::vector<uint32> PendingWakeUpsAtInputOfSlot;
    // The wake-ups a tick takes out of the pending lists; kept so that their room is reused from tick to tick.
    std::vector<std::pair<int32, int32>> TakenWakeUpsAtInput;
    struct FWakeUpAtOutput
    {
        int32 Slot = -1;
        int32 OutputIndex = -1;
        uint8 Flag = 0;
    };
    std::vector<FWakeUpAtOutput> PendingWakeUpsAtOutput;
    std::vector<FWakeUpAtOutput> TakenWakeUpsAtOutput;
    std::vector<int32> FreedWaitingSlots;
    // Per waiting slot, what its key resolved to at the instances' Version: the instance and the node's place in its
    // graph index (and the addresses of the sketch, that entry and the node object, only to fetch them ahead). Game
    // thread only.
    struct FResolvedSlot
    {
        UQuestGraphInstance* Instance = nullptr;
        const UQuestSketch* Sketch = nullptr;
        const UQuestSketch::FIndexedNode* Entry = nullptr;
        const void* Object = nullptr;
        int32 NodeIndex = -1;
        uint32 Version = 0;
    };
    std::vector<FResolvedSlot> ResolvedSlots;
    // Changes whenever an instance is made or torn down, and after a load; never 0.
    uint32 InstancesVersion = 1;
    std::unordered_map<FQuestNodeRuntimeId, UQuestNodeController*> WaitControllers;
    std::vector<std::pair<FQuestNodeKey, int32>> PendingResumesAtInput;
    std::vector<std::pair<FQuestNodeKey, int32>> PendingResumesAtOutput;
    std::unordered_set<FQuestNodeKey> SaveLockingNodes;
    // The class paths of StartSketch requests whose task has not run yet, in queue order.
    std::vector<FString> QueuedSketchStarts;
    FString AutosaveSource;
    FString AutosaveSourceLocation;
    bool bAutosaveIgnoreSaveLock = false;
    bool bAutosaveScheduled = false;
    EQuestAutosaveType AutosaveType = EQuestAutosaveType::Default;
    bool bLastSaveIgnoredLock = false;
    bool bLastSaveWasDebug = false;
    UFactsDB* FactsDBs = nullptr;
    UJournal* Journal = nullptr;
    UQuestActorObserver* ActorObserver = nullptr;
    UQuestMemoryBaseProfiler* Profiler = nullptr;
    UQuestSavegameManager* SavegameManager = nullptr;
    UQuestImGuiHelper* ImGuiHelper = nullptr;
    bool bSavingLocked = false;
    // The thread that runs the frame: wake-ups from it look their slot up without the lock.
    std::thread::id GameThread;
};
