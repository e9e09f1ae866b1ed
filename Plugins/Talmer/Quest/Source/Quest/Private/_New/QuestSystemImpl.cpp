/*
 * Runs quest sketches as a tree of graph instances below one root and keeps the list of nodes that
 * wait. Starts are queued as tasks, which Tick executes one at a time; a start adds a child of the
 * root and activates its start node. A waiting node holds a slot in WaitingNodes, wake-up requests
 * name that slot, and Tick takes the requests and activates the nodes. A save records slots, paths
 * and sketch names; a load rebuilds the instances from them and RestoreWaitingNodes resumes the
 * nodes. WakeUpLock guards the slots and the input wake-ups, which other threads may request.
 */
#include "_New/QuestSystemImpl.h"
#include "FactsDB.h"
#include "Journal.h"
#include "QuestActorObserver.h"
#include "QuestImGuiHelper.h"
#include "QuestSavegameManager.h"
#include "QuestNode.h"
#include "Nodes/QuestNodeAutoStart.h"
#include "Nodes/QuestNodeSubSketch.h"
#include "ParameterBlueprintGeneratedClass.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "_New/QuestSystemSaveRecord.h"
#include "_New/QuestGraphInstance.h"
#include "_New/QuestTasks.h"
#include "_New/Tools/Profiler/QuestMemoryProfiler.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cinttypes>

QS_IMPLEMENT_CLASS(UQuestSystemImpl, "Quest", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

namespace
{
QS_DEFINE_LOG_CATEGORY(LogQuestSystem, Log);
}

void UQuestSystemImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // WakeUpNodeAtInput compares its caller with this id to decide whether it must lock before
    // reading the slots, so this has to run on the thread that ticks the system.
    GameThread = std::this_thread::get_id();
    WaitingNodes.reserve(50);
}

void UQuestSystemImpl::Deinitialize()
{
    // The root instance exists only between OnBeginPlay and OnEndPlay, so a play session that has
    // already ended is not torn down twice.
    if (RootGraphInstance)
    {
        OnEndPlay();
    }
    Super::Deinitialize();
}

// Creates the helpers of one play session and queues its first work. While a game is being loaded
// the given sketch is ignored: the sketches then come from the save, and the queued task only
// resumes their waiting nodes.
void UQuestSystemImpl::OnBeginPlay(TSubclassOf<UQuestSketch> QuestSketch)
{
    OnBeginPlayStarted.Broadcast();
    FactsDBs = NewObject<UFactsDB>(this);
    FactsDBs->Init();
    OnFactsDBCreated.Broadcast();
    Journal = NewObject<UJournal>(this);
    Journal->TrackingValidationDelay = 0;
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(Journal);
    }
    ActorObserver = NewObject<UQuestActorObserver>(this);
    Profiler = NewObject<UQuestMemoryDummyProfiler>(this);
    Profiler->OnBeginPlay();
    ImGuiHelper = NewObject<UQuestImGuiHelper>(this);
    SavegameManager = NewObject<UQuestSavegameManager>(this);
    // Created before this object is registered with the save system, because ApplySaveRecord
    // builds the loaded sketches as children of the root and stops early when there is none.
    RootGraphInstance = NewObject<UQuestGraphInstance>(this, nullptr, FName("RootGraphInstance"));
    bool bLoading = false;
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
        bLoading = SaveSystem->IsLoadingGame();
    }
    // Tick executes only the front task until it reports that it is done, so this wait holds back
    // the start or the restore queued behind it.
    auto* Wait = NewObject<UQuestTask_Wait>(this);
    Wait->RemainingTime = 0.5f;
    QueueTask(Wait);
    if (!bLoading)
    {
        StartSketch(QuestSketch, nullptr);
        return;
    }
    auto* Restore = NewObject<UQuestTask_CallFunc>(this);
    Restore->Function = [this] { RestoreWaitingNodes(); };
    QueueTask(Restore);
}

UQuest* UQuestSystemImpl::GetTrackedQuest() const { return Journal ? Journal->GetTrackedQuest() : nullptr; }

// Ends the play session. The graph goes first, while the lists its teardown changes still hold
// their entries; the lists are emptied afterwards, and the helpers are released last.
void UQuestSystemImpl::OnEndPlay()
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (SaveSystem)
    {
        SaveSystem->UnregisterSavable(this);
    }
    bRunning = false;
    QueuedTasks.clear();
    QueuedSketchStarts.clear();
    if (RootGraphInstance)
    {
        RootGraphInstance->Teardown();
        RootGraphInstance->MarkAsGarbage();
        // Cleared before the controllers stop: ActivateNodeByKey, FindInstance and
        // StartTopLevelSketch check the root, so nothing reached from a controller's Stop can
        // activate a node through them any more.
        RootGraphInstance = nullptr;
    }
    FQuestRunContext Context = MakeRunContext(EQuestActivationMode::Normal);
    for (auto& [Id, Controller] : WaitControllers)
    {
        Controller->Stop(Context);
    }
    ActiveQuestSketchNames.clear();
    ActiveFullPaths.clear();
    FullPaths.clear();
    FullPathsByHash.Clear();
    {
        std::lock_guard Lock(WakeUpLock);
        WaitingNodes.clear();
        WaitingSlotByKey.Clear();
        PendingWakeUpsAtInput.clear();
        PendingWakeUpsAtInputOfSlot.clear();
    }
    WaitingNodeInputs.clear();
    PendingWakeUpsAtOutput.clear();
    FreedWaitingSlots.clear();
    WaitControllers.clear();
    PendingResumesAtInput.clear();
    PendingResumesAtOutput.clear();
    SaveLockingNodes.clear();
    if (Profiler)
    {
        Profiler->OnEndPlay();
        Profiler = nullptr;
    }
    if (ActorObserver)
    {
        ActorObserver->TaggedQuestComponents.clear();
        ActorObserver->UntaggedQuestComponents.clear();
        ActorObserver = nullptr;
    }
    ImGuiHelper = nullptr;
    SavegameManager = nullptr;
    if (Journal && SaveSystem)
    {
        SaveSystem->UnregisterSavable(Journal);
    }
    Journal = nullptr;
    if (FactsDBs)
    {
        // Leaves the save system now; the object goes with its owner, and whoever still holds it keeps a live one.
        FactsDBs->UnregisterFromSaveSystem();
        FactsDBs = nullptr;
    }
}

