/*
 * Runs steps of an AI logic tree on a stack of frames, where each frame executes one node together
 * with its sub-nodes. A push begins the step's nodes, the tick loop ticks the top frame until its
 * status says it is done, and a pop ends the nodes and hands the outcome to the frame below. Node
 * and decorator hooks may push or pop frames at nearly any point, so the code keeps frames
 * readable with a hold and checks by index or serial whether a frame is still in its place. Start
 * decides what goes on the stack first, while Stop, Restart and ChangeBehavior unwind it. Trigger
 * registrars, event subscriptions and refresh callbacks are kept beside the stack in the same
 * context.
 */
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "OstraAILogicTreeExecutionContextInline.h"

#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Registrable.h"
#include "OstraAIEvent.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task.h"
#include "LogicTree/Nodes/OstraAILogicNode_Virtual.h"
#include "LogicTree/OstraAILogicNodeDecorator.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "LogicTree/OstraAILogicTreePool.h"
#include "OstraAIBoard.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "Framework/World.h"
#include "Object/Class.h"

#include <algorithm>

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;
using ERunStatus = EOstraAILogicTree_ExecutionContextRunStatus;

// Each context's frame serials start at a number of its own, so a handle never names a frame of another context.
std::atomic<uint64> GNextContextSerial{1};
} // namespace

// The context number fills the upper 32 bits: the first context starts at 1 << 32 = 4294967296 and
// the next at 8589934592, which leaves room for about four billion serials in each. Relaxed
// ordering is enough because only the uniqueness of the number matters.
FOstraAILogicTree_ExecutionContext::FOstraAILogicTree_ExecutionContext(FOstraAILogicTree_ProcessingInstance* InProcessingInstance)
    : ProcessingInstance(InProcessingInstance), PushSerial(GNextContextSerial.fetch_add(1, std::memory_order_relaxed) << 32)
{
    auto Root = std::make_shared<FOstraAILogicNode_Virtual_ExecutionContext>();
    // Made here, never loaded: its facts are recorded as preparation records a loaded node's.
    Root->RecordWalkFacts();
    // Taken before the move below. The raw pointer stays valid because OwnedNodes keeps the same
    // object alive for as long as the context holds it.
    RootNode = Root.get();
    OwnedNodes.push_back(std::move(Root));
}

// The teardown does not go through PopExecutionStackFrame, so frames still on the stack get no end
// hooks from it. Call Stop first when the nodes have to be ended.
FOstraAILogicTree_ExecutionContext::~FOstraAILogicTree_ExecutionContext()
{
    // The frames' instance data may point at nodes this context owns; let it go first.
    Frames.Empty();
    SteadyTop = nullptr;
    PoppedFrames.Empty();
    SpareFrames.Empty();
    // The slots own the frames, while the stack, the popped list, the spares and SteadyTop merely
    // point at them. That is why those are cleared first.
    FrameSlots.clear();
    QueryStorage.reset();
}

// --- what the context reaches -------------------------------------------------------------------------------------

UOstraAIStub* FOstraAILogicTree_ExecutionContext::GetAIStub() const
{
    // The service's owner comes first and the processing instance's stub is the fallback. The
    // result is null when neither gives one.
    const FOstraAIService_LogicTree* Service = GetService();
    if (UOstraAIStub* Stub = Service ? Service->Owner.Get() : nullptr)
    {
        return Stub;
    }
    return ProcessingInstance ? ProcessingInstance->Stub.Get() : nullptr;
}

FOstraAILogicTree_ExecutionContext* FOstraAILogicTree_ExecutionContext::GetMainContext() const
{
    return ProcessingInstance ? ProcessingInstance->GetMainContext() : nullptr;
}

// Without a processing instance GetMainContext returns null, which never equals this, so such a
// context does not count as the main one.
bool FOstraAILogicTree_ExecutionContext::IsMainContext() const { return GetMainContext() == this; }

FString FOstraAILogicTree_ExecutionContext::DescribeForMessages() const
{
    return QS::Printf("[Id = %d, Name = %s]", Id, Name.ToString().c_str());
}

// The tracing test stays inline and the label is built in RecordTrace, so a run without tracing
// pays for the test alone.
inline void FOstraAILogicTree_ExecutionContext::Trace(const char* EventTag, const FOstraAILogicNode* Node) const
{
    if (OstraAILogicTree::IsTracing(GetService()))
    {
        RecordTrace(EventTag, Node);
    }
}

void FOstraAILogicTree_ExecutionContext::RecordTrace(const char* EventTag, const FOstraAILogicNode* Node) const
{
    const FOstraAIService_LogicTree* Service = GetService();
    // Frame steps and context starts carry "-"; the others name no event.
    const std::string_view Tag(EventTag);
    const bool bNamed = Tag == "ExecutionContext.Start" || (Tag != "ExecutionContext.Stop" && Tag != "ExecutionContext.Restart");
    FString Desc;
    if (Node)
    {
        // The debug label is asked for only when a frame of this context executes the node.
        // Without such a frame, as when a push has not made its frame yet, the plain label is
        // used.
        bool bHasFrame = false;
        for (int32 I = 0; I < Frames.Num() && !bHasFrame; ++I)
        {
            bHasFrame = Frames[I]->Executes(Node);
        }
        Desc = bHasFrame ? Node->GetDebugLabel(this) : Node->GetLabel();
    }
    // A trace without a node, such as the one from Stop, is recorded with node id -1 and an empty
    // description.
    OstraAILogicTree::TraceStep(Service, EventTag, bNamed ? "-" : "", Id, Node ? int32(Node->Id.Id) : -1, Desc);
}

std::shared_ptr<FInstancedStruct> FOstraAILogicTree_ExecutionContext::GetScopeData() const
{
    // With frames on the stack the top frame's data is the one in scope, and the context's own
    // data is used only while the stack is empty.
    return Frames.IsEmpty() ? ScopeData : Frames.Last()->ScopeData;
}

// Writes to the place GetScopeData reads at this moment. Data set while a frame is on top belongs
// to that frame, so once it is popped the reader sees the data of the frame below again.
void FOstraAILogicTree_ExecutionContext::SetScopeData(std::shared_ptr<FInstancedStruct> Data)
{
    if (Frames.IsEmpty())
    {
        ScopeData = std::move(Data);
    }
    else
    {
        Frames.Last()->ScopeData = std::move(Data);
    }
}

// --- running ------------------------------------------------------------------------------------------------------

