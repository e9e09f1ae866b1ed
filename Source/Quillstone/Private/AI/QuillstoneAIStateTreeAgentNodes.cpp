#include "AI/StateTree/QuillstoneAIStateTreePropertyFunc_AIStub_GetRestrictedAreaReactionTime.h"
#include "AI/StateTree/QuillstoneAIStateTreeTask_AIStub_ModifyUsedLocations.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "GuardAreaInterface.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "StateTree/OstraAIStateTreeAgentNodes.h"

QS_IMPLEMENT_STRUCT(FQuillstoneAIStateTreePropertyFunc_AIStub_GetRestrictedAreaReactionTime_InstanceData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, DefaultTime);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FQuillstoneAIStateTreePropertyFunc_AIStub_GetRestrictedAreaReactionTime, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneAIStateTreeTask_AIStub_ModifyUsedLocations_InstanceData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, Location);
})
QS_IMPLEMENT_STRUCT(FQuillstoneAIStateTreeTask_AIStub_ModifyUsedLocations, "Quillstone", [](auto& S) { QS_PROPERTY(S, Operation); })

void FQuillstoneAIStateTreePropertyFunc_AIStub_GetRestrictedAreaReactionTime::Execute(FStateTreeExecutionContext& Context) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (const IGuardAreaInterface* Area = OstraAIStateTree::FindGuardArea(Data.AIStub))
    {
        const float Override = Area->GetReactionTimeOverride();
        Data.Result = Override > 0.0f ? Override : Data.DefaultTime;
    }
}

EStateTreeRunStatus FQuillstoneAIStateTreeTask_AIStub_ModifyUsedLocations::EnterState(FStateTreeExecutionContext&, const FStateTreeTransitionResult&) const
{
    // Community objects keep no used locations until the community objects' location bookkeeping exists.
    return EStateTreeRunStatus::Running;
}
