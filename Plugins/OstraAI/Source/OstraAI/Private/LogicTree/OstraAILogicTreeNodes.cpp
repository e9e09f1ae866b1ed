/*
 * Registers the logic tree's node and decorator structs with the reflection system and implements
 * the few nodes whose behaviour lives outside their headers. The virtual nodes carry most of the
 * logic: when one begins, it looks for a single child step and pushes it as a new frame on the
 * execution context. The service node offers the context's root node. The execution context node
 * offers the coroutine's start step, or the service's current phase when it runs in the main
 * coroutine.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Alias.h"
#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Experimental_IgnoreSuspension.h"
#include "LogicTree/Nodes/OstraAILogicNode_FilterBase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Registrable.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Subtree.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task.h"
#include "LogicTree/Nodes/OstraAILogicNode_Test.h"
#include "LogicTree/Nodes/OstraAILogicNode_Virtual.h"
#include "LogicTree/OstraAILogicNodeDecorator.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "OstraAIService_LogicTree.h"
#include "Object/ClassRegistration.h"

// The lambda lists the properties to register. A struct registered without one adds no properties
// of its own here.
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Behavior, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, bDefault);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Behavior_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, LastWrapFrame); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Phase, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, bDefault);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Test_Task_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, TicksDone); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Test_Task, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, Ticks);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Alias, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, Parameters);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Experimental_IgnoreSuspension, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIParamContainerReference, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Parameters);
    QS_PROPERTY(S, PropertyOverrides);
})
QS_IMPLEMENT_STRUCT(FOstraAINodeReference, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, LinkedContainer);
    QS_PROPERTY(S, LinkedAlias);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Subtree, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, NodeReference);
    // Stays registered beside NodeReference because FixUpForVersion takes the link of old assets
    // from it.
    QS_PROPERTY(S, Alias);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Virtual, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Virtual_ExecutionContext, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Virtual_LTService, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_LogicalOperator, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_And, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_Or, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_Coroutine, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, bMain);
    QS_PROPERTY(S, CoroutineScope);
    QS_PROPERTY(S, ScopeName);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_BehaviorInject, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, InjectMode);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_RandomChance, "OstraAI", [](auto& S) { QS_PROPERTY(S, Chance); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_FilterBase, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Registrable, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_Scope, "OstraAI", [](auto& S) { QS_PROPERTY(S, Name); })

void FOstraAILogicNode_Subtree::FixUpForVersion(int32 AssetVersion)
{
    // Assets of version 0 or lower may hold their link in Alias. It moves only when LinkedAlias is
    // still unset, so an explicit link wins, and clearing Alias makes a second call do nothing.
    if (AssetVersion <= 0 && NodeReference.LinkedAlias.IsNone() && !Alias.IsNone())
    {
        NodeReference.LinkedAlias = Alias;
        Alias = NAME_None;
    }
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Experimental_IgnoreSuspension::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    // The flag goes on the node's own frame before Execute, so it already holds during the first
    // execution. Without a frame the node just executes.
    if (const auto Own = Context.GetTopFrame())
    {
        Own->bIgnoreSuspension = true;
    }
    return Execute(Context);
}

namespace
{
// A step that has sub nodes is refused once LastSubNodeIndex equals Index. With both at 2, a step
// with sub nodes is not runnable, while one without sub nodes is.
bool IsRunnableStep(const FOstraAILogicComplexNode& Step)
{
    return Step.bValid && Step.Node && (Step.LastSubNodeIndex != Step.Index || Step.SubNodes.empty());
}

} // namespace

// Pushes at most one child and normally reports Running, even when no child was found. The hooks
// before and after the push can end the call early by returning EAction::Return, and the status
// they wrote to Given is then the result.
EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Virtual::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    using EAction = EOstraAILogicTree_ChildAction;
    EOstraAILogicTree_TaskRunStatus Given = EOstraAILogicTree_TaskRunStatus::Unset;
    if (const auto Own = Context.GetTopFrame())
    {
        if (OnPreExecuteChild(Given, Own->LastChildStatus, Context, false) == EAction::Return)
        {
            return Given;
        }
    }
    std::optional<EOstraAILogicTree_TaskRunStatus> Pushed;
    // A shared step is preferred because the frame then works on the same object the context
    // holds. GetNextChild hands out a step by value and is asked only when there is no shared one.
    if (std::shared_ptr<FOstraAILogicComplexNode> Shared = GetSharedNextChild(Context))
    {
        Pushed = Context.PushExecutionStackFrame(std::move(Shared));
    }
    else if (FOstraAILogicComplexNode Step = GetNextChild(Context); IsRunnableStep(Step))
    {
        Pushed = Context.PushExecutionStackFrame(std::move(Step));
    }
    // Pushed stays empty when no step was runnable, and OnChildExecuted is then not called, as
    // there is no child status to pass on.
    if (Pushed && OnChildExecuted(Given, *Pushed, Context, false) == EAction::Return)
    {
        return Given;
    }
    return EOstraAILogicTree_TaskRunStatus::Running;
}

// With a context the label shows the coroutine's name and run status. Without one, as when there
// is no running tree to show, it falls back to the plain label.
FString FOstraAILogicNode_Virtual_ExecutionContext::GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup, bool bRunTimeDetail) const
{
    if (!Context)
    {
        return GetLabel();
    }
    const FString Status = StaticEnum<EOstraAILogicTree_ExecutionContextRunStatus>()->GetNameStringByValue(int64(Context->RunStatus));
    return QS::Printf("\u2600 (V)Coroutine: %s (%s)", Context->Name.ToString().c_str(), Status.c_str());
}

// Null for the main coroutine, whose child is the current phase and has to be worked out in
// GetNextChild instead.
std::shared_ptr<FOstraAILogicComplexNode> FOstraAILogicNode_Virtual_ExecutionContext::GetSharedNextChild(FOstraAILogicTree_ExecutionContext& Context) const
{
    return !Context.IsMainContext() && Context.StartNode && IsRunnableStep(*Context.StartNode) ? Context.StartNode : nullptr;
}

// Outside the main coroutine this returns a copy of the start step, or the base class's choice
// when that step is not runnable. In the main coroutine it returns the service's current phase as
// a step.
FOstraAILogicComplexNode FOstraAILogicNode_Virtual_ExecutionContext::GetNextChild(FOstraAILogicTree_ExecutionContext& Context) const
{
    if (!Context.IsMainContext())
    {
        return Context.StartNode && IsRunnableStep(*Context.StartNode) ? *Context.StartNode : FOstraAILogicNode::GetNextChild(Context);
    }
    const FOstraAIService_LogicTree* Service = Context.GetService();
    const FOstraAILogicNode* Phase = Service ? Service->CurrentPhaseNode : nullptr;
    const FOstraAILogicNode* Parent = Phase ? Phase->Parent : nullptr;
    if (Parent)
    {
        // A step needs the child's index as well as its node, and the phase knows only its parent,
        // so the siblings are searched by address. A phase that is the third child becomes step 2.
        const int32 Count = Parent->CountChildren(&Context);
        for (int32 I = 0; I < Count; ++I)
        {
            if (Parent->GetChild(I, &Context) == Phase)
            {
                return FOstraAILogicComplexNode::Step(uint16(I), Phase);
            }
        }
    }
    // Reached when there is no service, current phase or parent, or when the parent does not list
    // the phase among its children in this context.
    return FOstraAILogicComplexNode::End();
}

FOstraAILogicComplexNode FOstraAILogicNode_Virtual_LTService::GetNextChild(FOstraAILogicTree_ExecutionContext& Context) const
{
    return Context.RootNode ? FOstraAILogicComplexNode::Step(0, Context.RootNode) : FOstraAILogicComplexNode::End();
}

FString FOstraAILogicNodeDecorator_RandomChance::GetDescription() const { return QS::Printf("Chance: %d", Chance); }
