/*
 * Runs quest graphs as a tree of instances below a quest system, each with its own sketch and
 * child instances. An activation travels down a path of ids to the addressed instance, where
 * RunActivations works through a queue of nodes until it is empty or an exit ends the sketch. The
 * returned bool tells the parent to remove the child, while exits reached in a sub-sketch wake its
 * node in the parent through the system. RestorePath rebuilds missing instances and Teardown takes
 * them apart. Nodes are known to the system by the instance's path hash plus the node id, so both
 * must stay stable.
 */
#include "_New/QuestGraphInstance.h"
#include "Nodes/QuestNodeEnd.h"
#include "Nodes/QuestNodeStart.h"
#include "Nodes/QuestNodeSubSketch.h"
#include "ParameterBlueprintGeneratedClass.h"
#include "QuestNode.h"
#include "QuestSavegameManager.h"
#include "QuestSketch.h"
#include "QuestSketchType.h"
#include "_New/QuestSystemImpl.h"
#include "_New/Tools/Profiler/QuestMemoryProfiler.h"
#include "Core/InlineArray.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <cinttypes>
#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

QS_IMPLEMENT_CLASS(UQuestGraphInstance, "Quest")

namespace
{
QS_DEFINE_LOG_CATEGORY(LogQuestGraph, Log);

// One queued step. With bAtOutput set, PinIndex is an output and Flag says how a sub-sketch
// reported. Otherwise PinIndex is an input, where -1 stands for a wake-up. Steps queued by a
// finished node enter at an input with flag 0.
struct FPendingQuestActivation
{
    // The node's index in the sketch instance's graph index.
    int32 Node = -1;
    bool bAtOutput = false;
    int32 PinIndex = 0;
    uint8 Flag = 0;
};

FString QuestIdText(int64 Id) { return QS::Printf("[%" PRId64 "]", Id); }
} // namespace

// Climbs the outers to the nearest quest system. bSystemCached is set even when none is found, so
// a null result is recorded as well.
UQuestSystemImpl* UQuestGraphInstance::FindQuestSystem() const
{
    for (UObject* Outer = GetOuter(); Outer && !CachedSystem; Outer = Outer->GetOuter())
    {
        CachedSystem = Cast<UQuestSystemImpl>(Outer);
    }
    bSystemCached = true;
    return CachedSystem;
}

// The tree is kept through object outers: CreateChildInstance makes the parent the child's outer.
// An instance whose outer is something else, such as the system, is a root.
UQuestGraphInstance* UQuestGraphInstance::GetParentInstance() const { return Cast<UQuestGraphInstance>(GetOuter()); }
bool UQuestGraphInstance::IsRoot() const { return GetParentInstance() == nullptr; }
// True for direct children of the root. The root itself has no parent and gives false.
bool UQuestGraphInstance::IsTopLevel() const
{
    const UQuestGraphInstance* Parent = GetParentInstance();
    return Parent && Parent->IsRoot();
}

// Gathers ids from this instance upwards, then reverses them so that the path reads from the top.
// For root, 3, 17 the ids come as 17, 3 and the path is 3, 17. The root adds no id, so its own
// path is empty.
FQuestFullPath UQuestGraphInstance::CollectQuestNodePath() const
{
    std::vector<int64> Ids;
    for (const UQuestGraphInstance* Instance = this; Instance && !Instance->IsRoot(); Instance = Instance->GetParentInstance())
    {
        Ids.push_back(Instance->InstanceId);
    }
    FQuestFullPath Path;
    for (auto It = Ids.rbegin(); It != Ids.rend(); ++It)
    {
        Path.Add(*It);
    }
    return Path;
}

// The hash is worked out once, so InstanceId and the chain of outers must be final before the
// first call. The node part is -1 because this key names an instance. Callers combine PathHash
// with a node's GUID to name a node.
const FQuestNodeKey& UQuestGraphInstance::GetKey() const
{
    if (!bKeyCached)
    {
        const FQuestFullPath Path = CollectQuestNodePath();
        CachedKey = {HashQuestPath(Path.Elements, Path.Count), -1};
        bKeyCached = true;
    }
    return CachedKey;
}

// Builds text such as "[ROOT] [Intro][3] ". The trailing space lets the savegame manager append
// the unresolved rest directly.
FString UQuestGraphInstance::GetDescription() const
{
    std::vector<const UQuestGraphInstance*> Chain;
    for (const UQuestGraphInstance* Instance = this; Instance; Instance = Instance->GetParentInstance())
    {
        Chain.push_back(Instance);
    }
    FString Text;
    for (auto It = Chain.rbegin(); It != Chain.rend(); ++It)
    {
        const UQuestGraphInstance* Instance = *It;
        if (Instance->IsRoot())
        {
            Text += "[ROOT] ";
            continue;
        }
        FString Name = Instance->InstanceName;
        // An instance without a name is shown by its class name, less the "_C" suffix in either
        // case.
        if (Name.empty() && Instance->QuestSketchClassObject)
        {
            Name = Instance->QuestSketchClassObject->GetName();
            if (Name.size() >= 2 && QS::EqualsIgnoreCase(std::string_view(Name).substr(Name.size() - 2), "_C"))
            {
                Name.resize(Name.size() - 2);
            }
        }
        Text += "[" + Name + "]" + QuestIdText(Instance->InstanceId) + " ";
    }
    return Text;
}

