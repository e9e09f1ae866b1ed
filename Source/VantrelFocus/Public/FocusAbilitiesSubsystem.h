#pragma once
// The world service that plays what focus abilities produce (level sequences, montage pairs) and keeps the
// module's configuration. Each frame it drives the world's cinematic time dilation from the playing
// sequence's slow-motion track and runs down what the ability operations armed: the first sequence's slow
// motion, the wait before the player's pawn is hidden and the blend of the player's rotation. Game thread only.
#include "FocusAbilitiesTypes.h"
#include "LoadedMontageParameters.h"
#include "VantrelFocusConfig.h"
#include "Core/Delegate.h"
#include "Abilities/GameplayEffectTypes.h"
#include "Object/SubclassOf.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"

#include <memory>

class ACinematicCharacter;
class AActor;
class ACharacter;
class UAbilitySystemComponent;
class UFocusAbilityLevelSequence;
class UCinematicDialogue;
class UFocusAbilityBase;
class UGameplayEffect;
class UInputComponent;
class UStringTable;
class ALevelSequenceActor;
class ULevelSequencePlayer;
class UOstraSpatialLayer;
class ULoadedMontageParameters;
class UVantrelFocusConfig;

class FFocusEffectPauser;
class UGameplayAbility;
struct FFocusAbilityLevelDefinition;

class UFocusAbilitiesSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UFocusAbilitiesSubsystem, UTickableWorldSubsystem)
public:
    UFocusAbilitiesSubsystem();
    ~UFocusAbilitiesSubsystem() override;
    // Loads the configuration asset the settings name (none: no configuration).
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Leaves ability mode as the finish does: nothing stays tagged or paused.
    void Deinitialize() override;
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Tick(float DeltaTime) override;

    // The loaded configuration; null when the settings name none or it did not load.
    UVantrelFocusConfig* GetConfig() const { return Config; }

    // The current focus ability, from its activation to its end; null when none (or it is gone).
    UFocusAbilityBase* GetCurrentFocusAbility() const { return CurrentFocusAbility.Get(); }
    // A focus ability runs in the world: there is a current one.
    bool IsFocusAbilityRunning() const { return CurrentFocusAbility.IsValid(); }
    // Broadcasts started (a new ability) or finished (none), with the ability that was current before; then stores it.
    void SetCurrentFocusAbility(UFocusAbilityBase* CurrentFocusAbilityBase);
    AActor* GetCurrentAbilityMainTarget() const { return CurrentAbilityMainTarget.Get(); }
    void SetCurrentAbilityMainTarget(AActor* TargetActor) { CurrentAbilityMainTarget = TargetActor; }
    // True without a current ability; else the ability's own answer.
    bool ShouldUseAbilityFlow() const;

    // Slow motion and switches.
    float GetNewSlowMoValue() const;
    float GetSlowMoValueForSprint() const { return 0.3f; }
    bool IsNewFocusAbilitiesFlowEnabled() const;
    bool GetIsShadowStormSlowMoEnabled() const { return bIsShadowStormSlowMoEnabled; }
    void SetIsShadowStormSlowMoEnabled(bool bEnabled) { bIsShadowStormSlowMoEnabled = bEnabled; }
    bool GetIsInFocusAbilityCinematicMode() const { return bIsInFocusAbilityCinematicMode; }
    // Focus targeting is open (the combat focus component sets it); mouse input switches no lock target meanwhile.
    bool IsTargetingActive() const { return bTargetingActive; }
    void SetTargetingActive(bool bActive) { bTargetingActive = bActive; }
    bool AreCooldownsEnabled_Debug() const { return true; }
    void ToggleDisablingAllCooldowns_Debug() {}

    // Whether a stun, bleed or instant kill may be applied to the target.
    virtual bool CanApplyGenericEffect(AActor* TargetActor, EGenericAAEffectType GenericAAEffectType, float ApplyChance) const;

    // The level definition of the ability class for the player's component; empty without a player or class.
    FFocusAbilityLevelDefinition GetCurrentLevelDefinitionOfAbility(TSubclassOf<UFocusAbilityBase> AbilityClass) const;
    FFocusAbilityLevelDefinition GetCurrentLevelDefinitionOfCurrentAbility() const;

    // Ability mode: the fight's characters are tagged and their timed cooldown effects stand still while a focus
    // ability plays.

    // The components of the actors (unique; actors without one are left out).
    void SetAbilityModeActors(const std::vector<AActor*>& Actors);
    // Adds (on) or removes (off) one count of "Character.State.TargetedByFocusAbility" on each live component,
    // then pauses (on) or resumes (off) their effects.
    void SetAbilityModeTags(bool bOn);
    // Pauses the timers of the components' pausable effects, or resumes them: a paused cooldown ends as much later
    // as it stood still. Remembering the pause start makes the resume also hold back the pausable effects that
    // began during the pause.
    void SetAbilityModeEffectsPaused(bool bResume, bool bRememberPauseStart);
    // One component leaves ability mode: untagged, its AI told, its effects resumed. It stays in the list.
    void RemoveAscFromAbilityMode(UAbilitySystemComponent* Asc);
    const std::vector<TWeakObjectPtr<UAbilitySystemComponent>>& GetAbilityModeComponents() const { return AbilityModeComponents; }

    // Activates the ability on the player with "Abilities.InstantApply" (no cooldown check) and sends it its target.
    void ApplyInstantAbility(AActor* TargetActor, UGameplayAbility* Ability, int32 AbilityLevel);
    // Moves the player's count of targets under a spell by Delta, keeping "Character.HasTargetsUnderSpell" at it.
    static void ChangeTargetsUnderSpellCount(const UObject* WorldContextObject, int32 Delta);
    // Replaces the player's minimum-health effect by one of Fraction of its health (blood for a vampire).
    void ApplyMinimumHealthAfterCastEffect(bool bRemoveOnly, float Fraction);
    // Removes the entries outside the actor's view cone (horizontal), and null entries.
    static void ValidateTargetsInAngle(const AActor* Actor, std::vector<AActor*>& Actors, float AngleRadians);
    // Removes the entries outside the cone around Direction (3D); null entries stay.
    static void ValidateTargetsInDirection(const AActor* Actor, const FVector& Direction, std::vector<AActor*>& Actors, float AngleRadians);

    // While a sequence plays with a cinematic camera as the view: a camera that something hides from the player's
    // head moves in front of it, its focus following when it was close.
    void UpdateSequenceCamera();

    // Level sequences, first in, first out; an idle service enters ability mode first.
    void EnqueueSequence(const FPlayFocusAbilitySequenceParameters& Request);
    // The current sequence ended (its player reached the end, or it was stopped): its subsequences go, its actors
    // are shown again and the next one plays (or the mode finishes).
    void OnSequenceFromQueueFinished();
    // Plays the subsequence with the current sequence's origin and bindings, in place of the one playing before;
    // false without a subsequence, a current sequence or a player for it. It ends with the sequence.
    bool PlaySubsequence(UFocusAbilityLevelSequence* Subsequence);
    std::vector<TWeakObjectPtr<ALevelSequenceActor>> SubsequenceActors;
    // A dialogue that takes the screen (cinematic or cutscene) stops the sequence and empties the queue.
    void OnDialogueStarted(UCinematicDialogue* Dialogue, bool bWasStateKept);
    // Flags of the current sequence request; nothing while none plays.
    void SetShouldLeaveTargetOnSequencePosition() { SetOnCurrentSequence(&FPlayFocusAbilitySequenceParameters::bShouldLeaveTargetOnSequencePosition, true); }
    void SetShouldLeaveInstigatorOnSequencePosition() { SetOnCurrentSequence(&FPlayFocusAbilitySequenceParameters::bShouldLeaveInstigatorOnSequencePosition, true); }
    void SetShouldRestorePlayersControlRotation(bool bEnabled) { SetOnCurrentSequence(&FPlayFocusAbilitySequenceParameters::bShouldRestorePlayersControlRotation, bEnabled); }
    void SetShouldRestoreTargetWalking(bool bEnabled) { SetOnCurrentSequence(&FPlayFocusAbilitySequenceParameters::bRestoreTargetWalking, bEnabled); }
    // The request that plays now; null while none does.
    const FPlayFocusAbilitySequenceParameters* GetCurrentSequenceParameters() const { return CurrentSequenceParameters.get(); }
    // False while no sequence plays; else the current request's root transform turned to the yaw of its direction
    // to the player (pitch and roll kept).
    bool GetCurrentSequenceRootTransformWithDirectionToPlayer(FTransform& OutTransform) const;
    std::vector<FPlayFocusAbilitySequenceParameters> SequencesToPlay;
    // The actors of the current sequence: the one that plays it and the one it plays relative to.
    ALevelSequenceActor* SequenceActor = nullptr;
    AActor* TransformOriginActor = nullptr;
    // Set by the combat focus component when a plan starts: the next sequence starts the first slowdown.
    bool bPlanRunning = false;
    TMulticastDelegate<void(bool bEnabled)> OnFocusCinematicModeChanged;

    // Montage pairs, first in, first out.

    // Queues the request and loads its montages; an idle service enters ability mode first.
    void EnqueueMontage(const FPlayFocusAbilityMontageParameters& Request);
    // Loads the reaction montages of a request that plays no montage of the player, then tells the first target's
    // AI to leave the ability with its reaction.
    void RequestReactionMontages(const FPlayFocusAbilityMontageParameters& Request);
    // Tells the targets' agents that a focus ability starts on them (with bPrepare: that it is about to), lets
    // their action points go and plays their waiting montages; then, when the current ability notifies NPCs, every
    // other targetable agent around the instigator's agent hears that it started on another. Needs the AI service.
    void NotifyTargetsOfAbilityStart(const std::vector<FTargetActorData>& Targets, AActor* Instigator, bool bPrepare);
    // The player's montage reached its event: the targets waiting for it react now.
    void PlayTargetReactionsOnEvent();
    // A hit that applied nothing gives the player its cooldown back.
    void CancelAbilityHit(UFocusAbilityBase* Ability);
    // The targets' reactions blend out early.
    void BlendOutTargetReactions();
    // The NPC scaling of the scale notify state (one NPC at a time): seconds left of growing, of shrinking back and
    // of holding, the mesh's scale before the first of overlapping states, and how many are open.
    float ScaleNPCInTimeLeft = 0.0f;
    float ScaleNPCOutTimeLeft = 0.0f;
    float ScaleNPCHoldTimeLeft = 0.0f;
    FVector ScaleNPCSavedScale = FVector(1.0, 1.0, 1.0);
    int32 ScaleNPCOpenStates = 0;
    // A montage record plays and its player's montage has not ended.
    bool IsAnyVatsMontagePlaying() const { return CurrentMontageParameters && !CurrentMontageParameters->Data.bFinished; }
    // The focus-targetable actors within the configured range of the player (the player excluded), then the
    // accepted actors of the focus detectors near the player, each once.
    std::vector<AActor*> GetFocusTargets() const;
    bool IsAbilitySequenceOrMontagePlaying() const { return CurrentSequenceParameters || CurrentMontageParameters; }
    // The player's active ability reached the point where the player may move again; the focus abilities build on it.
    virtual void OnActiveAbilityAllowMovement() {}
    void OnMontageFromQueueFinished();
    // Plays a hit reaction, or a death reaction when the actor is dead and may die, of the set that fits the actor;
    // UsedMontagesHashes keeps the draw from repeating.
    void PlayMontageForActor(std::vector<FHitReactionMontageSet>& HitReactionMontageSet, std::vector<int32>& UsedMontagesHashes, AActor* Actor,
                             bool& bShouldSkipDeathAnimation, float PlayRate, float StartOffset);
    // The set for the actor: the first whose creatures and required tags fit, else the last fitting one without
    // required tags; null when none.
    static const FHitReactionMontageSet* ChooseHitReactionSet(const std::vector<FHitReactionMontageSet>& Sets, const AActor* Actor);
    // One entry of the list, each used once before any repeats (positions of any width); null for an empty list.
    static const FReactionMontageSet* PickReactionMontage(const std::vector<FReactionMontageSet>& Montages, std::vector<int32>& UsedMontagesHashes);
    // The reaction ability configured for the actor's creature type and tags; null when none.
    TSubclassOf<UGameplayAbility> FindReactAbility(const AActor* Actor) const;
    // Ends what both queues leave behind: ability mode, its tags and the AI's part in it.
    void FinishAbilityMode();
    // The player's input goes to a blocking component while the ability plays (not when the actor is the
    // player's own pawn); its pressed keys are let go on the next frame.
    void PushFocusInputBlock(AActor* Actor);
    // Pops that component.
    void RestoreFocusCinematicPresentation();

    std::vector<FPlayFocusAbilityMontageParameters> MontagesToPlay;
    // The reaction request while its montages load; owned by this service.
    ULoadedMontageParameters* ReactionMontageParameters = nullptr;
    int32 MontageLoadCounter = 0;
    TMulticastDelegate<void()> OnAbilityHitCanceled;

    // Effects the next pause leaves running.
    std::vector<FActiveGameplayEffectHandle> PauseEffectsToIgnore;

    // Receives the ability that was current before the change.
    TMulticastDelegate<void(UFocusAbilityBase* PreviousAbility)> OnFocusAbilityStarted;
    TMulticastDelegate<void(UFocusAbilityBase* PreviousAbility)> OnFocusAbilityFinished;
    // --- used by cf_activation ---
    // A combat focus ability started or ended (the ability).
    TMulticastDelegate<void(UFocusAbilityBase* CombatFocusAbility)> OnCombatFocusAbilityStarted;
    TMulticastDelegate<void(UFocusAbilityBase* CombatFocusAbility)> OnCombatFocusAbilityFinished;
    // --- end used by cf_activation ---

    // Playback state. The ability operations arm it; the tick runs it down.

    // Player of the current sequence; null when none plays (or its actor is gone).
    TWeakObjectPtr<ULevelSequencePlayer> SequencePlayer;
    UVantrelFocusConfig* Config = nullptr;
    // The configuration's string table and minimum-health effect, loaded with it.
    UStringTable* FocusStringTable = nullptr;
    TSubclassOf<UGameplayEffect> LoadedMinHealthAfterCastEffect;
    // The sequence request playing now; null when none.
    std::unique_ptr<FPlayFocusAbilitySequenceParameters> CurrentSequenceParameters;
    // Counts the sequences played, so that a late teleport-query answer reaches only the request that asked.
    int32 PlayedSequenceCount = 0;
    // The spatial layer of focus detectors, looked up when play begins.
    TWeakObjectPtr<UOstraSpatialLayer> FocusDetectorsLayer;
    // The montage request playing now (owned by this service); null when none.
    ULoadedMontageParameters* CurrentMontageParameters = nullptr;
    // Seconds; each frame halfway from its last value to the frame time.
    float SmoothedDeltaTime = 0.0f;
    // The first sequence's slowdown request is held until this much real time has passed.
    bool bFirstSequenceSlowMotionActive = false;
    float FirstSequenceSlowMotionElapsed = 0.0f;
    // The player's pawn is hidden once HidePlayerDelay real seconds have passed.
    bool bHidePlayerPending = false;
    float HidePlayerElapsed = 0.0f;
    float HidePlayerDelay = 0.2f;
    // The player turns from start to target (degrees) with the weight of its montage while it blends in.
    bool bRotationBlendActive = false;
    FRotator RotationBlendStart;
    FRotator RotationBlendTarget;

    TWeakObjectPtr<UFocusAbilityBase> CurrentFocusAbility;
    TWeakObjectPtr<AActor> CurrentAbilityMainTarget;
    std::vector<TWeakObjectPtr<UAbilitySystemComponent>> AbilityModeComponents;
    std::vector<TWeakObjectPtr<AActor>> HiddenActors;
    UInputComponent* InputComponent = nullptr;
    std::unique_ptr<FFocusEffectPauser> EffectPauser;
    // The ability has been told the mode ends; the mode's end was announced.
    bool bAbilityModeNotified = false;
    bool bAbilityModeEnded = false;
    // Read by the AI's guard service: while set, guards stop changing direction.
    bool bIsShadowStormSlowMoEnabled = false;
    bool bTargetingActive = false;
    // A focus ability's sequence or montages are being played.
    bool bIsInFocusAbilityCinematicMode = false;
    // The characters the presentation took into cinematic mode (not those already in it): only these it takes out.
    std::vector<TWeakObjectPtr<ACinematicCharacter>> CinematicModeCharacters;

