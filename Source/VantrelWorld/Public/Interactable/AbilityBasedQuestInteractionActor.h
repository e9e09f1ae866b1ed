#pragma once
// A quest interaction actor whose interaction activates a gameplay ability (a focus ability) on the player: the
// activator starts it through StartAbilityInteraction. It is targetable while player 0's pawn has an ability system
// that holds ActivationAbilityClass and its interactable is not disabled; its state is then Interactable in focus and
// NeedsFocus outside it, and its highlight Important; otherwise it is Disabled without highlight.
#include "FocusAbilityTargetable.h"
#include "Focusable/FocusableTypes.h"
#include "Interactable/QuestInteractionActor.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

class UGameplayAbility;

class AAbilityBasedQuestInteractionActor : public AQuestInteractionActor, public IFocusAbilityTargetable
{
    QS_CLASS(AAbilityBasedQuestInteractionActor, AQuestInteractionActor)
public:
    TSubclassOf<UGameplayAbility> ActivationAbilityClass;
    // Read by the activation ability and by scripts.
    FGameplayTag AbilityEffectTypeTag;
    FVector EffectLocationOffset;
    float EffectDuration = 5.0f;

    virtual EInteractableState GetAbilityInteractionState() const;
    virtual void OnAbilityInteractionStarted();
    virtual void OnInteractionStateChanged();
    void ExecuteInteraction();
    // The displayed name of the ability class's default object, when it is a focus ability.
    FText GetInteractionPrompt() const;
    FGameplayTag GetGameplayCueTag() const { return AbilityEffectTypeTag; }
    bool IsTargetable() const;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // The player camera's current view, turned to look at this actor's root.
    void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult) override;

    bool IsValidFocusTarget() const override { return IsTargetable(); }
    void SetIsFocusTargeted(bool bTargeted) override {}
    bool CanDisplayFocusAbilityHpBar() const override { return false; }
    bool CanBeTargetedByAbilityType(EFocusAbilityType AbilityType) const override { return IsTargetable(); }
    bool IsBossCharacter() const override { return false; }
    void EnablePostProcessMode(bool bRenderCustomDepth, int32 StencilValue) override {}
    void DisablePostProcessMode() override {}
    void GetTargetPromptLocation(FVector& OutLocation) const override;
    // 2 while the player is human, 0 while not, 1 without the player's ability system.
    uint8 GetTargetPriority() const override;
};
