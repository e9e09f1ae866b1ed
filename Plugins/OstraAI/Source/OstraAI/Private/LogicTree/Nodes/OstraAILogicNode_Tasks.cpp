/*
 * Runs basic tasks of the AI logic tree: waiting, performing an action, despawning a summoned stub
 * and running a state tree. The nodes are const while they execute, so what changes, such as the
 * remaining time, the action or the tree executor, lives in instance data fetched from the
 * execution context. OnBeginExecute must come first because it fills that data; OnTick then reads
 * it and reports Running until the work is over. Despawning needs no tick, as it sets a timer and
 * succeeds at once. The state tree task also stops and drops its executor in OnEndExecute.
 */
#include "Actions/OstraAIActionExecutionContext.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task_SimpleAction.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task_StateTree.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task_Wait.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTree/OstraAILogicTreeRandom.h"
#include "OstraAIBoard.h"
#include "OstraAIService.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "Actors/PopulationSimpleSpawner.h"
#include "Framework/TimerManager.h"
#include "Framework/World.h"
#include "Params/OstraAIParams.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_Wait_InstanceData, "OstraAI", [](auto& S) {
    // RemainingTime is not registered here; BeginWait works it out afresh at every start.
    QS_PROPERTY(S, Duration);
    QS_PROPERTY(S, Deflection);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_Wait, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_SimpleAction_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Tags);
    QS_PROPERTY(S, ASCLooseTags);
    QS_PROPERTY(S, Params);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_SimpleAction, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Tags);
    QS_PROPERTY(S, Params);
})
QS_IMPLEMENT_STRUCT(FOstraAIParamsWrapper, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, TaskTag);
    QS_PROPERTY(S, Params);
    QS_PROPERTY(S, Event);
    QS_PROPERTY(S, ExecutionContextHandle);
    QS_PROPERTY(S, ActionTags);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_StateTree_InstanceData, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_StateTree, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bInstantTreeExecution);
    QS_PROPERTY(S, bWaitUntilActionComplete);
    QS_PROPERTY(S, Params);
    QS_PROPERTY(S, TaskTag);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_DespawnIfSummoned, "OstraAI", [](auto& S) { QS_PROPERTY(S, DespawnTime); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_DebugLogWithFrame, "OstraAI", [](auto& S) { QS_PROPERTY(S, Text); })

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;

// Text with every occurrence of Word taken out.
FString WithoutWord(FString Text, std::string_view Word, bool bIgnoreCase)
{
    // The search resumes at the cut, so a word formed before that point by the closing gap stays:
    // taking "ab" out of "aabb" leaves "ab". Word must not be empty, since an empty match would be
    // found at the same place forever.
    for (size_t At = bIgnoreCase ? QS::FindIgnoreCase(Text, Word) : Text.find(Word); At != FString::npos;
         At = bIgnoreCase ? QS::FindIgnoreCase(Text, Word, At) : Text.find(Word, At))
    {
        Text.erase(At, Word.size());
    }
    return Text;
}

FGameplayTag FirstActionTag(const FGameplayTagContainer& Tags)
{
    // The first match in container order wins, and the action tag itself matches as well as its
    // children. Without a match the result is an invalid tag, which GetTypeTag tests for.
    for (const FGameplayTag& Tag : Tags)
    {
        if (Tag.MatchesTag(TAG_OstraAI_Action))
        {
            return Tag;
        }
    }
    return FGameplayTag();
}

// Text with every occurrence of Word, in any case, replaced by With.
FString WithWordReplaced(FString Text, std::string_view Word, std::string_view With)
{
    // Resuming behind the inserted text keeps the loop finite even if With contains Word.
    for (size_t At = QS::FindIgnoreCase(Text, Word); At != FString::npos; At = QS::FindIgnoreCase(Text, Word, At + With.size()))
    {
        Text.replace(At, Word.size(), With);
    }
    return Text;
}

