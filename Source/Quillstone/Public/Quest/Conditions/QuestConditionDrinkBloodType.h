#pragma once
// Waits for a moment of the player's blood drinking (its initialisation, the struggle, the drink's start, its stop,
// its cancelling by the player) on an accepted victim, or for a drink to be in progress or not. A victim is accepted
// with bAnyTarget, else by ReferenceFilter, else by TargetFilter; with neither filter and bAnyTarget false, none is.
// The moments latch on the controller (final); InProgress and NotInProgress ask the drink-blood service, then fall
// back on the latch. Game thread only.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Object/InstancedStruct.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

class AActor;
class UDrinkBloodSubsystem;
class UQuestConditionActorFilterType;

QS_ENUM(EDrinkBloodConditionType, uint8, Initialized = 0, Struggle = 1, Enter = 2, Exit = 3, CancelByPlayer = 4, InProgress = 5, NotInProgress = 6)

class UQuestConditionDrinkBloodType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionDrinkBloodType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()
    // Older data named the victim by Reference: it moves into TargetFilter as an actor-reference filter.
    void PostLoad() override;
    // Whether the victim counts, by bAnyTarget and the two filters.
    bool AcceptsVictim(const AActor* Victim) const;
    // The drink-blood service of the condition's game instance; null without one.
    UDrinkBloodSubsystem* FindDrinkBlood() const;

    // Kept only for data saved before TargetFilter; empty once loaded.
    FActorReference Reference;
    bool bAnyTarget = false;
    // An FQuestConditionActorFilter of any kind; empty: not used.
    FInstancedStruct TargetFilter;
    UQuestConditionActorFilterType* ReferenceFilter = nullptr;
    EDrinkBloodConditionType PauseUntil = EDrinkBloodConditionType::Enter;
};

class UQuestConditionDrinkBloodType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionDrinkBloodType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionDrinkBloodType_Controller() override;
    // Binds the one notification of the service that PauseUntil names, until Stop.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // The awaited moment, on Victim: latches when the victim is accepted.
    void OnConditionTriggered(AActor* Victim);
    // The drink in progress changed: latches when the condition holds now and the victim is accepted.
    void OnBloodDrinkingInProgressChanged(AActor* Victim);

private:
    void Unbind();

    TWeakObjectPtr<UDrinkBloodSubsystem> BoundDrinkBlood;
    FDelegateHandle Handle;
};
