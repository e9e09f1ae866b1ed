/*
 * Runs an agent's logic tree as a service. It chooses the tree, indexes its nodes and drives the
 * current phase and behaviour through the coroutines of an executor instance; a second instance
 * gives tree queries their context. Requests to change phase or behaviour are recorded and carried
 * out at the start of a later tick. An event goes to the service's own handling, then to
 * registered triggers, then to coroutines, and triggers accepted while a change is pending wait
 * for it. OnInitialize must precede OnStart, which enters the default phase. Blueprints use the
 * proxy, with handles and names.
 */
#include "OstraAIService_LogicTree.h"

#include "LogicTree/Nodes/OstraAILogicNode_Alias.h"
#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Virtual.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTree/OstraAILogicTreeQuery.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "LogicTree/Triggers/OstraAILogicNode_Trigger_EventBased.h"
#include "OstraAIActionFragments.h"
#include "OstraAIBoard.h"
#include "OstraAICombatBlueprintFunctionLibrary.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "OstraAIConfig.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Params/OstraAIParams.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task.h"
#include "OstraDebugServiceSubsystem.h"
#include "OstraGenericTree.h"
#include "OstraGenericTreePreparation.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <atomic>

namespace
{
using ERunStatus = EOstraAILogicTree_ExecutionContextRunStatus;

// Built at the first call instead of during static initialisation. As a behaviour request the name
// stands for the phase's default behaviour, unless a behaviour really bears it.
const FName& DefaultName()
{
    static const FName Name("Default");
    return Name;
}

UOstraAITestController* TestControllerFor(const UOstraAIStub* Stub)
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    return AI ? AI->GetTestController() : nullptr;
}

// The tree's nodes found by type below the roots: each result's first node of the type on its path.
template <typename TNode>
std::vector<const TNode*> CollectNodes(const std::vector<FOstraAITreeQueryResult>& Results)
{
    std::vector<const TNode*> Out;
    for (const FOstraAITreeQueryResult& Result : Results)
    {
        // A result may name its node directly or just carry a path, in which case the path is
        // searched. The type test below makes the cast valid and drops results without a fitting
        // node.
        const FOstraAILogicNode* Node = Result.Node ? Result.Node : OstraAILogicTreeQuery::FindFirstInPathOfType(Result, TNode::StaticStruct());
        if (Node && Node->IsA<TNode>())
        {
            Out.push_back(static_cast<const TNode*>(Node));
        }
    }
    return Out;
}

// Asks for nodes of one exact type within a tagged group; a derived node type does not count.
// Without bNodeOnly the criteria keep their default, and CollectNodes copes with both kinds of
// result.
FOstraAITreeQueryCriteria GroupCriteria(const FGameplayTag& Group, const UScriptStruct* Type, bool bNodeOnly)
{
    FOstraAITreeQueryCriteria Criteria;
    Criteria.MatchTags = FGameplayTagContainer(Group);
    Criteria.NodeTypes = std::vector<const UScriptStruct*>{Type};
    Criteria.StopRule = FOstraAITreeQueryRule{EOstraAITreeQueryMatchMode::TypeExact};
    Criteria.AcceptRule = FOstraAITreeQueryRule{EOstraAITreeQueryMatchMode::TypeExactInChain};
    if (bNodeOnly)
    {
        Criteria.bNodeOnly = true;
    }
    return Criteria;
}
} // namespace

// --- lifecycle ------------------------------------------------------------------------------------------------------

void FOstraAIService_LogicTree::OnInitialize()
{
    // The steps build on one another: the tree is chosen and prepared, the instances are made for
    // it, the nodes are indexed, and then aliases and phases are queried through the query
    // instance's context.
    UOstraAIStub* Stub = GetOwner();
    if (Stub)
    {
        Proxy = NewObject<UOstraAILogicTree_ServiceProxy>(Stub);
        Proxy->Service = this;
    }
    // A test tree on the agent comes first, then the tree of the agent's definition, and last the
    // one set in this service's own properties, which stays when the definition is not to be used
    // or has none.
    if (Stub && Stub->Test_LogicTree)
    {
        LogicTree = Stub->Test_LogicTree;
    }
    else if (const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr; bTreeFromAIStubDefinition && Definition && Definition->LogicTreeGeneric)
    {
        LogicTree = Definition->LogicTreeGeneric;
    }
    // Without a tree the service remains in place but idle: no instances are made, and OnTick and
    // OnEvent return at once.
    if (!LogicTree)
    {
        return;
    }
    // Upgraded, finalised once and given its parent links, as the agent prepares its definition's trees.
    if (LogicTree->GetSchema())
    {
        OstraGenericTree::PrepareTree(*LogicTree);
    }
    // Dropping the pointer makes a refused tree count as no tree at all, so the tests of LogicTree
    // elsewhere cover this case too.
    if (LogicTree->IsRefused())
    {
        LogicTree = nullptr;
        return;
    }
    // Registers each instance under its id, by which an execution context handle finds it again.
    // The map holds plain pointers; Executor and QueryInstance own the objects.
    auto MakeInstance = [&](EOstraAILogicTree_Processing_Mode Mode, int32 Id) {
        auto Instance = std::make_shared<FOstraAILogicTree_ProcessingInstance>();
        Instance->Mode = Mode;
        Instance->Id = Id;
        Instance->Service = this;
        Instance->Stub = Stub;
        Instance->Tree = LogicTree;
        Instance->CreateMainCoroutine();
        ProcessingInstances[uint32(Id)] = Instance.get();
        return Instance;
    };
    Executor = MakeInstance(EOstraAILogicTree_Processing_Mode::Executor, 1);
    QueryInstance = MakeInstance(EOstraAILogicTree_Processing_Mode::Query, 2);

    // NodesById turns a handle into a node. IdsByNode tells whether a pointer belongs to this
    // tree, which GetNodeHandle needs before it may follow that pointer.
    for (const FInstancedStruct& Root : LogicTree->RootNodes)
    {
        OstraAILogicTreeQuery::ForEachNode(Root.GetPtr<FOstraAILogicNode>(), [this](const FOstraAILogicNode& Node) {
            NodesById[Node.Id.Id] = &Node;
            IdsByNode[&Node] = Node.Id.Id;
            IndexReactionTask(Node);
        });
    }
    FOstraAILogicTree_ExecutionContext& Query = *GetQueryContext();
    std::vector<FOstraAITreeQueryResult> Found;
    OstraAILogicTreeQuery::QueryTrees(LogicTree->RootNodes, Query, GroupCriteria(TAG_OstraAI_Group_Definitions, FOstraAILogicNode_Alias::StaticStruct(), false), Found);
    for (const FOstraAILogicNode_Alias* Alias : CollectNodes<FOstraAILogicNode_Alias>(Found))
    {
        // The size before the push is the new entry's index, so the first alias gets 0. When two
        // aliases share a name the later one takes over the map entry, though both stay in the
        // list.
        AliasIndex[Alias->Name] = uint16(Aliases.size());
        Aliases.push_back(Alias);
    }
    Found.clear();
    OstraAILogicTreeQuery::QueryTrees(LogicTree->RootNodes, Query, GroupCriteria(TAG_OstraAI_Group_Phases, FOstraAILogicNode_Phase::StaticStruct(), true), Found);
    for (const FOstraAILogicNode_Phase* Phase : CollectNodes<FOstraAILogicNode_Phase>(Found))
    {
        PhaseIndex[Phase->Name] = uint16(Phases.size());
        // If several phases are marked as default, the last one found wins. With Idle first and
        // Combat second and marked, DefaultPhase becomes 1.
        if (Phase->bDefault)
        {
            DefaultPhase = uint16(Phases.size());
        }
        Phases.push_back(Phase);
    }

    // A node standing for the service itself, above the phases. Coroutines owned by it, such as
    // those of reactions, are not tied to one behaviour. RootComplexNode keeps a plain pointer to
    // it, and OwnedNodes keeps it alive.
    auto Root = std::make_shared<FOstraAILogicNode_Virtual_LTService>();
    // Made here, never loaded: its facts are recorded as preparation records a loaded node's.
    Root->RecordWalkFacts();
    RootComplexNode = FOstraAILogicComplexNode::MakeStarted(Root.get());
    OwnedNodes.push_back(std::move(Root));

    UOstraDebugServiceSubsystem* Debug = UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(Stub ? Stub->GetWorld() : nullptr);
    if (Debug)
    {
        // The service lives inside its agent's service tree until Teardown removes both handlers.
        DebugHandle = Debug->AddDrawCallback(DebugCategory, FOstraDebugServiceDrawHandler::CreateLambda(
                                                                [this](FOstraDebugCanvas& Canvas, const FOstraDebugServiceCategory& Category) {
                                                                    DrawDebugCallstack(Canvas, Category);
                                                                }));
        // Only its switch matters: it drives tracing.
        DebugTestHandle = Debug->AddDrawCallback(DebugTestCategory, FOstraDebugServiceDrawHandler::CreateLambda(
                                                                        [](FOstraDebugCanvas&, const FOstraDebugServiceCategory&) {}));
    }
    // The "ai.LT.Test" switch (never on while the debug service keeps no categories) or the test's override tree.
    bTracing = (Debug && Debug->FindCategory(DebugTestCategory).bEnabled) || (Stub && Stub->Test_LogicTree == LogicTree);
    if (bTracing)
    {
        if (UOstraAITestController* Test = TestControllerFor(Stub))
        {
            Test->ResetTest();
            Test->StartTest();
        }
    }
}