// Only queues the start; the sketch runs when Tick reaches the task. Until then its name stays in
// QueuedSketchStarts, where GetSaveLockReason lists it. The owner is held weakly, so it may be
// gone by then and the sketch starts with none.
void UQuestSystemImpl::StartSketch(TSubclassOf<UQuestSketch> QuestClass, UObject* OwnerInfo)
{
    UClass* Class = QuestClass.Get();
    if (!Class || !Class->IsChildOf(UQuestSketch::StaticClass()))
    {
        return;
    }
    auto* Task = NewObject<UQuestTask_CallFunc>(this);
    const TSoftClassPtr<UQuestSketch> SoftClass(Class);
    const TWeakObjectPtr<UObject> Owner(OwnerInfo);
    QueuedSketchStarts.push_back(SoftClass.ToString());
    Task->Function = [this, SoftClass, Owner] {
        // Tasks run in queue order, so this start is the oldest one waiting.
        if (!QueuedSketchStarts.empty())
        {
            QueuedSketchStarts.erase(QueuedSketchStarts.begin());
        }
        StartTopLevelSketch(SoftClass, Owner.Get());
        if (const UClass* Loaded = SoftClass.Get())
        {
            // The class defaults can name a second sketch. It starts right after the first as a
            // top-level sketch with its own id and without an owner, and even if the first one
            // found no start node. A secondary sketch of that second one is not followed.
            const auto* Default = Cast<UQuestSketch>(Loaded->GetDefaultObject());
            if (Default && !Default->SecondarySketchClass.IsNull())
            {
                StartTopLevelSketch(Default->SecondarySketchClass);
            }
        }
    };
    QueueTask(Task);
}

// Gives the sketch the next id, creates its instance below the root and activates its start node,
// then its auto-start nodes. Without a start node the instance stays, but nothing is activated and
// bRunning is left as it was.
void UQuestSystemImpl::StartTopLevelSketch(const TSoftClassPtr<UQuestSketch>& SoftClass, UObject* OwnerInfo)
{
    if (SoftClass.IsNull() || !RootGraphInstance)
    {
        return;
    }
    UClass* Class = SoftClass.LoadSynchronous();
    if (!Class || !Class->IsChildOf(UQuestSketch::StaticClass()))
    {
        return;
    }
    // The next free id: a terminated sketch leaves its entry (as empty text), so ids never repeat and index = id
    // holds for the names.
    const int64 Id = int64(ActiveQuestSketchNames.size());
    ActiveQuestSketchNames.push_back(SoftClass.ToString());
    if (Profiler)
    {
        Profiler->OnStartingSketch();
    }
    RootGraphInstance->CreateChildInstance(Id, FString(), SoftClass, Class, UQuestSketch::GetFirstGraphGuid(Class), false, true);
    UQuestGraphInstance* Child = RootGraphInstance->FindChild(Id);
    if (Child)
    {
        Child->OwnerInfo = OwnerInfo;
    }
    UQuestNode* Start = Child ? Child->GetStartNode() : nullptr;
    if (!Start)
    {
        return;
    }
    FString SketchName = Class->GetName();
    if (SketchName.ends_with("_C"))
    {
        SketchName.resize(SketchName.size() - 2);
    }
    QS_LOG(LogQuestSystem, Display, "Quest sketch started: %lld %s", (long long)Id, SketchName.c_str());
    FQuestRunContext Context = MakeRunContext(EQuestActivationMode::Normal);
    // The path holds the instance id and then the node id, as every path given to
    // ActivateNodeAtPath starts below the root.
    FQuestFullPath Path;
    Path.Add(Id);
    Path.Add(Start->GUID);
    RootGraphInstance->ActivateNodeAtPath(Context, Path, 0, false, 0, 0);
    // Looked up again because the activation may have ended the sketch, which would leave the
    // earlier Child pointer stale.
    if (UQuestGraphInstance* Still = RootGraphInstance->FindChild(Id))
    {
        RunAutoStartNodes(Still);
    }
    // Until this is set, Tick executes queued tasks but leaves wake-ups, resumes and autosaves
    // alone.
    bRunning = true;
    RunReadyCallbacks();
}

// Activates the auto-start nodes of a top-level sketch; for a sub-sketch instance it does nothing.
// It runs both after a fresh start and after a restore.
void UQuestSystemImpl::RunAutoStartNodes(UQuestGraphInstance* Instance)
{
    if (!Instance || !Instance->Test_QuestSketch || !Instance->IsTopLevel())
    {
        return;
    }
    // The ids are gathered before the first activation, since that may end the sketch and with it
    // the map being walked. The instance id is copied for the same reason: the loop below must not
    // read Instance again.
    std::vector<int64> AutoStarts;
    for (const auto& [Id, Node] : Instance->Test_QuestSketch->RuntimeNodes)
    {
        if (Node && Node->IsA<UQuestNodeAutoStart>())
        {
            AutoStarts.push_back(Id);
        }
    }
    const int64 InstanceId = Instance->InstanceId;
    FQuestRunContext Context = MakeRunContext(EQuestActivationMode::Normal);
    for (int64 NodeId : AutoStarts)
    {
        // An auto-start node may end its sketch.
        if (!RootGraphInstance->FindChild(InstanceId))
        {
            return;
        }
        FQuestFullPath Path;
        Path.Add(InstanceId);
        Path.Add(NodeId);
        RootGraphInstance->ActivateNodeAtPath(Context, Path, 0, false, 0, 0);
    }
}

// Second half of a load: ApplySaveRecord has filled the slots and made the instances, and this
// activates each waiting node again in Restore mode at the input it was listed with. Auto-start
// nodes follow in Normal mode.
void UQuestSystemImpl::RestoreWaitingNodes()
{
    if (!RootGraphInstance)
    {
        return;
    }
    FQuestRunContext Context = MakeRunContext(EQuestActivationMode::Restore);
    // A copy, because an activated node may list or unlist waiting nodes while the loop runs.
    const std::vector<FQuestWaitingNode> Slots = WaitingNodes;
    for (const FQuestWaitingNode& Slot : Slots)
    {
        const FQuestFullPath* Registered = GetFullPath(Slot.Key.PathHash);
        if (Slot.Key.PathHash == 0 || !Registered)
        {
            continue;
        }
        // Copied before the id is appended: the registered path must stay the path of the
        // instance, and the pointer leads into FullPaths, whose storage may move when an
        // activation registers a new path.
        FQuestFullPath Path = *Registered;
        // A path that is already full cannot take the node id, and its node is skipped.
        if (Path.Add(Slot.Key.NodeId))
        {
            RootGraphInstance->ActivateNodeAtPath(Context, Path, 0, false, Slot.InputIndex, 0);
        }
    }
    const std::vector<UQuestGraphInstance*> TopLevel = RootGraphInstance->ChildInstances;
    for (UQuestGraphInstance* Child : TopLevel)
    {
        RunAutoStartNodes(Child);
    }
    bRunning = true;
    RunReadyCallbacks();
}