void FOstraAILogicTree_ExecutionContext::Start(std::shared_ptr<FOstraAILogicComplexNode> InStartNode)
{
    // Refused starts are reported and return without pushing, apart from the virtual context node,
    // which returns without a message. The checks run before the stack is touched.
    static constexpr const char* Function = "FOstraAILogicTree_ExecutionContext::Start";
    Trace("ExecutionContext.Start", InStartNode ? InStartNode->Node : nullptr);
    RunStatus = ERunStatus::Running;
    // Kept for Restart, which pushes this step again, and for the path at the end that pushes only
    // the context's root node.
    StartNode = std::move(InStartNode);
    const FString Self = DescribeForMessages();
    FOstraAIService_LogicTree* Service = GetService();
    const FOstraAILogicNode_Behavior* CurrentBehavior = Service ? Service->CurrentBehaviorNode : nullptr;
    if (!OwnerNode)
    {
        OstraAILogicTree::ReportMessagef("[%s] %s Cannot start coroutine without bound owner.", Function, Self.c_str());
        return;
    }
    // An owner that is exactly a behavior node must be the service's current behavior. Owners of
    // other types are not compared with it.
    if (OwnerNode->IsExactly<FOstraAILogicNode_Behavior>() && OwnerNode != CurrentBehavior)
    {
        OstraAILogicTree::ReportMessagef("[%s] %s Cannot start behavior coroutine with different owner behavior (%s) than current one. (%s)", Function,
                                         Self.c_str(), CurrentBehavior ? CurrentBehavior->Name.ToString().c_str() : "None",
                                         static_cast<const FOstraAILogicNode_Behavior*>(OwnerNode)->Name.ToString().c_str());
        return;
    }
    const FOstraAILogicNode* Node = StartNode ? StartNode->Node : nullptr;
    if (Node && Node->IsA<FOstraAILogicNode_Phase>())
    {
        OstraAILogicTree::ReportMessagef("[%s] %s Cannot start execution from Phase node. Please specify behavior or other node.", Function, Self.c_str());
        return;
    }
    if (Node && Node->IsA<FOstraAILogicNode_Virtual_ExecutionContext>())
    {
        return;
    }
    // A behavior may start only if it is the service's active one and the stack below has one of
    // the accepted shapes.
    if (Node && Node->IsA<FOstraAILogicNode_Behavior>())
    {
        if (Node != CurrentBehavior)
        {
            OstraAILogicTree::ReportMessagef("[%s] %s Trying to execute Behavior node other than active one!", Function, Self.c_str());
            return;
        }
        // From the bottom: [service, context, phase], [service, phase] or [phase].
        auto IsAt = [this](size_t Index, auto Test) { return Test(Frames[Index]->GetNode()); };
        auto IsService = [](const FOstraAILogicNode* N) { return N && N->IsA<FOstraAILogicNode_Virtual_LTService>(); };
        auto IsContext = [](const FOstraAILogicNode* N) { return N && N->IsA<FOstraAILogicNode_Virtual_ExecutionContext>(); };
        auto IsPhase = [](const FOstraAILogicNode* N) { return N && N->IsA<FOstraAILogicNode_Phase>(); };
        const size_t Count = size_t(Frames.Num());
        // Each shape compares the count before it looks at a frame, so IsAt never reads past the
        // stack. For example, two frames pass only as service then phase, and four frames match no
        // shape and are refused.
        const bool bChainBelow = Count == 0 || (Count == 3 && IsAt(0, IsService) && IsAt(1, IsContext) && IsAt(2, IsPhase)) ||
                                 (Count == 2 && IsAt(0, IsService) && IsAt(1, IsPhase)) || (Count == 1 && IsAt(0, IsPhase));
        if (!bChainBelow)
        {
            // The stack cannot be empty here, because a count of zero was accepted above.
            const FOstraAILogicNode* Top = Frames.Last()->GetNode();
            OstraAILogicTree::ReportMessagef("[%s] %s Trying to execute Behavior node on top of %s", Function, Self.c_str(),
                                             Top ? Top->GetLabel().c_str() : "None");
            return;
        }
        // On an empty stack the service's root step takes the behavior's place. It is stored in
        // StartNode, so a later Restart also begins at the root.
        if (Count == 0 && Service && Service->RootComplexNode)
        {
            StartNode = Service->RootComplexNode;
        }
    }
    if (!StartNode)
    {
        OstraAILogicTree::ReportMessagef("[%s] %s StartNode == nullptr!", Function, Self.c_str());
        return;
    }
    // The main context, and a context that already has frames, push the start step directly. Any
    // other context first gets a frame for its own root node.
    if (IsMainContext() || !Frames.IsEmpty())
    {
        PushExecutionStackFrame(StartNode);
        return;
    }
    FFrameHandle ServiceFrame;
    if (FOstraAILogicTree_ExecutionContext* Main = GetMainContext())
    {
        FOstraAILogicTree_FrameQuery Query;
        // The parent frame is looked up by node type in the main context, since the service's
        // frame lives on that stack and not on this one.
        Query.NodeTypes = std::vector<const UScriptStruct*>{FOstraAILogicNode_Virtual_LTService::StaticStruct()};
        ServiceFrame = Main->FindExecutionFrame(Query);
    }
    // Only the root node is pushed here, with the service's frame as its parent. The step to run
    // remains in StartNode.
    PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStep(0, RootNode), ServiceFrame);
}

// Makes the shared copy on the first request only. ComplexNode is then pointed at that copy, so
// the frame no longer depends on the step it was given, and later calls return the same pointer. A
// frame without a step yields null.
const std::shared_ptr<FOstraAILogicComplexNode>& FOstraAILogicTree_ExecutionFrame::ShareStep()
{
    if (!SharedStep && ComplexNode)
    {
        SharedStep = OstraAILogicTreePool::MakeShared<FOstraAILogicComplexNode>(*ComplexNode);
        ComplexNode = SharedStep.get();
    }
    return SharedStep;
}

void FOstraAILogicTree_ExecutionFrame::EmptyDataMaps()
{
    InstanceData.Empty();
    DecoratorInstanceData.Empty();
}

