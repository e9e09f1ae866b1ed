#pragma once
// The base of every character that fights, carries things and can die: the humanoids, the player, the NPCs and the
// quadrupeds. It adds the ability system with the character attribute set, wounds, skinned decals, motion warping
// and the character's audio to the common base, and runs their life cycle: default abilities, effects and tags at
// begin play, the difficulty, attribute change events, death and resurrection through "Character.State.Dead", the
// states quests persisted on the stub, and the removal of every binding at end play.
//
// Begin play runs these steps in order (each a protected operation, so the order is checked step by step):
//   common base (body scale) -> run-blocking tag events -> audio component -> abilities, effects, tags
//   -> difficulty -> attribute events -> death tag event -> attribute set -> movement profile -> anim instance
//   -> persisted stub states -> focus bindings -> time subscription -> spawn presentation
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/AttributeSet.h"
#include "Abilities/QuillstoneAbilitySystemComponent.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Interfaces/CharacterInterfaces.h"
#include "GuardAreaReceiver.h"
#include "Interfaces/InventoryLevelProvider.h"
#include "NPCCombatComponent.h"
#include "PersistentIDProvider.h"
#include "Subsystems/CombatSubsystem.h"
#include "Core/Text.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagAssetInterface.h"

#include <vector>

class UAbilitySystemComponent;
class UAkComponent;
class UAudioCharacterBaseComponent;
class UCharacterAbilityConfig;
class UCombatSoundParametersBase;
class UCinematicDialogue;
class UInteractableComponent;
class UCharacterBaseAttributeSet;
class UGameplayAbility;
class UGameplayEffect;
class UMaterialInterface;
class UMotionWarpingComponent;
class UQSCharacterGapSqueezeComponent;
class UQuillstoneAbilitySystemComponent;
class USceneComponent;
class USkinnedDecalSampler;
class UWoundContainerComponent;
struct FOnAttributeChangeData;

// The torch a character carries, as a cinematic stores and gives it back.
struct FQuillstoneCharacterBaseState : public FCinematicCharacterStateBase
{
    QS_DERIVED_STRUCT(FQuillstoneCharacterBaseState, FCinematicCharacterStateBase)
    void StoreState(ACinematicCharacter* Character) override;
    void ApplyState(ACinematicCharacter* Character) const override;
    FInstancedStruct GetClearedState() const override;
    bool bTorchEnabled = false;
};

