#pragma once
// The pawn the player plays: a humanoid with the player's camera, combat, powers, focus, combat HUD, sheathed
// weapon, fast-travel body and diagnostics recorder, and the answers the other subsystems ask of the player.
#include "MappinTypes.h"
#include "Character/OstraPreTeleportHandlerInterface.h"
#include "Characters/HumanoidCharacter.h"
#include "Characters/InputLimitingInterface.h"
#include "Characters/Player/PlayerCharacterRecords.h"
#include "Characters/Components/QuillstoneWoundContainerProvider.h"
#include "Core/Delegate.h"
#include "Focusable/FocusModeInterface.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Interfaces/CharacterStateProvider.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "Framework/TimerManager.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "QuillstoneAudioBoneVelocities.h"
#include "InventoryTypes.h"
#include "QuillstoneInventoryProvider.h"
#include "World/QuillstoneWorldBorderProvider.h"

#include <optional>
#include <span>
#include <vector>

struct FAttackData;
enum class EVampireHunger : uint8;
class AActor;
class UAnimInstance;
class UCinematicDialogue;
class UTraitAsset;
class UAkAudioEvent;
class UAnimMontage;
class UCombatComponentBase;
class UAnimSequenceBase;
class UAppearanceBase;
class UAudioCharacterEnvironmentComponent;
class UAudioPlayerCombatComponent;
class UBloodBarComponent;
class UBuffContainerComponent;
class UCameraShakeSourceComponent;
class UCharDevAttributeSet;
class UCombatFocusComponent;
class UFallDamageComponent;
class UGameplayWidgetComponent;
class UInventoryComponent;
class UOstraAudioPersistencyComponent;
class UOstraCameraComponent;
class UPopulationSystemInterface;
class UPlayerBlackBox;
class UPlayerCombatComponent;
class UPlayerDeathAnimationLoader;
class UPlayerInteractableActivatorComponent;
class UPlayerMovementAttributeSet;
class UQSCharacterAntiGravComponent;
class UQSCharacterClawRideComponent;
class UQSCharacterShadowstepComponent;
class UQSPlayerMovementComponent;
class UQSPlayerTraversalComponent;
class UQuillstoneCharacterSocketConfig;
class USphereComponent;
class USkeletalMeshComponent;
class UStaticMeshComponent;
class USynchronisedAnimationComponent;
class UVampireAttributeSet;
class UWorldBorderHandler;
class UWorldPartitionStreamingSourceComponent;

QS_ENUM(ECheatKillEnemiesType, uint8, Locked = 0, Mortal = 1, All = 2)