FOstraAIService_LogicTree::~FOstraAIService_LogicTree()
{
    // A service its agent never deinitialised (the AI switched off) still holds runs over its nodes: they end here,
    // while the nodes they stand on exist, and not after the members declared below them are gone.
    QueryInstance.reset();
    Executor.reset();
}

// DeinitializeService has already freed the child services when this runs, so the pointers in
// TaskExecutors may be dropped but not followed. The instances are torn down here but stay
// allocated until the destructor.
void FOstraAIService_LogicTree::OnDeinitialize()
{
    UOstraAIStub* Stub = GetOwner();
    Teardown(Stub ? Stub->GetWorld() : nullptr);
    if (bTracing)
    {
        if (UOstraAITestController* Test = TestControllerFor(Stub))
        {
            Test->StopTest();
        }
    }
    if (QueryInstance)
    {
        QueryInstance->Teardown();
    }
    if (Executor)
    {
        Executor->Teardown();
    }
    CurrentPhaseNode = nullptr;
    CurrentBehaviorNode = nullptr;
    // The executors are children: the service tree tears them down with this service.
    TaskExecutors.clear();
}

bool FOstraAIService_LogicTree::OnStart()
{
    OstraAILogicTree::TraceStep(this, "LogicTree.Start", "", -1, -1, "");
    bStarted = true;
    bStopping = false;
    // Enters the phase directly and not as a request, so a behaviour is chosen before the first
    // tick. An index outside the list, as in a tree without phases, is ignored, and the service
    // still counts as started.
    SetCurrentPhase(DefaultPhase);
    return true;
}

void FOstraAIService_LogicTree::OnStop()
{
    OstraAILogicTree::TraceStep(this, "LogicTree.Stop", "", -1, -1, "");
    bStarted = false;
    // Raised for just the length of the loop, marking the time in which contexts are being stopped
    // from here.
    bStopping = true;
    for (FOstraAILogicTree_ProcessingInstance* Instance : {Executor.get(), QueryInstance.get()})
    {
        if (!Instance)
        {
            continue;
        }
        for (const auto& Context : Instance->GetCoroutines())
        {
            // Contexts that have already completed or stopped are left alone, so they are not
            // stopped a second time.
            if (Context->RunStatus == ERunStatus::Running)
            {
                Context->Stop();
            }
        }
    }
    bStopping = false;
}

// Goes through the service tree and not straight to OnStop, so bRunning is cleared and the child
// services, among them the task executors, stop too.
void FOstraAIService_LogicTree::StopLogicTree() { OstraAIService::Stop(*this); }

void FOstraAIService_LogicTree::Teardown(UWorld* World)
{
    // The draw callback captures this service, so it has to be removed before the service goes.
    // Without a debug service there is nothing registered to remove, and just the handles are
    // reset.
    if (UOstraDebugServiceSubsystem* Service = UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(World))
    {
        Service->RemoveFromCategory(DebugCategory, DebugHandle);
        Service->RemoveFromCategory(DebugTestCategory, DebugTestHandle);
    }
    DebugHandle.Reset();
    DebugTestHandle.Reset();
    Execution.reset();
    TestExecution.reset();
}

// --- the tick -------------------------------------------------------------------------------------------------------

void FOstraAIService_LogicTree::OnTick(float DeltaSeconds)
{
    if (!bStarted || !LogicTree || !Executor)
    {
        return;
    }
    // Changes come before the executor's tick, so that the tick already runs the new behaviour and
    // does not spend a frame on the old one.
    if (!PendingPhase.IsNone() || !PendingBehavior.IsNone())
    {
        ApplyPendingChanges();
    }
    Executor->Tick(DeltaSeconds);
    FOstraAILogicTree_ExecutionContext* Main = Executor->GetMainContext();
    // A behaviour that has run to its end, or was stopped, begins again for as long as it is
    // current.
    if (Main && (Main->RunStatus == ERunStatus::Completed || Main->RunStatus == ERunStatus::Stopped) && CurrentBehaviorNode)
    {
        // If the main coroutine began at this very behaviour it is restarted in place. Otherwise,
        // as when it began at another node, a new one is started under the main name with the
        // service's root as owner.
        if (Main->StartNode && Main->StartNode->Node == CurrentBehaviorNode)
        {
            Main->Restart();
        }
        else
        {
            Executor->StartCoroutineFromNode(CurrentBehaviorNode, FOstraAILogicTree_ProcessingInstance::MainCoroutineName(),
                                             EOstraAILogicTree_CoroutineScope::Behavior, RootComplexNode->Node);
        }
    }
    if (!QueuedTriggers.empty())
    {
        FireQueuedTriggers();
    }
}