void UQuestSystemImpl::QueueTask(UQuestTaskBase* Task)
{
    if (Task)
    {
        QueuedTasks.push_back(Task);
    }
}

// Lists the node and mirrors that in the flag of its index entry. A key that is already listed
// returns false and keeps the input index it was first listed with. If the node cannot be
// resolved, only the list knows about it.
bool UQuestSystemImpl::AddWaitingNode(const FQuestNodeKey& Key, int32 InputIndex)
{
    if (!ListWaitingKey(Key, InputIndex))
    {
        return false;
    }
    if (UQuestSketch::FIndexedNode* Node = FindIndexedNode(Key))
    {
        Node->bListedAsWaiting = true;
    }
    return true;
}

// The counterpart of AddWaitingNode: frees the slot and clears the flag together, so that list and
// flag agree. An unlisted key is ignored.
void UQuestSystemImpl::RemoveWaitingNode(const FQuestNodeKey& Key)
{
    if (FindWaitingSlot(Key) < 0)
    {
        return;
    }
    UnlistWaitingKey(Key);
    if (UQuestSketch::FIndexedNode* Node = FindIndexedNode(Key))
    {
        Node->bListedAsWaiting = false;
    }
}

// Finds an instance by turning the hash back into its registered path and walking down from the
// root: {3, 17} means child 3 of the root and then its child 17. Hash 0, an unregistered hash or a
// missing child on the way gives null.
UQuestGraphInstance* UQuestSystemImpl::FindInstance(uint64 PathHash) const
{
    const FQuestFullPath* Path = RootGraphInstance && PathHash != 0 ? GetFullPath(PathHash) : nullptr;
    UQuestGraphInstance* Instance = Path ? RootGraphInstance : nullptr;
    for (int32 Depth = 0; Instance && Depth < Path->Count; ++Depth)
    {
        Instance = Instance->FindChild(Path->Elements[Depth]);
    }
    return Instance;
}

// The returned pointer leads into the sketch's own index, so it is good only as long as that
// sketch and its index are; callers here use it at once.
UQuestSketch::FIndexedNode* UQuestSystemImpl::FindIndexedNode(const FQuestNodeKey& Key) const
{
    const UQuestGraphInstance* Instance = FindInstance(Key.PathHash);
    UQuestSketch* Sketch = Instance ? Instance->Test_QuestSketch : nullptr;
    const int32 Index = Sketch ? Sketch->FindNodeIndex(Key.NodeId) : -1;
    return Index >= 0 ? &Sketch->GetIndexedNode(Index) : nullptr;
}

// Puts the key into the first free slot, or into a new one at the end. Slot numbers are what
// wake-ups carry, so a listed node never moves to another slot.
bool UQuestSystemImpl::ListWaitingKey(const FQuestNodeKey& Key, int32 InputIndex)
{
    if (FindWaitingSlot(Key) >= 0)
    {
        return false;
    }
    std::lock_guard Lock(WakeUpLock);
    for (size_t Slot = 0; Slot < WaitingNodes.size(); ++Slot)
    {
        FQuestWaitingNode& Waiting = WaitingNodes[Slot];
        // A slot freed since the last tick finished is not reused yet. If slot 4 is freed while
        // Tick still holds a wake-up for it, a new node placed there would receive the wake-up
        // meant for the old one.
        if (Waiting.Key.PathHash == 0 && Waiting.Key.NodeId == -1 &&
            std::find(FreedWaitingSlots.begin(), FreedWaitingSlots.end(), int32(Slot)) == FreedWaitingSlots.end())
        {
            Waiting = {Key, InputIndex};
            WaitingSlotByKey.Set(Key, int32(Slot));
            // The slot may still have a cached resolution of its former node, which
            // ActivateNodeOfSlot would otherwise use for the new one.
            ForgetResolvedSlot(int32(Slot));
            return true;
        }
    }
    WaitingNodes.push_back({Key, InputIndex});
    WaitingSlotByKey.Set(Key, int32(WaitingNodes.size() - 1));
    // Keeps one counter per slot; the new slot starts with 0 pending wake-ups.
    PendingWakeUpsAtInputOfSlot.resize(WaitingNodes.size());
    return true;
}

// Empties the slot in place, so the other slots keep their numbers, and drops the wake-ups still
// pending for it.
void UQuestSystemImpl::UnlistWaitingKey(const FQuestNodeKey& Key)
{
    const int32 Slot = FindWaitingSlot(Key);
    if (Slot < 0)
    {
        return;
    }
    {
        std::lock_guard Lock(WakeUpLock);
        // Hash 0 and node id -1 mark a free slot, which is what ListWaitingKey looks for and what
        // ActivateNodeByKey refuses to activate.
        WaitingNodes[size_t(Slot)] = FQuestWaitingNode{};
        WaitingSlotByKey.Erase(Key);
        ForgetResolvedSlot(Slot);
        // The counter spares the search through the pending list in the usual case of no wake-up.
        // A slot the counters do not cover is searched for anyway, and the recount then brings
        // them back to full length.
        if (size_t(Slot) >= PendingWakeUpsAtInputOfSlot.size() || PendingWakeUpsAtInputOfSlot[size_t(Slot)] > 0)
        {
            std::erase_if(PendingWakeUpsAtInput, [Slot](const auto& Pending) { return Pending.first == Slot; });
            CountPendingWakeUpsAtInput();
        }
    }
    std::erase_if(PendingWakeUpsAtOutput, [Slot](const FWakeUpAtOutput& Pending) { return Pending.Slot == Slot; });
    // Holds the slot back from reuse until Tick has worked through the wake-ups it took.
    FreedWaitingSlots.push_back(Slot);
}

