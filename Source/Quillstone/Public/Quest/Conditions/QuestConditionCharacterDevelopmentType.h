#pragma once
// Waits for the player's character development, through the character-development service's notifications. The
// event kinds (a quick slot bound, slot equipment started, and a skill bought or unblocked when any trait counts)
// latch the notification in the controller and are final; the state kinds are read from the service at each
// evaluation. Without the service the condition is false.
#include "CharDevPersistentData.h"
#include "Conditions/QuestConditionType.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

class UCharacterDevelopmentSubsystem;
class UCharacterDevelopmentQuickslotSubsystem;
class UTraitAsset;

QS_ENUM(ECharacterDevelopmentConditionType, uint8, SkillBought = 0, SkillTreeIsOpened = 1, SkillTreeIsClosed = 2, SkillUnblocked = 3, AbilityEquipped = 4,
        QuickslotBound = 5, SlotEquipmentStarted = 6, MutationGained = 7, SkillPointsAvailable = 8)

class UQuestConditionCharacterDevelopmentType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionCharacterDevelopmentType, UQuestConditionType)
public:
    // The event kinds.
    bool IsFinal() const override;
    // Event kinds: the controller's latch. State kinds: SkillBought, Trait is owned; SkillTreeIsOpened/Closed, the open
    // tree is (is not) SkillTree; SkillUnblocked, the level above the owned one is not blocked; AbilityEquipped,
    // Trait (with bAnyTrait: any trait) is equipped; MutationGained, a mutation is gained or charging;
    // SkillPointsAvailable, trait points above 0.
    bool EvaluateCondition() const override;
    // Event kinds only: set or clear the controller's latch.
    void ForceEvaluatingConditionToTrue() override;
    void ForceEvaluatingConditionToFalse() override;
    UClass* GetControllerClass() const override;
    // Whether a trait of a notification counts: any with bAnyTrait or without Trait, else Trait itself.
    bool AcceptsTrait(const UTraitAsset* Candidate) const;
    // SkillBought and SkillUnblocked read the state of one named trait; for any trait they wait for the event.
    bool IsStateKind() const;

    ECharacterDevelopmentConditionType PauseUntil = ECharacterDevelopmentConditionType::SkillBought;
    ECharacterDevelopmentMode SkillTree = ECharacterDevelopmentMode::None;
    bool bAnyTrait = true;
    UTraitAsset* Trait = nullptr;
};

class UQuestConditionCharacterDevelopmentType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionCharacterDevelopmentType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionCharacterDevelopmentType_Controller() override;
    // Binds the one notification PauseUntil names, until Stop.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;

    void OnTraitBought(UTraitAsset* BoughtTrait);
    void OnTraitLevelAvailable(UTraitAsset* AvailableTrait, int32 Level, bool bCanShowVideo, bool bShowNotification);
    void OnTraitEquippedChanged(UTraitAsset* ChangedTrait, bool bEquipped, int32 SlotId);
    void OnSkillTreeActiveChanged(ECharacterDevelopmentMode Mode, bool bActive);
    void OnSlotEquipmentActiveChanged(bool bActive);
    void OnTraitPointsChanged(int32 Points);
    void OnMutationGained();
    void OnQuickslotBound();

private:
    const UQuestConditionCharacterDevelopmentType* GetCondition() const;
    void Wake();
    void Unbind();

    TWeakObjectPtr<UCharacterDevelopmentSubsystem> Development;
    TWeakObjectPtr<UCharacterDevelopmentQuickslotSubsystem> Quickslots;
};