class AQuillstoneCharacterBase : public AQuillstoneCommonCharacterBase,
                                 public IAbilitySystemInterface,
                                 public IGameplayTagAssetInterface,
                                 public ICharacterAbilitiesInterface,
                                 public IPersistentIDProvider,
                                 public IGuardAreaReceiver,
                                 public IInventoryLevelProvider
{
    QS_CLASS(AQuillstoneCharacterBase, AQuillstoneCommonCharacterBase)
public:
    AQuillstoneCharacterBase();

    UAbilitySystemComponent* GetAbilitySystemComponent() const override;
    // The tags of the character's ability system.
    void GetOwnedGameplayTags(FGameplayTagContainer& OutTags) const override;
    // The id that the actor-stub component provides; 0 without one.
    int32 GetPersistentID() const override;
    // Passed on unchanged to the character's NPC combat component; ignored without one.
    void SetGuardAreaFlag(bool bActive) override;
    void SetGuardArea(UObject* GuardArea) override;
    // The "Level" attribute, truncated; 0 without an ability system.
    int32 GetInventoryLevel() const override;
    // A store's loot follows the player's level (while the character-development service is there); any other
    // the character's own inventory level.
    int32 GetLootBaseLevel(EInventoryType InventoryType) const override;
    // The level of the region the character stands in; 0 without the regions service.
    int32 GetRegionLevel() const override;

    // --- life ---
    // The ability system does not carry "Character.State.Dead" (alive without one).
    virtual bool IsAlive() const;
    // --- fixed state (small operations kept for the AI and quests) ---
    // Actor is a living character whose ability system or AI board carries "Dovor.IsCorvantSoldier" (or a tag below
    // it); false for any other actor and for null.
    static bool HasFixedStateTag(const AActor* Actor);
    // --- end fixed state ---
    // None of RunBlockingTags is carried (true without an ability system).
    virtual bool CanRun() const;
    virtual bool IsVanished() const;
    // Raised once per death ("Character.State.Dead" appeared) and once per resurrection (it went).
    virtual void OnDeath() {}
    virtual void OnResurrection();
    virtual void OnClawExtensionStateChanged(bool bExtended) {}
    // The side effects of a death: controller release, loot, "DeadPawn" capsule, the stub's mark, the death fact,
    // the end of gameplay dialogues.
    virtual void HandleDeath();
    // Applies the difficulty entry's multipliers through the difficulty effect.
    virtual void ApplyDifficulty(const FCombatDifficultyEntry& Entry);
    virtual void RemoveCombatOnlyEffects();
    // Blocks sprinting by one count of the first of SprintBlockingTags.
    virtual void SetSprintBlocked(bool bBlocked);
    // Blocks jumping by one count of the first of JumpBlockingTags.
    void SetJumpBlocked(bool bBlocked) override;

    // --- traversal entry: a byte of flags that hold ladder and gap entry back (and end a squeeze); which states set
    // them belongs to the character ---
    uint8 TraversalEntryBlockFlags = 0;
    bool IsTraversalEntryBlocked() const { return TraversalEntryBlockFlags != 0; }
    // --- end of traversal entry ---

    // --- torch ---
    virtual bool HasTorch() const;
    virtual void EnableTorch(bool bEnabled) { SetTorchEnabled(bEnabled, false); }
    // Carries the torch as the loose tag "Traversal.Torch" of its ability system; off at day when bOnlyAtNight.
    // False when the character has no ability system.
    virtual bool SetTorchEnabled(bool bEnabled, bool bOnlyAtNight);

    // --- held object ---
    // Spawns an actor of the class into the left or right hand (owner this character) at the offset; a failed spawn
    // leaves the hand empty.
    void AttachToHand(UClass* ActorClass, bool bLeftHand, const FTransform& Offset);
    void ClearHeldObject();
    AActor* GetHeldObject() const { return HeldObject.Get(); }

    // --- skin decals ---
    // Spawns a decal between min and max index (inclusive, drawn with the shared generator) where the point meets
    // the skin; answers the decal's location.
    FVector SpawnSkinnedDecalFromPoint(const FVector& Point, float Size, int32 MinIndex, int32 MaxIndex);

    void SetClawsExtended(bool bExtended);
    // Draws the overlay material over the character's mesh; the humanoid also over its body parts and, with
    // bApplyToGarments, its garments.
    virtual void SetMaterialOverlay(UMaterialInterface* Material, bool bApplyToGarments);
    // Lets every element of the cinematic setup the character has active act on it again (nothing here).
    virtual void RefreshCinematicSetup() {}
    // The value of the anim curve; 0 without an anim instance.
    float GetAnimCurveValue(FName CurveName) const;
    // The character's anim instance (its mesh's; none without one).
    virtual UAnimInstance* GetCharacterAnimInstance() const;

    // Unforced input is scaled down by the animation's "Combat_Root_Influence" curve (0..1: none to all of it).
    void AddMovementInput(const FVector& WorldDirection, float ScaleValue = 1.0f, bool bForce = false) override;
    void OnJumped() override { OnJumpedDelegate.Broadcast(); }
    // The movement stores the axis value, then the input goes along the controller's yaw-only forward (right)
    // vector, unforced; the yaw is 0 without a controller.
    virtual void MoveForward(float Value);
    virtual void MoveRight(float Value);
    // A change of the hidden state is announced, and the character's combat component (and the object its combat
    // state holds) is told it.
    void SetActorHiddenInGame(bool bNewHidden) override;
    TMulticastDelegate<void(bool bHidden)> OnActorHiddenInGameChanged;
    // The player's controller applies its input mappings again.
    void Restart() override;

    // --- AI controller ---
    // The controller is spawned deferred as "Controller_" + this actor's name and possesses the pawn before its own
    // begin play.
    void SpawnDefaultController() override;

    // --- cinematics ---
    void SetCinematicMode(bool bInCinematicMode) override;
    void StartCinematic() override;
    void StopCinematic() override;
    // The root emitter, or the head emitter without one.
    UOVAudioComponent* GetVoiceoverAudioComponent() const override;
    UAudioCharacterCommonBaseComponent* GetAudioCharacterCommonBaseComponent() const override;
    // A bystander whose NPC combat component asks for it is hidden, in cinematic mode, while a dialogue it takes
    // no part in plays.
    void OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool bWasStateKept) override;
    void OnDialoguePlaybackFinished(UCinematicDialogue* Dialogue, bool bKeepDialogueState) override;

    // --- focus state ---
    // What the focus system may do with the character: alive, by its AI agent's attitude towards the player or its
    // drinkability (false: no answer); dead, by its quest-important interactable or its loot.
    virtual bool QueryInteractableState(EInteractableState& OutState) const;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;
    void PostInitializeComponents() override;
    void Destroyed() override;
    // Binds the stub and applies the states quests persisted on it.
    void OnAssignedToStub(UActorStub* Stub) override;

    // --- events ---
    TMulticastDelegate<void()> OnJumpedDelegate;
    TMulticastDelegate<void()> OnDied;
    TMulticastDelegate<void(float NewValue, float OldValue)> OnHealthChanged;
    TMulticastDelegate<void(float NewValue, float OldValue)> OnStaminaChanged;
    TMulticastDelegate<void(float NewValue, float OldValue)> OnBloodHealthRestorationChanged;
    TMulticastDelegate<void(float NewValue, float OldValue)> OnDealtDamageChanged;
    TMulticastDelegate<void(float NewValue, float OldValue)> OnInstantDamageChanged;
    TMulticastDelegate<void()> InstantDamageReceivedEvent;
    // An instant hit as the character's script logic hears it: with the instant-damage event, and for the player
    // each damage its combat takes as well.
    TMulticastDelegate<void()> OnInstantDamageReceived;
    TMulticastDelegate<void()> EndPlayEvent;

    // --- sub-objects, in their order of creation ---
    UQuillstoneAbilitySystemComponent* AbilitySystemComponent = nullptr;
    UQSCharacterGapSqueezeComponent* GapSqueezeComponent = nullptr;
    UMotionWarpingComponent* MotionWarpingComponent = nullptr;
    USkinnedDecalSampler* SkinnedDecalSampler = nullptr;
    UWoundContainerComponent* WoundContainerComponent = nullptr;
    USceneComponent* HeldObjectRoot = nullptr;
    UCharacterBaseAttributeSet* CharacterAttributeSet = nullptr;
    UAkComponent* AkComponent = nullptr;
    UAudioCharacterBaseComponent* AudioCharacterBaseComponent = nullptr;

    FGameplayTagContainer SprintBlockingTags;
    FGameplayTagContainer RunBlockingTags;
    FGameplayTagContainer JumpBlockingTags;
    UCharacterAbilityConfig* CharacterAbilityConfig = nullptr;
    // The character shows no focus highlight.
    bool bDisableFocusHighlight = false;
    bool bSwitchCapsuleProfileOnDeath = true;
    // Raised by 1 in the facts database when the character dies; none: no fact.
    FGameplayTag FactTagOnDeath;
    // Names from the NPC's definition (its voice tag and voice set are the cinematic character's): the name shown
    // (empty: none), the boss bar's name, and whether the NPC chatters at random.
    FText DisplayName;
    FText BossName;
    bool bRandomizedChatter = true;
    UCombatSoundParametersBase* CombatSoundParameters = nullptr;
    bool bSendSpeedToAudio = false;
    bool bSendAltitudeToAudio = false;
    bool bExhaustionAffectsHealth = false;

