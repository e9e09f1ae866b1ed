/*
 * Runs a state tree as one of an agent's AI services, and defines the schemas that say which node
 * types such a tree may hold and which context data it is given. Start, tick and stop each fetch a
 * filled execution context, then act on it; the run's state sits in instance data that outlives
 * any single context. The schema of the tree fills that context by slot number, looking through
 * the service tree when a logic-tree proxy is wanted. The task executor reuses this machinery but
 * is driven by its caller, which receives the run status from each call.
 */
#include "OstraAIService.h"
#include "OstraAIBoard.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIEvent.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "StateTree/OstraAIStateTreeNodes.h"
#include "StateTree/OstraAIStateTreeSchema.h"
#include "AI/StateTree/StateTree.h"
#include "AI/StateTree/StateTreeConsiderationBase.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "AI/StateTree/StateTreePropertyFunctionBase.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraAIService_StateTree, "OstraAI", [](auto& S) { QS_PROPERTY(S, StateTreeRef); })
QS_IMPLEMENT_STRUCT(FOstraAIService_StateTreeTaskExecutor, "OstraAI")

QS_IMPLEMENT_CLASS(UOstraAIStateTreeSchema, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAIStateTreeSchema_AIStub, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAIStateTreeSchema_LogicTree, "OstraAI")

QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_LogicTree, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_AIStub, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_LogicTree, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, AIStub); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_LogicTree_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, LTService); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_AIStub_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, AIStub); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_LogicTree_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, LTService); })

namespace OstraAIStateTree
{
void Report(const char* Function, const FString& Message) { OstraAILogicTree::ReportMessage(QS::Printf("%s: %s", Function, Message.c_str())); }

bool IsSpawned(const UOstraAIStub* Stub) { return Stub && Stub->IsInitializedAndHasPawn(); }

FOstraAIService_LogicTree* FindLogicTreeService(FOstraAIService* Service)
{
    if (!Service)
    {
        return nullptr;
    }
    // The stored struct type is checked before the static_cast, which makes no check of its own. A
    // service without a type falls through to the search of its children.
    if (Service->ServiceType && Service->ServiceType->IsChildOf(FOstraAIService_LogicTree::StaticStruct()))
    {
        return static_cast<FOstraAIService_LogicTree*>(Service);
    }
    // The search goes depth first and the first match wins. With children A and B, where B is a
    // logic tree and A holds another one, the result is the one under A. A child that yields a
    // null pointer is handled by the null test at the top of the recursive call.
    for (FInstancedStruct& Child : Service->ChildServices)
    {
        if (FOstraAIService_LogicTree* Found = FindLogicTreeService(Child.GetMutablePtr<FOstraAIService>()))
        {
            return Found;
        }
    }
    return nullptr;
}
} // namespace OstraAIStateTree

// --- schemas ---

bool UOstraAIStateTreeSchema::IsStructAllowed(const UScriptStruct* Struct) const
{
    // Tasks must derive from this plugin's own task base, while conditions, considerations and
    // property functions are accepted from the engine's common bases. A null struct is refused.
    return Struct && (Struct->IsChildOf(FOstraAIStateTreeTask::StaticStruct()) || Struct->IsChildOf(FStateTreeConditionCommonBase::StaticStruct()) ||
                      Struct->IsChildOf(FStateTreeConsiderationCommonBase::StaticStruct()) ||
                      Struct->IsChildOf(FStateTreePropertyFunctionCommonBase::StaticStruct()));
}

bool UOstraAIStateTreeSchema_AIStub::IsExternalItemAllowed(const UStruct* Struct) const
{
    return Struct && Struct->IsChildOf(UOstraAIStub::StaticClass());
}

namespace
{
// The agent schemas' context data, where their descriptions put them. Made once: the logic-tree schema fills its
// context on every tick.
enum EAgentContextDatum : size_t
{
    // These values are the slots passed to SetContextDataAt, so they must follow the order of the
    // description lists below: agent 0, board 1, logic-tree proxy 2. Reordering either side alone
    // would pair a name with the wrong slot.
    AIStubDatum,
    AIBoardDatum,
    LTServiceDatum,
};
const FName AIStubName("AIStub");
const FName AIBoardName("AIBoard");
const FName LTServiceName("LTService");
} // namespace

const std::vector<FStateTreeExternalDataDesc>& UOstraAIStateTreeSchema_AIStub::GetContextDataDescs() const
{
    static const std::vector<FStateTreeExternalDataDesc> Descs{{AIStubName, UOstraAIStub::StaticClass()}, {AIBoardName, UOstraAIBoard::StaticClass()}};
    return Descs;
}

