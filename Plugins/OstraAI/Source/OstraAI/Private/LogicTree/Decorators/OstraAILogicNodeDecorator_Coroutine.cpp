/*
 * Moves a node out of the context that reached it and into another one. The coroutine decorator
 * starts a new coroutine for the node, bound to an owner chosen by scope, while the inject
 * decorator places the node in the main coroutine. Both then mark the current frame as handed off
 * and pop it as stopped, so the node does not run here as well. The started coroutine meets the
 * same decorator again and is recognised through CoroutinesByStartNode, which lets it run the
 * node.
 */
#include "LogicTree/OstraAILogicNodeDecorator.h"

#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "LogicTree/OstraAILogicTreePool.h"
#include "OstraAIService_LogicTree.h"

#include <algorithm>

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;

// The node the new coroutine is bound to, by its scope; null for none.
const FOstraAILogicNode* CoroutineOwner(const FOstraAILogicNodeDecorator_Coroutine& Decorator, const FOstraAILogicTree_ExecutionContext& Context)
{
    const FOstraAIService_LogicTree* Service = Context.GetService();
    switch (Decorator.CoroutineScope)
    {
    case EOstraAILogicTree_CoroutineScope::Service:
        return Service && Service->RootComplexNode ? Service->RootComplexNode->Node : nullptr;
    case EOstraAILogicTree_CoroutineScope::Phase:
        // The casts bring the phase and behavior pointers to the common node type. With no current
        // phase or behavior the owner is null.
        return Service ? static_cast<const FOstraAILogicNode*>(Service->CurrentPhaseNode) : nullptr;
    case EOstraAILogicTree_CoroutineScope::Behavior:
        return Service ? static_cast<const FOstraAILogicNode*>(Service->CurrentBehaviorNode) : nullptr;
    case EOstraAILogicTree_CoroutineScope::Scope:
    {
        FOstraAILogicTree_FrameQuery Query;
        // The search starts behind the top frame, so the decorated node cannot be found as its own
        // owner. With no scope name the immediate parent is taken, otherwise a frame with that
        // scope name.
        Query.StartAfter = Context.GetTopFrameHandle();
        if (Decorator.ScopeName.IsNone())
        {
            Query.bImmediateParent = true;
        }
        else
        {
            Query.ScopeName = Decorator.ScopeName;
        }
        const FOstraAILogicTree_ExecutionFrame* Frame = Context.ResolveFrame(Context.FindExecutionFrame(Query));
        return Frame ? Frame->GetNode() : nullptr;
    }
    case EOstraAILogicTree_CoroutineScope::Unset:
        break;
    }
    return nullptr;
}
} // namespace

FString FOstraAILogicNodeDecorator_Coroutine::GetDescription() const
{
    const FString Named = Name.IsNone() ? FString() : ": " + Name.ToString();
    switch (CoroutineScope)
    {
    case EOstraAILogicTree_CoroutineScope::Service:
        return "Service Coroutine" + Named;
    case EOstraAILogicTree_CoroutineScope::Phase:
        return "Phase Coroutine" + Named;
    case EOstraAILogicTree_CoroutineScope::Behavior:
        return "Behavior Coroutine" + Named;
    case EOstraAILogicTree_CoroutineScope::Scope:
        // A named scope reads "Scope: Name Coroutine" and an unnamed one "Scope Coroutine"; the
        // space comes from either branch.
        return "Scope" + (ScopeName.IsNone() ? FString(" ") : ": " + ScopeName.ToString() + " ") + "Coroutine" + Named;
    case EOstraAILogicTree_CoroutineScope::Unset:
        break;
    }
    return FString();
}