protected:
    // --- the steps of begin play, in their order ---
    virtual void BindRunBlockingTagEvents();
    virtual void GrantStartupAbilitiesAndEffects();
    virtual void ApplyDefaultEffects();
    virtual void GiveDefaultAbilities();
    virtual void GrantDefaultAbilitiesWithLevels();
    virtual void AddDefaultTags();
    virtual void BindDifficulty();
    virtual void BindAttributeChangeEvents();
    // Broadcasts OnHealthChanged.
    virtual void BroadcastHealthChanged(float NewValue, float OldValue) { OnHealthChanged.Broadcast(NewValue, OldValue); }
    virtual void BindDeathTagEvent();
    virtual void HandOverAttributeSettings();
    virtual void PushDefaultMovementProfile();
    virtual void ApplyPersistedStubStates();
    // One flag of the stub record's persisted states (see ApplyPersistedStubStates for the order).
    virtual void ApplyPersistedStubFlag(uint16 Flag, uint16 AllFlags);
    virtual void BindFocusState();
    virtual void SubscribeToTime();
    // Plays the spawn montage of a character that appears in view for a community: hidden meanwhile, its
    // population unhides it, the presentation ends when the montage has played.
    virtual void StartSpawnPresentation();
    // The spawn montage starts, and its length has elapsed (while the character still exists). Nothing here.
    virtual void OnSpawnPresentationStarted() {}
    virtual void OnSpawnPresentationFinished() {}

    virtual void OnRunBlockingTagChanged(FGameplayTag Tag, int32 NewCount) {}
    virtual void OnAttitudeChanged(ECharacterAttitude Attitude) { RequestInteractionRefresh(); }
    virtual void OnInventoryContentsChanged() { RequestInteractionRefresh(); }