// The phase goes first, because a pending behaviour is a name within the new phase.
// SetCurrentPhase uses up that behaviour request itself, so the second half acts only if no phase
// change was made or a new request came meanwhile.
void FOstraAIService_LogicTree::ApplyPendingChanges()
{
    FOstraAILogicTree_ExecutionContext* Main = Executor->GetMainContext();
    if (!PendingPhase.IsNone())
    {
        if (Main)
        {
            Main->bSettlingAfterChange = true;
        }
        const FName Requested = PendingPhase;
        // Cleared before the change is made: SetCurrentBehavior fires the waiting triggers, and
        // FireOrQueueTrigger would put them back in the queue while a request is still recorded.
        PendingPhase = NAME_None;
        UpdateSuspensionState();
        if (const auto Found = PhaseIndex.find(Requested); Found != PhaseIndex.end())
        {
            SetCurrentPhase(Found->second);
        }
    }
    if (!PendingBehavior.IsNone())
    {
        if (Main)
        {
            Main->bSettlingAfterChange = true;
        }
        const FName Requested = PendingBehavior;
        PendingBehavior = NAME_None;
        UpdateSuspensionState();
        if (const auto Found = BehaviorIndex.find(Requested); Found != BehaviorIndex.end())
        {
            // The names are those of the current phase, so the same request can succeed in one
            // phase and be reported as unknown in another.
            SetCurrentBehavior(Found->second);
        }
        else if (Requested == DefaultName())
        {
            SetCurrentBehavior(DefaultBehavior);
        }
        else
        {
            OstraAILogicTree::ReportMessagef("[%s] Behavior doesn't exist : %s", "FOstraAIService_LogicTree::OnTick", Requested.ToString().c_str());
        }
    }
}

void FOstraAIService_LogicTree::FireQueuedTriggers()
{
    // Over a copy: a fired branch may register triggers that queue themselves for the next tick.
    std::vector<const FOstraAILogicNode_Trigger*> Queued;
    Queued.swap(QueuedTriggers);
    for (const FOstraAILogicNode_Trigger* Trigger : Queued)
    {
        // The condition is asked now and not when the trigger was queued, as it may have changed
        // in between. There is no event to pass on.
        if (Trigger && Trigger->CanTrigger(*this))
        {
            StartTriggerCoroutine(*Trigger, nullptr);
        }
    }
}

// --- phases and behaviours ------------------------------------------------------------------------------------------

UOstraAIBoard* FOstraAIService_LogicTree::GetBoard() const
{
    const UOstraAIStub* Stub = GetOwner();
    return Stub ? Stub->GetAIBoard() : nullptr;
}

// Null until OnInitialize has made the instances, and also after it if there was no usable tree;
// callers test for this.
FOstraAILogicTree_ExecutionContext* FOstraAIService_LogicTree::GetQueryContext() const
{
    return QueryInstance ? QueryInstance->GetMainContext() : nullptr;
}

void FOstraAIService_LogicTree::GetCurrentPhaseAndBehavior(FName& OutPhase, FName& OutBehavior) const
{
    OutPhase = CurrentPhaseNode ? CurrentPhaseNode->Name : NAME_None;
    OutBehavior = GetCurrentBehaviorName();
}

FName FOstraAIService_LogicTree::GetCurrentBehaviorName() const { return CurrentBehaviorNode ? CurrentBehaviorNode->Name : NAME_None; }

// Lists the behaviours of the current phase alone, so CurrentPhaseNode must be set first.
// Behaviour indexes hold for one phase: after a phase change index 2 can mean another behaviour.
void FOstraAIService_LogicTree::CollectBehaviors()
{
    Behaviors.clear();
    BehaviorIndex.clear();
    // Reset on each collection, or a phase without a marked default would keep the default index
    // of the phase before it.
    DefaultBehavior = NoIndex;
    FOstraAILogicTree_ExecutionContext* Query = GetQueryContext();
    if (!Query || !CurrentPhaseNode)
    {
        return;
    }
    std::vector<FOstraAITreeQueryResult> Found;
    OstraAILogicTreeQuery::QueryTree(CurrentPhaseNode, *Query, GroupCriteria(TAG_OstraAI_Group_Phases, FOstraAILogicNode_Behavior::StaticStruct(), true), Found);
    for (const FOstraAILogicNode_Behavior* Behavior : CollectNodes<FOstraAILogicNode_Behavior>(Found))
    {
        BehaviorIndex[Behavior->Name] = uint16(Behaviors.size());
        if (Behavior->bDefault)
        {
            DefaultBehavior = uint16(Behaviors.size());
        }
        Behaviors.push_back(Behavior);
    }
}

// Makes a phase current, collects its behaviours and enters one: the requested behaviour if the
// phase has it, otherwise the phase's default. An index outside the list changes nothing.
void FOstraAIService_LogicTree::SetCurrentPhase(uint16 Index)
{
    if (Index >= Phases.size())
    {
        return;
    }
    CurrentPhase = Index;
    CurrentPhaseNode = Phases[Index];
    if (UOstraAIBoard* Board = GetBoard())
    {
        Board->CurrentPhaseName = CurrentPhaseNode->Name;
    }
    CollectBehaviors();
    uint16 Behavior = DefaultBehavior;
    if (!PendingBehavior.IsNone())
    {
        const FName Requested = PendingBehavior;
        // Taken out before the look-up, so the request is used once even when the name is unknown.
        // An unknown name is reported and the default is entered, while asking for Default by name
        // gets it without a report.
        PendingBehavior = NAME_None;
        UpdateSuspensionState();
        if (const auto Found = BehaviorIndex.find(Requested); Found != BehaviorIndex.end())
        {
            Behavior = Found->second;
        }
        else if (Requested != DefaultName())
        {
            OstraAILogicTree::ReportMessagef("[%s] Behavior doesn't exist : %s", "FOstraAIService_LogicTree::SetCurrentPhase", Requested.ToString().c_str());
        }
    }
    SetCurrentBehavior(Behavior);
}

// Makes a behaviour current in a fixed order: the node and the board's name, then the saving of a
// reaction that wants to survive, then the change in the main coroutine, then the reaction's
// return, and last the triggers that had waited.
void FOstraAIService_LogicTree::SetCurrentBehavior(uint16 Index)
{
    if (Index >= Behaviors.size())
    {
        OstraAILogicTree::ReportMessagef("[%s] Invalid behavior state index: %d", "FOstraAIService_LogicTree::SetCurrentBehavior", int32(Index));
        return;
    }
    CurrentBehavior = Index;
    // Set before the waiting triggers are fired, because StartTriggerCoroutine takes this node as
    // the owner of what it starts.
    CurrentBehaviorNode = Behaviors[Index];
    if (UOstraAIBoard* Board = GetBoard())
    {
        Board->CurrentBehaviorName = CurrentBehaviorNode->Name;
    }
    // A running reaction that asked to survive the change is kept and run again once the change is made.
    if (UOstraAIBoard* Board = GetBoard())
    {
        if (const FOstraAIRunningReactionContext* Running = Board->GetRunningReaction(); Running && Running->bRestoreAfterBehaviorChange)
        {
            SavedReaction = FInstancedStruct::Make(*Running);
        }
    }
    if (FOstraAILogicTree_ExecutionContext* Main = Executor ? Executor->GetMainContext() : nullptr)
    {
        Main->ChangeBehavior(CurrentBehaviorNode);
    }
    RestoreReactionAfterBehaviorChange();
    // Last queued first; a trigger unregistered by the change is not fired, and a pair accepted again while another
    // change is pending waits for that one.
    std::vector<FQueuedTriggerEvent> Queued;
    Queued.swap(QueuedEvents);
    // The decrement sits in the test because the index is unsigned. With three entries the body
    // sees 2, 1, 0 and then ends; with none it is skipped.
    for (size_t I = Queued.size(); I-- > 0;)
    {
        const FQueuedTriggerEvent& Entry = Queued[I];
        if (Entry.Trigger && TriggersByEvent.IsListed(Entry.Event.EventTag, Entry.Trigger))
        {
            FireOrQueueTrigger(*Entry.Trigger, Entry.Event);
        }
    }
}

