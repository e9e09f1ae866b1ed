#pragma once
// Holds while the NPC that ActorReference names perceives the player: Sensed while it senses the player and sees
// them, Heard while it keeps a hearing of the player that still reaches the player where they stand now (within its
// hearing range of where it heard them), HeardOrSensed for either. The NPC is a community stub's spawned pawn, or the
// first pawn the reference resolves to; without one, or without its perception, it is false. Computed at each
// evaluation; while the node waits, the controller follows the perception of the NPC spawned as it starts and wakes
// the node when the NPC perceives a player-controlled actor. Game thread only.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

class APawn;
class UAIPerceptionComponent;

QS_ENUM(ESenseConditionType, uint8, Heard = 0, Sensed = 1, HeardOrSensed = 2)

class UQuestConditionNPCSensedType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionNPCSensedType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;
    // The NPC's perception told of Actor: wakes the node when a player controls it.
    void OnNPCSensedHandler(AActor* Actor);
    void OnNPCHeardHandler(AActor* Actor);
    // The NPC the reference names in the world; null without one.
    APawn* ResolveNPC(UWorld* World) const;

    FActorReference ActorReference;
    ESenseConditionType SenseCondition = ESenseConditionType::Heard;
};

class UQuestConditionNPCSensedType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionNPCSensedType_Controller, UQuestNodeController)
public:
    ~UQuestConditionNPCSensedType_Controller() override;
    // Binds the perception of the NPC spawned now (an NPC that spawns later is not seen); reports a community
    // reference that finds no stub.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    APawn* GetObservedPawn() const { return ObservedPawn.Get(); }

private:
    void Unbind();

    TWeakObjectPtr<APawn> ObservedPawn;
    TWeakObjectPtr<UAIPerceptionComponent> BoundPerception;
    FDelegateHandle Handle;
};