public:
    // The NPC combat component's own notification, which the NPCs and creatures bind as they begin play.
    virtual void OnNPCCombatNotification() {}

protected:
    // Refreshes the focus state on the next tick, once however often it is asked in one frame.
    void RequestInteractionRefresh();
    // Unless the character is being destroyed, its focusable component re-evaluates.
    virtual void RefreshInteractionState();
    // Unless "Character.State.DontGenerateloot": the inventory's loot for the source.
    virtual void GenerateLoot(uint8 GenerationSource);
    // The effect that carries the difficulty's multipliers: the stats settings' DifficultyEffect (none: no effect).
    virtual TSubclassOf<UGameplayEffect> GetDifficultyEffectClass() const;
    void RegisterStatesToStore() override;

    std::vector<TSubclassOf<UGameplayAbility>> DefaultAbilities;
    std::vector<TSubclassOf<UGameplayEffect>> DefaultEffects;
    void ApplyEffectToSelf(TSubclassOf<UGameplayEffect> EffectClass);

private:
    void OnDeadTagChanged(FGameplayTag Tag, int32 NewCount);
    void OnDamageChanged(const FOnAttributeChangeData& Change);
    void UnbindAll();

    TWeakObjectPtr<AActor> HeldObject;
    FName CapsuleProfileBeforeDeath;
    bool bClawsExtended = false;
    bool bInteractionDisabled = false;
    // What begin play bound, so that end play removes exactly that.
    struct FBinding
    {
        FGameplayTag Tag;
        FDelegateHandle Handle;
    };
    std::vector<FBinding> TagBindings;
    std::vector<std::pair<FGameplayAttribute, FDelegateHandle>> AttributeBindings;
    TWeakObjectPtr<UCombatSubsystem> DifficultySource;
    FDelegateHandle CombatDifficultyHandle;
    TWeakObjectPtr<UObject> TimeSource;
    FDelegateHandle TimeSystemHandle;
    TWeakObjectPtr<UNPCCombatComponent> AttitudeSource;
    FDelegateHandle AttitudeHandle;
    TWeakObjectPtr<UInventoryComponent> InventorySource;
    FDelegateHandle InventoryHandle;
    TWeakObjectPtr<UInteractableComponent> FocusSource;
    // The dialogue that hid this bystander; only its end shows it again.
    TWeakObjectPtr<UCinematicDialogue> HiddenForDialogue;
    FTimerHandle InteractionRefreshTimer;
};