bool UOstraAIStateTreeSchema_AIStub::SetContextRequirements(UOstraAIStub& Stub, FStateTreeExecutionContext& Context, bool bLogErrors) const
{
    Context.SetContextDataAt(AIStubDatum, AIStubName, &Stub);
    Context.SetContextDataAt(AIBoardDatum, AIBoardName, Stub.GetAIBoard());
    // The check covers the whole context, so a derived schema has to set its own slots before it
    // calls this method.
    const bool bValid = Context.AreContextDataViewsValid();
    if (!bValid && bLogErrors)
    {
        QS_LOG(LogOstraAI, Warning, "UOstraAIStateTreeSchema_AIStub::SetContextRequirements: %s: the context data of %s are not all valid",
               Stub.GetName().c_str(), Context.GetStateTree().GetName().c_str());
    }
    return bValid;
}

bool UOstraAIStateTreeSchema_LogicTree::IsExternalItemAllowed(const UStruct* Struct) const
{
    return UOstraAIStateTreeSchema_AIStub::IsExternalItemAllowed(Struct) || (Struct && Struct->IsChildOf(FOstraAIService_LogicTree::StaticStruct()));
}

const std::vector<FStateTreeExternalDataDesc>& UOstraAIStateTreeSchema_LogicTree::GetContextDataDescs() const
{
    // The first two entries repeat the base schema's list in the same order, because the base
    // SetContextRequirements writes slots 0 and 1 for this schema too.
    static const std::vector<FStateTreeExternalDataDesc> Descs{{AIStubName, UOstraAIStub::StaticClass()},
                                                               {AIBoardName, UOstraAIBoard::StaticClass()},
                                                               {LTServiceName, UOstraAILogicTree_ServiceProxy::StaticClass()}};
    return Descs;
}

bool UOstraAIStateTreeSchema_LogicTree::SetContextRequirements(UOstraAIStub& Stub, FStateTreeExecutionContext& Context, bool bLogErrors) const
{
    const FOstraAIService_LogicTree* LogicTree = OstraAIStateTree::FindLogicTreeService(Stub.GetCurrentAIService());
    UOstraAILogicTree_ServiceProxy* Proxy = LogicTree ? LogicTree->Proxy : nullptr;
    // The slot is written even when no logic-tree service is found. The context is kept between
    // calls, so skipping the write would leave the proxy of an earlier fill in place.
    Context.SetContextDataAt(LTServiceDatum, LTServiceName, Proxy);
    return UOstraAIStateTreeSchema_AIStub::SetContextRequirements(Stub, Context, bLogErrors);
}

// --- the service ---

namespace
{
const UStateTree* RunnableTree(const FStateTreeReference& Reference)
{
    const UStateTree* Tree = Reference.GetStateTree();
    return Tree && Tree->IsReadyToRun() ? Tree : nullptr;
}
} // namespace

// The instance data is made together with the object, which lets KeptContext dereference it
// without a test.
FOstraAIStateTreeRunData::FOstraAIStateTreeRunData() : Data(std::make_unique<FStateTreeInstanceData>()) {}
// A copy starts with fresh data and takes nothing from its source, whose context is tied to the
// source's own instance data.
FOstraAIStateTreeRunData::FOstraAIStateTreeRunData(const FOstraAIStateTreeRunData&) : FOstraAIStateTreeRunData() {}
FOstraAIStateTreeRunData::~FOstraAIStateTreeRunData() = default;

FOstraAIStateTreeRunData& FOstraAIStateTreeRunData::operator=(const FOstraAIStateTreeRunData&)
{
    // The context was built on the old instance data, so it has to go before that data is
    // replaced. Assignment carries no run over; it resets the target.
    Context.reset();
    bFilled = false;
    Data = std::make_unique<FStateTreeInstanceData>();
    return *this;
}

bool FOstraAIStateTreeRunData::IsFor(const UOstraAIStub& Stub, const UStateTree& Tree) const
{
    // Context is tested first because the tree comparison dereferences it. The stamp catches a
    // tree whose link stamp has changed although the tree and schema pointers are still the same.
    return Context && Owner == &Stub && &Context->GetStateTree() == &Tree && Schema == Tree.Schema && Stamp == Tree.GetLinkStamp();
}

// Inline in the tick's call.
inline FStateTreeExecutionContext* FOstraAIStateTreeRunData::FilledContext(const UOstraAIStub& Stub, const UStateTree& Tree) const
{
    // The short path for a context whose data need no refilling. Null means only that the caller
    // must take the full path through FillContextAnew, not that the run has failed.
    return bFilled && Stamp == Tree.GetLinkStamp() && Owner == &Stub && Schema == Tree.Schema ? Context.get() : nullptr;
}

