#pragma once
// Quest nodes that end fights: one switches off the combat component of the referenced characters, the other makes
// the referenced player character drop its lock-on target. Both pass control on through "Out" as soon as "In" fires,
// before they act, so a failure (reported through the node's error channel) never holds the quest up.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class AActor;

class UQuestNodeCombatBase : public UQuestNode
{
    QS_CLASS(UQuestNodeCombatBase, UQuestNode)
public:
    UQuestNodeCombatBase()
    {
        Inputs = {FName("In")};
        Outputs = {FName("Out")};
    }
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // The actors to act on.
    FActorReference ActorRef;

protected:
    // Acts on one resolved actor; false when it lacks the component the node acts on.
    virtual bool ActOn(AActor* Actor) { return true; }
};

class UQuestNodeForceExitCombat : public UQuestNodeCombatBase
{
    QS_CLASS(UQuestNodeForceExitCombat, UQuestNodeCombatBase)

protected:
    bool ActOn(AActor* Actor) override;
};

class UQuestNodeForceLoseTarget : public UQuestNodeCombatBase
{
    QS_CLASS(UQuestNodeForceLoseTarget, UQuestNodeCombatBase)

protected:
    bool ActOn(AActor* Actor) override;
};
