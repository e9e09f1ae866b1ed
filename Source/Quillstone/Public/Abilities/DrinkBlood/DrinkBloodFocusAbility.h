#pragma once
// The vampire player's blood drink, an open-world focus ability. The focus service plays its approach sequence and
// its script graph calls StartBloodDrinking, then PlayAttack; from there the drink runs itself as a chain of stages
// (back attack, struggle, waiting for the drink button or biting uncontrolled, the bite, drinking ticks, the end),
// each a montage pair of player and victim on the synchronised-animation component plus a wait task whose end calls
// the next stage. The victim's UBloodDrinkableComponent turns each tick into drained health and blood. The script
// graph ends the ability on the drink-blood service's OnInteractiveBloodDrinkingFinished. While it drinks it blocks
// day-phase changes, and the ability service refuses saving. Game thread only.
#include "BloodDrinkableAnims.h"
#include "Characters/Components/SynchronisedAnimationComponent.h"
#include "Components/CombatComponentBase.h"
#include "Creatures/CreatureTypes.h"
#include "OpenWorldFocusAbility.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "TimeSystem/DayPhaseChangeBlockerInterface.h"

#include <map>
#include <vector>

class AActor;
class ACharacter;
class ULevelSequence;
class UAbilityTask_WaitDelay;
class UAnimMontage;
class UAnimSequence;
class UBloodDrinkableComponent;
class UFocusAbilityLevelSequence;
class UTexture2D;

// One way to stage a drink: the approach sequence and a subsequence per stage.
struct FDrinkBloodSequencesSet
{
    QS_STRUCT(FDrinkBloodSequencesSet)
    TSoftObjectPtr<UFocusAbilityLevelSequence> Sequence;
    std::map<EBloodDrinkingStage, TSoftObjectPtr<ULevelSequence>> Subsequences;
};

// The sets to choose from for the creature types listed (or, under a size, for every creature of that size).
struct FDrinkBloodSequencesSets
{
    QS_STRUCT(FDrinkBloodSequencesSets)
    std::vector<FDrinkBloodSequencesSet> FocusLevelSequences;
    FCreatureTypeContainer SupportedCreatureTypes;
};

// Animations for the creature types an entry supports.
struct FDrinkBloodCreatureAnim
{
    QS_STRUCT(FDrinkBloodCreatureAnim)
    TSoftObjectPtr<UAnimMontage> InstigatorAnimMontage;
    TSoftObjectPtr<UAnimSequence> InstigatorAnim;
    TSoftObjectPtr<UAnimSequence> Anim;
    FCreatureTypeContainer SupportedCreatureTypes;
};

class UDrinkBloodFocusAbility : public UOpenWorldFocusAbility, public IDayPhaseChangeBlockerInterface
{
    QS_CLASS(UDrinkBloodFocusAbility, UOpenWorldFocusAbility)
public:
    // Triggered by the gameplay event "Abilities.DrinkBlood"; needs "Player.IsVampire"; blocked in combat and in
    // focus mode.
    UDrinkBloodFocusAbility();

    // --- focus-ability hooks ---
    // After the base, remembers whether the player's pet interaction started it.
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    // Clears the drink's state, ends a running drink instantly, and releases the victim (cancelled first when the
    // button ended the drink).
    void EndAbility(bool bWasCancelled = false) override;
    // NoTarget for no target or the player itself; then the base; then WrongEnemyType for an immortal target or a
    // game character that cannot be targeted, is dead, is going away or does not take this kind of ability.
    bool CanBeActivated(AActor* Instigator, AActor* Target, EAbilityActivationOutcome& AbilityActivationOutcome,
                        EAbilityCostOutcomeMask& AbilityCostOutcomeMask) const override;
    // The approach: at the target, at the player's floor height shifted by the difference of the two floors, facing
    // from the player to the target. The actor's own transform without a player.
    FTransform GetActorWorldTransform(const AActor* Actor) const override;
    // The chosen set's approach sequence, loaded.
    UFocusAbilityLevelSequence* GetLevelSequenceForTarget(AActor* Target, bool bIsHit) override;
    // Every subsequence of the chosen set, so that each stage finds its own loaded.
    std::vector<FSoftObjectPath> GetSequencesToPreload() const override;
    // Once all of them have loaded (or the base sees nothing to wait for).
    bool IsReadyToPlaySequence(const FFocusSequencePreload& Preload) const override;
    // After the base's lines, the target's escape chance when it has one, from GetEscapeChanceText.
    void CollectEffectsUIData(std::vector<FEffectUIData>& OutEffectsData, std::vector<FEffectUIData>& OutEffectsNotAppliedData, AActor* Instigator, AActor* TargetActor,
                              int32 Level) const override;
    // After the base, the current sequence no longer restores the player's control rotation.
    void NotifyPreEndAbility(bool bWasInGameplay) override;
    bool IsBlockingDayPhaseChange() const override { return bDrinkingActive; }

