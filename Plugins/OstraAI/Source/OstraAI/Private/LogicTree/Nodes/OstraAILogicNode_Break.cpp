/*
 * Cuts the tree's normal flow short or makes it wait. Break picks a target by its scope and pops
 * frames off the context's execution stack through that target, or acts on a whole coroutine or
 * inject through the processing instance; the two stop tasks do the latter directly. The main
 * coroutine is restarted where others are stopped. Await is the counterpart that holds its branch
 * while coroutines and its own children still run. A break that pops frames removes its own frame
 * as well, so it must not use that frame afterwards.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Break.h"

#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Loop.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_PreferredRange.h"
#include "LogicTree/Nodes/OstraAILogicNode_Sequence.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "OstraAIService_LogicTree.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Break, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Scope);
    QS_PROPERTY(S, Name);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Await, "OstraAI", [](auto& S) { QS_PROPERTY(S, CoroutineNames); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_StopCoroutine, "OstraAI", [](auto& S) { QS_PROPERTY(S, Name); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_StopPerformedAttack, "OstraAI")

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;
using ERunStatus = EOstraAILogicTree_ExecutionContextRunStatus;
using FFrameHandle = FOstraAILogicTree_FrameHandle;

// Pops frames down to Target and Target itself; false when the stack ran out first.
bool PopThrough(FOstraAILogicTree_ExecutionContext& Context, const FFrameHandle& Target)
{
    // With frames Root, Loop, Sequence, Break and the Loop as target, this pops Break and Sequence
    // here and the Loop below, leaving Root on top. The emptiness test comes first, so the top
    // handle is not asked for on an empty stack.
    while (Context.GetNumFrames() > 0 && Context.GetTopFrameHandle() != Target)
    {
        Context.PopExecutionStackFrame(EStatus::Stopped);
    }
    if (Context.GetNumFrames() == 0)
    {
        return false;
    }
    Context.PopExecutionStackFrame(EStatus::Stopped);
    return true;
}

bool IsRunningOrUnset(const FOstraAILogicTree_ExecutionContext* Coroutine)
{
    // Unset counts as still going, so a wait does not end before a coroutine has received its
    // first status. A null pointer means there is no such coroutine and nothing to wait for.
    return Coroutine && (Coroutine->RunStatus == ERunStatus::Unset || Coroutine->RunStatus == ERunStatus::Running);
}
} // namespace

FString FOstraAILogicNode_Break::GetLabel() const
{
    switch (Scope)
    {
    case EOstraAILogicNode_Break_Scope::Default:
        return "Break";
    case EOstraAILogicNode_Break_Scope::Scope:
        return Name.IsNone() ? FString("Break: This Scope") : "Break: " + Name.ToString() + " Scope";
    case EOstraAILogicNode_Break_Scope::Behavior:
        return "Break: This Behavior";
    case EOstraAILogicNode_Break_Scope::Coroutine:
        return "Break: This Coroutine";
    case EOstraAILogicNode_Break_Scope::Inject:
        // An inject can only be stopped by name, and OnBeginExecute fails without one, hence the
        // label for the unnamed case.
        return Name.IsNone() ? FString("Break: Invalid Inject") : "Break: " + Name.ToString() + " Inject";
    }
    return "Break";
}

bool FOstraAILogicNode_Break::VerifyTopFrame(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FOstraAILogicTree_ExecutionFrame* Top = Context.GetTopFrame();
    const FOstraAILogicNode* Node = Top ? Top->GetNode() : nullptr;
    // The test is for the exact node types, so other frames pass, as does an empty stack. It
    // guards the Scope break only; the Behavior scope is the way to end a behaviour.
    if (Node && (Node->IsExactly<FOstraAILogicNode_Behavior>() || Node->IsExactly<FOstraAILogicNode_Phase>()))
    {
        OstraAILogicTree::ReportMessagef("[%s] %s Cannot use Break Scope to break Phase or Behavior! (Scope Name: %s)", "FOstraAILogicNode_Break::VerifyTopFrame",
                                         Context.DescribeForMessages().c_str(), Name.ToString().c_str());
        return false;
    }
    return true;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Break::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    FOstraAILogicTree_FrameQuery Query;
    // The search starts past the top frame, so the Break cannot find itself.
    Query.StartAfter = Context.GetTopFrameHandle();
    switch (Scope)
    {
    case EOstraAILogicNode_Break_Scope::Default:
    {
        Query.NodeTypes =
            std::vector<const UScriptStruct*>{FOstraAILogicNode_Loop::StaticStruct(), FOstraAILogicNode_Sequence::StaticStruct(), FOstraAILogicNode_Await::StaticStruct()};
        const FFrameHandle Target = Context.FindExecutionFrame(Query);
        if (!Target)
        {
            // Fails before anything is popped, so a Break with nothing around it to break leaves
            // the stack as it was.
            return EStatus::Failed;
        }
        PopThrough(Context, Target);
        return EStatus::Stopped;
    }
    case EOstraAILogicNode_Break_Scope::Scope:
    {
        FFrameHandle Target;
        if (Name.IsNone())
        {
            const size_t Count = Context.GetNumFrames();
            // Without a name the target is the frame right under the Break: with 4 frames that is
            // index 2, the Break being at 3. With a single frame there is no parent and the empty
            // handle leads to Failed.
            Target = Count >= 2 ? Context.GetFrame(Count - 2)->GetHandle() : FFrameHandle{};
        }
        else
        {
            Query.ScopeName = Name;
            Target = Context.FindExecutionFrame(Query);
        }
        if (!Target)
        {
            return EStatus::Failed;
        }
        while (Context.GetNumFrames() > 0 && Context.GetTopFrameHandle() != Target)
        {
            // Each frame is checked just before it is popped. When a Behavior or Phase is in the
            // way it stays on the stack, but the frames above it are already gone by then.
            if (!VerifyTopFrame(Context))
            {
                return EStatus::Failed;
            }
            Context.PopExecutionStackFrame(EStatus::Stopped);
        }
        // The target gets the same check, so naming a Behavior or Phase directly is refused too.
        if (Context.GetNumFrames() == 0 || !VerifyTopFrame(Context))
        {
            return EStatus::Failed;
        }
        Context.PopExecutionStackFrame(EStatus::Stopped);
        return EStatus::Stopped;
    }
    case EOstraAILogicNode_Break_Scope::Behavior:
    {
        const FName Main = FOstraAILogicTree_ProcessingInstance::MainCoroutineName();
        // Behaviours are broken from the main coroutine only. Elsewhere the request is reported
        // and fails with the stack untouched.
        if (Context.Name != Main)
        {
            OstraAILogicTree::ReportMessagef("[%s] %s Cannot use Break Behavior on other than '%s' coroutine. Use Break Coroutine instead.",
                                             "FOstraAILogicNode_Break::OnBeginExecute", Context.DescribeForMessages().c_str(), Main.ToString().c_str());
            return EStatus::Failed;
        }
        Query.NodeTypes = std::vector<const UScriptStruct*>{FOstraAILogicNode_Behavior::StaticStruct()};
        const FFrameHandle Target = Context.FindExecutionFrame(Query);
        if (!Target)
        {
            return EStatus::Failed;
        }
        // The behaviour's own frame goes as a behaviour change pops it.
        Context.bChangingBehavior = true;
        PopThrough(Context, Target);
        // The flag covers the popping alone and has to be down again before the start below, which
        // is not part of the teardown.
        Context.bChangingBehavior = false;
        const FOstraAIService_LogicTree* Service = Context.GetService();
        // Starts the node the service holds as its current behaviour, so the agent is not left
        // idle after the break. With none set, the stack simply stays popped.
        if (Service && Service->CurrentBehaviorNode)
        {
            Context.Start(FOstraAILogicComplexNode::MakeStarted(Service->CurrentBehaviorNode));
        }
        return EStatus::Stopped;
    }
    case EOstraAILogicNode_Break_Scope::Coroutine:
    {
        if (FOstraAILogicTree_ExecutionFrame* Top = Context.GetTopFrame())
        {
            // The status is set before the restart or stop, while this frame is still known to be
            // there.
            Top->Status = EStatus::Stopped;
        }
        FOstraAILogicTree_ProcessingInstance* Instance = Context.ProcessingInstance;
        if (!Instance)
        {
            return EStatus::Stopped;
        }
        if (Context.IsMainContext())
        {
            Instance->GetMainContext()->Restart();
        }
        else
        {
            Instance->StopCoroutine(Context.Name);
        }
        return EStatus::Stopped;
    }
    case EOstraAILogicNode_Break_Scope::Inject:
    {
        FOstraAILogicTree_ProcessingInstance* Instance = Context.ProcessingInstance;
        // Always looks on the main coroutine, whichever one the Break runs in. This scope pops no
        // frames itself, so it reports success or failure instead of Stopped.
        const bool bStopped = !Name.IsNone() && Instance && Instance->StopInject(Name, FOstraAILogicTree_ProcessingInstance::MainCoroutineName());
        return bStopped ? EStatus::Succeeded : EStatus::Failed;
    }
    }
    return EStatus::Failed;
}

FString FOstraAILogicNode_Await::GetLabel() const
{
    if (CoroutineNames.empty())
    {
        return "Await";
    }
    // "Owned" stands for the coroutines bound to this node, which are waited for even when no
    // names are given. Names A and B give "Await: (Owned, A, B)".
    FString Label = "Await: (Owned";
    for (const FName& Name : CoroutineNames)
    {
        Label += ", " + Name.ToString();
    }
    return Label + ")";
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Await::OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (Context.IsSuspended())
    {
        const FOstraAILogicTree_ExecutionFrame* Top = Context.GetTopFrame();
        const FOstraAILogicNode* Node = Top ? Top->GetNode() : nullptr;
        const std::optional<bool> Override = Node ? Node->GetSuspensionOverride() : std::nullopt;
        // A node's own override wins in both directions: true keeps it ticking, false suspends it
        // even if the frame ignores suspension. The frame's flag counts only when the node has no
        // opinion.
        if (!(Override ? *Override : (Top && Top->bIgnoreSuspension)))
        {
            return EStatus::Suspended;
        }
    }
    bool bWaiting = false;
    if (const FOstraAILogicTree_ProcessingInstance* Instance = Context.ProcessingInstance)
    {
        for (const FName& Name : CoroutineNames)
        {
            // Unset names are skipped, and a name with no coroutine behind it counts as finished,
            // so neither can hold the wait forever.
            bWaiting = bWaiting || (!Name.IsNone() && IsRunningOrUnset(Instance->FindCoroutine(Name).get()));
        }
        const auto [First, Last] = Instance->OwnerBindings.equal_range(this);
        for (auto It = First; It != Last && !bWaiting; ++It)
        {
            // The bindings hold weak references. One whose coroutine is gone locks to null and no
            // longer blocks.
            bWaiting = IsRunningOrUnset(It->second.lock().get());
        }
    }
    // Children are run on each tick that gets this far, even while coroutines are still awaited.
    // Only Running holds the wait: a failed child still lets the Await succeed, and without
    // children Unset does the same.
    const EStatus Children = CountChildren(&Context) > 0 ? Execute(Context) : EStatus::Unset;
    return !bWaiting && Children != EStatus::Running ? EStatus::Succeeded : EStatus::Running;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_StopCoroutine::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    FOstraAILogicTree_ProcessingInstance* Instance = Context.ProcessingInstance;
    if (!Instance)
    {
        return EStatus::Stopped;
    }
    const FName Main = FOstraAILogicTree_ProcessingInstance::MainCoroutineName();
    // No name means the coroutine this task runs in. In a coroutine called "Strafe" that stops
    // "Strafe"; in the main one it takes the restart path, as does giving the main name from
    // anywhere.
    if (Name == Main || (Name.IsNone() && Context.IsMainContext()))
    {
        Instance->GetMainContext()->Restart();
    }
    else
    {
        Instance->StopCoroutine(Name.IsNone() ? Context.Name : Name);
    }
    return EStatus::Stopped;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_StopPerformedAttack::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    FOstraAILogicTree_ProcessingInstance* Instance = Context.ProcessingInstance;
    // Does what a Break with Inject scope does, with the name fixed to the one the preferred range
    // task uses. It fails when there is no processing instance or no such inject was stopped.
    const bool bStopped = Instance && Instance->StopInject(FOstraAILogicNode_Task_PerformBestNodeFromPreferredRangeNodes::InjectName(),
                                                           FOstraAILogicTree_ProcessingInstance::MainCoroutineName());
    return bStopped ? EStatus::Succeeded : EStatus::Failed;
}