void FOstraAIService_LogicTree::RestoreReactionAfterBehaviorChange()
{
    if (const FOstraAIRunningReactionContext* Saved = SavedReaction.GetPtr<FOstraAIRunningReactionContext>())
    {
        // Moved out first: the restart may change behaviour again.
        const FOstraAIRunningReactionContext Copy = *Saved;
        SavedReaction.Reset();
        RestartSavedReaction(Copy);
    }
}

namespace
{
// The request rule of phases and behaviours: the current name clears the request; asking for the default again while
// it is current records nothing. True when recorded.
template <typename TNode>
bool RecordRequest(FName Requested, FName Current, uint16 CurrentIndex, uint16 DefaultIndex, const std::vector<const TNode*>& Nodes, FName& InOutPending)
{
    // Asking for what is already current withdraws an earlier request. In Patrol with Alert
    // pending, a request for Patrol leaves nothing pending and returns false.
    if (Requested == Current)
    {
        InOutPending = NAME_None;
        return false;
    }
    // The test against NoIndex keeps a tree without a default from passing: both indexes could
    // then be NoIndex and would compare as equal.
    const bool bDefaultCurrent = DefaultIndex != FOstraAIService_LogicTree::NoIndex && CurrentIndex == DefaultIndex;
    // The default can be asked for by the word Default or by its own name. The size test comes
    // first, so NoIndex is not used to read the list.
    const bool bAsksDefault = Requested == DefaultName() || (DefaultIndex < Nodes.size() && Requested == Nodes[DefaultIndex]->Name);
    if (bDefaultCurrent && bAsksDefault)
    {
        InOutPending = NAME_None;
        return false;
    }
    InOutPending = Requested;
    return true;
}
} // namespace

// Records the wish and returns whether there is something to do; the change itself waits for
// OnTick. Code run by the current behaviour can thus ask for a change without being replaced in
// the middle of its own call.
bool FOstraAIService_LogicTree::RequestPhaseChange(FName PhaseName)
{
    const bool bRecorded = RecordRequest(PhaseName, CurrentPhaseNode ? CurrentPhaseNode->Name : NAME_None, CurrentPhase, DefaultPhase, Phases, PendingPhase);
    if (bRecorded)
    {
        // A pending behaviour was meant for the phase being left, so it is dropped. To choose
        // both, ask for the phase first and the behaviour second; the other way round, the
        // behaviour is lost.
        PendingBehavior = NAME_None;
    }
    UpdateSuspensionState();
    return bRecorded;
}

bool FOstraAIService_LogicTree::RequestBehaviorChange(FName BehaviorName)
{
    const bool bRecorded = RecordRequest(BehaviorName, GetCurrentBehaviorName(), CurrentBehavior, DefaultBehavior, Behaviors, PendingBehavior);
    UpdateSuspensionState();
    return bRecorded;
}

// --- suspension -----------------------------------------------------------------------------------------------------

void FOstraAIService_LogicTree::UpdateSuspensionState()
{
    // Asks the main context whether it is suspended and passes a change on to the board. Code here
    // that alters a pending request or a suspension flag calls this afterwards.
    FOstraAILogicTree_ExecutionContext* Main = Executor ? Executor->GetMainContext() : nullptr;
    const bool bSuspended = Main && Main->IsSuspended();
    // Most calls change nothing, and the board is then left untouched. UpdatePendingInterruptFlag
    // exists for when it has to be written all the same.
    if (bSuspended == bSuspendedCached)
    {
        return;
    }
    bSuspendedCached = bSuspended;
    if (UOstraAIBoard* Board = GetBoard())
    {
        Board->bMainBehaviorSuspended = bSuspended;
    }
}

// Writes the cached state to the board even if it has not changed, which UpdateSuspensionState
// alone would skip. This puts the board right after something else has altered its flag.
void FOstraAIService_LogicTree::UpdatePendingInterruptFlag()
{
    UpdateSuspensionState();
    if (UOstraAIBoard* Board = GetBoard())
    {
        Board->bMainBehaviorSuspended = bSuspendedCached;
    }
}

void FOstraAIService_LogicTree::SetTargetingModeSuspension(bool bOn)
{
    // Running actions are stopped when the mode goes on and before its flag is raised; going off
    // stops nothing.
    if (bOn)
    {
        if (UOstraAIBoard* Board = GetBoard())
        {
            Board->StopAllActions();
        }
    }
    bTargetingModeActive = bOn;
    UpdateSuspensionState();
}

void FOstraAIService_LogicTree::OnOldBehaviorStarted(bool bValue)
{
    UOstraAIBoard* Board = GetBoard();
    if (bValue)
    {
        bOldBehaviorActive = true;
        if (Board)
        {
            Board->AddTag(TAG_OstraAI_LogicTree_IsSuspended);
        }
    }
    else if (Board)
    {
        Board->RemoveTag(TAG_OstraAI_LogicTree_IsSuspended);
    }
    if (Board)
    {
        const UOstraAIStub* Stub = GetOwner();
        const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr;
        const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
        // Without a configuration there is no list of allowed actions, so the board stops them
        // all.
        if (!Config)
        {
            Board->StopAllActions();
        }
        else
        {
            // Over a copy: a stopped action may leave the board's list.
            const std::vector<UOstraAIActionExecutionContext*> Active = Board->ActiveActions;
            for (UOstraAIActionExecutionContext* Action : Active)
            {
                if (!Action)
                {
                    continue;
                }
                const FGameplayTagContainer& Allowed = Config->TEMP_ActionsAllowedDuringCinematics;
                // The tag has to match exactly: an action tagged with a child of an allowed tag
                // does not pass through its parent. An action marked as unbreakable is kept
                // whatever its tags.
                const bool bAllowed = std::any_of(Allowed.begin(), Allowed.end(), [Action](const FGameplayTag& Tag) { return Action->ActionDesc.Tags.HasTagExact(Tag); });
                if (!bAllowed && !Action->ActionDesc.bUnbreakableDuringCinematics)
                {
                    Action->EndAction();
                }
            }
        }
    }
    UpdateSuspensionState();
    UpdatePendingInterruptFlag();
}

