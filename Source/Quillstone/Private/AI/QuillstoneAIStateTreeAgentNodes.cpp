/*
 * Registers two state tree nodes with their instance data and implements them. One works out a
 * reaction time from the guard area of an AI stub, the other edits the used locations of the
 * population area assigned to the stub's community user. Both fetch their values through
 * Context.GetInstanceData, and both leave the data alone when the lookup finds no area.
 */
#include "AI/StateTree/QuillstoneAIStateTreePropertyFunc_AIStub_GetRestrictedAreaReactionTime.h"
#include "AI/StateTree/QuillstoneAIStateTreeTask_AIStub_ModifyUsedLocations.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "ActorStub.h"
#include "Actors/PopulationArea.h"
#include "GuardAreaInterface.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "StateTree/OstraAIStateTreeAgentNodes.h"

#include <algorithm>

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
        // Zero or a negative override counts as none: with a DefaultTime of 2.5, an override of
        // 0.0 gives 2.5 and one of 0.8 gives 0.8.
        Data.Result = Override > 0.0f ? Override : Data.DefaultTime;
    }
}

EStateTreeRunStatus FQuillstoneAIStateTreeTask_AIStub_ModifyUsedLocations::EnterState(FStateTreeExecutionContext& Context,
                                                                                    const FStateTreeTransitionResult&) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    const UActorStub* User = IsValid(Data.AIStub) ? OstraAIStateTree::FindCommunityUser(Data.AIStub) : nullptr;
    // Of the community objects, the population areas keep the used locations.
    APopulationArea* Area = User ? Cast<APopulationArea>(User->GetAssignedCommunityObject()) : nullptr;
    if (!Area)
    {
        // The status is the same with or without an area, so it doesn't tell whether the list was
        // edited.
        return EStateTreeRunStatus::Running;
    }
    std::vector<FVector>& Used = Area->UsedLocations;
    // Every operation other than Add removes. Add accepts duplicates while removal drops the first
    // match only, so removing A from A, B, A leaves B, A.
    if (Operation == EOstraAIStateTreeTask_AIStub_ModifyUsedLocations_OperationType::Add)
    {
        Used.push_back(Data.Location);
    }
    else if (const auto It = std::find(Used.begin(), Used.end(), Data.Location); It != Used.end())
    {
        Used.erase(It);
    }
    return EStateTreeRunStatus::Running;
}