void FOstraAILogicNodeDecorator_Coroutine::OnPreProcessNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    // Held by handle: starting the coroutine may push and pop frames here.
    const FOstraAILogicTree_FrameHandle Handle = Context.GetTopFrameHandle();
    FOstraAILogicTree_ExecutionFrame* Frame = Context.GetTopFrame();
    FOstraAILogicTree_ProcessingInstance* Instance = Context.ProcessingInstance;
    // A frame that has already been handed off must not start a second coroutine for the same
    // visit.
    if (!Frame || Frame->bHandedOff || !Instance)
    {
        return;
    }
    // The main coroutine's name is reserved. This returns before anything is started or popped, so
    // the node stays in the current context.
    if (Name == FOstraAILogicTree_ProcessingInstance::MainCoroutineName())
    {
        OstraAILogicTree::ReportMessagef("%s: Cannot use '%s' name for coroutine. Change name or use Behavior Inject decorator instead.",
                                         "FOstraAILogicNodeDecorator_Coroutine::OnPreProcessNode", Name.ToString().c_str());
        return;
    }
    // Entered by the coroutine started for it: the node runs here.
    const auto Started = Instance->CoroutinesByStartNode.find(Frame->ComplexNode);
    if (Started != Instance->CoroutinesByStartNode.end())
    {
        auto& List = Started->second;
        // The list holds weak references. An expired one locks to null and so cannot match this
        // context.
        const auto Self = std::find_if(List.begin(), List.end(), [&Context](const auto& Entry) { return Entry.lock().get() == &Context; });
        if (Self != List.end())
        {
            // The entry is used up on first entry, so a later visit by the same context starts a
            // new coroutine. Erasing the map entry ends the life of List, which is why the
            // function returns straight after.
            List.erase(Self);
            if (List.empty())
            {
                Instance->CoroutinesByStartNode.erase(Started);
            }
            return;
        }
    }
    const FOstraAILogicNode* Owner = CoroutineOwner(*this, Context);
    Instance->StartCoroutine(Frame->ShareStep(), Name, CoroutineScope, Owner, Context.GetScopeData());
    // Starting the coroutine may have ended this context or replaced its top frame. Popping
    // without this check could remove a frame that belongs to another node.
    if (Context.RunStatus == EOstraAILogicTree_ExecutionContextRunStatus::Running && Context.GetTopFrameHandle() == Handle)
    {
        // Marked before the pop, so that code run by the pop already sees the frame as handed off.
        Frame->bHandedOff = true;
        Context.PopExecutionStackFrame(EStatus::Stopped);
    }
}

void FOstraAILogicNodeDecorator_BehaviorInject::OnPreProcessNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    // Held by handle: starting the coroutine may push and pop frames here.
    const FOstraAILogicTree_FrameHandle Handle = Context.GetTopFrameHandle();
    FOstraAILogicTree_ExecutionFrame* Frame = Context.GetTopFrame();
    FOstraAILogicTree_ProcessingInstance* Instance = Context.ProcessingInstance;
    // The main context is left out because it is the destination: when it reaches this node it
    // gets past the decorator without injecting it again.
    if (!Frame || !Instance || Context.IsMainContext() || Frame->bHandedOff || InjectMode != EOstraAILogicNodeDecorator_BehaviorInject_Mode::BreakCurrentTask)
    {
        return;
    }
    // Builds a fresh step at its started position for just this node. It stores the node's
    // address, so the node must outlive the step.
    auto Step = OstraAILogicTreePool::MakeShared<FOstraAILogicComplexNode>();
    Step->Index = FOstraAILogicComplexNode::Started;
    Step->LastSubNodeIndex = FOstraAILogicComplexNode::Started;
    Step->Node = &Node;
    Step->bValid = true;
    Instance->StartInject(Step, Name, FOstraAILogicTree_ProcessingInstance::MainCoroutineName(), EOstraAILogicTree_InjectMode::ReplaceStackFrame,
                          Context.GetScopeData());
    // As with coroutines, the pop is valid only while this context still runs and the same frame
    // is on top.
    if (Context.RunStatus == EOstraAILogicTree_ExecutionContextRunStatus::Running && Context.GetTopFrameHandle() == Handle)
    {
        Frame->bHandedOff = true;
        Context.PopExecutionStackFrame(EStatus::Stopped);
    }
}