// A match further into the text gives a position above 0 and so does not count as a prefix.
bool StartsWithIgnoreCase(std::string_view Text, std::string_view Prefix) { return QS::FindIgnoreCase(Text, Prefix) == 0; }

EOstraAILogicTree_TaskRunStatus FromTreeStatus(EStateTreeRunStatus Status)
{
    switch (Status)
    {
    case EStateTreeRunStatus::Running: return EStatus::Running;
    case EStateTreeRunStatus::Failed: return EStatus::Failed;
    case EStateTreeRunStatus::Succeeded: return EStatus::Succeeded;
    case EStateTreeRunStatus::Stopped: return EStatus::Stopped;
    // Tree states without a counterpart above become Unset, not a failure.
    default: return EStatus::Unset;
    }
}

bool PerformsActionTagged(const UOstraAIStub& Stub, const FGameplayTag& Tag)
{
    const UOstraAIBoard* Board = Stub.GetAIBoard();
    // A stub without a board counts as performing nothing, so the state tree task stops waiting
    // for it.
    return Board && Board->HasActiveActionWithTag(Tag);
}

FGameplayTagContainer ParamsTags(const FInstancedStruct& Params)
{
    // Null when Params is empty or holds a struct not based on FOstraAIParams; the tags are then
    // empty.
    const FOstraAIParams* Typed = Params.GetPtr<FOstraAIParams>();
    return Typed ? Typed->GetTags() : FGameplayTagContainer();
}
} // namespace

// --- wait ---------------------------------------------------------------------------------------------------------

FText FOstraAILogicNode_Task_Wait::DescribeWait(float Duration, float Deflection)
{
    // The tolerance treats a tiny leftover as no deflection, and the absolute value lets a
    // negative one still show.
    if (std::abs(Deflection) > 1e-8f)
    {
        return FText::Format(FText::AsLocalizable("AILogic", "TaskWaitWithDeflection", "Wait {0} sec (+/- {1} sec)"), FText::AsNumber(Duration),
                             FText::AsNumber(Deflection));
    }
    return FText::Format(FText::AsLocalizable("AILogic", "TaskWait", "Wait {0} sec"), FText::AsNumber(Duration));
}