void FOstraAIService_LogicTree::RefreshReactions()
{
    FOstraAILogicTree_ExecutionContext* Main = Executor ? Executor->GetMainContext() : nullptr;
    if (!Main)
    {
        return;
    }
    // The reaction bound to the current behaviour is handed back before and restored after, once the reactions
    // exist. Over a copy, last first: a callback may add or remove callbacks.
    const auto Callbacks = Main->RefreshCallbacks;
    std::vector<int32> Failed;
    // The depth is raised while callbacks run and lowered again before the failed ones are
    // removed, so removals made here fall outside the walk, while those made by a callback fall
    // inside it.
    ++Main->RefreshCallbackDepth;
    for (size_t I = Callbacks.size(); I-- > 0;)
    {
        // An empty callback counts as failed, like one that returns false. Failed ones are noted
        // by handle, since positions may have shifted by the time they are removed.
        if (!Callbacks[I].Callback || !Callbacks[I].Callback(*Main))
        {
            Failed.push_back(Callbacks[I].Handle);
        }
    }
    --Main->RefreshCallbackDepth;
    for (int32 Handle : Failed)
    {
        Main->RemoveRefreshCallback(Handle);
    }
}

// --- events ---------------------------------------------------------------------------------------------------------

namespace
{
// The tags the service handles itself and their hash bits, made at the first event (the native tags exist by then);
// no bits before. Out of line, so that an event saves no registers for the making. Keys and bits are the trigger
// table's, so that an event's test and its trigger look-up compute them once.
constexpr int32 NumOwnTags = 6;
uint64 GOwnTagKeys[NumOwnTags];
std::atomic<uint64> GOwnTagBits{0};

[[gnu::noinline]] uint64 MakeOwnTagBits()
{
    const FGameplayTag Own[NumOwnTags] = {FGameplayTag(TAG_OstraAI_Event_Combat_Started),      FGameplayTag(TAG_OstraAI_Event_Combat_Stopped),
                                          FGameplayTag(TAG_OstraAI_Event_OldBehaviorStarted),  FGameplayTag(TAG_OstraAI_Event_OldBehaviorFinished),
                                          FGameplayTag(TAG_OstraAI_Event_ExitedVats),          FGameplayTag(TAG_OstraAI_Event_StartedVats)};
    uint64 Bits = 0;
    for (int32 Index = 0; Index < NumOwnTags; ++Index)
    {
        GOwnTagKeys[Index] = FOstraAITriggersByEvent::KeyOf(Own[Index]);
        // Each tag sets the bit its key hashes to. If two tags fell on bits 3 and 9 the word would
        // be 0x208. As each of the six sets a bit, the finished word cannot be 0, which is why 0
        // can mean not made yet.
        Bits |= uint64(1) << FOstraAITriggersByEvent::BitIndexOf(GOwnTagKeys[Index]);
    }
    // Stored last and with release order: a thread that reads these bits with acquire order in
    // IsOwnTag also sees the finished keys.
    GOwnTagBits.store(Bits, std::memory_order_release);
    return Bits;
}

// Most events are none of the service's own tags: one bit of the tag's hash tells most apart, six comparisons the rest.
bool IsOwnTag(const FGameplayTag& Tag)
{
    uint64 Bits = GOwnTagBits.load(std::memory_order_acquire);
    if (!Bits) [[unlikely]]
    {
        Bits = MakeOwnTagBits();
    }
    const uint64 Key = FOstraAITriggersByEvent::KeyOf(Tag);
    // A clear bit settles the matter at once. With the word 0x208, a tag on bit 4 is turned away
    // without a comparison, while a tag on bit 9 may be a mere collision and goes on to the keys.
    return (Bits & (uint64(1) << FOstraAITriggersByEvent::BitIndexOf(Key))) &&
           std::find(std::begin(GOwnTagKeys), std::end(GOwnTagKeys), Key) != std::end(GOwnTagKeys);
}
} // namespace

// Inline in the trigger dispatch: one trigger per tag is the common case. The caller has an executor.
[[gnu::always_inline]] inline void FOstraAIService_LogicTree::AskTrigger(const FOstraAILogicNode_Trigger_EventBased* Trigger, const FOstraAIEvent& Event)
{
    // Listed triggers are never null (AddEventTrigger refuses null).
    if (Trigger->Matches(*Executor, Event) && Trigger->CanTrigger(*this))
    {
        FireOrQueueTrigger(*Trigger, Event);
    }
}

// Inline in OnEvent, its one caller.
[[gnu::always_inline]] inline void FOstraAIService_LogicTree::DispatchEventToTriggers(const FOstraAIEvent& Event)
{
    // AskTrigger dereferences Executor without a test of its own, so this is the place that makes
    // sure there is one. Tags without triggers leave here too.
    const FOstraAITriggersByEvent::FRun Run = TriggersByEvent.FindRun(Event.EventTag);
    if (Run.Num == 0 || !Executor)
    {
        return;
    }
    if (Run.Num == 1)
    {
        // Nothing of the list is read after the one trigger: no copy.
        AskTrigger(Run[0], Event);
        return;
    }
    AskTriggersOfSeveral(Event);
}

// The first stop for an event sent to this service. Own tags are handled before the triggers are
// asked, and the coroutines come last.
void FOstraAIService_LogicTree::OnEvent(const FOstraAIEvent& Event)
{
    if (!LogicTree)
    {
        return;
    }
    // The service's own handling first: a phase request it makes holds back the triggers below until the change.
    if (IsOwnTag(Event.EventTag))
    {
        HandleOwnEvent(Event);
    }
    DispatchEventToTriggers(Event);
    if (bCoroutinesMaySubscribe && Executor)
    {
        // The executor's answer is kept, so once it says that no coroutine may be subscribed,
        // later events skip this step until the flag is raised again.
        bCoroutinesMaySubscribe = Executor->DispatchEventToCoroutines(Event);
    }
}

void FOstraAIService_LogicTree::HandleOwnEvent(const FOstraAIEvent& Event)
{
    const FGameplayTag& Tag = Event.EventTag;
    if (Tag == TAG_OstraAI_Event_Combat_Started)
    {
        // The names here must match phase names in the tree; ApplyPendingChanges passes over a
        // phase it cannot find.
        RequestPhaseChange("Combat");
    }
    else if (Tag == TAG_OstraAI_Event_Combat_Stopped)
    {
        const auto* Payload = Event.Payload.GetPtr<FOstraAI_CombatStopped_Payload>();
        // A missing payload counts as no wish to switch, so the phase stays as it is.
        if (Payload && Payload->bShouldSwitchToIdlePhase)
        {
            RequestPhaseChange("Idle");
        }
    }
    else if (Tag == TAG_OstraAI_Event_OldBehaviorStarted)
    {
        const auto* Payload = Event.Payload.GetPtr<FOstraAI_Bool_Payload>();
        // An event without the payload is treated like one that carries false.
        OnOldBehaviorStarted(Payload && Payload->Value);
    }
    else if (Tag == TAG_OstraAI_Event_OldBehaviorFinished)
    {
        const auto* Payload = Event.Payload.GetPtr<FOstraAI_Bool_Payload>();
        if (Payload && Payload->Value)
        {
            bOldBehaviorActive = false;
        }
        UpdateSuspensionState();
        UpdatePendingInterruptFlag();
    }
    else if (Tag == TAG_OstraAI_Event_ExitedVats)
    {
        SetTargetingModeSuspension(false);
    }
    else if (Tag == TAG_OstraAI_Event_StartedVats)
    {
        SetTargetingModeSuspension(true);
    }
}

