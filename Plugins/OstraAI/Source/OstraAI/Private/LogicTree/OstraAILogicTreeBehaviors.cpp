/*
 * Drives behavior and phase nodes during execution, along with a test task that runs for a set
 * number of ticks. A phase runs only the child that the service names as the current behavior,
 * whereas a behavior steps through its children in turn and starts over after the last. The
 * methods are const: progress lives in instance data fetched from the execution context, and each
 * method that reads it also copes with its absence.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Registrable.h"
#include "LogicTree/Nodes/OstraAILogicNode_Test.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeQuery.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAITags.h"

FColor FOstraAILogicNode_Behavior::GetBackgroundColor() const { return OstraAILogicTree::GetDebugColorForTag(TAG_OstraAI_BehaviorState); }

// Registers the triggers of nested nodes that leave registration to their behavior. The behavior
// passes itself as the owner, which is the key OnRegistrarPopped uses to remove them again, so
// both must keep using the same node.
void FOstraAILogicNode_Behavior::OnRegistrarPushed(FOstraAILogicTree_ExecutionContext& Context) const
{
    for (const FOstraAITreeQueryResult& Result : OstraAILogicTreeQuery::FindNestedRegistrars(this, Context))
    {
        const auto* Registrable = Result.Node && Result.Node->IsA<FOstraAILogicNode_Registrable>() ? static_cast<const FOstraAILogicNode_Registrable*>(Result.Node)
                                                                                                     : nullptr;
        if (Registrable && Registrable->IsRegisteredByBehavior())
        {
            Context.RegisterTrigger(this, Registrable, this);
        }
    }
}

void FOstraAILogicNode_Behavior::OnRegistrarPopped(FOstraAILogicTree_ExecutionContext& Context) const { Context.UnregisterTriggers(this); }

// When no sibling is left, the index wraps to 0, so a behavior with children does not run out of
// them. None comes back only without instance data or without children.
uint16 FOstraAILogicNode_Behavior::GetNextChildIndex(FOstraAILogicTree_ExecutionContext& Context) const
{
    const auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Behavior_InstanceData>(*this);
    if (!Data)
    {
        return FOstraAILogicComplexNode::None;
    }
    const uint16 Next = GetNextSiblingIndex(Data->CurrentChildIndex, Data->LastSubNodeIndex, &Context);
    return Next == FOstraAILogicComplexNode::None && !Children.empty() ? 0 : Next;
}

// The counterpart to the wrap in GetNextChildIndex: the frame of the last wrap and the current
// frame number decide whether another round may start now. Without instance data there is nothing
// to limit and the answer is true.
bool FOstraAILogicNode_Behavior::CanContinue(FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Behavior_InstanceData>(*this);
    return !Data || OstraAILogicTree::AllowWrapThisFrame(Data->LastWrapFrame, Data->LastSubNodeIndex, int32(Children.size()), Context.GetEngineFrameNumber());
}

FColor FOstraAILogicNode_Phase::GetBackgroundColor() const { return OstraAILogicTree::GetDebugColorForTag(TAG_OstraAI_Phase); }

// Finds the child that is the service's current behavior and steps to it. The comparison is by
// address, so the service must point at the node inside this very list, not at a copy. Without a
// service, a current behavior or a match the result is End.
FOstraAILogicComplexNode FOstraAILogicNode_Phase::GetNextChild(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FOstraAIService_LogicTree* Service = Context.GetService();
    const FOstraAILogicNode* Current = Service ? Service->CurrentBehaviorNode : nullptr;
    for (size_t I = 0; I < Children.size(); ++I)
    {
        const FInstancedStruct& Entry = Children[I];
        // The two structure notes are development diagnostics: composed, never shown.
        if (!Entry.IsValid())
        {
            (void)QS::Printf("[%s] %s Phase %s contains invalid behavior, index: %d", "FOstraAILogicNode_Phase::GetNextChild",
                             Context.DescribeForMessages().c_str(), GetLabel().c_str(), int32(I));
            continue;
        }
        // Compares the exact type, so a struct derived from the behavior node is passed over as
        // well.
        if (Entry.GetScriptStruct() != FOstraAILogicNode_Behavior::StaticStruct())
        {
            (void)QS::Printf("[%s] %s Phase %s contains direct node which is not Behavior node.", "FOstraAILogicNode_Phase::GetNextChild",
                             Context.DescribeForMessages().c_str(), GetLabel().c_str());
            continue;
        }
        const FOstraAILogicNode* Node = Entry.GetPtr<FOstraAILogicNode>();
        if (!Current || Node != Current)
        {
            continue;
        }
        // Indices from Started upwards are not usable as child positions, so the search ends
        // without a step.
        if (I >= FOstraAILogicComplexNode::Started)
        {
            break;
        }
        return FOstraAILogicComplexNode::Step(uint16(I), Node);
    }
    return FOstraAILogicComplexNode::End();
}

// Asks OnPreExecuteChild first, which can end the call with its own status, then pushes the
// current behavior and lets OnChildExecuted judge the outcome. With no usable child the phase
// still reports Running, so it stays active until a behavior is set.
EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Phase::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    using EAction = EOstraAILogicTree_ChildAction;
    if (const auto Top = Context.GetTopFrame())
    {
        EOstraAILogicTree_TaskRunStatus Given = EOstraAILogicTree_TaskRunStatus::Unset;
        if (OnPreExecuteChild(Given, Top->LastChildStatus, Context, true) == EAction::Return)
        {
            return Given;
        }
    }
    if (FOstraAILogicComplexNode Step = GetNextChild(Context); Step.IsUsable())
    {
        const EOstraAILogicTree_TaskRunStatus Pushed = Context.PushExecutionStackFrame(std::move(Step));
        EOstraAILogicTree_TaskRunStatus Given = EOstraAILogicTree_TaskRunStatus::Running;
        if (OnChildExecuted(Given, Pushed, Context, false) == EAction::Return)
        {
            return Given;
        }
    }
    return EOstraAILogicTree_TaskRunStatus::Running;
}

// Resets the count so that a second run starts from zero. With Ticks at 0 or below the task
// succeeds at once and needs no tick.
EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Test_Task::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    if (auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Test_Task_InstanceData>(*this))
    {
        Data->TicksDone = 0;
    }
    return Ticks > 0 ? EOstraAILogicTree_TaskRunStatus::Running : EOstraAILogicTree_TaskRunStatus::Succeeded;
}

// Counts calls, not time. With Ticks at 3, the first two calls raise the count to 1 and 2 and
// return Running, and the third reaches 3 and succeeds. Without instance data it succeeds at once,
// since it could never count to the end.
EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Test_Task::OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Test_Task_InstanceData>(*this);
    return !Data || ++Data->TicksDone >= Ticks ? EOstraAILogicTree_TaskRunStatus::Succeeded : EOstraAILogicTree_TaskRunStatus::Running;
}
