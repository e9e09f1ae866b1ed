#pragma once
// The component through which the player uses a world object: its interaction state, range, risk and prompt, one
// interaction from the press through an optional hold, montage and delay to its trigger, a highlight that follows
// the state, and a report of every start, end and trigger to the quest middleman so that quests can wait for it.
//
// Owners customise it through single native hooks bound at their begin play (an unbound hook, or one of the first
// four answering false, leaves the component's own value) and through subclasses. "State" below is always
// GetInteractionState. One interaction:
//
//   StartInteraction -> [hold of HoldDuration] -> InteractionTriggered -> [montage] -> [InteractionStartDelay] -> Trigger
//   EndInteraction at any time: cancels a running hold only (Ended, never Triggered); a montage or delay runs on.
//
// Quest conditions enable it (counted), consume interactions (QuestInteractionCounter) and release it; the last
// release disables a quest-type interactable and gives a default-type one back its state from before the first
// enable. Game thread only; the two diagnostic texts of quest use on a default-type interactable are logged as
// warnings.
#include "Actors/MontagePlayer.h"
#include "Core/Text.h"
#include "Focusable/FocusableComponent.h"
#include "Framework/TimerManager.h"
#include "Object/SoftObjectPtr.h"
#include "UISystem/Widgets/ButtonHoldInterface.h"

#include <functional>
#include <memory>

class UAnimMontage;
enum class EInteractionConditionType : uint8;
struct FCollisionQueryParams;
struct FHitResult;

// How the interaction's montage plays on the player.
struct FInteractionMontageParams : FMontagePlayerSettings
{
    QS_DERIVED_STRUCT(FInteractionMontageParams, FMontagePlayerSettings)
    TSoftObjectPtr<UAnimMontage> Montage;
    // The target is the owning actor, else the actor of TargetRef.
    bool TargetSelf = true;
    TWeakObjectPtr<USceneComponent> TargetRef;
};

class UInteractableComponent : public UFocusableComponent, public IButtonHoldInterface
{
    QS_CLASS(UInteractableComponent, UFocusableComponent)
public:
    UInteractableComponent();

    EInteractableType InteractableType = EInteractableType::Default;
    EInteractionRange InteractionRange = EInteractionRange::Medium;
    // The component's own state (read-only for scripts).
    EInteractableState InteractableState = EInteractableState::Interactable;
    // A state set before registration, applied with force at begin play.
    EInteractableState DeferredInteractableState = EInteractableState::None;
    bool bUseActorLocationForPrompt = false;
    // Interactions consumed by quests since the last reset.
    uint8 QuestInteractionCounter = 0;
    // The game-time cost the prompt shows.
    uint8 DisplayedTimeSegmentCost = 0;
    bool DisplayedTimeSegmentIsLater = false;
    // How many quest conditions enable it now.
    uint8 InternalQuestNodeCounter = 0;
    TScriptMulticastDelegate<void()> OnInteractionStarted;
    TScriptMulticastDelegate<void()> OnAbilityInteractionStarted;
    TScriptMulticastDelegate<void()> OnInteractionEnded;
    TScriptMulticastDelegate<void()> OnInteractionTriggered;
    TScriptMulticastDelegate<void()> OnStateChanged;
    TScriptMulticastDelegate<void(bool)> OnTargetedChanged;
    bool bPlayInteractionMontage = false;
    FInteractionMontageParams InteractionMontageParams;
    // The trigger waits for the montage's end.
    bool bStartInteractionWhenMontageEnds = false;
    // Seconds from the montage's start (or the press) to the trigger.
    float InteractionStartDelay = 0.0f;
    TScriptMulticastDelegate<void(UInteractableComponent*)> OnInteractionEndPlay;
    // The montage once loaded (transient).
    UAnimMontage* InteractionMontage = nullptr;

    // Native twins: the activator listens to OnInteractableUpdated.
    TMulticastDelegate<void()> OnInteractableUpdated;
    TMulticastDelegate<void()> OnTargetedChangedNative;
    // --- owner hooks ---
    TDelegate<bool(FText&)> PromptOverride;
    TDelegate<bool(EInteractionRange&)> RangeOverride;
    TDelegate<bool(EInteractableState&)> StateOverride;
    TDelegate<bool(FVector&)> PromptLocationOverride;
    TDelegate<EInteractionRiskType()> RiskTypeOverride;
    // Accepts the interactable although the line of sight is blocked (a door's own leaf).
    TDelegate<bool(const FHitResult&, const FCollisionQueryParams&)> LineOfSightOverride;
    // Seconds to hold; 0 needs no hold.
    float HoldDuration = 0.0f;
    double HoldStartTime = 0.0;
    // Started with StartAbilityInteraction by the activator (an ability-based quest actor).
    bool bUsesAbilityInteraction = false;
    bool bAbilityInteractionActive = false;