UQuestGraphInstance* UQuestGraphInstance::CreateChildInstance(int64 Id, const FString& Name, const TSoftClassPtr<UQuestSketch>& SoftClass, UClass* Class,
                                                              const FGuid& InGraphGuid, bool bRestoring, bool bNotifyProfiler)
{
    // The outer and InstanceId must be set before the child's path or key is asked for, as both
    // are built from them and the key is then cached.
    auto* Child = NewObject<UQuestGraphInstance>(this);
    Child->InstanceId = Id;
    Child->GraphGuid = InGraphGuid;
    Child->QuestSketchClass = SoftClass;
    Child->QuestSketchClassObject = Class;
    Child->InstanceName = !Name.empty() ? Name : SoftClass.ToString();
    if (Class)
    {
        // The result may be null when the class is not a quest sketch. The instance still exists
        // then, and the methods that look up or run nodes test for it.
        Child->Test_QuestSketch = UQuestSketch::CreateSketchInstance(Child, Class, InGraphGuid);
    }
    if (UQuestSystemImpl* System = GetQuestSystem())
    {
        System->OnInstancesChanged();
        const FQuestFullPath Path = Child->CollectQuestNodePath();
        // The order of the two conditions matters: the path hash is collected during a restore
        // too, and bRestoring holds back just the active path.
        if (System->CollectPathHashAndFullPath(Path) && !bRestoring)
        {
            System->CollectActiveFullPath(Path);
        }
        if (bNotifyProfiler && System->GetProfiler())
        {
            System->GetProfiler()->OnLoadedAsset(Class);
        }
        // A load lists its waiting nodes before their instances exist again: each node's mark comes from the list.
        if (UQuestSketch* Sketch = Child->Test_QuestSketch)
        {
            const uint64 PathHash = Child->GetKey().PathHash;
            for (int32 Index = 0; Index < Sketch->NumIndexedNodes(); ++Index)
            {
                // RunQuestNode trusts this mark instead of asking the system. Without it, a
                // restored node that leaves would stay in the waiting list.
                Sketch->GetIndexedNode(Index).bListedAsWaiting = System->HasWaitingNode({PathHash, Sketch->GetIndexedNodeId(Index)});
            }
        }
    }
    ChildInstances.push_back(Child);
    return Child;
}

UQuestGraphInstance* UQuestGraphInstance::FindChild(int64 Id) const
{
    // Top-level ids are the start order, so until a sketch terminates a child stands at its id.
    if (Id >= 0 && Id < int64(ChildInstances.size()) && ChildInstances[size_t(Id)]->InstanceId == Id)
    {
        return ChildInstances[size_t(Id)];
    }
    for (UQuestGraphInstance* Child : ChildInstances)
    {
        if (Child->InstanceId == Id)
        {
            return Child;
        }
    }
    return nullptr;
}

UQuestNode* UQuestGraphInstance::FindNode(int64 NodeId) const
{
    if (!Test_QuestSketch)
    {
        return nullptr;
    }
    return Test_QuestSketch->FindQuestNode(NodeId);
}

UQuestNode* UQuestGraphInstance::GetStartNode() const
{
    if (!Test_QuestSketch)
    {
        return nullptr;
    }
    // Visits the nodes in id order, so with several start nodes the one with the lowest id is
    // returned.
    for (const auto& [Id, Node] : Test_QuestSketch->RuntimeNodes)
    {
        if (auto* Start = Cast<UQuestNodeStart>(Node))
        {
            return Start;
        }
    }
    return nullptr;
}

bool UQuestGraphInstance::ActivateNodeAtPath(FQuestRunContext& Context, const FQuestFullPath& Path, int32 Depth, bool bAtOutput, int32 PinIndex,
                                             uint8 Flag)
{
    // Depth must leave at least the node id, the last element. With path 3, 17, 42 and depth 0,
    // the instances are 3 and 17 and the node is 42. At depth 2 no instance is left and 42 is
    // looked up in this instance.
    if (Depth < 0 || Depth >= Path.Count)
    {
        return false;
    }
    return ActivateNodeAtPath(Context, std::span<const int64>(Path.Elements + Depth, size_t(Path.Count - Depth - 1)), Path.Elements[Path.Count - 1], bAtOutput,
                              PinIndex, Flag);
}

