#pragma once
// Sets the attitude of every NPC of side A towards every NPC of side B ("Out" first), and with bForceCombat makes
// them fight.
#include "OstraAIStub.h"
#include "QuestNode.h"

#include <vector>

class UActorReferenceType;

class UQuestNodeSetAttitudeTowards : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeSetAttitudeTowards, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    std::vector<UActorReferenceType*> SideAReferences;
    std::vector<UActorReferenceType*> SideBReferences;
    EOstraAIAttitude AttitudeToSet = EOstraAIAttitude::NotSet;
    bool bForceCombat = false;
    bool bPlayerCanEasilyEscape = false;
    bool bSkipWeaponDrawAnimationForSideANPCs = false;
    bool bSkipWeaponDrawAnimationForSideBNPCs = false;
};