// Asks for the node to be activated at this input when Tick next takes the wake-ups; a node that
// is not waiting is ignored. May be called from any thread.
void UQuestSystemImpl::WakeUpNodeAtInput(const FQuestNodeKey& Key, int32 InputIndex)
{
    const bool bGameThread = std::this_thread::get_id() == GameThread;
    // The slots change only on the game thread, so that thread may look one up without the lock
    // and takes it just to write the pending list. Other threads need it for the lookup too, and
    // keep it so that the slot cannot be freed before the request is stored.
    std::unique_lock Lock(WakeUpLock, std::defer_lock);
    if (!bGameThread)
    {
        // Another thread may not read the slots while the game thread changes them.
        Lock.lock();
    }
    const int32 Slot = FindWaitingSlot(Key);
    if (Slot < 0)
    {
        return;
    }
    if (bGameThread)
    {
        Lock.lock();
    }
    const std::pair<int32, int32> Request{Slot, InputIndex};
    if (size_t(Slot) >= PendingWakeUpsAtInputOfSlot.size())
    {
        PendingWakeUpsAtInputOfSlot.resize(size_t(Slot) + 1);
    }
    uint32& PendingOfSlot = PendingWakeUpsAtInputOfSlot[size_t(Slot)];
    // Each pair of slot and input is kept once: asking twice for slot 3 at input 0 leaves one
    // request, while input 1 adds a second. With a counter of 0 there is nothing to compare with
    // and the search is skipped.
    if (PendingOfSlot == 0 || std::find(PendingWakeUpsAtInput.begin(), PendingWakeUpsAtInput.end(), Request) == PendingWakeUpsAtInput.end())
    {
        PendingWakeUpsAtInput.push_back(Request);
        ++PendingOfSlot;
    }
}

// Rebuilds the counters from the pending list after entries were removed or replaced: {2, 0}, {2,
// 1} and {5, 0} give 2 for slot 2 and 1 for slot 5. The caller must hold WakeUpLock.
void UQuestSystemImpl::CountPendingWakeUpsAtInput()
{
    PendingWakeUpsAtInputOfSlot.assign(WaitingNodes.size(), 0);
    for (const auto& [Slot, Input] : PendingWakeUpsAtInput)
    {
        if (Slot >= 0 && size_t(Slot) < WaitingNodes.size())
        {
            ++PendingWakeUpsAtInputOfSlot[size_t(Slot)];
        }
    }
}

// Differs from the input variant in two ways: repeated requests are all kept, and no lock is
// taken, so the call belongs on the game thread.
void UQuestSystemImpl::WakeUpNodeAtOutput(const FQuestNodeKey& Key, int32 OutputIndex, uint8 Flag)
{
    const int32 Slot = FindWaitingSlot(Key);
    if (Slot >= 0)
    {
        PendingWakeUpsAtOutput.push_back({Slot, OutputIndex, Flag});
    }
}

// Registers an instance path under its hash and returns false if that hash is already known. The
// table is keyed by node keys, so the id -1 stands in for the node here and in GetFullPath; both
// must use the same value.
bool UQuestSystemImpl::CollectPathHashAndFullPath(const FQuestFullPath& Path)
{
    const FQuestNodeKey Key{HashQuestPath(Path.Elements, Path.Count), -1};
    if (FullPathsByHash.Find(Key) >= 0)
    {
        return false;
    }
    // The index is taken before the path is appended, so it is the position the path is about to
    // get.
    FullPathsByHash.Add(Key, int32(FullPaths.size()));
    FullPaths.push_back(Path);
    return true;
}

// The pointer leads into FullPaths: copy the path before anything that may register another one or
// clear the list.
const FQuestFullPath* UQuestSystemImpl::GetFullPath(uint64 PathHash) const
{
    const int32 Index = FullPathsByHash.Find({PathHash, -1});
    return Index < 0 ? nullptr : &FullPaths[size_t(Index)];
}

// Builds three lines for people to read: the sketch's name, the ids below it, and the names along
// the way. For the path {2, 17} and node 42 the second line is "17-42"; the 2 only picks the name
// from ActiveQuestSketchNames.
FString UQuestSystemImpl::GetHumanFriendlyPath(const FQuestNodeKey& Key) const
{
    const FQuestFullPath* Path = GetFullPath(Key.PathHash);
    if (!Path)
    {
        return "Error: path not found";
    }
    if (Path->Count < 1)
    {
        return "Error: empty path";
    }
    if (Path->Elements[0] < 0 || Path->Elements[0] >= int64(ActiveQuestSketchNames.size()))
    {
        return "Error: invalid sketch index";
    }
    FString Text = ActiveQuestSketchNames[size_t(Path->Elements[0])] + "\n";
    for (int32 I = 1; I < Path->Count; ++I)
    {
        Text += QS::Printf(I > 1 ? "-%llu" : "%llu", (unsigned long long)Path->Elements[I]);
    }
    Text += QS::Printf("-%llu", (unsigned long long)Key.NodeId);
    Text += "\n";
    const UQuestGraphInstance* Instance = RootGraphInstance ? RootGraphInstance->FindChild(Path->Elements[0]) : nullptr;
    // Follows the instances down while it collects names. If a child no longer exists the walk
    // stops and the text ends in "[<unknown>]", with the ids above still complete.
    for (int32 I = 1; I < Path->Count && Instance; ++I)
    {
        if (const auto* SubSketch = Cast<UQuestNodeSubSketch>(Instance->FindNode(Path->Elements[I])))
        {
            const FString Name = SubSketch->GetSketchDisplayName();
            Text += "[" + (!Name.empty() ? Name : QS::Printf("embedded: id = %llu", (unsigned long long)Path->Elements[I])) + "] ";
        }
        Instance = Instance->FindChild(Path->Elements[I]);
    }
    const UQuestNode* Node = Instance ? Instance->FindNode(Key.NodeId) : nullptr;
    if (!Node)
    {
        return Text + "[<unknown>]";
    }
    return Text + QS::Printf("[%s: id = %llu] ", Node->GetClass()->GetName().c_str(), (unsigned long long)Key.NodeId);
}

// Hands out the stored inputs of a node once: its entries are removed before the first callback,
// so a callback may store new ones without disturbing the loop or being called for them.
void UQuestSystemImpl::ForEachInputForWaitingNode(const FQuestNodeKey& Key, const std::function<void(int32)>& Callback)
{
    std::vector<int32> Inputs;
    std::erase_if(WaitingNodeInputs, [&](const auto& Entry) {
        if (Entry.first == Key)
        {
            Inputs.push_back(Entry.second);
            return true;
        }
        return false;
    });
    for (int32 Input : Inputs)
    {
        Callback(Input);
    }
}

// Walks the live list and passes a reference into FullPaths, so the callback must not list waiting
// nodes or register paths. Free slots and unregistered paths are passed over.
void UQuestSystemImpl::ForEachWaitingNode(const std::function<void(const FQuestFullPath&, int64, int32)>& Callback) const
{
    for (const FQuestWaitingNode& Waiting : WaitingNodes)
    {
        if (const FQuestFullPath* Path = Waiting.Key.PathHash != 0 ? GetFullPath(Waiting.Key.PathHash) : nullptr)
        {
            Callback(*Path, Waiting.Key.NodeId, Waiting.InputIndex);
        }
    }
}