// Returns true when this instance's own sketch has terminated and the caller should remove it.
// Each level uses up one instance id, and the run takes place where none is left.
bool UQuestGraphInstance::ActivateNodeAtPath(FQuestRunContext& Context, std::span<const int64> InstancePath, int64 NodeId, bool bAtOutput, int32 PinIndex,
                                             uint8 Flag)
{
    if (!InstancePath.empty())
    {
        UQuestGraphInstance* Child = FindChild(InstancePath.front());
        if (!Child)
        {
            // Reports what is left of the path from this level down. GetDescription supplies the
            // part above it.
            FString Rest;
            for (int64 Id : InstancePath)
            {
                Rest += (Rest.empty() ? "" : " ") + QuestIdText(Id);
            }
            ReportUnresolved(Rest + " " + QuestIdText(NodeId), false);
            return false;
        }
        // The child is removed here, once its run has returned and none of its frames are still in
        // use. This instance's sketch goes on, hence false below.
        if (Child->ActivateNodeAtPath(Context, InstancePath.subspan(1), NodeId, bAtOutput, PinIndex, Flag))
        {
            RemoveTerminatedChild(Child->InstanceId);
        }
        return false;
    }
    // An instance without a sketch is treated like an unknown node and reported.
    const int32 NodeIndex = Test_QuestSketch ? Test_QuestSketch->FindNodeIndex(NodeId) : -1;
    if (NodeIndex < 0)
    {
        ReportUnresolved(QuestIdText(NodeId), false);
        return false;
    }
    return ActivateIndexedNode(Context, NodeIndex, bAtOutput, PinIndex, Flag);
}

void UQuestGraphInstance::RemoveTerminatedChild(int64 Id)
{
    const bool bTopLevel = IsRoot();
    RemoveChildInstance(Id);
    UQuestSystemImpl* System = GetQuestSystem();
    // The system is told just of children of the root, and after the child has left the list.
    if (bTopLevel && System)
    {
        System->OnTopLevelInstanceRemoved(Id);
    }
}

// Runs the node and whatever follows from it inside this instance, then hands the exits reached to
// the parent. The result is true if at least one of them terminates the sketch.
bool UQuestGraphInstance::ActivateIndexedNode(FQuestRunContext& Context, int32 NodeIndex, bool bAtOutput, int32 PinIndex, uint8 Flag)
{
    UQuestSystemImpl* System = GetQuestSystem();
    std::vector<FQuestSketchResult> Results;
    RunActivations(Context, NodeIndex, bAtOutput, PinIndex, Flag, Results);
    if (Results.empty())
    {
        return false;
    }
    bool bTerminates = false;
    for (const FQuestSketchResult& Result : Results)
    {
        bTerminates |= Result.bTerminatesSketch;
    }
    // A sub-sketch's exits wake its node in the parent at the outputs of their names (1: it ended, 2: it goes on).
    const UQuestGraphInstance* Parent = GetParentInstance();
    // InstanceId doubles as the id of the sub-sketch node in the parent's graph. A top-level
    // instance was started below the root and has no such node.
    const auto* SubSketch = Parent && !IsTopLevel() ? Cast<UQuestNodeSubSketch>(Parent->FindNode(InstanceId)) : nullptr;
    if (SubSketch && System)
    {
        const FQuestNodeKey Key{Parent->GetKey().PathHash, SubSketch->GUID};
        for (const FQuestSketchResult& Result : Results)
        {
            // An exit whose name matches no output of the node is passed over. Exits are delivered
            // in the order the run reached them.
            const int32 Output = SubSketch->FindOutputIndex(Result.OutputName);
            if (Output >= 0)
            {
                System->WakeUpNodeAtOutput(Key, Output, Result.bTerminatesSketch ? 1 : 2);
            }
        }
    }
    return bTerminates;
}

// Makes sure that the instances along a path exist, reusing those already there. The last element
// is the node itself, so path 3, 17, 42 from depth 0 needs the instances 3 and 17 and leaves 42
// alone.
void UQuestGraphInstance::RestorePath(const FQuestFullPath& Path, int32 Depth)
{
    UQuestGraphInstance* Instance = this;
    for (int32 Index = Depth; Index + 1 < Path.Count; ++Index)
    {
        const int64 Id = Path.Elements[Index];
        if (UQuestGraphInstance* Child = Instance->FindChild(Id))
        {
            Instance = Child;
            continue;
        }
        UQuestNode* Node = Instance->FindNode(Id);
        const auto* SubSketch = Cast<UQuestNodeSubSketch>(Node);
        const UQuestSketchType* Type = SubSketch ? SubSketch->SketchType : nullptr;
        UClass* Class = nullptr;
        TSoftClassPtr<UQuestSketch> SoftClass;
        FGuid Guid;
        // An embedded sketch lives in the same class as its parent, and the graph guid alone tells
        // them apart. Otherwise the sketch has its own class, which is loaded at once and entered
        // by its first graph.
        if (Type && !Type->IsAssetSketch() && Type->IsEmbeddedSketch())
        {
            Class = Instance->QuestSketchClassObject;
            SoftClass = Instance->QuestSketchClass;
            Guid = Type->GetGraphGuid();
        }
        else if (Type)
        {
            SoftClass = Type->GetSketchClass();
            Class = SoftClass.IsNull() ? nullptr : SoftClass.LoadSynchronous();
            Guid = UQuestSketch::GetFirstGraphGuid(Class);
        }
        // Nothing below this level can be built without its instance, so the walk ends here. The
        // report is made once, since other paths through the same place would repeat it.
        if (!Class || !Class->IsChildOf(UQuestSketch::StaticClass()))
        {
            const FString Name = Node ? Node->GetName() : FString("None");
            const FString Shown = SubSketch ? SubSketch->GetSketchDisplayName() : FString();
            const FString ClassName = !Shown.empty() ? Shown : FString("None_C");
            Instance->ReportUnresolved("[" + Name + "]" + QuestIdText(Id) + " (" + ClassName + ")", true);
            return;
        }
        // The empty name makes CreateChildInstance fall back to the text of the soft class.
        Instance = Instance->CreateChildInstance(Id, FString(), SoftClass, Class, Guid, true, true);
    }
}

