#include "Actions/OstraAIActionExecutionContext.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task_SimpleAction.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task_Wait.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeRandom.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "Params/OstraAIParams.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_Wait_InstanceData, "OstraAI", [](auto& S) {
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
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_DebugLogWithFrame, "OstraAI", [](auto& S) { QS_PROPERTY(S, Text); })

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;

// Text with every occurrence of Word taken out.
FString WithoutWord(FString Text, std::string_view Word, bool bIgnoreCase)
{
    for (size_t At = bIgnoreCase ? QS::FindIgnoreCase(Text, Word) : Text.find(Word); At != FString::npos;
         At = bIgnoreCase ? QS::FindIgnoreCase(Text, Word, At) : Text.find(Word, At))
    {
        Text.erase(At, Word.size());
    }
    return Text;
}

FGameplayTag FirstActionTag(const FGameplayTagContainer& Tags)
{
    for (const FGameplayTag& Tag : Tags)
    {
        if (Tag.MatchesTag(TAG_OstraAI_Action))
        {
            return Tag;
        }
    }
    return FGameplayTag();
}

FGameplayTagContainer ParamsTags(const FInstancedStruct& Params)
{
    const FOstraAIParams* Typed = Params.GetPtr<FOstraAIParams>();
    return Typed ? Typed->GetTags() : FGameplayTagContainer();
}
} // namespace

// --- wait ---------------------------------------------------------------------------------------------------------

FText FOstraAILogicNode_Task_Wait::DescribeWait(float Duration, float Deflection)
{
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
    return Data ? DescribeWait(Data->Duration, Data->Deflection).ToString() : GetLabel();
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_Wait::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Task_Wait_InstanceData>(*this);
    if (!Data)
    {
        return EStatus::Failed;
    }
    const float Offset = -Data->Deflection + 2.0f * Data->Deflection * OstraAILogicTree::DrawUnit();
    Data->RemainingTime = std::max(0.0f, Data->Duration + Offset);
    return EStatus::Running;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_Wait::OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Task_Wait_InstanceData>(*this);
    if (!Data)
    {
        return EStatus::Failed;
    }
    if (Data->RemainingTime > 0.0f)
    {
        Data->RemainingTime -= DeltaSeconds;
    }
    return Data->RemainingTime > 0.0f ? EStatus::Running : EStatus::Succeeded;
}

// --- simple action ------------------------------------------------------------------------------------------------

FGameplayTag FOstraAILogicNode_Task_SimpleAction::GetTypeTag() const
{
    const FGameplayTag FromParams = Params.IsValid() ? FirstActionTag(ParamsTags(Params)) : FGameplayTag();
    return FromParams.IsValid() ? FromParams : FirstActionTag(Tags);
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
    TagText = WithoutWord(TagText, "OstraAI.", true);
    TagText = WithoutWord(TagText, "Action.", false);
    for (const char* Word : {"Generic.", "Defense.", "Direction."})
    {
        TagText = WithoutWord(TagText, Word, true);
    }
    std::vector<FString> Parts;
    for (FString Part : {TagText, WithoutWord(Data->ASCLooseTags.ToStringSimple(), "OstraAI.", false),
                         Data->Params.GetPtr<FOstraAIParams>() ? Data->Params.Get<FOstraAIParams>().GetDescription() : FString()})
    {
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
    FOstraAIActionDesc Desc;
    Desc.ASCLooseTags = Data->ASCLooseTags;
    const bool bOwnRequest = Data->Params.IsValid() || !Data->Tags.IsEmpty();
    Desc.Tags = bOwnRequest ? Data->Tags : Tags;
    Desc.Params = bOwnRequest ? Data->Params : Params;
    Data->Action = Stub->BP_PerformAction(Desc);
    return Data->Action.IsValid() ? EStatus::Running : EStatus::Failed;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_SimpleAction::OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const
{
    const auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Task_SimpleAction_InstanceData>(*this);
    const UOstraAIActionExecutionContext* Action = Data ? Data->Action.Get() : nullptr;
    return Action && !Action->IsFinished() ? EStatus::Running : EStatus::Succeeded;
}