// Every frame is allocated on its own, so its address stays the same when FrameSlots grows. Slot
// is its index there: the first frame made gets 0, the second 1.
FOstraAILogicTree_ExecutionFrame* FOstraAILogicTree_ExecutionContext::MakeFrame()
{
    FFrame* Frame = FrameSlots.emplace_back(std::make_unique<FFrame>()).get();
    Frame->Slot = uint32(FrameSlots.size() - 1);
    return Frame;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicTree_ExecutionContext::PushExecutionStackFrame(std::shared_ptr<FOstraAILogicComplexNode> ComplexNode,
                                                                                            FFrameHandle InParentFrame,
                                                                                            std::optional<FOstraAILogicTree_InjectInfo> Inject)
{
    const FOstraAILogicNode* Node = ComplexNode ? ComplexNode->Node : nullptr;
    Trace("ExecutionContext.PushExecutionStackFrame", Node);
    // Skipped means that no frame was made, so a caller that gets it here has nothing to pop.
    if (!Node || !Node->bEnabled)
    {
        return EStatus::Skipped;
    }
    // The frame, and with it the step, outlives whatever the hooks below do to the stack.
    const FFrameHold Hold(*this);
    FOstraAILogicTree_ExecutionFrame& Frame = AddFrame();
    // The frame takes ownership of the step, and ComplexNode points into it. The pointer has to be
    // read after the move, because the argument is empty by then.
    Frame.SharedStep = std::move(ComplexNode);
    Frame.ComplexNode = Frame.SharedStep.get();
    return BeginPushedFrame(Frame, InParentFrame, Inject);
}

// For a frame that is on top and whose end calls no hook. Popped tells where the frame goes: Held
// when code further up may still use it, Spare when it can be reused at once.
[[gnu::always_inline]] inline void FOstraAILogicTree_ExecutionContext::PopLeanFrame(FOstraAILogicTree_ExecutionFrame& Frame, const FOstraAILogicNode& Node,
                                                                                    EPoppedFrame Popped)
{
    // Nothing is asked and nothing runs code, so the frame is still on top when its data has gone.
    if (!Frame.InstanceData.IsEmpty())
    {
        ReleaseOwnEntry(Frame);
    }
    TakeTopOff(Frame, Node, Popped);
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicTree_ExecutionContext::PushExecutionStackFrame(const FOstraAILogicComplexNode& Step)
{
    // One test for the push and the plain step's begin traced after it: nothing between them can change it.
    const bool bTracing = OstraAILogicTree::IsTracing(GetService());
    if (bTracing)
    {
        RecordTrace("ExecutionContext.PushExecutionStackFrame", Step.Node);
    }
    if (!Step.Node || !Step.Node->bEnabled)
    {
        return EStatus::Skipped;
    }
    const FFrameHold Hold(*this);
    FOstraAILogicTree_ExecutionFrame& Frame = AddStepFrame(Step);
    // A step with anything beyond a bare begin takes the general route, here without a parent
    // frame or injection data. Only undecorated plain steps go on to the short one.
    if (!IsPlainStep(Step) || !Step.Node->Decorators.empty())
    {
        return BeginPushedFrame(Frame, {}, std::nullopt);
    }
    // The plain step's whole push (BeginPushedFrame and BeginExecute without decorators, sub-nodes or data).
    const bool bQuietPop = !Step.Node->OverridesHook(FOstraAILogicNode::HookEndExecute) &&
                           !Step.Node->HasWalkFact(FOstraAILogicNode::EWalkFact(FOstraAILogicNode::WalkBehavior | FOstraAILogicNode::WalkPhase));
    // The new frame is the last one, so with three frames on the stack its index is 2. bQuietPop
    // holds for a node that keeps the base's end hook and is neither a behavior nor a phase, and
    // it lets PopFinishedChild skip the full pop.
    return BeginPlainFrame(Frame, uint32(Frames.Num()) - 1, bQuietPop, bTracing);
}

void FOstraAILogicTree_ExecutionContext::ReportFreeze(const FOstraAILogicNode& Node) const
{
    OstraAILogicTree::ReportMessagef("[%s] Potential freeze detected. Check logic around: %s", "FOstraAILogicTree_ExecutionContext::BeginExecute",
                                     Node.GetDebugLabel(this).c_str());
}

// Begins the main node first and then the sub-nodes in order. The last one begun decides the
// status: if the node returns Running and its only sub-node Succeeded, the step has Succeeded. The
// caller must keep the step alive, since the hooks may pop its frame.
[[gnu::always_inline]] inline EOstraAILogicTree_TaskRunStatus FOstraAILogicTree_ExecutionContext::BeginStepNodes(const FOstraAILogicComplexNode& ComplexNode)
{
    const FOstraAILogicNode& Node = *ComplexNode.Node;
    Trace("ExecutionContext.BeginExecute", &Node);
    // Counts begins nested inside each other, which grow when a begin hook pushes a step whose own
    // begin pushes another. Past the limit the node is not begun, and the recursion ends before it
    // can exhaust the call stack.
    if (++BeginDepth > MaxBeginDepth)
    {
        ReportFreeze(Node);
        --BeginDepth;
        // The count is taken back on this path too, so the depth is right again once the nested
        // begins have returned. Sleep leaves the frame to be ticked instead of popped.
        return EStatus::Sleep;
    }
    // Only the main node's decorators are told, and they are told before any node of the step
    // begins.
    for (const FInstancedStruct& Entry : Node.Decorators)
    {
        if (const FOstraAILogicNodeDecorator* Decorator = Entry.GetPtr<FOstraAILogicNodeDecorator>())
        {
            Decorator->OnPreBeginExecuteNode(Node, *this);
        }
    }
    EStatus Result = Node.OnBeginExecute(*this);
    for (const FOstraAILogicNode* SubNode : ComplexNode.SubNodes)
    {
        Result = SubNode->OnBeginExecute(*this);
    }
    --BeginDepth;
    return Result;
}

// Expects the frame to be on top and under the caller's hold. The order is parent and inherited
// values, data, decorators, filters, registrar, begin. After hooks have run, the frame's place is
// checked again, and Stopped is returned without touching its status if it is no longer there.
EOstraAILogicTree_TaskRunStatus FOstraAILogicTree_ExecutionContext::BeginPushedFrame(FOstraAILogicTree_ExecutionFrame& FrameRef, const FFrameHandle& InParentFrame,
                                                                                     const std::optional<FOstraAILogicTree_InjectInfo>& Inject)
{
    FOstraAILogicTree_ExecutionFrame* Frame = &FrameRef;
    const FOstraAILogicComplexNode& Step = *Frame->ComplexNode;
    const FOstraAILogicNode* Node = Step.Node;
    Frame->ParentFrame = InParentFrame;
    const uint32 Index = uint32(Frames.Num()) - 1;
    InheritFromBelow(*Frame, Index);
    // An injection without a name is treated like no injection, and the frame's inject fields are
    // left alone.
    if (Inject && !Inject->Name.IsNone())
    {
        Frame->InjectName = Inject->Name;
        Frame->bHasInjectName = true;
        Frame->bInjectedWithDecorator = Inject->bInjectedWithDecorator;
    }
    Frame->bPlainStep = IsPlainStep(Step);
    // FindSteadyTop reads this flag, because only a step with a single node can be ticked through
    // the recorded node alone.
    Frame->bOneNodeStep = Step.SubNodes.empty();
    if (Frame->bPlainStep)
    {
        // No data to make, no decorator to ask, no filter to pass, no registrar: the begin is all there is.
        const EStatus Result = BeginStepNodes(Step);
        // The begin may have popped this frame, and its status must not be written as if it were
        // still running.
        if (!IsFrameAt(Frame, Index))
        {
            return EStatus::Stopped;
        }
        Frame->Status = Result;
        return Result;
    }
    MakeStackFrameData(*Frame);

    // A node without decorators passes their pre-processing, and one step of a node that keeps the base's filter
    // passes the filters: neither is asked then.
    if (Node->HasWalkFact(FOstraAILogicNode::WalkDecorated) && !PreProcessDecorators(Step))
    {
        return EStatus::Failed;
    }
    // Decorators may have changed the stack while pre-processing, so the frame is checked before
    // filters or nodes run for it.
    if (!IsFrameAt(Frame, Index))
    {
        return EStatus::Stopped;
    }
    // A frame that was handed off skips filters, registrar and begin and keeps this value. The
    // tick loop returns when it meets an Unset frame on top.
    EStatus Result = EStatus::Unset;
    if (!Frame->bHandedOff)
    {
        if ((!Step.SubNodes.empty() || Node->OverridesHook(FOstraAILogicNode::HookFilter)) && !CheckFilters(Step))
        {
            // A refused filter fails the step before any of its nodes begins and before a
            // registrar is pushed for it.
            Result = EStatus::Failed;
        }
        else
        {
            if (IsTriggerRegistrar(*Node))
            {
                // Pushed ahead of the begin, so that triggers the node registers while beginning
                // land in its own registrar.
                PushRegistrar(*Frame);
            }
            Result = BeginStepNodes(Step);
        }
    }
    if (!IsFrameAt(Frame, Index))
    {
        return EStatus::Stopped;
    }
    Frame->Status = Result;
    return Result;
}

bool FOstraAILogicTree_ExecutionContext::PreProcessDecorators(const FOstraAILogicComplexNode& ComplexNode)
{
    const FOstraAILogicNode& Node = *ComplexNode.Node;
    if (!Node.HasWalkFact(FOstraAILogicNode::WalkDecorated))
    {
        return true;
    }
    // Tested before any hook runs, so a refused node has had no effect on the stack. This pair of
    // decorators is the only thing that makes the function return false.
    if (Node.HasDecoratorOfType(FOstraAILogicNodeDecorator_Coroutine::StaticStruct()) &&
        Node.HasDecoratorOfType(FOstraAILogicNodeDecorator_BehaviorInject::StaticStruct()))
    {
        OstraAILogicTree::ReportMessagef(
            "[%s] %s Node %s contains both decorators: Coroutine & Behavior Inject. This is not supported! Please put them on separate nodes.",
            "FOstraAILogicTree_ExecutionContext::PreProcessDecorators", DescribeForMessages().c_str(), Node.GetLabel().c_str());
        Trace("ExecutionContext.Error.CoroutineAndBehaviorInjectOnSingleNode", &Node);
        return false;
    }
    // A hook may push or pop frames: the node's decorators are authored data and outlive both.
    for (const FInstancedStruct& Entry : Node.Decorators)
    {
        if (const FOstraAILogicNodeDecorator* Decorator = Entry.GetPtr<FOstraAILogicNodeDecorator>())
        {
            Decorator->OnPreProcessNode(Node, *this);
        }
    }
    return true;
}

// Folds the results from left to right without precedence. If the node passes, a first sub-node
// fails under a logical AND and a second passes under a logical OR, the value goes from true to
// false and back to true.
bool FOstraAILogicTree_ExecutionContext::CheckFilters(const FOstraAILogicComplexNode& ComplexNode)
{
    bool bResult = PassesFilter(*ComplexNode.Node);
    for (const FOstraAILogicNode* SubNode : ComplexNode.SubNodes)
    {
        // A disabled sub-node is not asked and leaves the running result as it is.
        if (!SubNode->bEnabled)
        {
            continue;
        }
        const bool bSubResult = PassesFilter(*SubNode);
        // The sub-node's result counts only through an operator decorator. Without one its filter
        // is asked, but the answer changes nothing; with several, each is applied in turn to the
        // same answer.
        for (const FInstancedStruct& Entry : SubNode->Decorators)
        {
            if (const auto* Operator = Entry.GetPtr<FOstraAILogicNodeDecorator_LogicalOperator>())
            {
                bResult = Operator->Combine(bResult, bSubResult);
            }
        }
    }
    return bResult;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicTree_ExecutionContext::BeginExecute(const FOstraAILogicComplexNode& ComplexNode) { return BeginStepNodes(ComplexNode); }

void FOstraAILogicTree_ExecutionContext::PopExecutionStackFrame(std::optional<EOstraAILogicTree_TaskRunStatus> FinalStatus)
{
    // Popping an empty stack is reported and otherwise ignored, so it does not disturb the caller.
    if (Frames.IsEmpty())
    {
        OstraAILogicTree::ReportMessagef("[%s] Couldn't pop stack frame from empty callstack!", "FOstraAILogicTree_ExecutionContext::PopExecutionStackFrame");
        return;
    }
    // Valid until the pop is done, whatever the hooks below do to the stack; the frame holds its step.
    const FFrameHold Hold(*this);
    FOstraAILogicTree_ExecutionFrame* Frame = Frames.Last();
    // Read once now, because Frames.Last() may be another frame after the hooks below have run.
    const FOstraAILogicComplexNode* Step = Frame->ComplexNode;
    const FOstraAILogicNode* Node = Frame->GetNode();
    // One test for the two steps traced together: nothing between them can change it.
    const bool bTracing = OstraAILogicTree::IsTracing(GetService());
    if (bTracing)
    {
        RecordTrace("ExecutionContext.PopExecutionStackFrame", Node);
    }
    // Tracing forces the long path, which also records the EndExecute step that the lean pop
    // leaves out.
    if (!bTracing && Node && IsLeanEnd(*Frame))
    {
        // One node whose end is its status, holding at most its own data; the caller's code may still hold the frame.
        if (FinalStatus)
        {
            Frame->Status = *FinalStatus;
        }
        // Callers further up, such as a push whose begin popped its own frame, may still read this
        // frame, so it must not go straight back to the spares.
        PopLeanFrame(*Frame, *Node, EPoppedFrame::Held);
        return;
    }
    // Behavior and phase frames are expected to go only during ChangeBehavior or Stop. Otherwise
    // this is reported, and the pop still goes on.
    if (!bChangingBehavior && !bStopping && Node && Node->HasWalkFact(FOstraAILogicNode::EWalkFact(FOstraAILogicNode::WalkBehavior | FOstraAILogicNode::WalkPhase)))
    {
        ReportNeverHappens("FOstraAILogicTree_ExecutionContext::PopExecutionStackFrame");
    }
    // Stored before the nodes are ended, so a hook that reads the frame's status sees the final
    // one.
    if (FinalStatus)
    {
        Frame->Status = *FinalStatus;
    }
    if (bTracing)
    {
        RecordTrace("ExecutionContext.EndExecute", Node);
    }
    EStatus Result = Frame->Status;
    if (Node)
    {
        // Ending a node may change the outcome, and what the last ended node returns is passed to
        // the frame below. If a task ends with Succeeded and a sub-node that is no task ends with
        // Failed, LastTaskStatus is Succeeded while the parent is told Failed.
        Result = EndExecute(*Node);
        if (Node->HasWalkFact(FOstraAILogicNode::WalkTask))
        {
            LastTaskStatus = Result;
        }
    }
    if (Node && !Frame->bPlainStep)
    {
        for (const FOstraAILogicNode* SubNode : Step->SubNodes)
        {
            Result = EndExecute(*SubNode);
            if (SubNode->HasWalkFact(FOstraAILogicNode::WalkTask))
            {
                LastTaskStatus = Result;
            }
        }
        for (const FInstancedStruct& Entry : Node->Decorators)
        {
            if (const FOstraAILogicNodeDecorator* Decorator = Entry.GetPtr<FOstraAILogicNodeDecorator>())
            {
                Decorator->OnPostEndExecuteNode(*Node, *this);
            }
        }
        // The registrar goes after the end hooks, so a node can still unregister its triggers
        // while it ends.
        if (IsTriggerRegistrar(*Node))
        {
            PopRegistrar(*Frame);
        }
    }
    // Instance data is released once the end hooks and decorators are done, since they may still
    // use it.
    if (!Frame->bPlainStep || !Frame->InstanceData.IsEmpty() || !Frame->DecoratorInstanceData.IsEmpty())
    {
        ReleaseFrameInstanceData(*Frame);
    }
    // Coroutines bound to the node live no longer than its frame; bindings of this context alone stop nothing here.
    if (ProcessingInstance && Node && ProcessingInstance->OwnerBindings.size() > OwnOwnerBindings)
    {
        ProcessingInstance->StopCoroutinesOwnedBy(Node, this);
    }
    // The frame is searched for by pointer, because an end hook may have pushed others above it or
    // popped it already. If popping B from [A, B] pushes C, B is found at index 1, the stack
    // becomes [A, C] and C receives the status. A frame no longer found is not removed twice.
    for (int32 I = Frames.Num(); I-- > 0;)
    {
        if (Frames[I] == Frame)
        {
            Frame->bOnStack = false;
            // Parked instead of reused, as callers up the stack may still hold a pointer to it.
            // ReleasePoppedFrames later moves it to the spares.
            PoppedFrames.Add(Frame);
            Frames.RemoveAt(I);
            // The recorded top may be the frame just removed, so the record is dropped after any
            // change here.
            SteadyTop = nullptr;
            break;
        }
    }
    if (!Frames.IsEmpty())
    {
        Frames.Last()->LastChildStatus = Result;
    }
}

void FOstraAILogicTree_ExecutionContext::PopFinishedChild(const FOstraAILogicNode& Parent)
{
    // The child's frame is on top; never pop the parent's own frame in its place.
    if (Frames.IsEmpty())
    {
        return;
    }
    FFrame* Frame = Frames.Last();
    const FOstraAILogicNode* Node = Frame->GetNode();
    // With the parent itself on top the child is already gone, and there is nothing left to pop.
    if (Node == &Parent)
    {
        return;
    }
    // A plain step ran its begin alone and holds nothing: its end is its status, its pop calls nobody, and the code
    // that pushed it has returned, so nothing holds the frame and the loop's next push takes it at once.
    if (!Frame->bQuietPop || !Frame->InstanceData.IsEmpty() || !Frame->DecoratorInstanceData.IsEmpty() || OstraAILogicTree::IsTracing(GetService()) ||
        (ProcessingInstance && ProcessingInstance->OwnerBindings.size() > OwnOwnerBindings))
    {
        // Data to release, a trace to write or coroutines bound by other contexts need the full
        // pop.
        PopExecutionStackFrame();
        return;
    }
    TakeTopOff(*Frame, *Node, EPoppedFrame::SpareClean);
}

void FOstraAILogicTree_ExecutionContext::ReleasePoppedFrames()
{
    // Letting a frame's references go runs no hooks, so nothing pushes or pops while the list is worked through. The
    // frame popped last is pushed first again.
    for (int32 I = 0; I < PoppedFrames.Num(); ++I)
    {
        FFrame* Frame = PoppedFrames[I];
        // References are dropped before the frame becomes a spare, so the next push does not start
        // with what the old step left behind.
        Frame->ReleaseReferences();
        SpareFrames.Add(Frame);
    }
    PoppedFrames.Reset();
}

void FOstraAILogicTree_ExecutionContext::ReportNeverHappens(const char* Function) const
{
    const FOstraAIService_LogicTree* Service = GetService();
    const UOstraAIStub* Stub = Service ? Service->Owner.Get() : nullptr;
    const UWorld* World = Stub ? Stub->GetWorld() : nullptr;
    OstraAILogicTree::ReportMessagef("[%d] [%s] %s This should never happen!", World ? int32(World->GetFrameCounter()) : 0, Function,
                                     DescribeForMessages().c_str());
}

// Unwinds to the phase frame and puts the service's current phase or behavior on it, so the
// service's current nodes must be set before the call. The Node argument is used only when the
// stack is empty.
void FOstraAILogicTree_ExecutionContext::ChangeBehavior(const FOstraAILogicNode* Node)
{
    bChangingBehavior = true;
    // The destructor clears the flag on every way out. While it is set, popping behavior and phase
    // frames is not reported as unexpected.
    struct FClear
    {
        bool& Flag;
        ~FClear() { Flag = false; }
    } Clear{bChangingBehavior};
    FOstraAIService_LogicTree* Service = GetService();
    if (Frames.IsEmpty())
    {
        // Started again as this coroutine, owned by the service's root.
        Scope = EOstraAILogicTree_CoroutineScope::Service;
        if (Service && Service->RootComplexNode)
        {
            OwnerNode = Service->RootComplexNode->Node;
        }
        Start(FOstraAILogicComplexNode::MakeStarted(Node));
        return;
    }
    // The frames stay valid while they are popped below.
    const FFrameHold Hold(*this);
    const FOstraAILogicNode_Phase* CurrentPhase = Service ? Service->CurrentPhaseNode : nullptr;
    const FOstraAILogicNode_Behavior* CurrentBehavior = Service ? Service->CurrentBehaviorNode : nullptr;
    // Take [service, P, B1, task]. If P is still the current phase, the task and B1 are popped and
    // the current behavior B2 is pushed, giving [service, P, B2]. If the phase is now Q, P is
    // popped as well and the stack becomes [service, Q].
    while (!Frames.IsEmpty())
    {
        const FOstraAILogicNode* Top = Frames.Last()->GetNode();
        if (Top && Top->IsA<FOstraAILogicNode_Phase>())
        {
            if (Top == CurrentPhase)
            {
                if (CurrentBehavior)
                {
                    PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(CurrentBehavior));
                }
            }
            else
            {
                PopExecutionStackFrame(EStatus::Stopped);
                if (CurrentPhase)
                {
                    // Only the new phase is pushed from here; its behavior is not.
                    PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(CurrentPhase));
                }
            }
            return;
        }
        // Meeting a virtual node means that there was no phase above it. The unwinding stops, so
        // the service's and the context's own frames stay on the stack.
        if (Top && (Top->IsA<FOstraAILogicNode_Virtual_ExecutionContext>() || Top->IsA<FOstraAILogicNode_Virtual_LTService>()))
        {
            ReportNeverHappens("FOstraAILogicTree_ExecutionContext::ChangeBehavior");
            return;
        }
        PopExecutionStackFrame(EStatus::Stopped);
    }
}

bool FOstraAILogicTree_ExecutionContext::IsTopFrameAllowedWhileSuspended() const
{
    if (Frames.IsEmpty())
    {
        return false;
    }
    const FFrame* Top = Frames.Last();
    const FOstraAILogicNode* Node = Top->GetNode();
    const std::optional<bool> Override = Node ? Node->GetSuspensionOverride() : std::nullopt;
    // An override from the node wins in both directions: false keeps the frame waiting even when
    // bIgnoreSuspension is set. The frame's own flag counts only without an override.
    return Override ? *Override : Top->bIgnoreSuspension;
}

// Inline in the tick loop, the one place that runs it every frame: used in this file only.
inline EOstraAILogicTree_TaskRunStatus FOstraAILogicTree_ExecutionContext::TickFrame(FOstraAILogicTree_ExecutionFrame& Top, uint32 Index, float DeltaSeconds,
                                                                                    bool& bStillAt)
{
    const FOstraAILogicComplexNode* Step = Top.ComplexNode;
    if (!Step || !Step->Node)
    {
        // Nothing to tick: the frame stays and says so.
        bStillAt = true;
        // With bStillAt set, the tick loop stores this status in the frame and later pops it
        // through its Stopped case.
        return EStatus::Stopped;
    }
    // The caller's hold keeps the frame and its step valid through the ticks, even when they pop it; the serial tells
    // it from a frame pushed later at its place.
    const uint64 Serial = Top.Serial;
    EStatus Result = Step->Node->OnTick(DeltaSeconds, *this);
    // Every sub-node is ticked after the main node, even if that one popped the frame, and the
    // last result counts.
    for (const FOstraAILogicNode* SubNode : Step->SubNodes)
    {
        Result = SubNode->OnTick(DeltaSeconds, *this);
    }
    bStillAt = IsSameFrameAt(&Top, Serial, Index);
    // The result of a frame that has left its place is replaced by Stopped, so it is not taken for
    // the status of the frame that is there now.
    return bStillAt ? Result : EStatus::Stopped;
}

FOstraAILogicTree_ExecutionFrame* FOstraAILogicTree_ExecutionContext::FindSteadyTop()
{
    // Recorded by an outermost tick alone: one inside a node's call must not make a frame pushed in its caller's
    // place look like the one the caller ticked.
    if (RunStatus != ERunStatus::Running || Frames.IsEmpty() || CallDepth > 0)
    {
        return nullptr;
    }
    FOstraAILogicTree_ExecutionFrame* Top = Frames.Last();
    // A frame on the stack has a step with a node.
    if (Top->Status != EStatus::Running || !Top->bOneNodeStep)
    {
        return nullptr;
    }
    SteadyTop = Top;
    SteadyNode = Top->ComplexNode->Node;
    // Serial and index together identify the frame. The pointer alone is not enough, because
    // frames are reused after they are popped.
    SteadySerial = Top->Serial;
    SteadyIndex = uint32(Frames.Num()) - 1;
    return Top;
}

// Continues a tick whose node has already run, with Result being what it returned. If the frame is
// still in place, the result is stored, and an unfinished frame ends the tick. If it finished or
// is gone, the loop goes on with whatever is on top.
void FOstraAILogicTree_ExecutionContext::TickAfterStackChange(FOstraAILogicTree_ExecutionFrame& Top, EOstraAILogicTree_TaskRunStatus Result, float DeltaSeconds)
{
    // The caller's hold keeps the frame readable even when the tick popped it.
    const FFrameHold Hold(*this, FFrameHold::FTakeOver{});
    if (IsSameFrameAt(&Top, SteadySerial, SteadyIndex))
    {
        Top.Status = Result;
        if (Result != EStatus::Succeeded && Result != EStatus::Failed && Result != EStatus::Stopped && Result != EStatus::Skipped)
        {
            // A node that pushed a child and returned Running ends up here, so the child gets its
            // first tick from the next update.
            return;
        }
    }
    TickLoop(DeltaSeconds);
}

// Works on the top frame until something has to wait for the next tick. When a task succeeds, it
// is popped in the same call and the frame below is looked at right away, so a chain of short
// steps can finish within one update.
void FOstraAILogicTree_ExecutionContext::TickLoop(float DeltaSeconds)
{
    const FFrameHold Hold(*this);
    for (;;)
    {
        // Asked again in every round, because a hook in the previous one may have suspended the
        // service or requested another behavior.
        if (IsSuspended() && !IsTopFrameAllowedWhileSuspended())
        {
            return;
        }
        // A hook may also have stopped the context or emptied the stack.
        if (RunStatus != ERunStatus::Running || Frames.IsEmpty())
        {
            return;
        }
        const uint32 Index = uint32(Frames.Num()) - 1;
        FOstraAILogicTree_ExecutionFrame& TopFrame = *Frames[Index];
        switch (TopFrame.Status)
        {
        case EStatus::Running:
        case EStatus::Suspended:
        case EStatus::Sleep:
        {
            bool bStillAt = false;
            const EStatus Result = TickFrame(TopFrame, Index, DeltaSeconds, bStillAt);
            // Written only while the frame is still in its place; otherwise the status would go to
            // a frame that has been popped.
            if (bStillAt)
            {
                TopFrame.Status = Result;
            }
            // These statuses wait for the next tick. With any other one the loop goes round again,
            // which pops the finished frame or deals with the new top.
            if (Result == EStatus::Running || Result == EStatus::Suspended || Result == EStatus::Sleep || Result == EStatus::Unset)
            {
                return;
            }
            break;
        }
        case EStatus::Failed:
        case EStatus::Succeeded:
            // Under this loop's hold alone nobody holds the frame between its steps, and a lean pop calls nobody: the
            // frame goes back to the spares at once.
            if (const FOstraAILogicNode* Node = TopFrame.GetNode(); CallDepth == 1 && Node && IsLeanEnd(TopFrame) && !OstraAILogicTree::IsTracing(GetService()))
            {
                PopLeanFrame(TopFrame, *Node, EPoppedFrame::Spare);
            }
            else
            {
                PopExecutionStackFrame();
            }
            if (Frames.IsEmpty())
            {
                // Popping the last frame completes the run, and the next round returns because the
                // status is no longer Running.
                RunStatus = ERunStatus::Completed;
            }
            break;
        case EStatus::Unset:
            return;
        case EStatus::Stopped:
        case EStatus::Skipped:
            // A frame that says it is gone or was never made: the tick that meets it first ends, the next one pops it.
            if (StaleTopSerial != TopFrame.Serial)
            {
                // Remembered by serial and not by place, so another frame that turns up at the
                // same index gets a waiting tick of its own.
                StaleTopSerial = TopFrame.Serial;
                return;
            }
            // Zero matches no frame, since serials start at 1 << 32 or higher.
            StaleTopSerial = 0;
            PopExecutionStackFrame();
            if (Frames.IsEmpty())
            {
                RunStatus = ERunStatus::Completed;
            }
            break;
        }
    }
}

// Ticks the top frame once and returns the result. Unlike TickLoop it neither stores the status in
// the frame nor pops a finished one; that is left to the caller.
EOstraAILogicTree_TaskRunStatus FOstraAILogicTree_ExecutionContext::TickTopFrame(float DeltaSeconds)
{
    if (Frames.IsEmpty())
    {
        return EStatus::Stopped;
    }
    // The node's tick may pop its own frame.
    const FFrameHold Hold(*this);
    bool bStillAt = false;
    return TickFrame(*Frames.Last(), uint32(Frames.Num()) - 1, DeltaSeconds, bStillAt);
}

// Pops until the stack is empty, so frames that an end hook pushes meanwhile are popped too.
// StartNode is kept, which allows a later Restart.
void FOstraAILogicTree_ExecutionContext::Stop()
{
    Trace("ExecutionContext.Stop", nullptr);
    bStopping = true;
    while (!Frames.IsEmpty())
    {
        PopExecutionStackFrame(EStatus::Stopped);
    }
    // Cleared only after the last pop, because the flag is what keeps the popped behavior and
    // phase frames from being reported.
    bStopping = false;
    RunStatus = ERunStatus::Stopped;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicTree_ExecutionContext::Restart()
{
    Trace("ExecutionContext.Restart", nullptr);
    while (!Frames.IsEmpty())
    {
        PopExecutionStackFrame(EStatus::Stopped);
    }
    // Set after the unwinding, so the end hooks of the old frames still see the previous run
    // status.
    RunStatus = ERunStatus::Running;
    return StartNode ? PushExecutionStackFrame(StartNode) : EStatus::Skipped;
}

// Apart from answering, this clears bSettlingAfterChange once the board has no more blocking
// actions, so the call can change the context.
bool FOstraAILogicTree_ExecutionContext::IsSuspendedUnder(const FOstraAIService_LogicTree& InService)
{
    const FOstraAIService_LogicTree* Service = &InService;
    if (Service->IsServiceSuspended())
    {
        return true;
    }
    const bool bPhasePending = !Service->PendingPhase.IsNone();
    const bool bBehaviorPending = !Service->PendingBehavior.IsNone();
    if (IsMainContext())
    {
        // After a change the main context also waits for actions on the board. With a count of 2
        // it stays suspended; at 0, or without a board, the flag is dropped and later calls no
        // longer ask.
        if (bSettlingAfterChange)
        {
            const UOstraAIStub* Stub = Service->Owner.Get();
            const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
            if (Board && Board->CountActionsBlockingSettling() > 0)
            {
                return true;
            }
            bSettlingAfterChange = false;
        }
        // The main context waits for either pending change, whatever its scope says.
        return bPhasePending || bBehaviorPending;
    }
    // A coroutine waits according to its scope. One with Behavior scope is held by a pending phase
    // and by a pending behavior, whereas one with Service scope keeps running through a phase
    // change. The second test relies on the order of the enum's values.
    return (bPhasePending && Scope != EOstraAILogicTree_CoroutineScope::Service) ||
           (bBehaviorPending && Scope >= EOstraAILogicTree_CoroutineScope::Behavior);
}

// --- trigger registration -----------------------------------------------------------------------------------------

void FOstraAILogicTree_ExecutionContext::PushRegistrar(FOstraAILogicTree_ExecutionFrame& Frame)
{
    const FOstraAILogicNode* Node = Frame.GetNode();
    auto Registrar = std::make_shared<FOstraAILogicTree_Registrar>();
    Registrar->Owner = Node;
    Registrars.push_back(std::move(Registrar));
    if (Node)
    {
        // Called once the registrar is in the list, so a RegisterTrigger from this hook goes into
        // the new record.
        Node->OnRegistrarPushed(*this);
    }
}

void FOstraAILogicTree_ExecutionContext::PopRegistrar(FOstraAILogicTree_ExecutionFrame& Frame)
{
    const FOstraAILogicNode* Node = Frame.GetNode();
    if (Node)
    {
        // Called while the record still exists, so the node can unregister its triggers here.
        // Erasing the record below does not lower RegistrationCounts by itself.
        Node->OnRegistrarPopped(*this);
    }
    // The frame's own record: a registrar pushed above it and not popped yet stays.
    for (size_t I = Registrars.size(); I-- > 0;)
    {
        // Searched from the back, so if the same node owns several records, the innermost one
        // goes.
        if (Registrars[I]->Owner == Node)
        {
            Registrars.erase(Registrars.begin() + std::ptrdiff_t(I));
            break;
        }
    }
}

// Files a trigger under its user in the innermost registrar. Returns false for a null argument,
// without a registrar, or when this user already has the trigger. The trigger's own Register runs
// only for the first registration in the context.
bool FOstraAILogicTree_ExecutionContext::RegisterTrigger(const FOstraAILogicNode* User, const FOstraAILogicNode* Trigger, const FOstraAILogicNode* Anchor)
{
    // Held: Register below may push or pop registrars.
    const std::shared_ptr<FOstraAILogicTree_Registrar> Registrar = Registrars.empty() ? nullptr : Registrars.back();
    if (!User || !Trigger || !Anchor || !Registrar)
    {
        return false;
    }
    auto Entry = std::find_if(Registrar->Entries.begin(), Registrar->Entries.end(), [User](const auto& Item) { return Item.User == User; });
    if (Entry == Registrar->Entries.end())
    {
        Registrar->Entries.push_back({User, Anchor, {}});
        // The push may have moved the entries, so the iterator is taken anew.
        Entry = Registrar->Entries.end() - 1;
    }
    if (std::find(Entry->RegisteredTriggers.begin(), Entry->RegisteredTriggers.end(), Trigger) != Entry->RegisteredTriggers.end())
    {
        return false;
    }
    // Before is the count without this registration. For two users of one trigger it is 0 and then
    // 1, so data is made and Register is called only the first time.
    const int32 Before = RegistrationCounts[Trigger]++;
    Entry->RegisteredTriggers.push_back(Trigger);
    if (FOstraAIService_LogicTree* Service = GetService())
    {
        Service->RegisteredTriggers[User].push_back(Trigger);
    }
    if (Before == 0)
    {
        if (FFrame* Top = GetTopFrame())
        {
            // The trigger's data is made first, so that Register can use it.
            InitializeNodeEntry(*Trigger, *Top);
        }
        if (Trigger->IsA<FOstraAILogicNode_Registrable>())
        {
            static_cast<const FOstraAILogicNode_Registrable*>(Trigger)->Register(*this);
        }
    }
    return true;
}

// Looks only in the innermost registrar and does nothing if the user has no entry there. A trigger
// is shut down when its last registration goes.
void FOstraAILogicTree_ExecutionContext::UnregisterTriggers(const FOstraAILogicNode* User)
{
    const std::shared_ptr<FOstraAILogicTree_Registrar> Registrar = Registrars.empty() ? nullptr : Registrars.back();
    if (!User || !Registrar)
    {
        return;
    }
    auto Entry = std::find_if(Registrar->Entries.begin(), Registrar->Entries.end(), [User](const auto& Item) { return Item.User == User; });
    if (Entry == Registrar->Entries.end())
    {
        return;
    }
    // A copy: Unregister below may register or unregister again.
    const std::vector<const FOstraAILogicNode*> Registered = Entry->RegisteredTriggers;
    // Removed before any trigger is told, so a call back into this context finds the user already
    // gone and may register it afresh.
    std::erase_if(Registrar->Entries, [User](const auto& Item) { return Item.User == User; });
    if (FOstraAIService_LogicTree* Service = GetService())
    {
        Service->RegisteredTriggers.erase(User);
    }
    // Goes through the triggers in the reverse order of their registration.
    for (size_t I = Registered.size(); I-- > 0;)
    {
        const FOstraAILogicNode* Trigger = Registered[I];
        const auto Count = RegistrationCounts.find(Trigger);
        if (Count == RegistrationCounts.end() || Count->second <= 0)
        {
            continue;
        }
        // Another registration still needs the trigger. With users A and B the count is 2: A's
        // call lowers it to 1 and stops here, and B's brings it to 0 and goes on.
        if (--Count->second > 0)
        {
            continue;
        }
        // Erased before Unregister, so a registration made from inside that call starts again at
        // zero and is treated as the first.
        RegistrationCounts.erase(Count);
        if (Trigger->IsA<FOstraAILogicNode_Registrable>())
        {
            static_cast<const FOstraAILogicNode_Registrable*>(Trigger)->Unregister(*this);
        }
        // Released after Unregister, which may still need the data.
        ReleaseScopedInstanceData(*Trigger, Trigger->GetInstanceDataScope(), GetTopFrame());
    }
}

void FOstraAILogicTree_ExecutionContext::SubscribeToEvents(const FOstraAILogicNode* Node, const std::vector<FGameplayTag>& EventTags)
{
    if (!Node)
    {
        return;
    }
    if (FOstraAIService_LogicTree* Service = GetService(); Service && !EventTags.empty())
    {
        // Tells the service that a context may have subscribers. An empty tag list leaves the flag
        // alone.
        Service->bCoroutinesMaySubscribe = true;
    }
    for (const FGameplayTag& Tag : EventTags)
    {
        std::vector<const FOstraAILogicNode*>& Nodes = EventSubscriptions[Tag];
        // A node is listed once per tag, so subscribing again does not make it receive an event
        // twice.
        if (std::find(Nodes.begin(), Nodes.end(), Node) == Nodes.end())
        {
            Nodes.push_back(Node);
        }
    }
}

// Delivers an event only to subscribers that belong to the top frame's step. With [A, B] on the
// stack and both subscribed, B gets the event and A does not.
void FOstraAILogicTree_ExecutionContext::DispatchEventToSubscribers(const FOstraAIEvent& Event)
{
    const auto Found = EventSubscriptions.find(Event.EventTag);
    if (Found == EventSubscriptions.end())
    {
        return;
    }
    // Copies: a node's handler may subscribe further nodes or pop the frame, which the hold keeps readable.
    const std::vector<const FOstraAILogicNode*> Nodes = Found->second;
    const FFrameHold Hold(*this);
    for (const FOstraAILogicNode* Node : Nodes)
    {
        // Read anew for each subscriber, because the previous handler may have changed the stack.
        // Later subscribers are then matched against the new top.
        const FFrame* Top = GetTopFrame();
        if (!Top || !Top->ComplexNode)
        {
            continue;
        }
        if (Top->ComplexNode->Node == Node)
        {
            Node->OnEvent(Event, *this);
        }
        const std::vector<const FOstraAILogicNode*> SubNodes = Top->ComplexNode->SubNodes;
        for (const FOstraAILogicNode* SubNode : SubNodes)
        {
            if (SubNode == Node)
            {
                Node->OnEvent(Event, *this);
            }
        }
    }
}

int32 FOstraAILogicTree_ExecutionContext::GetRegistrationCount(const FOstraAILogicNode* Trigger) const
{
    // A lookup without operator[], so asking about an unknown trigger adds no entry to the map.
    const auto Found = RegistrationCounts.find(Trigger);
    return Found == RegistrationCounts.end() ? 0 : Found->second;
}

int32 FOstraAILogicTree_ExecutionContext::AddRefreshCallback(const FOstraAILogicNode* Node, std::function<bool(FOstraAILogicTree_ExecutionContext&)> Callback)
{
    // Handles only count up, so removing a callback does not free its number for the next one.
    const int32 Handle = NextRefreshHandle++;
    RefreshCallbacks.push_back({Handle, Node, std::move(Callback)});
    return Handle;
}

void FOstraAILogicTree_ExecutionContext::RemoveRefreshCallback(int32 Handle)
{
    // A handle that is unknown or already removed matches nothing and is ignored.
    std::erase_if(RefreshCallbacks, [Handle](const FRefreshCallback& Entry) { return Entry.Handle == Handle; });
}

int32 FOstraAILogicTree_ExecutionContext::GetEngineFrameNumber() const
{
    const FOstraAIService_LogicTree* Service = GetService();
    const UOstraAIStub* Stub = Service ? Service->Owner.Get() : nullptr;
    const UWorld* World = Stub ? Stub->GetWorld() : nullptr;
    // Zero stands for a missing service, stub or world, so callers cannot tell that case from a
    // frame counter of zero.
    return World ? int32(World->GetFrameCounter()) : 0;
}