// Needs a system with a savegame manager. Without either, the report is dropped.
void UQuestGraphInstance::ReportUnresolved(const FString& Rest, bool bOnce) const
{
    const UQuestSystemImpl* System = GetQuestSystem();
    UQuestSavegameManager* Manager = System ? System->GetSavegameManager() : nullptr;
    if (!Manager)
    {
        return;
    }
    if (bOnce)
    {
        Manager->AddUnresolvedPathOnce(GetDescription(), Rest);
    }
    else
    {
        Manager->AddUnresolvedPath(GetDescription(), Rest);
    }
}

namespace
{
// The activation loop's rare steps stay out of it, so that its common path keeps its values in registers.

// A sub-sketch's report at an output (1: it ended, leave; 2: it goes on, leave and stay active; 0: nothing), or a
// waiting node's wake-up at input -1.
[[gnu::noinline]] void RunNodeAtOutputOrWakeUp(FQuestRunContext& Context, UQuestGraphInstance* Instance, UQuestNode* Node, FQuestNodeActivation& Activation,
                                               bool bAtOutput, int32 PinIndex, uint8 Flag)
{
    if (bAtOutput)
    {
        // A node that is not a sub-sketch passes on at the output whatever the flag is. For a
        // sub-sketch, a flag other than 1 or 2 sets no result.
        if (!Cast<UQuestNodeSubSketch>(Node) || Flag == 1)
        {
            Activation.SetResult(PinIndex);
        }
        else if (Flag == 2)
        {
            Activation.SetResult(PinIndex, true);
        }
    }
    else if (auto* Waiting = Cast<UQuestNodeWaitingBase_TEMP>(Node))
    {
        Waiting->OnWakeUp(Context, Instance, Activation);
    }
}

[[gnu::noinline]] void UpdateSaveLockingNode(UQuestSystemImpl* System, const FQuestNodeKey& Key, bool bActive)
{
    if (bActive)
    {
        System->RegisterSaveLockingNode(Key);
    }
    else
    {
        System->UnregisterSaveLockingNode(Key);
    }
}

[[gnu::noinline]] void ListWaitingNode(FQuestRunContext& Context, UQuestSystemImpl* System, UQuestNode* Node, UQuestSketch::FIndexedNode* Indexed,
                                       uint64 PathHash, int32 InputIndex, uint8 Hooks)
{
    const FQuestNodeKey Key{PathHash, Node->GUID};
    // A node outside the graph index has no mark to consult, so it takes a separate call. For an
    // indexed one the mark keeps a node that stays active over several activations from being
    // listed again.
    if (!Indexed)
    {
        System->AddWaitingNode(Key, InputIndex);
    }
    else if (!Indexed->bListedAsWaiting)
    {
        System->ListWaitingKey(Key, InputIndex);
        Indexed->bListedAsWaiting = true;
    }
    // Applies to nodes already listed too, so each further input is noted. A wake-up has no input,
    // and a restore must not record inputs a second time. The hook bit is tested first to spare
    // the virtual call for classes that do not override it.
    if (InputIndex >= 0 && Context.Mode == EQuestActivationMode::Normal && (Hooks & UNodeBase::OverridesRecordsInputs) && Node->RecordsInputs())
    {
        System->AddInputForWaitingNode(Key, InputIndex);
    }
}

[[gnu::noinline]] void UnlistWaitingNode(UQuestSystemImpl* System, UQuestNode* Node, UQuestSketch::FIndexedNode* Indexed, uint64 PathHash)
{
    const FQuestNodeKey Key{PathHash, Node->GUID};
    // For an indexed node the caller has already tested the mark, so the key is known to be
    // listed. Otherwise the system is asked first.
    if (Indexed)
    {
        System->UnlistWaitingKey(Key);
        Indexed->bListedAsWaiting = false;
    }
    else if (System->HasWaitingNode(Key))
    {
        System->RemoveWaitingNode(Key);
    }
}

// One activation of a node (System and PathHash are the instance's, NodeIndex the node's place in its graph index
// or -1, Hooks those its class overrides): runs it, then applies what the activation left: the active flag, the save-locking set, the waiting list,
// and the finish of a node that left.
[[gnu::always_inline]] inline void RunQuestNode(FQuestRunContext& Context, UQuestGraphInstance* Instance, UQuestSystemImpl* System, uint64 PathHash,
                                                UQuestNode* Node, int32 NodeIndex, uint8 Hooks, FQuestNodeActivation& Activation, bool bAtOutput,
                                                int32 PinIndex, uint8 Flag)
{
    // Reports at an output and wake-ups both carry the input index -1, so a real input is the one
    // case that calls Activate.
    if (!bAtOutput && Activation.InputIndex >= 0) [[likely]]
    {
        Node->Activate(Context, Instance, Activation);
    }
    else
    {
        RunNodeAtOutputOrWakeUp(Context, Instance, Node, Activation, bAtOutput, PinIndex, Flag);
    }
    const bool bActive = Activation.StaysActive();
    // Set before the hooks below run, so that they see the node's new state.
    Node->bIsActive = bActive;
    // Follows the active flag both ways: a locking node is registered while it stays active and
    // unregistered when it leaves.
    if (System && (Hooks & UNodeBase::OverridesLocksSaving) && Node->LocksSaving()) [[unlikely]]
    {
        UpdateSaveLockingNode(System, {PathHash, Node->GUID}, bActive);
    }
    // The activation may have torn the instance down, index and all: then the list is asked.
    UQuestSketch* Sketch = Instance->Test_QuestSketch;
    UQuestSketch::FIndexedNode* Indexed = Sketch && NodeIndex >= 0 ? &Sketch->GetIndexedNode(NodeIndex) : nullptr;
    if (bActive)
    {
        if (System)
        {
            ListWaitingNode(Context, System, Node, Indexed, PathHash, Activation.InputIndex, Hooks);
        }
        // A node that stays active is not finished, so OnFinished and Deactivate wait for the
        // activation in which it leaves.
        return;
    }
    // An indexed node that passed straight through was not listed, and its mark saves the call.
    if (System && (!Indexed || Indexed->bListedAsWaiting))
    {
        UnlistWaitingNode(System, Node, Indexed, PathHash);
    }
    // The base's finish does nothing, and its deactivation clears the flag cleared above.
    if (Hooks & UNodeBase::OverridesOnFinished)
    {
        // The node is off the waiting list before its finish runs, and finish comes before
        // deactivation. Teardown keeps the same order.
        Node->OnFinished(Context, Instance);
    }
    if (Hooks & UNodeBase::OverridesDeactivate)
    {
        Node->Deactivate(Context, ENodeGraphState::EQSS_Active);
    }
}

// The node a step is likely to run next, its index entry and the lines of its object that an activation reads
// (class, id and active flag, pin lists): they arrive while the current node runs instead of after it. Should it be
// a fan, its links are fetched a step before it runs, from its entry.
[[gnu::always_inline]] inline void FetchAhead(const UQuestSketch& Sketch, const UQuestSketch::FIndexedTarget& Target)
{
    // These are hints to the processor: a wrong guess costs time but changes no result. The last
    // one covers the end of UNodeBase, which may lie on a further cache line.
    const char* Object = reinterpret_cast<const char*>(Target.Object);
    __builtin_prefetch(&Sketch.GetIndexedNode(Target.Node));
    __builtin_prefetch(Object);
    __builtin_prefetch(Object + 64);
    __builtin_prefetch(Object + sizeof(UNodeBase) - 1);
}

// What runs after the node of that index (fetched a step ago): its sole target, or a fan's links, which are read
// once it has run.
[[gnu::always_inline]] inline void FetchAheadOfNext(const UQuestSketch& Sketch, int32 NodeIndex)
{
    // Reads the next node's entry, which is cheap when the step before has already fetched it.
    const UQuestSketch::FIndexedNode& Indexed = Sketch.GetIndexedNode(NodeIndex);
    if (Indexed.HasSoleTarget())
    {
        FetchAhead(Sketch, Indexed.SoleTarget);
    }
    else if (Indexed.bHasOutputs)
    {
        Sketch.FetchLinksAhead(Indexed);
    }
}

// Every connected output the result names, in the stored order, passes on to its targets.
[[gnu::noinline]] void QueueFiredTargets(const UQuestSketch& Sketch, const UQuestSketch::FIndexedNode& Node, const FQuestNodeActivation& Activation,
                                         TInlineArray<FPendingQuestActivation, 32>& Queue)
{
    // The outputs fired, as bits for the pins that fit (every node's, in practice).
    uint64 Fired = 0;
    bool bWide = false;
    for (int32 Entry : Activation.Result)
    {
        // The unsigned comparison sends negative entries to the other branch, where they leave
        // bWide unset, so -1 fires nothing. A result of 0 and 2 gives Fired = 5. An output named
        // twice sets the same bit and still fires once.
        if (uint32(Entry) < 64)
        {
            Fired |= uint64(1) << Entry;
        }
        else
        {
            bWide |= Entry >= 64;
        }
    }
    // Nothing fired, so the links need not be read.
    if (Fired == 0 && !bWide)
    {
        return;
    }
    const std::span<const UQuestSketch::FIndexedLink> Links = Sketch.GetLinks(Node);
    // Link lands on headers: with two targets under the first output and one under the second it
    // takes the values 0 and 3, then ends at 5. Targets are therefore queued in link order, not in
    // the order of the result.
    for (size_t Link = 0; Link < Links.size(); Link += 1 + size_t(Links[Link].Output.NumTargets))
    {
        const int32 Pin = Links[Link].Output.OutputPinIdx;
        // Pins below 64 are tested by bit, and higher ones are searched for in the result. A
        // negative pin does not fire.
        const bool bFired = uint32(Pin) < 64 ? (Fired >> Pin & 1) != 0
                                             : Pin >= 0 && std::find(Activation.Result.begin(), Activation.Result.end(), Pin) != Activation.Result.end();
        if (!bFired)
        {
            continue;
        }
        for (const UQuestSketch::FIndexedLink& Each : Links.subspan(Link + 1, size_t(Links[Link].Output.NumTargets)))
        {
            FetchAhead(Sketch, Each.Target);
            // Copies all that the step needs, so the queue does not depend on the link array
            // afterwards.
            Queue.Add({Each.Target.Node, false, Each.Target.InputPinIdx, 0});
        }
    }
}

// While restoring: the connected outputs of the result, in result order, resume on the next tick.
[[gnu::noinline]] void ResumeConnectedOutputs(UQuestSystemImpl* System, const UQuestSketch& Sketch, int32 NodeIndex, uint64 PathHash,
                                              const FQuestNodeActivation& Activation)
{
    // Nothing is queued here, so a restore does not run the following nodes within the same call.
    // The key uses the node's id, because its index has meaning just inside this sketch.
    for (int32 Output : Activation.Result)
    {
        if (Sketch.IsConnectedOutput(NodeIndex, Output))
        {
            System->ResumeNodeAtOutput({PathHash, Sketch.GetIndexedNodeId(NodeIndex)}, Output);
        }
    }
}

// What the run reached at an exit node.
[[gnu::noinline]] FQuestSketchResult ExitResult(const UQuestNode* Node)
{
    // An end node has no pin name of its own, so its exit goes by "Done". A parent node must have
    // an output of that name to be woken by it.
    if (const auto* End = Cast<UQuestNodeEnd>(Node))
    {
        return {FName("Done"), End->bTerminatesSketch};
    }
    if (const auto* Output = Cast<UQuestNodeSubSketchOutput>(Node))
    {
        return {Output->PinName, Output->bTerminatesSketch};
    }
    // Not reached from RunActivations, since bIsExit is set for just the two classes above.
    return {};
}
} // namespace

