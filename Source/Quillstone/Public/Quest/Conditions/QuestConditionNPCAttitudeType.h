#pragma once
// Holds while an NPC that ActorRef names stands towards the player with Attitude. For the NPCs of community entries
// the attitude their NPC combat component holds counts (a stub without a spawned NPC that has one is reported and
// skipped); for the other agents the reference resolves to, the AI's factions decide, in the combat's terms: a
// friendly agent is Friendly, a neutral one Passive, a hostile one Hostile, and None and Aggressive never match.
// Computed at each evaluation; while the node waits, the controller wakes it on a change to Attitude.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Object/WeakObjectPtr.h"
#include "OstraAITagListenerHandle.h"
#include "QuestNode.h"
#include "VantrelCombatTypes.h"

#include <vector>

class UNPCCombatComponent;

class UQuestConditionNPCAttitudeType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionNPCAttitudeType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    // Through the controller while the node waits, else by a resolution of its own. "No Actor found!" when the
    // reference resolves to nothing.
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;
    // A community NPC's combat component changed its attitude: wakes the node when it is Attitude.
    void OnNPCAttitudeChanged(ECharacterAttitude NewAttitude);

    FActorReference ActorRef;
    ECharacterAttitude Attitude = ECharacterAttitude::Aggressive;
};

class UQuestConditionNPCAttitudeType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionNPCAttitudeType_Controller, UQuestNodeController)
public:
    ~UQuestConditionNPCAttitudeType_Controller() override;
    // Community NPCs: binds the attitude changes of each one's combat component (those without one are reported);
    // other agents: listens to their attitude-changed events, which wake the node for Attitude towards the player.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // The condition's test, with MatchesNPCAttitude for the agents.
    bool Evaluate();
    // Candidate is an AI agent whose attitude towards the player's agent (the first player's pawn's) is the
    // condition's; a match sets bFound. False for anything else, or without the player's agent.
    bool MatchesNPCAttitude(const UObject* Candidate);

    bool bFound = false;
    std::vector<TWeakObjectPtr<UNPCCombatComponent>> BoundCombatComponents;
    size_t GetListenerCount() const { return Listeners.size(); }

private:
    void Unbind();

    TWeakObjectPtr<UWorld> World;
    std::vector<FOstraAITagListenerHandle> Listeners;
};