FStateTreeExecutionContext& FOstraAIStateTreeRunData::KeptContext(UOstraAIStub& Stub, const UStateTree& Tree)
{
    if (!IsFor(Stub, Tree))
    {
        // The old context is destroyed before its successor is built, so two contexts never share
        // the instance data. That data itself is kept: if the stamp goes from 4 to 5 during a run,
        // the new context works on the same run state, and clearing bFilled forces its slots to be
        // set again.
        Context.reset();
        Context = std::make_unique<FStateTreeExecutionContext>(Stub, Tree, *Data);
        Owner = &Stub;
        Schema = Tree.Schema;
        Stamp = Tree.GetLinkStamp();
        bFilled = false;
    }
    return *Context;
}

const UClass* FOstraAIService_StateTree::GetSchema() const
{
    const UStateTree* Tree = StateTreeRef.GetStateTree();
    return Tree && Tree->Schema ? Tree->Schema->GetClass() : nullptr;
}

bool FOstraAIService_StateTree::SetContextRequirements(FStateTreeExecutionContext& Context, bool bLogErrors)
{
    UOstraAIStub* Stub = GetOwner();
    const UStateTree& Tree = Context.GetStateTree();
    const auto* Schema = Cast<UOstraAIStateTreeSchema_AIStub>(Tree.Schema);
    // A tree with no schema, or with one outside the agent schema family, gives a null cast and so
    // counts as not fillable.
    return Stub && Schema && Schema->SetContextRequirements(*Stub, Context, bLogErrors);
}

inline FStateTreeExecutionContext* FOstraAIService_StateTree::SteadyContext() const
{
    const UStateTree* Tree = StateTreeRef.GetStateTree();
    const UOstraAIStub* Stub = Tree ? GetOwner() : nullptr;
    return Stub ? StateTreeInstanceData.FilledContext(*Stub, *Tree) : nullptr;
}

FStateTreeExecutionContext* FOstraAIService_StateTree::FillContext()
{
    FStateTreeExecutionContext* Filled = SteadyContext();
    return Filled ? Filled : FillContextAnew();
}

FStateTreeExecutionContext* FOstraAIService_StateTree::FillContextAnew()
{
    const UStateTree* Tree = StateTreeRef.GetStateTree();
    UOstraAIStub* Stub = Tree ? GetOwner() : nullptr;
    if (!Stub || !Tree->IsReadyToRun())
    {
        return nullptr;
    }
    FStateTreeExecutionContext& Context = StateTreeInstanceData.KeptContext(*Stub, *Tree);
    // Errors are not logged here, since this can run on every tick and a lasting failure would
    // repeat the warning each time.
    if (!SetContextRequirements(Context, false))
    {
        return nullptr;
    }
    // The plain agent schema hands the tree the agent and its board, which live as long as the agent's services: its
    // fill holds for every later call. A derived schema finds its data anew each time (the logic-tree service's
    // proxy is looked up in the service tree).
    StateTreeInstanceData.MarkFilled(Tree->Schema->GetClass() == UOstraAIStateTreeSchema_AIStub::StaticClass());
    return &Context;
}

bool FOstraAIService_StateTree::OnStart()
{
    if (bRunning || !StateTreeRef.GetStateTree())
    {
        return false;
    }
    FStateTreeExecutionContext* Context = FillContext();
    if (!Context)
    {
        // With no usable context the service still reports a successful start, but bRunning stays
        // false, so ticks, events and stop do nothing.
        return true;
    }
    LastRunStatus = Context->Start(&StateTreeRef.GetParameters());
    // A tree that finishes or fails within Start makes the service's start return false;
    // LastRunStatus tells which of the two it was.
    if (LastRunStatus != EStateTreeRunStatus::Running)
    {
        return false;
    }
    bRunning = true;
    return true;
}

void FOstraAIService_StateTree::OnStop()
{
    if (!bRunning)
    {
        return;
    }
    if (FStateTreeExecutionContext* Context = FillContext())
    {
        LastRunStatus = Context->Stop(EStateTreeRunStatus::Stopped);
        bRunning = false;
    }
}

void FOstraAIService_StateTree::OnEvent(const FOstraAIEvent& Event)
{
    if (bRunning)
    {
        // Events go to the instance data rather than the context, so sending one needs no filled
        // context.
        StateTreeInstanceData.Get().SendEvent(Event.EventTag, Event.Payload);
    }
}