// Covers only nodes that lie directly in this instance, since the hashes must be equal; nodes in
// its sub-sketches have a longer path. The slots are copied so that the callback may list or
// unlist nodes, and a node unlisted by an earlier callback is still visited.
void UQuestSystemImpl::ForEachWaitingNode(const UQuestGraphInstance* Instance, const std::function<void(UQuestNode*)>& Callback) const
{
    if (!Instance || Instance->IsRoot())
    {
        return;
    }
    const uint64 Hash = Instance->GetKey().PathHash;
    const std::vector<FQuestWaitingNode> Slots = WaitingNodes;
    for (const FQuestWaitingNode& Waiting : Slots)
    {
        UQuestNode* Node = Waiting.Key.PathHash == Hash ? Instance->FindNode(Waiting.Key.NodeId) : nullptr;
        if (Node)
        {
            Callback(Node);
        }
    }
}

void UQuestSystemImpl::ScheduleAutosave(const FString& Source, const FString& SourceLocation, bool bIgnoreSaveLock, EQuestAutosaveType Type)
{
    // The first request wins: until Tick has handled it, later ones are dropped together with
    // their source, type and lock setting.
    if (bAutosaveScheduled)
    {
        return;
    }
    AutosaveSource = Source;
    AutosaveSourceLocation = SourceLocation;
    bAutosaveIgnoreSaveLock = bIgnoreSaveLock;
    AutosaveType = Type;
    bAutosaveScheduled = true;
}

// Creates and registers the controller for something a node waits on, without starting it. Null
// means there is nothing to wait on, no usable controller class, or that this id already has a
// controller; the existing one is not returned, GetWaitController does that.
UQuestNodeController* UQuestSystemImpl::CreateWaitController(FQuestRunContext&, UQuestGraphInstance* GraphInstance, IQuestWaitableInterface* Waitable)
{
    if (!Waitable)
    {
        return nullptr;
    }
    const FQuestNodeRuntimeId Id = Waitable->GetRuntimeId();
    if (WaitControllers.contains(Id))
    {
        return nullptr;
    }
    UClass* ControllerClass = Waitable->GetControllerClass();
    if (!ControllerClass || !ControllerClass->IsChildOf(UQuestNodeController::StaticClass()))
    {
        return nullptr;
    }
    auto* Controller = NewObject<UQuestNodeController>(this, ControllerClass);
    if (!Controller)
    {
        return nullptr;
    }
    Controller->RuntimeId = Id;
    Controller->GraphInstance = GraphInstance;
    UObject* Owner = Waitable->GetWaitableObject();
    Controller->Owner = Owner;
    // A condition's controller belongs to the node above the condition (and the conditions that nest it).
    for (UObject* Outer = Owner; Outer; Outer = Outer->GetOuter())
    {
        if (auto* Node = Cast<UQuestNode>(Outer))
        {
            Controller->Node = Node;
            break;
        }
    }
    WaitControllers[Id] = Controller;
    return Controller;
}

bool UQuestSystemImpl::DestroyWaitController(FQuestRunContext& Context, const FQuestNodeRuntimeId& Id)
{
    const auto Found = WaitControllers.find(Id);
    if (Found == WaitControllers.end())
    {
        return false;
    }
    UQuestNodeController* Controller = Found->second;
    // Erased before Stop, so a nested call for the same id finds nothing and returns false instead
    // of stopping the controller again.
    WaitControllers.erase(Found);
    Controller->Stop(Context);
    Controller->MarkAsGarbage();
    return true;
}

UQuestNodeController* UQuestSystemImpl::GetWaitController(const FQuestNodeRuntimeId& Id) const
{
    const auto Found = WaitControllers.find(Id);
    return Found == WaitControllers.end() ? nullptr : Found->second;
}

// Either sign is enough: the flag restored from the save record, or a current slot name that
// contains "debugsave" in any case.
bool UQuestSystemImpl::WasGameLoadedFromDebugSave() const
{
    if (bLastSaveWasDebug)
    {
        return true;
    }
    const USaveSystemInterface* SaveSystem = GetSaveSystem();
    return SaveSystem && QS::FindIgnoreCase(SaveSystem->GetCurrentSlotName(), "debugsave") != FString::npos;
}

FQuestRunContext UQuestSystemImpl::MakeRunContext(EQuestActivationMode Mode) const
{
    FQuestRunContext Context;
    Context.GameInstance = GetGameInstance();
    Context.World = GetWorld();
    Context.Mode = Mode;
    return Context;
}

// The long way to a node: from the key to the registered path and then down from the root. Unknown
// keys and free slots end here without effect.
void UQuestSystemImpl::ActivateNodeByKey(const FQuestRunContext& TickContext, const FQuestNodeKey& Key, bool bAtOutput, int32 PinIndex, uint8 Flag)
{
    if (Key.PathHash == 0 || !RootGraphInstance)
    {
        return;
    }
    const FQuestFullPath* Registered = GetFullPath(Key.PathHash);
    // The node's id must fit in the path after its instance's.
    if (!Registered || Registered->Count >= FQuestFullPath::MaxElements)
    {
        return;
    }
    // Each activation gets its own copy, so what one node changes in the context does not reach
    // the next one of the tick.
    FQuestRunContext Context = TickContext;
    RootGraphInstance->ActivateNodeAtPath(Context, std::span<const int64>(Registered->Elements, size_t(Registered->Count)), Key.NodeId, bAtOutput, PinIndex, Flag);
}

// The short way for wake-ups: instance, sketch and index entry of a slot are cached and reused
// while InstancesVersion stays the same. The caller must have checked the slot against
// WaitingNodes.
void UQuestSystemImpl::ActivateNodeOfSlot(const FQuestRunContext& TickContext, int32 Slot, bool bAtOutput, int32 PinIndex, uint8 Flag)
{
    if (size_t(Slot) >= ResolvedSlots.size())
    {
        ResolvedSlots.resize(WaitingNodes.size());
    }
    // Taken by value, because the activation below may change ResolvedSlots while its members are
    // still needed.
    FResolvedSlot Resolved = ResolvedSlots[size_t(Slot)];
    // A differing version means that instances may have come or gone since, so none of the cached
    // pointers may be followed before they are resolved again.
    if (Resolved.Version != InstancesVersion)
    {
        const FQuestNodeKey& Key = WaitingNodes[size_t(Slot)].Key;
        const FQuestFullPath* Registered = Key.PathHash != 0 ? GetFullPath(Key.PathHash) : nullptr;
        UQuestGraphInstance* Instance = Registered && Registered->Count < FQuestFullPath::MaxElements ? FindInstance(Key.PathHash) : nullptr;
        UQuestSketch* Sketch = Instance ? Instance->Test_QuestSketch : nullptr;
        const int32 NodeIndex = Sketch ? Sketch->FindNodeIndex(Key.NodeId) : -1;
        if (NodeIndex < 0)
        {
            // What does not resolve takes the long way, which reports it.
            ActivateNodeByKey(TickContext, Key, bAtOutput, PinIndex, Flag);
            return;
        }
        const UQuestSketch::FIndexedNode& Entry = Sketch->GetIndexedNode(NodeIndex);
        Resolved = {Instance, Sketch, &Entry, Entry.Node, NodeIndex, InstancesVersion};
        ResolvedSlots[size_t(Slot)] = Resolved;
    }
    FQuestRunContext Context = TickContext;
    // True means that the instance is finished; its parent then has to drop it. The short way
    // bypasses the parent, so this must be done here.
    if (Resolved.Instance->ActivateIndexedNode(Context, Resolved.NodeIndex, bAtOutput, PinIndex, Flag))
    {
        if (UQuestGraphInstance* Parent = Resolved.Instance->GetParentInstance())
        {
            Parent->RemoveTerminatedChild(Resolved.Instance->InstanceId);
        }
    }
}

