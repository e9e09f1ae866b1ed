#pragma once
// Waits for the player to use an actor of ActorRef. While the node waits, the controller enables the interactable
// components of the referenced actors for the quest (the interaction's game-time cost shown on the prompt, the
// highlight and focus flags), also on actors that register with the quest middleman later, and registers with the
// middleman for the interaction's trigger. A trigger latches the condition, consumes the actors' quest interaction,
// passes the game time the interaction costs (ShowAndAdd) and wakes the node. With bStopWhenActorDies the death of
// the first referenced character wakes the node at the pause node's WakeObservedCharacterDied code instead, which
// a pause node answers with "Stopped". Final; the latch lives on the controller. Game thread only.
//
//   Start: apply settings to every resolved actor, watch the first character's death, register (Triggered)
//   trigger -> latch, consume interactions, pass time, wake(-1)
//   death   -> wake(-268435456)
//   Stop:   unregister, release every resolved actor's quest interaction, stop watching the death
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestObjective.h"

class AActor;
class AQuillstoneCharacterBase;
class UInteractableComponent;
class UQuestMiddlemanSystemInterface;

// How an interaction's game-time cost is used: not at all, shown on the prompt and passed when the interaction
// happens, or only shown.
QS_ENUM(ETimeCostType, uint8, None = 0, ShowAndAdd = 1, ShowOnly = 2)

class UQuestConditionInteractionType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionInteractionType, UQuestConditionType)
public:
    // Old data: a set bHasTimeCost without a TimeCost becomes ShowAndAdd (remembered in bHasTimeCostOriginalValue).
    void PostLoad() override;
    bool IsFinal() const override { return true; }
    // The controller's latch; false without a controller.
    bool EvaluateCondition() const override;
    void ForceEvaluatingConditionToTrue() override;
    // Clears the latch and gives the first resolved actor the interaction settings again.
    void ForceEvaluatingConditionToFalse() override;
    UClass* GetControllerClass() const override;

    // Gives the actor's interactable component (nothing without one) the time cost and the quest flags.
    void ApplySettings(AActor* Actor) const;
    // The actor's first interactable component that this kind accepts; null without one.
    UInteractableComponent* FindInteractable(const AActor* Actor) const;
    // Whether the kind waits on this component: any interactable here (a null one never).
    virtual bool AcceptsInteractable(const UInteractableComponent* Component) const { return Component != nullptr; }
    // The game hours the interaction costs; 0 with TimeCost None or without a time service.
    float GetTimeCostHours() const;
    // The interaction happened: every resolved actor's quest interaction is consumed, and with ShowAndAdd the game
    // time passes by the cost, announced as passed time.
    void OnInteractionStarted();

    // The actors (or the NPC) to interact with.
    FActorReference ActorRef;
    // Old data only; see PostLoad.
    bool bHasTimeCost = false;
    bool bHasTimeCostOriginalValue = false;
    ETimeCostType TimeCost = ETimeCostType::None;
    // With ShowOnly: the prompt marks the cost as happening later.
    bool bDisplayDelayLaterIcon = true;
    // The cost runs up to TimeProgressionTargetHour (0 to 23) instead of InteractionTimeProgressionType's length.
    bool bPushTimeToSpecificHour = false;
    EQuestTimeProgressionType InteractionTimeProgressionType = EQuestTimeProgressionType::None;
    uint8 TimeProgressionTargetHour = 8;
    bool bRequireFocusBeforeFirstInteraction = false;
    bool bHighlightAsImportant = true;
    // The referenced character dying ends the wait.
    bool bStopWhenActorDies = true;
    bool bResetQuestInteractionCounter = true;
};

class UQuestConditionInteractionType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionInteractionType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionInteractionType_Controller() override;
    // Nothing when ActorRef names nothing or the controller is started already.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // The observed character died: wakes the node at -268435456.
    void OnDied();

    AQuillstoneCharacterBase* GetObservedCharacter() const { return ObservedCharacter.Get(); }

private:
    UQuestConditionInteractionType* GetCondition() const;
    // With bStopWhenActorDies: the first character seen is watched, once.
    void WatchDeathOf(AActor* Actor);
    void StopWatchingDeath();
    void HandleTriggered();
    void HandleRegistered(AActor* Actor);

    bool bStarted = false;
    TWeakObjectPtr<AQuillstoneCharacterBase> ObservedCharacter;
    FDelegateHandle DiedHandle;
    TWeakObjectPtr<UQuestMiddlemanSystemInterface> Middleman;
    FQuestNodeKey RegisteredKey;
};