// The interfaces follow the order in which the subsystems that ask them were declared.
class AQuillstonePlayerCharacter : public AHumanoidCharacter,
                                   public ISheathedWeaponHolder,
                                   public IPlayerCombatComponentProvider,
                                   public IQuillstoneInventoryProvider,
                                   public IQuillstoneWoundContainerProvider,
                                   public IQuillstoneBuffContainerProvider,
                                   public IQuillstoneAudioBoneVelocities,
                                   public IDebugCheatProvider,
                                   public ICharacterVampireStateProvider,
                                   public ICombatComponentGetterInterface,
                                   public ICharacterReactionDialoguePlayer,
                                   public ICharacterDevelopmentPawn,
                                   public ICharacterStateProvider,
                                   public IFocusModeInterface,
                                   public ITorchUser,
                                   public IQuillstoneWorldBorderProvider,
                                   public IOstraPreTeleportHandlerInterface,
                                   public IInputLimitingInterface
{
    QS_CLASS(AQuillstonePlayerCharacter, AHumanoidCharacter)
public:
    AQuillstonePlayerCharacter();
    // The object type of the player's capsule: collision channel 18.
    static constexpr ECollisionChannel PlayerCapsuleObjectType = ECollisionChannel::ECC_GameTraceChannel5;

    // --- sheathed weapon holder: showing and hiding waits while the fast-travel body replaces the mesh ---
    void SetSheathedWeapon(UStaticMesh* Mesh, const FVector& Scale) override;
    void SetScabbard(UStaticMesh* Mesh) override;
    void SetSheathedWeaponVisible(bool bVisible) override;
    void SetScabbardVisible(bool bVisible) override;
    // A dialogue's sword hooks: the visibility set directly, and hide requests counted (shown while none remains).
    void SetSwordVisibility(bool bVisible) override { SetSheathedWeaponVisible(bVisible); }
    void AddOrRemoveSwordHideRequest(bool bShow) override;
    int32 GetSwordHideRequests() const { return SwordHideRequests; }

    // --- providers ---
    UPlayerCombatComponent* GetPlayerCombatComponent() const override { return CombatComponent; }
    UWoundContainerComponent* GetWoundContainerComponentInterface() const override { return WoundContainerComponent; }
    UBuffContainerComponent* GetBuffContainerComponentInterface() const override { return BuffContainerComponent; }
    UCombatComponentBase* GetCombatComponent() const override;
    void KillEnemies(uint8 Mode) override { DebugKillNearbyEnemies(Mode); }

    // --- vampire state: "Player.IsVampire" is the truth, Form follows it ---
    bool IsVampire() const override;
    // The hunger service's level is High or above (false without the service).
    bool IsHungerHigh() const override;
    // Blood over the maximum blood; 0 while the maximum is 0 or there is no vampire set.
    float GetBloodFraction() const override;
    // The ability system's BloodSegmentsAtNightStart (0 while it holds no vampire set).
    float GetBloodSegmentsAtNightStart() const override;
    void ResetBloodSegmentsOnNightStart() override { ResetBloodSegmentsOnNightStartBp(); }
    // The maximum blood: the length of the vampire set's blood bar (0 without the set, or once it is gone).
    float GetBloodBarLength() const override;
    bool PlayReactionDialogue(FName InputName, TDelegate<void()> OnFinished, bool bForce) override { return false; }
    void PrepareForTeleport() override {}
    // While the fast-travel body replaces the character's mesh.
    bool IsInWolfForm() const { return SavedMesh != nullptr; }
    // The running death's montage (none while alive).
    UAnimMontage* GetDeathMontage() const { return DeathMontage; }
    // The saved body while the substitute one is shown; none in normal play.
    UMeshComponent* GetCinematicMesh() const override;

    // --- combat indicators: the five widgets follow the combat component's events; the HUD fills them ---
    // Puts the helper's marker at its indicator point and its health bar two thirds of the bar offset above it
    // (the helper's enemy configuration's HealthBarZOffset, else 100). Every tick and on the helper's events.
    void UpdateHelperAttackIndicator();
    // Focus mode shows the health bar of the enemy in view instead of the locked one, and gives it back after.
    void ShowViewedHittableEnemyBar();
    void HideViewedHittableEnemyBar();
    // Looks at the helper the combat component focuses on (none: stops looking at a helper).
    void AddHelperLookAtTarget(UCombatComponentBase* TargetCC);
    // The marker and health bar go to the target (none hides them), the attack warning stops, and the bar of the
    // enemy in view shows when it is another; while a target is held UpdateCombatIndicator runs each tick.
    void ActivateCombatIndicator(UCombatComponentBase* InTarget);
    UCombatComponentBase* GetCombatIndicatorTarget() const { return Indicators.Target.Get(); }
    // Puts the marker at the target's indicator socket (else its location) and scales it by its distance from the
    // player; the warning follows its socket and the health bar stands the target's bar height above it.
    void UpdateCombatIndicator();
    // The warning over the target's weapon socket; a socket the target's mesh lacks shows none.
    void UpdateAttackWarning(bool bWarningStarted, FName WeaponAttachSocket);
    bool IsAttackWarningActive() const { return Indicators.bAttackWarningActive; }
    // A helper's attack: its marker over the attacked enemy and the bar of the enemy in view (its own marker from the
    // next frame); the attack's end takes them away unless the enemy shows a weak spot.
    void ShowHelperAttackIndicator(const FAttackData& AttackData);
    void OnHelperAttackFinished(const FAttackData& AttackData);
    void HideHelperAttackIndicator();
    // Tells the marker of the target, else of the helper's target, that its weak spot was hit.
    void OnWeakspotExploited(UCombatComponentBase* Target);
    void EnableHardLockOnTarget(bool bEnable);
    bool GetShowOnlyMiddleTargetIndicator() const { return Indicators.bShowOnlyMiddleTargetIndicator; }
    void ToggleShowOnlyMiddleTargetIndicator();
    // While set the marker is hidden and follows the combat component's secondary target, not the lock target.
    void SetUseAlternateTarget(bool bUse) { Indicators.bUseAlternateTarget = bUse; }
    const FPlayerCombatIndicatorState& GetCombatIndicatorState() const { return Indicators; }

    // --- world border: the borders' handler keeps the player inside the playable area ---
    void EnterWorldBorder(AActor* Border, const FWorldBorderDef& Definition) override;
    void LeaveWorldBorder(AActor* Border) override;
    // From begin play to end play (none outside it).
    UWorldBorderHandler* GetWorldBorderHandler() const { return PlayBindings.WorldBorderHandler; }
    // The services, pin, dialogue and listener handles that begin play bound.
    const FPlayerPlayBindings& GetPlayBindings() const { return PlayBindings; }

    // --- definition queries: the player definition's fields; null without a player definition ---
    const UQuillstoneCharacterSocketConfig* GetCharacterSocketConfig() const override;
    TSubclassOf<UAnimInstance> GetDefaultLinkedFaceAnimLayer() const override;
    TSubclassOf<UAnimInstance> GetDefaultFaceAnimLayer() const override;
    TSubclassOf<UAnimInstance> GetDefaultGameplayFaceAnimLayer() const override;
    TSubclassOf<UAnimInstance> GetControlRigAnimLayer() const override;
    // The head's idles in cinematic dialogues: the referenced sequences (loaded on request).
    UAnimSequence* GetDefaultFaceIdle() const override;
    UAnimSequence* GetDefaultFaceIdleOverlay() const override;
    UAnimSequence* GetDefaultEyeIdle() const override;
    UQSPlayerMovementComponent* GetQSPlayerMovementComponent() const;
    // Links (on) or unlinks (off) FocusAbilitiesAnimLayer on the mesh's anim instance.
    void SetFocusAnimLayersActive(bool bActive) override;
    // The layers the focus abilities' montages play with.
    TSubclassOf<UAnimInstance> FocusAbilitiesAnimLayer;
    const FGameplayTagContainer& GetAbilitiesDisabledInCombatTags() const { return AbilitiesDisabledInCombatTags; }

    // The level of the character development (0 without it), and its level cap (50 without it).
    int32 GetCharacterLevel() const override;
    uint8 GetMaxCharacterLevel() const override;

    // The player's inventory (the inventory's component; none until the inventory provides it).
    UInventoryComponent* GetInventoryComponentInterface() const override { return InventoryComponent; }

    // --- set-up and progress ---
    // The player's persistent id, which keys its inventory, quick slots and saved attributes: its stub's id.
    static constexpr int32 PlayerStubId = 1;
    int32 GetPersistentID() const override;
    // The player's set-up, once per begin play (a later ready report of the save system does not run it again):
    // character development, starting attributes, quick-slot listeners, budgeted meshes, appearance, and the
    // inventory's start-up fill.
    void ApplyAppearanceFromInventory() override;
    bool HasRunSetup() const { return bSetupDone; }
    // The first step of the set-up: the world's player stub, while no pawn holds it, is bound to this character and
    // takes its place and yaw; its agent is registered and initialised (while the AI runs), and a definition of its
    // row becomes the character's definition.
    void ClaimPlayerStub();
    // What the player tells its listeners (subscribers bind here).
    FPlayerCharacterEvents& GetEvents() { return PlayerEvents; }
    const FPlayerCharacterEvents& GetEvents() const { return PlayerEvents; }
    // Progress reactions: each unlocks its achievements.
    void OnItemAdded(FItemHandle NewItem, int32 Amount);
    void OnLevelUp(int32 TraitPointsGained);
    void OnTraitsReset();
    void OnInventorySold(FItemHandle NewItem, UInventoryComponent* DestinationInventory);
    void OnEquipmentInSlotChanged(EEquipmentSlotType EquipmentSlot, FItemHandle PreviousItem, FItemHandle NewItem);
    void OnTraitBought(UTraitAsset* Trait, int32 TraitLevel);
    void OnTraitUnlocked(UTraitAsset* Trait, int32 TraitLevel);
    void OnActiveAbilityChanged(int32 EquipedPassiveAbilities, int32 TotalEquipedAbilities);
    // The amount of the last currency item added.
    int32 GetLastAddedCurrencyAmount() const { return LastAddedCurrencyAmount; }

    // --- begin and end play: one table of named steps, each its wiring beside its removal ---
    // Begin play runs the begin sides top to bottom. End play runs the humanoid's end first (its teardown sees the
    // player still whole), then the other end sides bottom to top. A step without a side is skipped on that pass.
    struct FPlayStep
    {
        const char* Name;
        void (*Begin)(AQuillstonePlayerCharacter& Player);
        void (*End)(AQuillstonePlayerCharacter& Player, EEndPlayReason Reason);
    };
    static std::span<const FPlayStep> GetPlaySteps();
    // Handlers of the services begin play binds (achievements, the light bar, the blood-drinking fact).
    void OnCharacterDied(UCombatComponentBase* Victim, UCombatComponentBase* Killer);
    void OnPlayerParriedAttack(AActor* Target);
    void OnVampireUrgeForced(bool bForced);
    void OnCombatModeChanged();
    void OnDrinkBloodSubsystemBloodDrinkingStarted(AActor* InActor);
    void OnDrinkBloodSubsystemBloodDrinkingStopped(AActor* InActor);
    void OnVampireHungerLevelChanged(EVampireHunger VampireHungerLevel);
    // Links the player definition's control-rig layer into the main mesh's anim instance (when it is an anim class).
    void LinkControlRigAnimLayer();
    // Binds OnMontageStarted and OnMontageFinished to the main anim instance, each once.
    void BindMontageDelegates();
    // A montage in a slot of the settings' MontageSlotTags adds the slot's tag (not in cinematic mode); its end
    // takes off only what its start added.
    void OnMontageStarted(UAnimMontage* Montage);
    void OnMontageFinished(UAnimMontage* Montage, bool bInterrupted);
    // --- input operations (from the player controller) ---
    // Stores the axis value, then moves along the controller's yaw-only forward (right) direction.
    virtual void MoveForward(float Value);
    virtual void MoveRight(float Value);
    // Pressed starts the interaction of the character's interactable activator, released stops it.
    // A press starts the interaction with the activator's target, a release ends it.
    virtual void InputInteraction(bool bValue);
    // A press activates the abilities of "Player.Input.Traversal"; a release does nothing.
    virtual void InputTraversalAbility(bool bInActive);
    virtual void InputDrinkBlood(bool bInActive);
    // Ends the running traversal powers (the abilities of "Player.Input.Traversal") at once; a blood drink starting
    // calls it.
    virtual void CancelVampireTraversalAbilitiesImmediately();
    // Raised while the pet interaction tries to start a blood drink; the drink remembers it to release its victim
    // back to the interaction.
    void SetInPetInteraction(bool bInPetInteraction) { bIsInPetInteraction = bInPetInteraction; }
    bool IsInPetInteraction() const { return bIsInPetInteraction; }
    virtual void ActivateAntiGravWallStepAbility();
    // Cancels the active abilities that carry one of AbilitiesDisabledInCombatTags.
    void CancelAbilitiesDisabledInCombat(UActorComponent* Component, bool bReset);
    // Cancels the active abilities that carry FocusTag.
    void EndFocusMode();
    void CallOnCinematicModeStarted() { PlayerEvents.OnCinematicModeStarted.Broadcast(); }
    void CallOnCinematicModeEnded() { PlayerEvents.OnCinematicModeEnded.Broadcast(); }
    // Focus mode runs from the one call to the other; each tells the listeners of its delegate.
    void CallOnFocusModeStarted()
    {
        bIsInFocusMode = true;
        PlayerEvents.OnFocusModeStarted.Broadcast();
    }
    void CallOnFocusModeEnded()
    {
        bIsInFocusMode = false;
        PlayerEvents.OnFocusModeEnded.Broadcast();
    }
    bool IsInFocusMode() const { return bIsInFocusMode; }
    void TriggerNpcFinisherDelegate() { PlayerEvents.OnNpcFinisherExecuted.Broadcast(); }
    void TriggerFinisherWhooshDelegate() { PlayerEvents.OnFinisherWhooshExecuted.Broadcast(); }
    // Crouching makes the head hitbox a query-only collider; standing up turns its collision off.
    void Crouch() override;
    void UnCrouch() override;
    // A press stands up from a crouch, or crouches (clearing the movement's pending crouch request); a release does
    // nothing, nor does anything happen without the player's movement component.
    void ToggleCrouch(bool bPressed);
    // The player drinking blood counts as not alive.
    bool IsAliveOrStubless() const override;
    // With the engine's external-source voice service and a voice emitter: the main character's combat voices for
    // kinds 1 and 2 while its stub lives (none when they fail to load), else its internal-dialogue voice for flag
    // 0 or the service's cached event of the kind; the base's answer when neither gives one.
    UAkAudioEvent* GetVoiceEvent(uint8 Kind, int32 Flag) const override;
    // The focus sphere follows "ActiveFocusRange": it opens at 1 and closes at 1; leaving 0 removes the focus
    // charge and discharge effects.
    void OnActiveFocusRangeChanged(float NewValue, float OldValue);
    // The focus-mode sphere: the current "ActiveFocusRange" (0 without the player's attributes) around the pawn.
    float GetFocusModeActiveRange() const override;
    FVector GetFocusModeSourceLocation() const override { return GetActorLocation(); }
    virtual void OnFocusSphereStarted() {}
    virtual void OnFocusSphereEnded() {}
    // Script events of the claw ride's start and end.
    virtual void OnClawRideStart() {}
    virtual void OnClawRideEnd() {}
    // Walking off a ledge hands the fall to the claw ride when its ability could start.
    void OnWalkingOffLedge(const FVector& PreviousFloorImpactNormal, const FVector& PreviousFloorContactNormal, const FVector& PreviousLocation,
                           float TimeDelta) override;
    // --- console cheats ---
    void DealFallDamage(float FallHeight) override;
    void HealWounds() override;
    void MitigateWounds() override;
    void SetInputLimitedToMovement(bool bLimited) override { MovementInput.bLimitedByFade = bLimited; }
    // Development: brings the hostile NPCs closer than 1500 units to the player to the brink of death; those run by
    // the AI are told to die, the others are killed. Mode 0: only the locked-on enemy when there is one; 1: all but
    // those under the quest settings' immortality effect; 2: all.
    virtual void DebugKillNearbyEnemies(uint8 Mode);

    // --- forms: "Player.IsVampire" is the truth; Form and OnFormChanged follow its count ---
    // Stores the policy, writes it into the fact "System.Player.Form" and applies the form for the current phase.
    void SetFormSelectionPolicy(EPlayerFormSelectionPolicy Value);
    // The effect whose presence grants the fog form: the player ability config's (the character's own, else the
    // player settings'); none without one.
    TSubclassOf<UGameplayEffect> GetFogFormEffectClass() const;
    // Phase 1 (day) asks for the human form and 2 (night) for the vampire one, unless the policy forces a form.
    virtual void ApplyFormForPhase(uint8 Phase);

    // --- death ---
    // The player keeps its body and collision: no ragdoll, no profile change.
    void HandleDeath() override {}
    void OnDeath() override;
    void OnResurrection() override;
    // The ability service's flag: the player is dead.
    bool IsPlayerDeadFlagSet() const { return bPlayerDead; }

    // --- blueprint events ---
    virtual void ResetBloodSegmentsOnNightStartBp() {}
    virtual void OnBeforeBecomingHuman() {}
    virtual void OnBeforeBecomingVampire() {}
    // A blood drink starts, taking the player out of focus mode.
    virtual void OnFocusModeEnd() {}

    // After the bases: the population service and the viewport are told where the player is, the limbs' velocities
    // measured, the world border watched and the fast-travel body swapped in or out.
    void Tick(float DeltaSeconds) override;
    FVector GetFootRightBoneVelocity() const override { return Limbs.FootRight.Velocity; }
    FVector GetFootLeftBoneVelocity() const override { return Limbs.FootLeft.Velocity; }
    FVector GetHandRightBoneVelocity() const override { return Limbs.HandRight.Velocity; }
    FVector GetHandLeftBoneVelocity() const override { return Limbs.HandLeft.Velocity; }

    // The world's two animation audio services measure from the player: it registers with them first.
    void PreInitializeComponents() override;
    void PostInitializeComponents() override;
    void OnConstruction(const FTransform& Transform) override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // --- components, in their order of creation ---
    UPlayerMovementAttributeSet* MovementAttributeSet = nullptr;
    UPlayerCombatComponent* CombatComponent = nullptr;
    UCharDevAttributeSet* CharDevAttributeSet = nullptr;
    UGameplayWidgetComponent* CombatTargetIndicator = nullptr;
    UGameplayWidgetComponent* CombatOpponentBar = nullptr;
    UGameplayWidgetComponent* CombatHelperBar = nullptr;
    UGameplayWidgetComponent* CombatHelperIndicator = nullptr;
    UGameplayWidgetComponent* AttackWarningIndicator = nullptr;
    UCombatFocusComponent* CombatFocusComponent = nullptr;
    // The substitute body shown during fast travel.
    USkeletalMeshComponent* FastTravelSkeletal = nullptr;
    UPlayerBlackBox* BlackBox = nullptr;
    UOstraCameraComponent* FollowCamera = nullptr;
    UCameraShakeSourceComponent* CameraShakeSource = nullptr;
    UStaticMeshComponent* SheathedWeaponMesh = nullptr;
    UStaticMeshComponent* ScabbardMesh = nullptr;
    UPlayerInteractableActivatorComponent* InteractableActivator = nullptr;
    UQSCharacterClawRideComponent* ClawRideComponent = nullptr;
    UQSCharacterShadowstepComponent* ShadowstepComponent = nullptr;
    UQSCharacterAntiGravComponent* AntiGravComponent = nullptr;
    USynchronisedAnimationComponent* SynchronisedAnimationComponent = nullptr;
    UFallDamageComponent* FallDamageComponent = nullptr;
    UBuffContainerComponent* BuffContainerComponent = nullptr;
    UWorldPartitionStreamingSourceComponent* StreamingSourceComponent = nullptr;
    UAudioCharacterEnvironmentComponent* AudioCharacterEnvironmentComponent = nullptr;
    UAudioPlayerCombatComponent* AudioPlayerCombatComponent = nullptr;
    UOstraAudioPersistencyComponent* AudioPersistencyComponent = nullptr;
    USphereComponent* HeadHitboxForCrouching = nullptr;
    // Found among the actor's components once they are initialised (none without one).
    UQSPlayerTraversalComponent* TraversalComponent = nullptr;
    // Taken from the player state at begin play; the state owns them and may go first.
    TWeakObjectPtr<UBloodBarComponent> BloodBar;
    TWeakObjectPtr<UVampireAttributeSet> VampireAttributeSet;

    // Handed to the appearance component when the actor is constructed.
    UAppearanceBase* DefaultAppearance = nullptr;
    FName CombatIndicatorSocketName = FName("socket_chest");
    FName SheathedWeaponSocketName = FName("bram_sword_02");
    FName ScabbardSocketName = FName("bram_sword_01");
    FName HeadSocketName = FName("head");
    FTransform SheathedWeaponRelativeTransform;
    FTransform ScabbardRelativeTransform;
    UPlayerDeathAnimationLoader* DeathAnimations = nullptr;

    // The form and its policy ("Player.IsVampire" is the truth; GetEvents().OnFormChanged follows its count).
    const FPlayerForm& GetForm() const { return FormState; }

    // Whether the actor's tags hold "FireMesh".
    bool HasFireMeshTag() const;
    const FPlayerOverlapTrackers& GetOverlapTrackers() const { return OverlapTrackers; }
    // The capsule's overlaps: the music rooms of volumes and astral actors, then the vines and fire trackers.
    void OnOverlapBegin(AActor* Other);
    void OnOverlapEnd(AActor* Other);

    // --- the attribute save service: the player's values under its persistent id ---
    // Reads a loaded game's values back, then lets changes be written (the set-up calls it).
    void RegisterSavedAttributes();
    bool AreAttributesRegistered() const { return bAttributesRegistered; }

    // The last movement input and its limits.
    const FPlayerMovementInput& GetMovementInput() const { return MovementInput; }
    // The axis values go back to rest (the controller's input stops reaching the pawn).
    void ResetMovementAxes()
    {
        MovementInput.Forward = 0.0f;
        MovementInput.Right = 0.0f;
    }
    // The character's own switch of movement-only input.
    void SetOnlyMovementInput(bool bOnly) { MovementInput.bOnlyMovement = bOnly; }

protected:
    // The real body while the fast-travel body is shown (transient).
    USkeletalMeshComponent* SavedMesh = nullptr;
    // Run one side of a step (a subclass may wrap one).
    virtual void RunBeginPlayStep(const FPlayStep& Step);
    virtual void RunEndPlayStep(const FPlayStep& Step, EEndPlayReason Reason);
    void BindRunBlockingTagEvents() override;
    void OnMovementModeChanged(EMovementMode PrevMovementMode, uint8 PreviousCustomMode) override;
    // After the broadcast: the low-health effect follows the stats settings' threshold.
    void BroadcastHealthChanged(float NewValue, float OldValue) override;
    // After the base's: a full torch of the inventory settings' duration, told to the torch's listeners.
    void ApplyDefaultEffects() override;
    // The base's grants, then the abilities of the player settings' PlayerAbilityConfig.
    void GrantStartupAbilitiesAndEffects() override;
    // Every game-time change refreshes the form for the phase of day.
    void RefreshInteractionState() override;
    // The animation of this death; the loader's fallback until it picks by form, weapon and swing.
    virtual UAnimSequenceBase* PickDeathAnimation() const;

private:
    void UnlockAchievement(const char* AchievementId) const;
    static const FPlayStep PlaySteps[];
    // The larger begin sides of the play steps.
    void BindAttributeListeners();
    void BindPlayerControlledServices();
    void BindCharacterDevelopment();
    FPlayerCharacterEvents PlayerEvents;
    FPlayerForm FormState;
    FPlayerMovementInput MovementInput;
    FPlayerLimbMotions Limbs;
    FPlayerCombatIndicatorState Indicators;
    FPlayerOverlapTrackers OverlapTrackers;
    FPlayerPlayBindings PlayBindings;
    int32 SwordHideRequests = 0;
    int32 LastAddedCurrencyAmount = 0;
    bool bIsInPetInteraction = false;
    // True while focus mode runs (between CallOnFocusModeStarted and CallOnFocusModeEnded); not saved.
    bool bIsInFocusMode = false;
    // The gameplay effect that a movement ability keeps while the character walks or falls (-1: none).
    FActiveGameplayEffectHandle MovementEffectHandle;
    // The handle of the low-health effect while it is applied.
    FActiveGameplayEffectHandle LowHealthEffectHandle;
    // The running death's montage (none while alive).
    UAnimMontage* DeathMontage = nullptr;
    bool bSetupDone = false;
    bool bAttributesRegistered = false;
    bool bExtraDefaultEffectsApplied = false;
    void HandleOverlap(AActor* Other, bool bBegin);
    // Writes the value under the key once registered; every key but the restoration ceiling needs the vampire set.
    void WriteSavedAttribute(uint8 Key, float Value);
    // The blood when the current drink started (none outside a drink).
    std::optional<float> BloodAtDrinkStart;
    // The tags each playing montage added, taken off again when it ends.
    std::vector<std::pair<TWeakObjectPtr<UAnimMontage>, std::vector<FGameplayTag>>> MontageSlotTagsAdded;
    float GetCurrentBlood() const;
    void OnVampireTagChanged(FGameplayTag Tag, int32 NewCount);
    void PlayDeathAnimation();
    void ApplyFormForCurrentPhase();
    bool bPlayerDead = false;
    void CheckLowHealth();
    // The player definition (the class default object of the pawn definition), or null.
    const class UQuillstonePlayerDefinition* GetPlayerDefinition() const;
    FVector ControlDirection(bool bRight) const;
    void MoveAlong(bool bRight, float Value);
    FGameplayTagContainer AbilitiesDisabledInCombatTags;
    FGameplayTag FocusTag;
    FGameplayTag FocusChargeTag;
    FGameplayTag FocusDischargeTag;
    void UpdateBoneVelocities(float DeltaSeconds);
    // Shows the fast-travel body as the character's mesh while it is visible, and the real body otherwise.
    void UpdateFastTravelBody();
};