// Only hints to the processor, without influence on the result. At index 10 it fetches the cache
// entry for wake-up 13, the instance, sketch and node named by 12, and the target node of 11.
void UQuestSystemImpl::FetchWakeUpsAhead(const std::vector<std::pair<int32, int32>>& WakeUps, size_t Index) const
{
    // One wake-up apart, each level reading what the one before fetched: the slot's entry; what it names (the
    // instance, its sketch's lists, the node's index entry and object); the entry and object of the node the woken
    // one leads to.
    const auto Ahead = [&](size_t Distance) -> const FResolvedSlot* {
        const size_t At = Index + Distance;
        // The cast also rules out a negative slot, which becomes a huge number.
        return At < WakeUps.size() && size_t(WakeUps[At].first) < ResolvedSlots.size() ? &ResolvedSlots[size_t(WakeUps[At].first)] : nullptr;
    };
    if (const FResolvedSlot* Far = Ahead(3))
    {
        __builtin_prefetch(Far);
    }
    // An entry with an older version may point to objects that are gone, so its pointers are not
    // touched.
    if (const FResolvedSlot* Near = Ahead(2); Near && Near->Version == InstancesVersion)
    {
        __builtin_prefetch(Near->Entry);
        Near->Instance->FetchAhead();
        Near->Sketch->FetchIndexAhead();
        __builtin_prefetch(Near->Object);
        __builtin_prefetch(static_cast<const char*>(Near->Object) + 64);
    }
    if (const FResolvedSlot* Next = Ahead(1); Next && Next->Version == InstancesVersion && Next->Entry->HasSoleTarget())
    {
        // The entry of the node the woken one leads to lies at its distance in the same index.
        const UQuestSketch::FIndexedNode* Entry = Next->Entry;
        // With the woken node at index 5 and its target at 8, this is three entries further on.
        __builtin_prefetch(Entry + (Entry->SoleTarget.Node - Next->NodeIndex));
        __builtin_prefetch(Entry->SoleTarget.Object);
        __builtin_prefetch(reinterpret_cast<const char*>(Entry->SoleTarget.Object) + 64);
    }
}

// The top-level sketch decides for everything below it. What cannot be resolved counts as
// pausable, so its wake-ups stay pending during a pause.
bool UQuestSystemImpl::IsPausable(uint64 PathHash) const
{
    const FQuestFullPath* Path = GetFullPath(PathHash);
    const UQuestGraphInstance* TopLevel = Path && Path->Count > 0 && RootGraphInstance ? RootGraphInstance->FindChild(Path->Elements[0]) : nullptr;
    return !TopLevel || !TopLevel->Test_QuestSketch || TopLevel->Test_QuestSketch->Options.bPausable;
}

void UQuestSystemImpl::OnTopLevelInstanceRemoved(int64 Id)
{
    if (Id >= 0 && Id < int64(ActiveQuestSketchNames.size()))
    {
        // Emptied and not erased: removing the entry would shift the later names away from the ids
        // of their sketches.
        ActiveQuestSketchNames[size_t(Id)].clear();
    }
}