private:
    void SetOnCurrentSequence(bool FPlayFocusAbilitySequenceParameters::*Flag, bool bValue)
    {
        if (CurrentSequenceParameters)
        {
            (*CurrentSequenceParameters).*Flag = bValue;
        }
    }
    void PlayNextSequence();
    void PlaySequence(const FPlayFocusAbilitySequenceParameters& Request);
    // Looks for the place where the current request's target is left after the sequence.
    void RunTeleportQuery();
    // Where the current request's sequence plays: the free placement nearest its root transform (see the
    // definition); notes whether it moved, and hides the fight's characters that stand in its space.
    FTransform PositionSequence(FPlayFocusAbilitySequenceParameters& Request);
    void DestroySequenceActors();
    void DestroySubsequenceActors();
    // The actor plays relative to the transform-origin actor (when there is one).
    void UseTransformOrigin(ALevelSequenceActor& Actor) const;
    static void BindTargetAndPlayer(ALevelSequenceActor& Actor, const FPlayFocusAbilitySequenceParameters& Request);
    // Below the character on the ground channel, its capsule standing on the hit; where it is without a hit.
    FVector GetGroundPosition(const ACharacter& Character) const;
    // The one teardown of the mode's state, at the finish and when the service goes.
    void ClearAbilityModeState();
    void SetFocusCinematicPresentation(bool bEnabled);
    void LoadMontages(FPlayFocusAbilityMontageParameters& Entry);
    void OnMontagesLoaded(int32 HandleIndex);
    void PlayNextMontage();
    void PlayMontage(const FPlayFocusAbilityMontageParameters& Entry);
    void ReleaseMontageRecord();
    void UpdateSequenceSlowMotion();
    // Adds the real seconds of this frame to Elapsed (the world settings of the system only); answers
    // whether Elapsed now exceeds Threshold.
    bool AdvanceRealTimer(float DeltaTime, float& Elapsed, float Threshold) const;
    void UpdateRotationBlend();

    // The world's real time at the last tick, for the real frame time while the world stands still.
    double LastRealTimeSeconds = -1.0;
    float RealDeltaSeconds = 0.0f;
};
