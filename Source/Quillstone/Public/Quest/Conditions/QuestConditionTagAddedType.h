#pragma once
// Holds while the first referenced actor's ability system carries Tag. While the node waits, the tag's count on the
// actor resolved when the wait began rising above 0 wakes the node. "No Actor found!" and "No Ability System
// Component found on Actor!" are reported and answer false.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

class UAbilitySystemComponent;

class UQuestConditionTagAddedType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionTagAddedType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;

    FActorReference ActorRef;
    FGameplayTag Tag;
};

class UQuestConditionTagAddedType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionTagAddedType_Controller, UQuestNodeController)
public:
    ~UQuestConditionTagAddedType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void GameplayTagCallback(const FGameplayTag Tag, int32 NewCount);

    TWeakObjectPtr<AActor> ObservedActor;

private:
    void Unregister();
    TWeakObjectPtr<UAbilitySystemComponent> ObservedAbilities;
    FGameplayTag RegisteredTag;
    FDelegateHandle TagHandle;
};