// Executes at most one task, then activates what was woken, in a fixed order: input wake-ups,
// output wake-ups, input resumes, output resumes. Tasks run even while the world is paused;
// autosaves do not.
void UQuestSystemImpl::Tick(float DeltaTime)
{
    if (Profiler)
    {
        Profiler->TickDrawingImGui(DeltaTime);
    }
    if (!QueuedTasks.empty())
    {
        UQuestTaskBase* Task = QueuedTasks.front();
        // A task that returns true stays at the front and is executed again in the next tick,
        // which keeps everything queued behind it waiting.
        if (!Task->Execute(DeltaTime))
        {
            // The task may have queued others or ended play.
            const auto Found = std::find(QueuedTasks.begin(), QueuedTasks.end(), Task);
            if (Found != QueuedTasks.end())
            {
                QueuedTasks.erase(Found);
            }
        }
    }
    if (!bRunning)
    {
        return;
    }
    const UWorld* World = GetWorld();
    const bool bPaused = World && World->IsPaused();
    // Every wake-up and resume of the tick runs with a copy of one context of mode 0.
    const FQuestRunContext TickContext = MakeRunContext(EQuestActivationMode::Normal);

    // The taken lists trade places with the pending ones, so that neither is allocated again in the next tick (a
    // tick run from inside an activation takes fresh lists).
    std::vector<std::pair<int32, int32>> WakeUpsAtInput = std::move(TakenWakeUpsAtInput);
    WakeUpsAtInput.clear();
    {
        std::lock_guard Lock(WakeUpLock);
        if (!bPaused)
        {
            WakeUpsAtInput.swap(PendingWakeUpsAtInput);
            // Only counters of slots that were in the list can differ from 0, so resetting these
            // is enough.
            for (const auto& [Slot, Input] : WakeUpsAtInput)
            {
                if (Slot >= 0 && size_t(Slot) < PendingWakeUpsAtInputOfSlot.size())
                {
                    PendingWakeUpsAtInputOfSlot[size_t(Slot)] = 0;
                }
            }
        }
        else
        {
            // During a pause only the wake-ups of sketches that do not pause are taken. The others
            // stay in the list and run once the pause is over.
            std::erase_if(PendingWakeUpsAtInput, [&](const auto& Pending) {
                if (IsPausable(WaitingNodes[size_t(Pending.first)].Key.PathHash))
                {
                    return false;
                }
                WakeUpsAtInput.push_back(Pending);
                return true;
            });
            CountPendingWakeUpsAtInput();
        }
    }
    // The lock is already released, so activations may request wake-ups themselves. Those go to
    // the pending list and run in the next tick, which keeps a node that wakes itself from looping
    // here.
    for (size_t Index = 0; Index < WakeUpsAtInput.size(); ++Index)
    {
        FetchWakeUpsAhead(WakeUpsAtInput, Index);
        const auto [Slot, Input] = WakeUpsAtInput[Index];
        // A slot freed meanwhile holds path hash 0 and does nothing.
        if (Slot < int32(WaitingNodes.size()))
        {
            ActivateNodeOfSlot(TickContext, Slot, false, Input, 0);
        }
    }
    WakeUpsAtInput.clear();
    TakenWakeUpsAtInput = std::move(WakeUpsAtInput);

    std::vector<FWakeUpAtOutput> WakeUpsAtOutput = std::move(TakenWakeUpsAtOutput);
    WakeUpsAtOutput.clear();
    if (!bPaused)
    {
        // Taken only after the input wake-ups have run, so output wake-ups they caused still run
        // in this tick.
        WakeUpsAtOutput.swap(PendingWakeUpsAtOutput);
    }
    else
    {
        std::erase_if(PendingWakeUpsAtOutput, [&](const FWakeUpAtOutput& Pending) {
            if (IsPausable(WaitingNodes[size_t(Pending.Slot)].Key.PathHash))
            {
                return false;
            }
            WakeUpsAtOutput.push_back(Pending);
            return true;
        });
    }
    for (const FWakeUpAtOutput& WakeUp : WakeUpsAtOutput)
    {
        if (WakeUp.Slot < int32(WaitingNodes.size()))
        {
            ActivateNodeOfSlot(TickContext, WakeUp.Slot, true, WakeUp.OutputIndex, WakeUp.Flag);
        }
    }
    WakeUpsAtOutput.clear();
    TakenWakeUpsAtOutput = std::move(WakeUpsAtOutput);

    // Resumes name their node by key and not by slot, so they do not depend on the node being
    // listed as waiting. The list is emptied before anything runs, and resumes added to it
    // meanwhile wait for the next tick.
    const auto RunResumes = [&](std::vector<std::pair<FQuestNodeKey, int32>>& Resumes, bool bAtOutput) {
        std::vector<std::pair<FQuestNodeKey, int32>> Taken;
        if (!bPaused)
        {
            Taken.swap(Resumes);
        }
        else
        {
            std::erase_if(Resumes, [&](const auto& Resume) {
                if (IsPausable(Resume.first.PathHash))
                {
                    return false;
                }
                Taken.push_back(Resume);
                return true;
            });
        }
        for (const auto& [Key, Pin] : Taken)
        {
            ActivateNodeByKey(TickContext, Key, bAtOutput, Pin, 0);
        }
    };
    RunResumes(PendingResumesAtInput, false);
    RunResumes(PendingResumesAtOutput, true);

    // No taken wake-up is left that could name these slots, so ListWaitingKey may hand them out
    // again.
    FreedWaitingSlots.clear();
    if (Journal)
    {
        // Counts its delay down itself.
        Journal->ValidateTrackedQuests();
    }
    // A scheduled autosave survives the pause, because its flag is only cleared further down.
    if (bPaused)
    {
        return;
    }
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    bSavingLocked = SaveSystem && SaveSystem->IsSavingLocked();
    if (bAutosaveScheduled)
    {
        bAutosaveScheduled = false;
        if (SaveSystem)
        {
            SaveSystem->TryAutosave(AutosaveSource, AutosaveSourceLocation, bAutosaveIgnoreSaveLock, AutosaveType);
        }
        // Cleared after the attempt and not before, since MakeSaveRecord and AddSaveMetadata read
        // the source and type of the autosave being written.
        AutosaveSource.clear();
        AutosaveSourceLocation.clear();
        AutosaveType = EQuestAutosaveType::Default;
    }
}

// --- saves ---

namespace
{
FString WithoutClassSuffix(FString Name)
{
    if (Name.ends_with("_C"))
    {
        Name.resize(Name.size() - 2);
    }
    return Name;
}
} // namespace

// Lists full id paths, here with the sketch id in front: node 42 in {2, 17} appears as "2-17-42".
// Nodes whose path is not registered are left out.
FString UQuestSystemImpl::GetSaveLockReason() const
{
    FString Text = "Save locking quest nodes:";
    for (const FQuestNodeKey& Key : SaveLockingNodes)
    {
        const FQuestFullPath* Path = GetFullPath(Key.PathHash);
        if (!Path)
        {
            continue;
        }
        Text += "\n";
        for (int32 I = 0; I < Path->Count; ++I)
        {
            Text += QS::Printf(I > 0 ? "-%" PRId64 : "%" PRId64, Path->Elements[I]);
        }
        Text += QS::Printf("-%" PRId64, Key.NodeId);
    }
    for (const FString& Start : QueuedSketchStarts)
    {
        Text += "\nQueued sketch start: " + Start;
    }
    return Text;
}

// Copies the state into a plain record. Free slots are included, because the saved wake-ups refer
// to slots by position.
FQuestSystemSaveRecord UQuestSystemImpl::MakeSaveRecord() const
{
    FQuestSystemSaveRecord Record;
    Record.SketchNames = ActiveQuestSketchNames;
    Record.FullPaths = ActiveFullPaths;
    {
        // Other threads may add input wake-ups at this moment; slots and wake-ups are copied under
        // one lock so that they fit together.
        std::lock_guard Lock(WakeUpLock);
        Record.WaitingNodes = WaitingNodes;
        for (const auto& [Slot, Input] : PendingWakeUpsAtInput)
        {
            Record.WakeUpsAtInput.push_back({Slot, Input});
        }
    }
    for (const auto& [Key, Input] : WaitingNodeInputs)
    {
        Record.WaitingNodeInputs.push_back({Key, Input});
    }
    for (const FWakeUpAtOutput& WakeUp : PendingWakeUpsAtOutput)
    {
        Record.WakeUpsAtOutput.push_back({WakeUp.Slot, WakeUp.OutputIndex, WakeUp.Flag});
    }
    // What the autosave being written asked for.
    Record.bLastSaveIgnoredLock = bAutosaveIgnoreSaveLock;
    Record.bLastSaveWasDebug = AutosaveType == EQuestAutosaveType::Debug;
    return Record;
}

