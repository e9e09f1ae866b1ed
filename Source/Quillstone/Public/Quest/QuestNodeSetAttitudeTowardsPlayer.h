#pragma once
// Sets how the NPCs of ActorRef stand towards the player ("Out" first): their AI stubs towards the player's stub,
// their spawned characters' combat attitude, and optionally a fight with the player at once.
#include "Actors/ActorReference.h"
#include "QuestNode.h"
#include "VantrelCombatTypes.h"

class UQuestNodeSetAttitudeTowardsPlayer : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeSetAttitudeTowardsPlayer, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FActorReference ActorRef;
    // None is refused, and so is Aggressive (only combat makes an NPC aggressive).
    ECharacterAttitude AttitudeToSet = ECharacterAttitude::None;
    bool bForceCombatWithPlayer = false;
    bool bPlayerCanEasilyEscape = false;
    // The NPC's next weapon draw skips its animation.
    bool bSkipWeaponDrawAnimation = false;
};