void FOstraAIService_LogicTree::AskTriggersOfSeveral(const FOstraAIEvent& Event)
{
    // Over a copy: a fired branch may register or unregister triggers of the same tag, which concerns the next event.
    FOstraAITriggersByEvent::FSnapshot Triggers;
    // The copy is taken once, so a trigger added by a fired branch is not asked about this event,
    // and the loop does not depend on the list staying as it was.
    TriggersByEvent.Find(Event.EventTag, Triggers);
    for (const FOstraAILogicNode_Trigger_EventBased* Trigger : Triggers)
    {
        // A fired branch may have stopped the tree.
        if (!Executor)
        {
            return;
        }
        AskTrigger(Trigger, Event);
    }
}

void FOstraAIService_LogicTree::FireOrQueueTrigger(const FOstraAILogicNode_Trigger_EventBased& Trigger, const FOstraAIEvent& Event)
{
    // While a change is pending the current behaviour is about to go, and a branch started now
    // would belong to it. The pair waits in QueuedEvents until SetCurrentBehavior has entered the
    // next one and still finds the trigger listed.
    if (!PendingPhase.IsNone() || !PendingBehavior.IsNone())
    {
        QueuedEvents.push_back({&Trigger, Event});
        return;
    }
    StartTriggerCoroutine(Trigger, &Event);
}

void FOstraAIService_LogicTree::StartTriggerCoroutine(const FOstraAILogicNode_Trigger& Trigger, const FOstraAIEvent* Event)
{
    if (!Executor)
    {
        return;
    }
    // The coroutine keeps its own copy of the event: the caller's record may not outlive the call.
    std::shared_ptr<FInstancedStruct> ScopeData = Event ? std::make_shared<FInstancedStruct>(FInstancedStruct::Make(*Event)) : nullptr;
    // Runs the trigger's branch as a coroutine in the scope of the current behaviour, with that
    // behaviour as owner. For queued triggers without an event the scope data is null.
    Executor->StartCoroutineFromNode(&Trigger, NAME_None, EOstraAILogicTree_CoroutineScope::Behavior, CurrentBehaviorNode, std::move(ScopeData));
}

// Several coroutines may register the same trigger for the same tag, so registrations are counted
// while the dispatch table lists the pair once. Each call needs its own RemoveEventTrigger.
void FOstraAIService_LogicTree::AddEventTrigger(const FGameplayTag& EventTag, const FOstraAILogicNode_Trigger_EventBased* Trigger)
{
    if (!Trigger)
    {
        return;
    }
    int32& Count = EventTriggerCounts[EventTag][Trigger];
    // Looking the pair up has created it with a count of 0 if it was new, and that first time
    // alone puts it in the table. A second call just raises the count from 1 to 2, so one event
    // does not fire the trigger twice.
    if (Count == 0)
    {
        TriggersByEvent.Add(EventTag, Trigger);
    }
    ++Count;
}

void FOstraAIService_LogicTree::RemoveEventTrigger(const FGameplayTag& EventTag, const FOstraAILogicNode_Trigger_EventBased* Trigger)
{
    const auto Counts = EventTriggerCounts.find(EventTag);
    if (Counts == EventTriggerCounts.end())
    {
        return;
    }
    const auto Count = Counts->second.find(Trigger);
    // The decrement happens inside the test. For a pair added twice, the first removal takes 2 to
    // 1 and returns here, and the second takes 1 to 0 and goes on to unlist it. A pair that was
    // not registered is ignored.
    if (Count == Counts->second.end() || Count->second <= 0 || --Count->second > 0)
    {
        return;
    }
    Counts->second.erase(Count);
    TriggersByEvent.Remove(EventTag, Trigger);
    if (Counts->second.empty())
    {
        // Tags without triggers are removed, so the map does not collect empty entries as
        // behaviours come and go.
        EventTriggerCounts.erase(Counts);
    }
}

// --- reaction tasks -------------------------------------------------------------------------------------------------

void FOstraAIService_LogicTree::IndexReactionTask(const FOstraAILogicNode& Node)
{
    // Called for the nodes of the tree during initialisation. Only task nodes whose parameters are
    // those of a reaction are entered; the rest return early.
    if (!Node.GetScriptStruct() || !Node.GetScriptStruct()->IsChildOf(FOstraAILogicNode_Task::StaticStruct()))
    {
        return;
    }
    // The parameters are asked for without an execution context, as nothing is running yet at this
    // point.
    const FInstancedStruct Params = Node.GetParams(nullptr);
    const auto* Reaction = Params.GetPtr<FOstraAIParams_Reaction>();
    if (!Reaction)
    {
        return;
    }
    const FName Name = Reaction->GetReactionName();
    // An existing entry is left as it is, so the first task found for a reaction stays in use.
    // This is the opposite of the alias index, where the last one wins.
    const auto [Found, bAdded] = ReactionTasks.emplace(Name, &Node);
    if (!bAdded && Found->second != &Node)
    {
        QS_LOG(LogOstraAI, Warning, "%s: a second task for the reaction %s is ignored (%s kept, %s ignored)", GetOwner() ? GetOwner()->GetName().c_str() : "None",
               Name.ToString().c_str(), Found->second->GetLabel().c_str(), Node.GetLabel().c_str());
    }
}

const FOstraAILogicNode* FOstraAIService_LogicTree::FindReactionTask(FName ReactionName) const
{
    const auto Found = ReactionTasks.find(ReactionName);
    return Found == ReactionTasks.end() ? nullptr : Found->second;
}

// Starts a reaction's task as a coroutine in the service's scope, not in that of the current
// behaviour. Null means that nothing runs, and then OnEnd is not kept either.
std::shared_ptr<FOstraAILogicTree_ExecutionContext> FOstraAIService_LogicTree::StartReactionExecution(const FOstraAILogicNode& Task, std::function<void()> OnEnd)
{
    if (!Executor)
    {
        return nullptr;
    }
    // Owned by the service's root: only the reaction's end or its stop ends the coroutine.
    const FOstraAILogicNode* Owner = RootComplexNode ? RootComplexNode->Node : &Task;
    std::shared_ptr<FOstraAILogicTree_ExecutionContext> Started =
        Executor->StartCoroutineFromNode(&Task, NAME_None, EOstraAILogicTree_CoroutineScope::Service, Owner);
    // The callback is filed under the name the coroutine really has, since none was asked for at
    // the start.
    if (Started && OnEnd)
    {
        Executor->PendingWork.emplace(Started->Name, std::move(OnEnd));
    }
    return Started;
}

// Stops the coroutine by name through the instance the context belongs to. A null context or one
// without an instance is accepted and ignored.
void FOstraAIService_LogicTree::StopReactionExecution(const std::shared_ptr<FOstraAILogicTree_ExecutionContext>& Execution)
{
    if (Execution && Execution->ProcessingInstance)
    {
        Execution->ProcessingInstance->StopCoroutine(Execution->Name);
    }
}

// --- lookups --------------------------------------------------------------------------------------------------------