    // --- own operations ---
    virtual bool IsQuestImportantInteractable() const { return IsQuestInteractable() && QuestInteractionCounter == 0; }
    virtual EInteractionRiskType GetInteractionRiskType() const;
    virtual EInteractionRange GetInteractionRange() const;
    virtual EInteractableState GetInteractionState() const;
    virtual void StartInteraction();
    virtual void EndInteraction();
    virtual void InteractionTriggered();
    virtual void OnAbilityHoldCompleted();
    // The interaction string table's "DefaultInteractionPrompt".
    virtual FText GetDefaultPrompt() const;
    virtual EFocusHighlightType ComputeHighlightType() const;
    virtual void OnTargeted() {}
    virtual void OnUntargeted() {}

    void StartAbilityInteraction();
    void EndAbilityInteraction();
    void SetState(EInteractableState State, bool bForce);
    void SetTargeted(bool bTargeted);
    bool IsTargeted() const { return bIsTargeted; }
    EInteractableState GetDefaultInteractionState() const { return InteractableState; }
    EInteractionRange GetDefaultInteractionRange() const { return InteractionRange; }
    EInteractionRiskType GetDefaultRiskType() const { return EInteractionRiskType::None; }
    bool IsInteractionEnabled() const { return GetInteractionState() == EInteractableState::Interactable; }
    bool IsHighlightEnabled() const;
    bool ShouldShowPrompt() const;
    bool IsQuestInteractable() const { return InteractableType == EInteractableType::Quest || bEnabledFromQuest; }
    bool IsEnabledFromQuest() const { return bEnabledFromQuest; }
    bool DoesQuestRequireImportantHighlight() const { return bQuestRequiresImportantHighlight; }
    void ResetQuestInteractionCounter();
    // The highlight follows the state; the activator hears of it.
    void NotifyInteractableUpdated();
    FText GetPrompt() const;
    FVector GetPromptLocation() const;
    // Whether the montage player plays the interaction's montage now.
    bool IsMontagePlaying() const { return MontagePlayer && MontagePlayer->IsPlaying(); }

    // --- for the interaction quest condition ---
    void SetDisplayedTimeSegmentCost(uint8 Cost, bool bLater);
    void EnableFromQuest(bool bRequireFocusBeforeFirstInteraction, bool bResetQuestInteractionCounter, bool bHighlightAsImportant);
    void ConsumeQuestInteraction();
    void ReleaseFromQuest();

    // --- the hold-button widget ---
    bool IsHoldRequired() const override { return HoldDuration > 0.0f; }
    float GetHoldProgress() const override;
    void SetHoldCallbacks(FHoldCallback InOnHoldBegan, FHoldCallback InOnHoldEnded) override;

    // A component of exactly this class computes its own highlight: the world state's stored type is not for it.
    void SetFocusableState(uint8 State) override;
    bool IsInteractable() const override { return true; }
    void RefreshHighlight(bool bForce) override;
    void EnterFocus() override;
    void LeaveFocus() override;
    void PostLoad() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // Drops every hook and native binding of the object (its end of play).
    void RemoveBindingsOf(const void* Object);

protected:
    // The montage player of PlayInteractionMontage, made on first use; tests return a recording one.
    virtual std::unique_ptr<FMontagePlayer> MakeMontagePlayer() const { return std::make_unique<FMontagePlayer>(); }

private:
    void Trigger();
    bool PlayInteractionMontage(APawn& Pawn);
    void StartHold(std::function<void()> OnElapsed);
    bool IsHoldTimerActive() const;
    void ReportToQuests(EInteractionConditionType Action) const;

    EInteractableState CachedPreQuestInteractionState = EInteractableState::Disabled;
    bool bEnabledFromQuest = false;
    bool bQuestRequiresImportantHighlight = true;
    bool bIsTargeted = false;
    FHoldCallback OnHoldBegan;
    FHoldCallback OnHoldEnded;
    FTimerHandle HoldTimer;
    FTimerHandle StartDelayTimer;
    std::shared_ptr<FStreamableHandle> MontageLoad;
    std::unique_ptr<FMontagePlayer> MontagePlayer;
};