void FOstraAIService_StateTree::OnTick(float DeltaSeconds)
{
    if (!bRunning)
    {
        return;
    }
    FStateTreeExecutionContext* Context = SteadyContext();
    // Same result as FillContext, with the steady case tried first to keep the usual tick short.
    if (!Context && !(Context = FillContextAnew()))
    {
        return;
    }
    StateTreeInstanceData.Get().AdvanceEventDelays(DeltaSeconds);
    LastRunStatus = Context->Tick(DeltaSeconds);
    if (LastRunStatus != EStateTreeRunStatus::Running)
    {
        EndTickedRun();
    }
}

[[gnu::noinline]] void FOstraAIService_StateTree::EndTickedRun()
{
    // Cleared before Stop so that OnStop, if reached from there, returns at once and leaves the
    // tree's own final status in LastRunStatus.
    bRunning = false;
    OstraAIService::Stop(*this);
}

FName FOstraAIService_StateTree::GetActiveStateName() const
{
    const UStateTree* Tree = RunnableTree(StateTreeRef);
    UOstraAIStub* Stub = GetOwner();
    if (!bRunning || !Tree || !Stub)
    {
        return FName();
    }
    // A temporary context over the same instance data is enough to read the state name, and it
    // leaves the kept context untouched in this const method.
    return FStateTreeExecutionContext(*Stub, *Tree, StateTreeInstanceData.Get()).GetActiveStateName();
}

void FOstraAIService_StateTreeTaskExecutor::OnInitialize()
{
    const UStateTree* Tree = StateTreeRef.GetStateTree();
    // StartTree passes these parameters to the tree, where the plain service passes those of its
    // tree reference.
    RunParameters = Tree ? Tree->Parameters : FInstancedPropertyBag();
}

void FOstraAIService_StateTreeTaskExecutor::OnEvent(const FOstraAIEvent& Event)
{
    if (!bInstantTreeExecution)
    {
        FOstraAIService_StateTree::OnEvent(Event);
    }
}

EStateTreeRunStatus FOstraAIService_StateTreeTaskExecutor::StartTree(bool bInstant)
{
    // A state-tree task inside this run borrows an executor of its own.
    bStarting = true;
    // Clears bStarting on every way out of the function, including the early returns.
    struct FEndStart
    {
        bool& bStarting;
        ~FEndStart() { bStarting = false; }
    } EndStart{bStarting};
    bInstantTreeExecution = bInstant;
    bRunning = false;
    // Set up front so that a start without a context reports failure instead of the status of an
    // earlier run.
    LastRunStatus = EStateTreeRunStatus::Failed;
    FStateTreeExecutionContext* Context = FillContext();
    if (!Context)
    {
        return LastRunStatus;
    }
    LastRunStatus = Context->Start(&RunParameters);
    if (!bInstant)
    {
        bRunning = LastRunStatus == EStateTreeRunStatus::Running;
        return LastRunStatus;
    }
    // An instant run is finished within this call, using ticks of zero length. If the limit were
    // 3, a tree that ends on its second tick leaves the loop with its own result, while one still
    // running after the third is stopped below. bRunning stays false throughout, so later TickTree
    // and StopTree calls leave the tree alone.
    for (int32 Update = 0; Update < MaxInstantUpdates && LastRunStatus == EStateTreeRunStatus::Running; ++Update)
    {
        LastRunStatus = Context->Tick(0.0f);
    }
    if (LastRunStatus == EStateTreeRunStatus::Running)
    {
        LastRunStatus = Context->Stop(EStateTreeRunStatus::Stopped);
    }
    return LastRunStatus;
}

EStateTreeRunStatus FOstraAIService_StateTreeTaskExecutor::TickTree(float DeltaSeconds)
{
    FStateTreeExecutionContext* Context = bRunning ? FillContext() : nullptr;
    if (!Context)
    {
        // For a finished run this repeats its final status. If the run is active but its context
        // cannot be filled, the status is still Running and the next call tries again.
        return LastRunStatus;
    }
    StateTreeInstanceData.Get().AdvanceEventDelays(DeltaSeconds);
    LastRunStatus = Context->Tick(DeltaSeconds);
    bRunning = LastRunStatus == EStateTreeRunStatus::Running;
    return LastRunStatus;
}

void FOstraAIService_StateTreeTaskExecutor::StopTree()
{
    if (bRunning && StateTreeInstanceData.Get().GetRunStatus() == EStateTreeRunStatus::Running)
    {
        OnStop();
    }
    // Cleared whatever OnStop managed to do, because OnStop leaves the flag set when it gets no
    // context.
    bRunning = false;
}