const FOstraAILogicNode* FOstraAIService_LogicTree::FindAlias(FName AliasName) const
{
    // The size test guards the list should the map ever hold an index beyond it. An unknown name
    // gives null.
    const auto Found = AliasIndex.find(AliasName);
    return Found != AliasIndex.end() && Found->second < Aliases.size() ? Aliases[Found->second] : nullptr;
}

const FOstraAILogicNode* FOstraAIService_LogicTree::FindNodeByHandle(const FOstraAINodeHandle& Handle) const
{
    if (!Handle.RefersToNode())
    {
        return nullptr;
    }
    const auto Found = NodesById.find(Handle.Id);
    return Found == NodesById.end() ? nullptr : Found->second;
}

// Membership is tested before the node is read, so null or a pointer from elsewhere gives an empty
// handle and is not followed.
FOstraAINodeHandle FOstraAIService_LogicTree::GetNodeHandle(const FOstraAILogicNode* Node) const
{
    return IdsByNode.contains(Node) ? Node->Id : FOstraAINodeHandle();
}

FOstraAILogicTree_ProcessingInstance* FOstraAIService_LogicTree::FindProcessingInstance(uint32 Id) const
{
    const auto Found = ProcessingInstances.find(Id);
    return Found == ProcessingInstances.end() ? nullptr : Found->second;
}

// Resolves a handle in two steps, the instance by id and the coroutine by name, and gives null if
// either is gone. The result is a plain pointer that keeps nothing alive: look it up again and do
// not store it.
FOstraAILogicTree_ExecutionContext* FOstraAIService_LogicTree::FindExecutionContext(const FOstraAILogicTree_ExecutionContextHandle& Handle) const
{
    FOstraAILogicTree_ProcessingInstance* Instance = FindProcessingInstance(Handle.ProcessingInstanceId);
    return Instance ? Instance->FindCoroutine(Handle.ExecutionContextName).get() : nullptr;
}

// Searches below the current behaviour, or the whole tree while no behaviour is set. The type may
// be a derived one, and Predicate can narrow the choice further.
const FOstraAILogicNode* FOstraAIService_LogicTree::FindFirstNodeOfType(const UScriptStruct* NodeType, std::function<bool(const FOstraAILogicNode&)> Predicate)
{
    FOstraAILogicTree_ExecutionContext* Query = GetQueryContext();
    if (!Query || !NodeType)
    {
        return nullptr;
    }
    FOstraAITreeQueryCriteria Criteria;
    Criteria.NodeTypes = std::vector<const UScriptStruct*>{NodeType};
    Criteria.StopRule = FOstraAITreeQueryRule{EOstraAITreeQueryMatchMode::TypeDerived};
    Criteria.AcceptRule = FOstraAITreeQueryRule{EOstraAITreeQueryMatchMode::TypeDerivedInChain};
    Criteria.AcceptPredicate = std::move(Predicate);
    Criteria.bFollowAliasLinks = true;
    std::vector<FOstraAITreeQueryResult> Results;
    if (CurrentBehaviorNode)
    {
        OstraAILogicTreeQuery::QueryTree(CurrentBehaviorNode, *Query, Criteria, Results);
    }
    else if (LogicTree)
    {
        OstraAILogicTreeQuery::QueryTrees(LogicTree->RootNodes, *Query, Criteria, Results);
    }
    // The first result may be a path and not a lone node, so the wanted node is picked out of it
    // by type.
    return Results.empty() ? nullptr : OstraAILogicTreeQuery::FindFirstInPathOfType(Results.front(), NodeType);
}

// Adds the matching nodes to OutNodes with their chance weights, keeping what is already there.
// The map removes duplicates, and it sorts by address, so the order of the entries is not that of
// the tree.
void FOstraAIService_LogicTree::QueryNodes(std::map<const FOstraAILogicNode*, float>& OutNodes, const FOstraAILogicNode* Start, const FGameplayTagContainer& TypeTags)
{
    FOstraAILogicTree_ExecutionContext* Query = GetQueryContext();
    if (!Query)
    {
        return;
    }
    FOstraAITreeQueryCriteria Criteria;
    Criteria.MatchTags = TypeTags;
    // Sequences are pruned, so nodes that are mere steps of one are not offered as choices of
    // their own.
    Criteria.PruneTags = FGameplayTagContainer(TAG_OstraAI_Action_Sequence);
    Criteria.StopRule = FOstraAITreeQueryRule{EOstraAITreeQueryMatchMode::HasTagExact};
    Criteria.AcceptRule = FOstraAITreeQueryRule{EOstraAITreeQueryMatchMode::HasTagExact};
    Criteria.bNodeOnly = true;
    // Filters count here, so the answer depends on the agent's state at the time of the call and
    // can differ from one call to the next.
    Criteria.bIgnoreFilters = false;
    Criteria.bFollowAliasLinks = true;
    std::vector<FOstraAITreeQueryResult> Results;
    OstraAILogicTreeQuery::QueryTree(Start, *Query, Criteria, Results);
    for (const FOstraAITreeQueryResult& Result : Results)
    {
        if (Result.Node)
        {
            OutNodes[Result.Node] = OstraAILogicTreeQuery::GetChanceWeight(*Result.Node);
        }
    }
}

// Hands out an idle task executor, making one if they are all busy, so the pool grows to the
// largest number in use at once. The executor is not reserved: until it becomes busy, the next
// call may return it again.
FOstraAIService_StateTreeTaskExecutor* FOstraAIService_LogicTree::AcquireTaskExecutor()
{
    for (FOstraAIService_StateTreeTaskExecutor* Pooled : TaskExecutors)
    {
        if (!Pooled->IsBusy())
        {
            return Pooled;
        }
    }
    const UScriptStruct* Kind = TaskExecutorServiceDef.GetScriptStruct();
    // The cast below relies on this test. A definition that is unset or of another kind gives
    // null, which callers must expect.
    if (!Kind || !Kind->IsChildOf(FOstraAIService_StateTreeTaskExecutor::StaticStruct()))
    {
        return nullptr;
    }
    auto* Made = static_cast<FOstraAIService_StateTreeTaskExecutor*>(OstraAIService::AddChildService(*this, TaskExecutorServiceDef));
    if (!Made)
    {
        return nullptr;
    }
    // Start turns away a child whose parent is not running, so this service has to be running for
    // the new executor to start.
    OstraAIService::Start(*Made);
    TaskExecutors.push_back(Made);
    return Made;
}

// --- the proxy ------------------------------------------------------------------------------------------------------

QS_IMPLEMENT_CLASS(UOstraAILogicTree_ServiceProxy, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicTree_ExecutionContextHandle, "OstraAI", [](auto& S) {
    // An instance id and a coroutine name together find a context again, so blueprints hold these
    // two and no pointer.
    QS_PROPERTY(S, ProcessingInstanceId);
    QS_PROPERTY(S, ExecutionContextName);
})

bool UOstraAILogicTree_ServiceProxy::BP_ChangePhase(FName PhaseName) { return Service && Service->RequestPhaseChange(PhaseName); }

// True means that the request was recorded, not that the behaviour has changed; the change comes
// with a later tick.
bool UOstraAILogicTree_ServiceProxy::BP_ChangeBehavior(FName BehaviorName) { return Service && Service->RequestBehaviorChange(BehaviorName); }