    // --- script functions ---
    // Starts the drink on the target; on a failed preparation or commit the ability ends at once.
    void StartBloodDrinking(AActor* InTargetActor, const FCreatureEntry& InCreatureEntry);
    // The back attack, or the escape when the victim has no back-attack montage. Only while drinking.
    void PlayAttack();
    // The victim breaks free; only while the ability is active.
    void PlayStruggleToEscape();
    // The victim breaks free now: its health is at or below GetMinHealthPercentageToEscape, or the player has drunk
    // GetBloodReplenishPercentageToEscape.
    bool ShouldForceEscape() const;
    // The entry of the player's "Abilities.ShadowstepBite" level (1 without it); the largest float (never) outside
    // the list.
    float GetBloodReplenishPercentageToEscape() const;
    // BossEscapeHealthPercentage while the target is a character whose definition makes it a boss, else -1 (never).
    float GetMinHealthPercentageToEscape() const;
    // The loaded subsequence of the chosen set for the stage, or none.
    ULevelSequence* GetLevelSubsequenceForPlaying(EBloodDrinkingStage InStage) const;
    // The first entry that supports the target's creature type decides: its animation when loaded, else none. None
    // without a target that is a creature.
    UAnimSequence* GetCreatureCustomAnim() const;
    UAnimMontage* GetInstigatorCustomAnimMontage() const;
    // The drinking animations for a target: by its identification tags, its stub's body type, its creature type, in
    // this order of preference, else the default.
    static const TSoftObjectPtr<UBloodDrinkableAnims>& FindDrinkableAnimsForTarget(const AActor* Target);
    // The pet interaction's way in: activates the player's drink for the target and sends it "Player.Focus.Target";
    // false when the player has no drink or it does not start.
    static bool TryActivateBloodDrinkingOnTarget(AActor* Player, AActor* Target);

    // --- script events ---
    virtual void OnNonInteractiveBloodDrinking(ECreatureSizeType SequenceCreatureType) {}
    virtual void OnDrinkingStageChanged(EBloodDrinkingStage NewStage) {}
    virtual void OnPreparedForDrinking() {}
    virtual void OnStartDrinkingPressed() {}
    virtual void OnStartDrinking() {}
    virtual void OnControlledDrinkingFinished() {}
    virtual void OnFinishDrinking() {}
    virtual FText GetEscapeChanceText(float Chance) const { return FText(); }
    virtual UTexture2D* GetEscapeChanceIcon() const { return nullptr; }

    // --- designer data ---
    std::map<ECreatureSizeType, FDrinkBloodSequencesSets> CreatureSizeDefaultSequences;
    // The first entry listing the target's creature type replaces the size's sets.
    std::vector<FDrinkBloodSequencesSets> CustomCreatureSequences;
    std::vector<FDrinkBloodCreatureAnim> CustomCreatureAnims;
    // Blood drunk after which a victim that can escape breaks free, by "Abilities.ShadowstepBite" level.
    std::vector<float> BloodReplenishPercentageEscapePerLevel{0.6f, 0.9f, 1.2f, 1.5f};
    // Health fraction at or below which a boss escapes the drink.
    float BossEscapeHealthPercentage = 0.85f;