FString FOstraAILogicNode_Task_Wait::GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup, bool bRunTimeDetail) const
{
    // Labels are read while the tree runs; reading the data changes nothing.
    auto* Mutable = const_cast<FOstraAILogicTree_ExecutionContext*>(Context);
    const auto* Data = Mutable ? Mutable->GetNodeInstanceData<FOstraAILogicNode_Task_Wait_InstanceData>(*this) : nullptr;
    // Without a context or instance data there are no run values to show, so the static label
    // stands in.
    return Data ? DescribeWait(Data->Duration, Data->Deflection).ToString() : GetLabel();
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_Wait::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Task_Wait_InstanceData>(*this);
    return Data ? BeginWait(*Data) : EStatus::Failed;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_Wait::BeginWait(FOstraAILogicNode_Task_Wait_InstanceData& Data)
{
    // Maps the draw onto the span from -Deflection to +Deflection. With Duration 3, Deflection 1
    // and a draw of 0.25, the offset is -1 + 0.5 = -0.5 and the wait is 2.5 seconds.
    const float Offset = -Data.Deflection + 2.0f * Data.Deflection * OstraAILogicTree::DrawUnit();
    // A deflection larger than the duration could make the time negative, so it is cut to 0. Such
    // a wait still starts as Running and succeeds on its first tick.
    Data.RemainingTime = std::max(0.0f, Data.Duration + Offset);
    return EStatus::Running;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_Wait::OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Task_Wait_InstanceData>(*this);
    return Data ? TickWait(*Data, DeltaSeconds) : EStatus::Failed;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_Wait::TickWait(FOstraAILogicNode_Task_Wait_InstanceData& Data, float DeltaSeconds)
{
    // Time already used up is not reduced further. With 0.05 left and a step of 0.1 the rest
    // becomes -0.05 and the wait succeeds; the overshoot is not carried over.
    if (Data.RemainingTime > 0.0f)
    {
        Data.RemainingTime -= DeltaSeconds;
    }
    return Data.RemainingTime > 0.0f ? EStatus::Running : EStatus::Succeeded;
}

// --- simple action ------------------------------------------------------------------------------------------------

FGameplayTag FOstraAILogicNode_Task_SimpleAction::GetTypeTag() const
{
    // Tags from the params take precedence; the node's own Tags are searched only if those hold no
    // action tag.
    const FGameplayTag FromParams = Params.IsValid() ? FirstActionTag(ParamsTags(Params)) : FGameplayTag();
    return FromParams.IsValid() ? FromParams : FirstActionTag(Tags);
}

FInstancedStruct FOstraAILogicNode_Task_SimpleAction::GetParams(const FOstraAILogicTree_ExecutionContext* Context) const
{
    auto* Mutable = const_cast<FOstraAILogicTree_ExecutionContext*>(Context);
    const auto* Data = Mutable ? Mutable->GetNodeInstanceData<FOstraAILogicNode_Task_SimpleAction_InstanceData>(*this) : nullptr;
    // These are the params of the running instance, not the node's own Params, which MakeRequest
    // may fall back to.
    return Data ? Data->Params : FInstancedStruct();
}

FString FOstraAILogicNode_Task_SimpleAction::GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup,
                                                           bool bRunTimeDetail) const
{
    auto* Mutable = const_cast<FOstraAILogicTree_ExecutionContext*>(Context);
    const auto* Data = Mutable ? Mutable->GetNodeInstanceData<FOstraAILogicNode_Task_SimpleAction_InstanceData>(*this) : nullptr;
    if (!Data)
    {
        return GetLabel();
    }
    FString TagText = Data->Tags.ToStringSimple();
    // The prefixes come off one after another: "OstraAI.Action.Generic.Attack" becomes
    // "Action.Generic.Attack", then "Generic.Attack", then "Attack".
    TagText = WithoutWord(TagText, "OstraAI.", true);
    TagText = WithoutWord(TagText, "Action.", false);
    for (const char* Word : {"Generic.", "Defense.", "Direction."})
    {
        TagText = WithoutWord(TagText, Word, true);
    }
    std::vector<FString> Parts;
    // Part is a copy because elements of an initializer list are const; only the copy can be moved
    // into Parts.
    for (FString Part : {TagText, WithoutWord(Data->ASCLooseTags.ToStringSimple(), "OstraAI.", false),
                         Data->Params.GetPtr<FOstraAIParams>() ? Data->Params.Get<FOstraAIParams>().GetDescription() : FString()})
    {
        // Empty parts are left out, so that the join adds no stray spaces.
        if (!Part.empty())
        {
            Parts.push_back(std::move(Part));
        }
    }
    return Parts.empty() ? GetLabel() : QS::Join(Parts, " ");
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_SimpleAction::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    UOstraAIStub* Stub = Context.GetAIStub();
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Task_SimpleAction_InstanceData>(*this);
    if (!Stub || !Data)
    {
        return EStatus::Failed;
    }
    // The action is kept in the instance data because OnTick polls it there. If the stub returns
    // no valid action, the task fails right away.
    Data->Action = Stub->BP_PerformAction(MakeRequest(*Data));
    return Data->Action.IsValid() ? EStatus::Running : EStatus::Failed;
}

FOstraAIActionDesc FOstraAILogicNode_Task_SimpleAction::MakeRequest(const FOstraAILogicNode_Task_SimpleAction_InstanceData& Data) const
{
    FOstraAIActionDesc Desc;
    Desc.ASCLooseTags = Data.ASCLooseTags;
    // Tags and Params come from the same source, never mixed: an instance with only Tags set sends
    // its own empty Params, not the node's. ASCLooseTags always come from the instance and do not
    // by themselves make the request its own.
    const bool bOwnRequest = Data.Params.IsValid() || !Data.Tags.IsEmpty();
    Desc.Tags = bOwnRequest ? Data.Tags : Tags;
    Desc.Params = bOwnRequest ? Data.Params : Params;
    return Desc;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_SimpleAction::OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const
{
    const auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Task_SimpleAction_InstanceData>(*this);
    return ActionStatus(Data ? Data->Action.Get() : nullptr);
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_SimpleAction::ActionStatus(const UOstraAIActionExecutionContext* Action)
{
    // An action that no longer exists counts as finished. The task reports Succeeded however the
    // action ended, so its outcome is not passed on.
    return Action && !Action->IsFinished() ? EStatus::Running : EStatus::Succeeded;
}

// --- despawn ------------------------------------------------------------------------------------------------------

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_DespawnIfSummoned::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    UWorld* World = Stub ? Stub->GetWorld() : nullptr;
    APopulationSimpleSpawner* Spawner = World ? APopulationSimpleSpawner::FindSpawnerOfStub(*World, Stub->GetStubId()) : nullptr;
    // A stub for which no spawner is found was not summoned in the sense of this task, so there is
    // nothing to despawn.
    if (!Spawner || Spawner->GetWorld() != World)
    {
        return EStatus::Failed;
    }
    FTimerDelegate Despawn = FTimerDelegate::CreateUObject(Spawner, &APopulationSimpleSpawner::DespawnStubs);
    // A time of zero or less goes to the next tick. In both branches the despawn therefore happens
    // after this method has returned, not in the middle of it.
    if (DespawnTime <= 0.0f)
    {
        World->GetTimerManager().SetTimerForNextTick(std::move(Despawn));
    }
    else
    {
        // The handle is dropped at the end of the block, so this task cannot cancel the timer
        // later. The last argument makes it fire once.
        FTimerHandle Handle;
        World->GetTimerManager().SetTimer(Handle, std::move(Despawn), DespawnTime, false);
    }
    return EStatus::Succeeded;
}

// --- state tree ---------------------------------------------------------------------------------------------------

FString FOstraAILogicNode_Task_StateTree::GetLabel() const
{
    FString Label;
    if (TaskTag.IsValid())
    {
        // The reaction tag must be replaced before the general prefixes are cut, because cutting
        // "OstraAI.LogicTask." first would leave nothing for this search to match.
        FString TagText = WithWordReplaced(TaskTag.ToString(), "OstraAI.LogicTask.ReactionToSituation", "Reaction");
        TagText = WithoutWord(TagText, "OstraAI.Action.", false);
        Label = "ST Task: " + WithoutWord(TagText, "OstraAI.LogicTask.", false);
    }
    if (const UScriptStruct* Struct = Params.GetScriptStruct())
    {
        if (!Label.empty())
        {
            Label += " * ";
        }
        const FString Name = Struct->GetName();
        // Params that can describe themselves do so; for other structs the label is derived from
        // the type name.
        if (const FOstraAIParams* Described = Params.GetPtr<FOstraAIParams>())
        {
            Label += Described->GetDescription();
        }
        else if (StartsWithIgnoreCase(Name, "OstraAIParams_"))
        {
            Label += Name.substr(std::string_view("OstraAIParams_").size());
        }
        else if (Name.find("LTT_Params_") != FString::npos)
        {
            Label += WithoutWord(Name, "LTT_Params_", false);
        }
    }
    return Label.empty() ? FString("None") : Label;
}

FOstraAIParamsWrapper FOstraAILogicNode_Task_StateTree::MakeParamsWrapper(FOstraAILogicTree_ExecutionContext& Context) const
{
    FOstraAIParamsWrapper Wrapper;
    Wrapper.TaskTag = TaskTag;
    // ActionTags is built from the node's own Params and stays that way even if the running
    // reaction replaces Wrapper.Params below.
    Wrapper.ActionTags.AddTag(TaskTag);
    Wrapper.ActionTags.AppendTags(ParamsTags(Params));
    Wrapper.Params = Params;
    UOstraAIStub* Stub = Context.GetAIStub();
    UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    // For a reaction task, the params of the reaction now running replace the node's, but only if
    // they really are reaction params. Otherwise the node's Params stay in place.
    if (TaskTag.MatchesTag(TAG_OstraAI_LogicTask_ReactionToSituation) && Board)
    {
        const FOstraAIRunningReactionContext* Reaction = Board->GetRunningReaction();
        if (Reaction && Reaction->Params.GetPtr<FOstraAIParams_Reaction>())
        {
            Wrapper.Params = Reaction->Params;
        }
    }
    if (Context.ProcessingInstance)
    {
        // The tree gets the instance id and the context name instead of a pointer, so it holds no
        // direct link to the context.
        Wrapper.ExecutionContextHandle.ProcessingInstanceId = uint32(Context.ProcessingInstance->Id);
    }
    Wrapper.ExecutionContextHandle.ExecutionContextName = Context.Name;
    // The local shared pointer keeps the scope data alive until the event has been copied out of
    // it. Without an event in scope, Wrapper.Event keeps its default.
    const std::shared_ptr<FInstancedStruct> Scope = Context.GetScopeData();
    if (const FOstraAIEvent* Event = Scope ? Scope->GetPtr<FOstraAIEvent>() : nullptr)
    {
        Wrapper.Event = *Event;
    }
    return Wrapper;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_StateTree::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    UOstraAIStub* Stub = Context.GetAIStub();
    FOstraAIService_LogicTree* Service = Context.GetService();
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Task_StateTree_InstanceData>(*this);
    if (!Stub || !Service || !Data)
    {
        return EStatus::Failed;
    }
    Data->Executor = Service->AcquireTaskExecutor();
    if (!Data->Executor)
    {
        return EStatus::Failed;
    }
    // The parameters must be in place before StartTree, since an instant run already works with
    // them during that call.
    Data->Executor->RunParameters.SetValueStruct(FName("Params"), MakeParamsWrapper(Context));
    const EStateTreeRunStatus TreeStatus = Data->Executor->StartTree(bInstantTreeExecution);
    // A tree that is not instant goes on in OnTick, so its start status is passed straight
    // through.
    if (!bInstantTreeExecution)
    {
        return FromTreeStatus(TreeStatus);
    }
    // This test comes before the tree's result: while an action tagged TaskTag is active, the task
    // waits even if the tree reported a failure.
    if (bWaitUntilActionComplete && PerformsActionTagged(*Stub, TaskTag))
    {
        return EStatus::Running;
    }
    // A tree that failed within the instant run fails the task; an ended or cut-off one succeeds.
    return TreeStatus == EStateTreeRunStatus::Failed ? EStatus::Failed : EStatus::Succeeded;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_StateTree::OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const
{
    UOstraAIStub* Stub = Context.GetAIStub();
    if (!Stub)
    {
        return EStatus::Failed;
    }
    // In this mode the tree had its run in OnBeginExecute, so only the action is watched and the
    // executor is not ticked. The task succeeds as soon as the board lists no active action with
    // TaskTag.
    if (bInstantTreeExecution && bWaitUntilActionComplete)
    {
        return PerformsActionTagged(*Stub, TaskTag) ? EStatus::Running : EStatus::Succeeded;
    }
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Task_StateTree_InstanceData>(*this);
    if (!Data || !Data->Executor)
    {
        return EStatus::Failed;
    }
    const EStateTreeRunStatus TreeStatus = Data->Executor->TickTree(DeltaSeconds);
    // The status of the tick counts only once the executor has stopped; until then the task is
    // Running whatever TickTree returned.
    return Data->Executor->bRunning ? EStatus::Running : FromTreeStatus(TreeStatus);
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_StateTree::OnEndExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Task_StateTree_InstanceData>(*this);
    // The executor is missing if the task failed before acquiring one. Clearing it after StopTree
    // means a repeated call does not stop the tree twice.
    if (Data && Data->Executor)
    {
        Data->Executor->StopTree();
        Data->Executor = nullptr;
    }
    return FOstraAILogicNode_Task::OnEndExecute(Context);
}