// Runs a single node without following its links and returns the connected outputs it fired,
// leaving it to the caller to pass them on.
FQuestNodeActivation::FResultList UQuestGraphInstance::ProcessNodeActivation(FQuestRunContext& Context, UQuestNode* Node, bool bAtOutput, int32 PinIndex,
                                                                              uint8 Flag)
{
    FQuestNodeActivation Activation(Node, bAtOutput ? -1 : PinIndex);
    // Only a node of this instance's graph index has links and a listing mark.
    int32 Index = Test_QuestSketch ? Test_QuestSketch->FindNodeIndex(Node->GUID) : -1;
    // An equal id is not enough: the index must hold this very object, or the links and mark of
    // another node would be used.
    Index = Index >= 0 && Test_QuestSketch->GetIndexedNode(Index).Node == Node ? Index : -1;
    // For a node outside the index it is not known which hooks its class overrides, so all of them
    // are called.
    const uint8 Hooks = Index >= 0 ? Test_QuestSketch->GetIndexedNode(Index).Hooks : uint8(UNodeBase::OverridesAll);
    RunQuestNode(Context, this, GetQuestSystem(), GetKey().PathHash, Node, Index, Hooks, Activation, bAtOutput, PinIndex, Flag);
    FQuestNodeActivation::FResultList Outputs;
    // The activation may also have torn the instance down.
    if (Index < 0 || !Test_QuestSketch)
    {
        return Outputs;
    }
    for (int32 Entry : Activation.Result)
    {
        // Keeps the order of the result and drops -1 and outputs without a link entry.
        if (Test_QuestSketch->IsConnectedOutput(Index, Entry))
        {
            Outputs.Add(Entry);
        }
    }
    return Outputs;
}