    // --- the drink's state (not saved) ---
    FDrinkBloodSequencesSet SequencesSet;
    TWeakObjectPtr<AActor> TargetActor;
    EBloodDrinkingStage CurrentStage = EBloodDrinkingStage::None;
    // The drink button ended it; the victim hears it was cancelled.
    bool bCancelledDrinking = false;
    // The hunger took over: the bite comes by itself and the button cannot stop the drink.
    bool bLostControl = false;
    // Set by the script graph when the drink button is already held at the struggle's end.
    bool bButtonPressed = false;
    // Seconds between drinking ticks.
    float TickInterval = 0.01f;

    // From a successful StartBloodDrinking to the first FinishDrinking.
    bool IsDrinkingActive() const { return bDrinkingActive; }
    // The struggle's roll let the victim escape when it may.
    bool CanEscape() const { return bCanEscape; }
    // Blood taken from the victim so far (before BloodScale).
    float GetDrunkBlood() const { return DrunkBlood; }
    // At least 1: what the player gets per unit of the victim's blood, so that a human victim can fill the bar.
    float GetBloodScale() const { return BloodScale; }

private:
    // Starts the stage's pair on both characters; answers the seconds to wait for it: Wait when above 0, else the
    // pair's length (0 without montages or a synchronised-animation component).
    float PlayStageAnimation(EBloodDrinkingStage Stage, float Wait, ESynchronisedAnimationRotationMode RotationMode);
    // A started wait task that calls Next at its end (at once for 0 seconds).
    UAbilityTask_WaitDelay* StartWait(float Seconds, void (UDrinkBloodFocusAbility::*Next)());
    void SetStage(EBloodDrinkingStage Stage);
    bool PrepareForBloodDrinking(const FCreatureEntry& InCreatureEntry);
    void ChooseSequencesSet(const FCreatureEntry& InCreatureEntry);
    void ComputeBloodScale();
    void UnbindButtonDelegates();
    void SetDrinkingFlags(bool bDrinking) const;
    void StopTask(TWeakObjectPtr<UAbilityTask_WaitDelay>& Task);

    // The stages, each called at the end of the one before.
    void PlayStruggle();
    void OnStruggleEnded();
    void PrepareForDrinking();
    void PlayWaitingForDrinking();
    void PlayStruggleToBite();
    void PlayStruggleToBite_Uncontrolled();
    void StartDrinking();
    void TickDrinking();
    void PlayAnimationLoop();
    void FinishDrinking(bool bInstant, bool bPlayAnims);
    void FinishDrinkingByButtonRelease();
    void OnFinishDrinkingCompleted();
    void OnCombatStateChanged(ECombatState NewState);
    void OnTargetEndPlay(AActor* InActor, EEndPlayReason Reason);

    const FDrinkBloodCreatureAnim* FindCustomCreatureAnim() const;
    UCombatComponentBase* GetAvatarCombatComponent() const;

    double LastTickTime = 0.0;
    bool bTicked = false;
    bool bOutcomeApplied = false;
    float DrunkBlood = 0.0f;
    float BloodScale = 1.0f;
    TWeakObjectPtr<ACharacter> Avatar;
    TWeakObjectPtr<UCombatComponentBase> CombatComponent;
    TWeakObjectPtr<UBloodDrinkableComponent> DrinkableComponent;
    TWeakObjectPtr<USynchronisedAnimationComponent> SynchronisedAnimationComponent;
    TWeakObjectPtr<UAbilityTask_WaitDelay> LoopAnimationTask;
    TWeakObjectPtr<UAbilityTask_WaitDelay> TickTask;
    FSynchronisedAnimation CurrentAnimations;
    bool bDrinkingActive = false;
    bool bCanEscape = false;
    bool bTriggeredByPetInteraction = false;
    FDelegateHandle CombatStateHandle;
    FDelegateHandle TargetEndPlayHandle;
    FDelegateHandle ButtonPressedHandle;
    FDelegateHandle ButtonReleasedHandle;
};