bool UQuestSystemImpl::Save(SaveArchiveBase& Archive)
{
    if (!MakeSaveRecord().Write(Archive))
    {
        QS_LOG(LogQuestSystem, Error, "UQuestSystemImpl::Save: %s", Archive.GetErrorText().c_str());
        return false;
    }
    return true;
}

// Describes the save in a few values, with the running sketches as a list such as "Intro;Harbour".
// Placeholder children without a class are skipped, and without a root the list is empty.
void UQuestSystemImpl::AddSaveMetadata(FSaveMetadataMap& Metadata)
{
    FString ActiveQuests;
    if (RootGraphInstance)
    {
        for (const UQuestGraphInstance* Child : RootGraphInstance->ChildInstances)
        {
            if (!Child->QuestSketchClassObject)
            {
                continue;
            }
            ActiveQuests += (ActiveQuests.empty() ? "" : ";") + WithoutClassSuffix(Child->QuestSketchClassObject->GetName());
        }
    }
    Metadata.Add(ESaveMetadataKey::ActiveQuests, ActiveQuests);
    Metadata.Add(ESaveMetadataKey::Source, AutosaveSource);
    Metadata.Add(ESaveMetadataKey::SourceLocation, AutosaveSourceLocation);
    Metadata.Add(ESaveMetadataKey::WasSavingLocked, int32(bSavingLocked ? 1 : 0));
    // Used up by this save, so that a later one without a source of its own does not repeat it.
    AutosaveSource.clear();
    AutosaveSourceLocation.clear();
}

// All or nothing: the data is read into a local record and checked for references that do not
// resolve, and only a record without errors is applied.
bool UQuestSystemImpl::Load(SaveArchiveBase& Archive)
{
    FQuestSystemSaveRecord Record;
    if (Record.Read(Archive))
    {
        if (const FString Problem = Record.FindUnresolved(); !Problem.empty())
        {
            Archive.SetError("QuestSystemImpl: " + Problem);
        }
    }
    if (Archive.IsError())
    {
        // The quest system stays as it was; the reason is the archive's error, which whoever drives the load reports.
        return false;
    }
    ApplySaveRecord(Record);
    return true;
}

// Replaces the running state with the record and creates the instances, but activates no node;
// RestoreWaitingNodes does that later.
void UQuestSystemImpl::ApplySaveRecord(const FQuestSystemSaveRecord& Record)
{
    if (RootGraphInstance)
    {
        // What ran before the load goes first: its teardown changes the lists the load replaces.
        RootGraphInstance->Teardown();
    }
    ActiveQuestSketchNames = Record.SketchNames;
    ActiveFullPaths.clear();
    FullPaths.clear();
    FullPathsByHash.Clear();
    for (const FQuestFullPath& Path : Record.FullPaths)
    {
        ActiveFullPaths.push_back(Path);
        // Only the paths are stored; their hashes are computed again here, and the waiting keys
        // below are resolved through them.
        CollectPathHashAndFullPath(Path);
    }
    {
        std::lock_guard Lock(WakeUpLock);
        WaitingNodes = Record.WaitingNodes;
        WaitingSlotByKey.Clear();
        for (size_t Slot = 0; Slot < WaitingNodes.size(); ++Slot)
        {
            const FQuestNodeKey& Key = WaitingNodes[Slot].Key;
            // Free slots keep their position but get no entry in the key lookup.
            if (Key.PathHash != 0 || Key.NodeId != -1)
            {
                WaitingSlotByKey.Add(Key, int32(Slot));
            }
        }
        PendingWakeUpsAtInput.clear();
        for (const auto& WakeUp : Record.WakeUpsAtInput)
        {
            PendingWakeUpsAtInput.emplace_back(WakeUp.Slot, WakeUp.InputIndex);
        }
        // The counters are not part of the record and must match the restored list, still under
        // the same lock.
        CountPendingWakeUpsAtInput();
    }
    WaitingNodeInputs.clear();
    for (const FQuestWaitingNode& Input : Record.WaitingNodeInputs)
    {
        WaitingNodeInputs.emplace_back(Input.Key, Input.InputIndex);
    }
    PendingWakeUpsAtOutput.clear();
    for (const auto& WakeUp : Record.WakeUpsAtOutput)
    {
        PendingWakeUpsAtOutput.push_back({WakeUp.Slot, WakeUp.OutputIndex, WakeUp.Flag});
    }
    FreedWaitingSlots.clear();
    // Resolutions cached before the load describe other slots and instances and must not be used
    // again.
    OnInstancesChanged();
    bLastSaveIgnoredLock = Record.bLastSaveIgnoredLock;
    bLastSaveWasDebug = Record.bLastSaveWasDebug;
    if (!RootGraphInstance)
    {
        return;
    }
    // Each name's index becomes the child's id again, so the first element of every saved path
    // leads to the right sketch. Ended sketches have an empty name and get a placeholder, which
    // keeps later ids in step.
    for (size_t Index = 0; Index < ActiveQuestSketchNames.size(); ++Index)
    {
        const int64 Id = int64(Index);
        const TSoftClassPtr<UQuestSketch> SoftClass{FSoftObjectPath(ActiveQuestSketchNames[Index])};
        // Only a generated sketch class is loaded as one; anything else keeps its id with an empty placeholder.
        UClass* Class = SoftClass.IsNull() ? nullptr : SoftClass.LoadSynchronous();
        if (Class && Cast<UParameterBlueprintGeneratedClass>(Class))
        {
            RootGraphInstance->CreateChildInstance(Id, FString(), SoftClass, Class, UQuestSketch::GetFirstGraphGuid(Class), true, true);
        }
        else
        {
            if (!SoftClass.IsNull())
            {
                QS_LOG(LogQuestSystem, Warning, "UQuestSystemImpl::Load: %s is no quest sketch class; its sketch stays empty",
                       ActiveQuestSketchNames[Index].c_str());
            }
            RootGraphInstance->CreateChildInstance(Id, FString(), TSoftClassPtr<UQuestSketch>(), nullptr, FGuid(), true, false);
        }
    }
    // The instances along every waiting node's path exist before the node resumes: the sub-sketch children are
    // made again from their nodes.
    for (const FQuestWaitingNode& Waiting : WaitingNodes)
    {
        const FQuestFullPath* Registered = Waiting.Key.NodeId != -1 ? GetFullPath(Waiting.Key.PathHash) : nullptr;
        // Works on a copy, so the registered instance path does not gain the node id. Free slots,
        // unregistered paths and paths without room for the id are skipped.
        FQuestFullPath Path = Registered ? *Registered : FQuestFullPath();
        if (Registered && Path.Add(Waiting.Key.NodeId))
        {
            RootGraphInstance->RestorePath(Path, 0);
        }
    }
}