// Must be called with a system and a sketch present. RunActivations ensures both: its limit is
// finite just when there is a system, and its loop tests the sketch.
void UQuestGraphInstance::ReportRunaway(int32 NodeIndex) const
{
    const UQuestSystemImpl* System = GetQuestSystem();
    QS_LOG(LogQuestGraph, Error, "Quest sketch %s: %d activations in one call, stopped at %s (a cycle of nodes that pass on at once?)", InstanceName.c_str(),
           UQuestSystemImpl::MaxActivationsPerCall, System->GetHumanFriendlyPath({GetKey().PathHash, Test_QuestSketch->GetIndexedNodeId(NodeIndex)}).c_str());
}

// Works breadth first: the targets of one node are queued behind those already waiting. Exits are
// added to OutResults as they are reached. The run ends when the queue is empty, a terminating
// exit is reached, the limit is passed or the instance is torn down.
void UQuestGraphInstance::RunActivations(FQuestRunContext& Context, int32 First, bool bAtOutput, int32 PinIndex, uint8 Flag,
                                         std::vector<FQuestSketchResult>& OutResults)
{
    UQuestSystemImpl* System = GetQuestSystem();
    const uint64 PathHash = GetKey().PathHash;
    // The count starts anew with each call. With detection off or no system, the limit is the
    // largest int64 and has no practical effect.
    const int64 Limit = System && System->IsEnabledInfiniteLoopDetection() ? UQuestSystemImpl::MaxActivationsPerCall : std::numeric_limits<int64>::max();
    // First in, first out, read from Head; a wake-up's run usually fits inside, and the front is dropped now and then.
    TInlineArray<FPendingQuestActivation, 32> Queue;
    Queue.Add({First, bAtOutput, PinIndex, Flag});
    if (Test_QuestSketch)
    {
        FetchAheadOfNext(*Test_QuestSketch, First);
    }
    int32 Head = 0;
    int64 Processed = 0;
    // The sketch is tested on each round because a node's activation can tear this instance down.
    while (Head < Queue.Num() && Test_QuestSketch)
    {
        // Waiting until at least half the queue has been read means no more entries are moved than
        // are dropped. With 1024 read out of 2000, those go and 976 move to the front.
        if (Head >= 1024 && Head * 2 >= Queue.Num()) [[unlikely]]
        {
            Queue.RemoveFirst(Head);
            Head = 0;
        }
        // Field by field, as the entry was stored: a wider read would wait for those stores to reach the cache.
        const FPendingQuestActivation& Front = Queue[Head++];
        // The local copies are also needed because adding to the queue later in this round may
        // move its storage.
        const int32 NodeIndex = Front.Node;
        const bool bPendingAtOutput = Front.bAtOutput;
        const int32 Pin = Front.PinIndex;
        const uint8 PendingFlag = Front.Flag;
        // Counted before the node runs, so the one that exceeds the limit is reported but not
        // activated. What is still queued is dropped.
        if (++Processed > Limit) [[unlikely]]
        {
            ReportRunaway(NodeIndex);
            return;
        }
        const UQuestSketch::FIndexedNode& Indexed = Test_QuestSketch->GetIndexedNode(NodeIndex);
        UQuestNode* QuestNode = Indexed.Node;
        if (Indexed.HasSoleTarget()) [[likely]]
        {
            // Two steps ahead: the next node's entry and object were fetched a step ago. The entry read two steps on
            // is started now, so that a chain's entries arrive before they are read.
            if (Indexed.AheadNode >= 0)
            {
                __builtin_prefetch(&Test_QuestSketch->GetIndexedNode(Indexed.AheadNode));
            }
            FetchAheadOfNext(*Test_QuestSketch, Indexed.SoleTarget.Node);
        }
        else if (Indexed.bHasOutputs)
        {
            // A fan: its links are read once it has run.
            Test_QuestSketch->FetchLinksAhead(Indexed);
        }
        FQuestNodeActivation Activation(QuestNode, bPendingAtOutput ? -1 : Pin);
        RunQuestNode(Context, this, System, PathHash, QuestNode, NodeIndex, Indexed.Hooks, Activation, bPendingAtOutput, Pin, PendingFlag);
        // Read again after the activation, as Teardown leaves the pointer null. The entry is
        // fetched anew below for the same reason: the earlier reference would not survive a
        // rebuilt index.
        const UQuestSketch* Sketch = Test_QuestSketch;
        if (!Sketch) [[unlikely]]
        {
            // The node's activation tore this instance down.
            return;
        }
        const UQuestSketch::FIndexedNode& Node = Sketch->GetIndexedNode(NodeIndex);
        if (Context.Mode == EQuestActivationMode::Normal) [[likely]]
        {
            if (Node.SolePin >= 0) [[likely]]
            {
                // Its one connected output passes on once, whatever else the result holds (-1 to stay waiting).
                if (std::find(Activation.Result.begin(), Activation.Result.end(), Node.SolePin) != Activation.Result.end())
                {
                    Queue.Add({Node.SoleTarget.Node, false, Node.SoleTarget.InputPinIdx, 0});
                }
            }
            else if (Node.bHasOutputs)
            {
                QueueFiredTargets(*Sketch, Node, Activation, Queue);
            }
        }
        else if (System && Node.bHasOutputs)
        {
            ResumeConnectedOutputs(System, *Sketch, NodeIndex, PathHash, Activation);
        }
        if (Node.bIsExit) [[unlikely]]
        {
            const FQuestSketchResult& Exit = OutResults.emplace_back(ExitResult(Node.Node));
            // A terminating exit ends the run at once and leaves the queued steps undone, as the
            // instance is about to be removed. After any other exit the remaining branches go on.
            if (Exit.bTerminatesSketch)
            {
                return;
            }
        }
    }
}

