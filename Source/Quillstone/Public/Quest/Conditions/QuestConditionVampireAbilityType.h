#pragma once
// Waits for the player to use a vampire power: an ability whose tags meet the chosen power's tags (every choice
// also counts the anti-gravity wall step), or, for AntiGrav and AnyVampireAbility, the anti-gravity walking
// starting. Final: the controller's latch. Nothing is watched when the first player's pawn is not the player
// character as the wait starts. Game thread only.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

class UAbilitySystemComponent;
class UGameplayAbility;
class UQSCharacterAntiGravComponent;

QS_ENUM(EVampireAbilityToCheck, uint8, AnyVampireAbility = 0, Shadowstep = 1, AntiGrav = 2, FogForm = 3, ClawRide = 4, ClawAttack = 5, VoraciousBite = 6,
        Shadowstorm = 7, Scream = 8, BloodSurge = 9, Mesmerize = 10)

class UQuestConditionVampireAbilityType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionVampireAbilityType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()
    // The ability tags that count for the choice, beginning with "Abilities.AntiGravWallStep".
    static FGameplayTagContainer AbilityTagsFor(EVampireAbilityToCheck Ability);
    // Whether the choice also waits for the anti-gravity walking.
    static bool WatchesAntiGravWalking(EVampireAbilityToCheck Ability);

    EVampireAbilityToCheck VampireAbilityToCheck = EVampireAbilityToCheck::AnyVampireAbility;
};

class UQuestConditionVampireAbilityType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionVampireAbilityType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionVampireAbilityType_Controller() override;
    // Binds the player's ability activations (and the anti-gravity walking where the choice asks for it) until Stop.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // An activated ability with a tag of the set latches.
    void OnAbilityActivated(UGameplayAbility* Ability);
    // Latches.
    void OnAntiGravWalkingActivated();

    const FGameplayTagContainer& GetAbilityTags() const { return AbilityTags; }

private:
    void Unbind();

    FGameplayTagContainer AbilityTags;
    TWeakObjectPtr<UAbilitySystemComponent> BoundAbilities;
    FDelegateHandle AbilityActivatedHandle;
    TWeakObjectPtr<UQSCharacterAntiGravComponent> BoundAntiGrav;
    FDelegateHandle AntiGravHandle;
};