FName UOstraAILogicTree_ServiceProxy::BP_StartCoroutine(const FOstraAINodeHandle& Node, const FOstraAILogicTree_ExecutionContextHandle& Context,
                                                        FName CoroutineName, const FOstraAINodeHandle& OwnerHandle)
{
    // The context tells in which instance to start, and it must still exist. An unknown context or
    // start node gives no name and starts nothing.
    FOstraAILogicTree_ExecutionContext* Found = Service && Context.IsValid() ? Service->FindExecutionContext(Context) : nullptr;
    const FOstraAILogicNode* Start = Service ? Service->FindNodeByHandle(Node) : nullptr;
    if (!Found || !Start)
    {
        return NAME_None;
    }
    // The owner is optional: without a usable handle the node in the calling context's top frame
    // takes its place.
    const FOstraAILogicNode* Owner = Service->FindNodeByHandle(OwnerHandle);
    if (!Owner && Found->GetTopFrame())
    {
        Owner = Found->GetTopFrame()->GetNode();
    }
    EOstraAILogicTree_CoroutineScope Scope = EOstraAILogicTree_CoroutineScope::Unset;
    // The scope follows from the kind of owner. The service's root gives Service, a phase gives
    // Phase, a behaviour gives Behavior, and another node gives Scope. With no owner at all it
    // stays Unset.
    if (Owner)
    {
        Scope = Owner->IsA<FOstraAILogicNode_Virtual_LTService>() ? EOstraAILogicTree_CoroutineScope::Service
                : Owner->IsA<FOstraAILogicNode_Phase>()           ? EOstraAILogicTree_CoroutineScope::Phase
                : Owner->IsA<FOstraAILogicNode_Behavior>()        ? EOstraAILogicTree_CoroutineScope::Behavior
                                                                  : EOstraAILogicTree_CoroutineScope::Scope;
    }
    const auto Started = Found->ProcessingInstance ? Found->ProcessingInstance->StartCoroutineFromNode(Start, CoroutineName, Scope, Owner) : nullptr;
    // Returns the name the coroutine was really given, which is the one to use for stopping it or
    // asking about it.
    return Started ? Started->Name : NAME_None;
}

// The context serves to find the instance alone; the coroutine that stops is the one named, which
// may be another than the context's own.
void UOstraAILogicTree_ServiceProxy::BP_StopCoroutine(const FOstraAILogicTree_ExecutionContextHandle& Context, FName CoroutineName)
{
    FOstraAILogicTree_ProcessingInstance* Instance = Service && Context.IsValid() ? Service->FindProcessingInstance(Context.ProcessingInstanceId) : nullptr;
    if (Instance)
    {
        Instance->StopCoroutine(CoroutineName);
    }
}

bool UOstraAILogicTree_ServiceProxy::BP_IsCoroutineFinished(const FOstraAILogicTree_ExecutionContextHandle& Context, FName CoroutineName) const
{
    FOstraAILogicTree_ProcessingInstance* Instance = Service && Context.IsValid() ? Service->FindProcessingInstance(Context.ProcessingInstanceId) : nullptr;
    const auto Coroutine = Instance ? Instance->FindCoroutine(CoroutineName) : nullptr;
    // A coroutine that cannot be found counts as finished, so a caller waiting for it does not
    // wait for ever. One that exists but has not begun, with the status Unset, is not finished.
    return !(Coroutine && (Coroutine->RunStatus == ERunStatus::Unset || Coroutine->RunStatus == ERunStatus::Running));
}

// The main coroutine has the same name in each instance, so no look-up is made: the handle has to
// be valid, but its context need not exist any more.
FName UOstraAILogicTree_ServiceProxy::BP_GetMainCoroutineName(const FOstraAILogicTree_ExecutionContextHandle& Context) const
{
    return Context.IsValid() ? FOstraAILogicTree_ProcessingInstance::MainCoroutineName() : NAME_None;
}

EOstraAILogicTree_CoroutineScope UOstraAILogicTree_ServiceProxy::BP_GetCoroutineScope(const FOstraAILogicTree_ExecutionContextHandle& Context) const
{
    const FOstraAILogicTree_ExecutionContext* Found = Service && Context.IsValid() ? Service->FindExecutionContext(Context) : nullptr;
    return Found ? Found->Scope : EOstraAILogicTree_CoroutineScope::Unset;
}

FOstraAINodeHandle UOstraAILogicTree_ServiceProxy::BP_GetDefinitionNode(FName AliasName) const
{
    const FOstraAILogicNode* Alias = Service ? Service->FindAlias(AliasName) : nullptr;
    return Alias ? Alias->Id : FOstraAINodeHandle();
}

namespace
{
// Shared by the two readers below. An unknown node gives an empty struct; an invalid or expired
// context still gives the node's parameters, asked for without a context.
FInstancedStruct NodeParams(const FOstraAIService_LogicTree* Service, const FOstraAINodeHandle& Node, const FOstraAILogicTree_ExecutionContextHandle& Context)
{
    const FOstraAILogicNode* Found = Service ? Service->FindNodeByHandle(Node) : nullptr;
    return Found ? Found->GetParams(Context.IsValid() ? Service->FindExecutionContext(Context) : nullptr) : FInstancedStruct();
}
} // namespace

void UOstraAILogicTree_ServiceProxy::BP_GetNodeParams(const FOstraAINodeHandle& Node, const FOstraAILogicTree_ExecutionContextHandle& Context,
                                                      FInstancedStruct& OutParams) const
{
    // OutParams is written on success alone, so a caller's defaults survive a failed look-up.
    if (FInstancedStruct Params = NodeParams(Service, Node, Context); Params.IsValid())
    {
        OutParams = std::move(Params);
    }
}

FGameplayTagContainer UOstraAILogicTree_ServiceProxy::BP_GetActionTagsFromNodeParams(const FOstraAINodeHandle& Node,
                                                                                     const FOstraAILogicTree_ExecutionContextHandle& Context) const
{
    const FInstancedStruct Params = NodeParams(Service, Node, Context);
    // Parameters of a kind not based on FOstraAIParams carry no action tags, and the result is
    // then empty.
    const FOstraAIParams* AIParams = Params.GetPtr<FOstraAIParams>();
    return AIParams ? AIParams->GetTags() : FGameplayTagContainer();
}

// Finds nodes by tag below a start node, subject to the filters on the way. True means that at
// least one was found.
bool UOstraAILogicTree_ServiceProxy::BP_ConditionalFindNodesWithTypeTag(const FOstraAINodeHandle& Node, const FGameplayTagContainer& TypeTags,
                                                                        std::vector<FOstraAINodeHandle>& OutNodes) const
{
    const FOstraAILogicNode* Start = Service ? Service->FindNodeByHandle(Node) : nullptr;
    if (!Start)
    {
        return false;
    }
    std::map<const FOstraAILogicNode*, float> Found;
    Service->QueryNodes(Found, Start, TypeTags);
    for (const auto& [FoundNode, Weight] : Found)
    {
        // Appended to what the caller's list already holds, in the map's order and not the tree's.
        // The weights are not passed on.
        OutNodes.push_back(Service->GetNodeHandle(FoundNode));
    }
    return !Found.empty();
}