// Removes the first child with the id and does nothing if there is none.
void UQuestGraphInstance::RemoveChildInstance(int64 Id)
{
    for (auto It = ChildInstances.begin(); It != ChildInstances.end(); ++It)
    {
        if ((*It)->InstanceId == Id)
        {
            UQuestGraphInstance* Child = *It;
            // The child stays in the list and keeps its outer while it is torn down, so the system
            // and its path can still be reached from it. The iterator is held across the call, so
            // hooks run there must leave this list unchanged.
            Child->Teardown();
            ChildInstances.erase(It);
            Child->MarkAsGarbage();
            return;
        }
    }
}

// Takes apart the children first, then this instance's waiting nodes, then its whole graph. The
// order matters because the later steps clear the sketch and class that the earlier ones rely on.
void UQuestGraphInstance::Teardown()
{
    // Each pass removes the front child, as it is the first match for its own id, so the loop
    // ends.
    while (!ChildInstances.empty())
    {
        RemoveChildInstance(ChildInstances.front()->InstanceId);
    }
    UQuestSystemImpl* System = GetQuestSystem();
    if (System)
    {
        System->OnInstancesChanged();
    }
    FQuestRunContext Context = System ? System->MakeRunContext(EQuestActivationMode::Normal) : FQuestRunContext{};
    // The root runs no sketch steps of its own here and is left out.
    if (System && !IsRoot())
    {
        // Collected first, because RemoveWaitingNode changes the list that ForEachWaitingNode
        // walks.
        std::vector<UQuestNode*> Waiting;
        System->ForEachWaitingNode(this, [&Waiting](UQuestNode* Node) { Waiting.push_back(Node); });
        for (UQuestNode* Node : Waiting)
        {
            if (!Node)
            {
                continue;
            }
            const FQuestNodeKey Key{GetKey().PathHash, Node->GUID};
            // Gives up the lock while the node still counts as active. A key left behind would
            // keep its lock after the instance is gone.
            if (Node->bIsActive && Node->LocksSaving())
            {
                System->UnregisterSaveLockingNode(Key);
            }
            System->RemoveWaitingNode(Key);
            // A waiting node gets the same finish as one that leaves during a run, though none of
            // its outputs fire.
            Node->OnFinished(Context, this);
            Node->Deactivate(Context, ENodeGraphState::EQSS_Active);
        }
    }
    if (Test_QuestSketch)
    {
        if (UQuestSketch* Default = Test_QuestSketch->DefaultObject)
        {
            // Undoes the entry made by CreateSketchInstance, so the default object does not keep a
            // pointer to a dead sketch.
            std::erase(Default->SketchInstances, Test_QuestSketch);
        }
        for (const auto& [Id, Node] : Test_QuestSketch->RuntimeNodes)
        {
            if (Node)
            {
                // Reaches all remaining nodes, active or not. One that was waiting is thus
                // deactivated a second time, now with the clean state.
                Node->Deactivate(Context, ENodeGraphState::EQSS_CleanDeactivated);
                Node->ReleasePreloadedAssets();
            }
        }
        Test_QuestSketch->RuntimeNodes.clear();
        // Must follow the clearing: rebuilding from the empty map drops the raw node pointers and
        // the waiting marks held by the index.
        Test_QuestSketch->IndexRuntimeGraph();
    }
    if (System && System->GetProfiler() && QuestSketchClassObject)
    {
        // The profiler needs the class, so it is told before the pointer is cleared.
        System->GetProfiler()->OnUnloadedAsset(QuestSketchClassObject);
    }
    QuestSketchClassObject = nullptr;
    QuestSketchClass.Reset();
    InstanceName.clear();
    // The null pointer is the sign by which RunActivations, RunQuestNode and ProcessNodeActivation
    // notice that a node has torn down the instance they are running in.
    Test_QuestSketch = nullptr;
}
