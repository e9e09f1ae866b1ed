#pragma once
// Holds while an NPC that ActorRef names stands towards the player with Attitude, as the AI's factions see it: a
// friendly NPC is Friendly, a neutral one Passive, a hostile one Hostile; None and Aggressive never match. Computed
// at each evaluation over the agents the reference resolves to.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "QuestNode.h"
#include "VantrelCombatTypes.h"

class UQuestConditionNPCAttitudeType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionNPCAttitudeType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    // Through the controller while the node waits, else by a resolution of its own.
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;

    FActorReference ActorRef;
    ECharacterAttitude Attitude = ECharacterAttitude::None;
};

class UQuestConditionNPCAttitudeType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionNPCAttitudeType_Controller, UQuestNodeController)
public:
    // Applies MatchesNPCAttitude to each agent the condition's reference resolves to, up to the first match; when
    // nothing resolves the node is told "No Actor found!".
    bool Evaluate();
    // Candidate is an AI agent whose attitude towards the player's agent (the first player's pawn's) is the
    // condition's; a match sets bFound. False for anything else, or without the player's agent.
    bool MatchesNPCAttitude(const UObject* Candidate);

    bool bFound = false;
};
