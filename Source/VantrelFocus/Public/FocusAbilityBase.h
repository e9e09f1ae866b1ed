#pragma once
// The base of every focus ability: a gameplay ability the player plans and executes on a target, described per
// level, that costs health, blood, focus charges or an item, goes on cooldown and hands its sequences and
// montage pairs to the focus-abilities service. The kinds derive from it and override its virtual operations;
// the base gives the neutral answer where it has no behaviour of its own. Game thread only.
#include "FocusAbilitiesTypes.h"
#include "FocusAbilityInterface.h"
#include "VantrelFocusConfig.h"
#include "Abilities/AttributeSet.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayAbilityTargetTypes.h"
#include "Core/Math.h"
#include "Core/Text.h"
#include "Items/ItemTypes.h"
#include "InventoryTypes.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

class AActor;
class FStreamableHandle;
class UAbilitySystemComponent;
class UEnvQuery;
class UFocusAbilitiesSubsystem;
class UFocusAbilityLevelSequence;
class UItemBaseDataAsset;
class UMotionWarpingComponent;
class UPaperSprite;
class UTexture2D;

// How a level picks its targets.
QS_ENUM(ECombatFocusTargetingType, uint8, Single, Self, All, AoE)
QS_ENUM(EFocusAbilityStatType, uint8, None, Damage, DamagePerSecond, LifestealPerSecond)
QS_ENUM(ECustomFocusAbilityEffect, uint8, None, InstaKill)
QS_ENUM(EEffectTargetOverride, uint8, Target, Player, HandledBySequence, InstaKillNotProc, HandleAfterTargetDied, HandleWhenCustomConditonMet,
        InstaKillNotProcTarget)
QS_ENUM(ESynchronizationPositionOrientation, uint8, None, Front, Back, Left, Right)
// Why a focus ability cannot be used now (None: it can).
QS_ENUM(EAbilityActivationOutcome, uint8, None, AbilityLocked, WrongEnemyType, NoWeaponEquipped, TooFarAway, CooldownActive, NoTarget, AlreadyPlanned,
        NotEnoughResources, VerticalDifference, VampireOnlyAbility, InvalidCombatState, NotEnoughFocusCharges, HumanOnlyAbility, CantBeUsedInCombat,
        CantUseOnThisEnemyRightNow)
// Which costs are missing, as bits.
QS_ENUM(EAbilityCostOutcomeMask, uint8, None = 0, NotEnoughHealth = 1, NotEnoughBlood = 2, NotEnoughFocusCharges = 4, NoRequiredItemInInventory = 8)

inline EAbilityCostOutcomeMask operator|(EAbilityCostOutcomeMask A, EAbilityCostOutcomeMask B)
{
    return EAbilityCostOutcomeMask(uint8(A) | uint8(B));
}

struct FAdditionalEffectModifiersUIInfo
{
    QS_STRUCT(FAdditionalEffectModifiersUIInfo)
    float CustomEffectValue = 0.0f;
    FText EffectAppliesDescription;
    FText EffectNotAppliesDescription;
};

// One effect of an ability level.
struct FFocusAbilityGameplayEffect
{
    QS_STRUCT(FFocusAbilityGameplayEffect)
    EFocusAbilityStatType MainStatType = EFocusAbilityStatType::None;
    TSubclassOf<UGameplayEffect> GameplayEffect;
    ECustomFocusAbilityEffect CustomFocusAbilityEffect = ECustomFocusAbilityEffect::None;
    float ApplyChance = 0.0f;
    bool bAlwaysApplyEffect = false;
    FCreatureTypeContainer AllowedCreatureTypes;
    EEffectTargetOverride EffectTargetOverride = EEffectTargetOverride::Target;
    float EffectValue = 0.0f;
    bool bIsBaseDamageEffect = false;
    float EffectDamageMultiplier = 0.0f;
    float AbilityBaseDamageMultiplierOverride = 0.0f;
    int32 StunLevel = 0;
    bool bWorksOnBoss = false;
    FText EffectAppliesDescription;
    FText EffectNotAppliesDescription;
    UItemBaseDataAsset* ItemToConsumeOnActivation = nullptr;
    std::map<FString, float> CustomPropertiesMap;
    std::vector<FAdditionalEffectModifiersUIInfo> AdditionalEffectModifiersUIInfos;
    FGameplayTagContainer ExcludingCreatureIdTags;
    FGameplayTagContainer AllowingCreatureIdTags;
    EItemWeaponSubtype BlockedItemWeaponSubtype = EItemWeaponSubtype::None;
    EGenericAAEffectType EffectNotAppliesDescriptionType = EGenericAAEffectType::None;
};

// One ability level.
struct FFocusAbilityLevelDefinition
{
    QS_STRUCT(FFocusAbilityLevelDefinition)
    std::vector<FFocusAbilityGameplayEffect> FocusAbilityGameplayEffects;
    ECombatFocusTargetingType TargetingType = ECombatFocusTargetingType::Single;
    FText FunctionalDescription;
    float AbilityBaseDamageMultiplier = 0.0f;
    // Seconds.
    float Cooldown = 0.0f;
    int32 FocusChargeCost = 0;
    // A fraction of health (or blood).
    float HealthPercentageCost = 0.0f;
    float AoERadius = 0.0f;
};

// The loads a focus ability asked for ahead of its level sequence, and how many of them have completed.
struct FFocusSequencePreload
{
    int32 Requested = 0;
    int32 Completed = 0;
};

struct FActiveAbilityTag
{
    QS_STRUCT(FActiveAbilityTag)
    FGameplayTag ActiveAbilityTag;
};

class UFocusAbilityBase : public UGameplayAbility, public IFocusAbilityInterface
{
    QS_CLASS(UFocusAbilityBase, UGameplayAbility)
public:
    // The base is no kind of its own.
    EFocusAbilityType GetFocusAbilityType() const override { return EFocusAbilityType::None; }

    // Engine operations.
    const FGameplayTagContainer* GetCooldownTags() const override { return &CooldownTags; }
    // Sets the warp range and, with a valid main target, its item, position and warp query; then the engine's commit.
    bool CommitAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo) override;
    // Passes while the owner carries "Abilities.InstantApply".
    bool CheckCooldown(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, FGameplayTagContainer* OptionalRelevantTags = nullptr) const override;
    // The cooldown effect at level 1, granting CooldownTags, for the level's Cooldown x GetCooldownMultiplier.
    void ApplyCooldown(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo) override;
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    void EndAbility(bool bWasCancelled = false) override;

    // Levels.

    // The level of this ability's class's spec on the owner's component; this instance's level without one.
    virtual int32 GetAbilityLevelFromSpec(const AActor* AbilityOwner) const;
    virtual int32 GetAbilityLevelFromSpecByASC(const UAbilitySystemComponent* OwnerASC) const;
    // Level N is entry N - 1; outside 1..count the shared empty definition.
    const FFocusAbilityLevelDefinition& GetLevelDefinition(int32 Level) const;
    const FFocusAbilityLevelDefinition& GetCurrentLevelDefinition(const UAbilitySystemComponent* AbilitySystem) const;
    virtual ECombatFocusTargetingType GetTargetingType() const { return GetTargetingTypeForLevel(GetAbilityLevel()); }
    virtual ECombatFocusTargetingType GetTargetingTypeForLevel(int32 AbilityLevel) const { return GetLevelDefinition(AbilityLevel).TargetingType; }

    // Presentation and kind.
    virtual FText GetName() const { return DisplayedName; }
    // The description of the level (below 1: the owner's level), its custom properties filled in by name.
    virtual FText GetFunctionalDescription(const AActor* AbilityOwner, int32 Level) const;
    UTexture2D* GetIcon() const { return Icon; }
    const TSoftObjectPtr<UPaperSprite>& GetIconSprite() const { return IconSprite; }
    const FActiveAbilityTag& GetAbilityIdentificationTag() const { return AbilityIdentificationTag; }
    virtual TSubclassOf<UGameplayAbility> GetAbilityToActivateClass(AActor* Target) const { return GetClass(); }
    virtual bool IsAbilityInstant() const { return false; }
    virtual bool IsAbilityPassive() const { return false; }
    virtual bool IsAbilityApplyingBaseDamage() const { return BaseDamageAmount > 0.0f; }
    virtual bool CanBindToQuickslot() const { return !IsAbilityPassive(); }
    virtual bool ShouldBeDisplayedInChargeSlot() const { return true; }
    virtual bool ShouldUseAbilityFlowHook() const { return true; }
    // The sword comes back once the ability's animations are done (the stow notify asks while the ability runs);
    // nothing by default.
    virtual void RequestRestoreSwordFight() {}
    virtual bool GetShouldNotifyNpcsAboutAbilityStarted() const { return true; }
    virtual bool WasAnyEffectApplied() const { return bAnyEffectApplied; }
    // The chance, 0 to 1, that the combat focus component waives a planned use's health cost.
    virtual float GetCostCancellationProbability(const UAbilitySystemComponent* AbilitySystem) const { return 0.0f; }
    // Level 2, 3, 4 have their own tag; any other level is level 1's.
    virtual FGameplayTag GetTagForSpecialMontagePair() const;
    bool GetInstantCastNoPlayerMontage() const { return bInstantCastNoPlayerMontage; }
    void SetInstantCastNoPlayerMontage(bool bEnabled) { bInstantCastNoPlayerMontage = bEnabled; }

    // Cooldowns.

    // The longest running cooldown of this ability on the instigator: remaining / duration (0 for none), the
    // remaining seconds through the out value.
    float GetRemainingCooldown(const AActor* Instigator, float& RemainingCooldownInSeconds) const;
    // Shifts the start of every running cooldown of this ability on the actor: by -Amount seconds, or in
    // percentage mode by Amount x its duration (negative Amount shortens it).
    void ReduceCooldown(const AActor* Actor, float Amount, bool bIsPercentage) const;
    // Removes every cooldown effect of this ability from the actor.
    void RemoveCooldown(const AActor* Actor) const;
    virtual float GetCooldownMultiplier(const UAbilitySystemComponent* AbilitySystem) const { return 1.0f; }

    // Activation checks (why not: the outcome; false never comes with None).
    virtual bool CanBeActivated(AActor* Instigator, AActor* Target, EAbilityActivationOutcome& AbilityActivationOutcome,
                                EAbilityCostOutcomeMask& AbilityCostOutcomeMask) const;
    virtual bool IsInValidForm(const UAbilitySystemComponent* InstigatorAsc) const;
    virtual bool IsInValidCombatState(const UAbilitySystemComponent* InstigatorAsc, const UAbilitySystemComponent* TargetASC) const;
    virtual bool IsTargetEligible(const UAbilitySystemComponent* InstigatorAsc, AActor* Target, AActor* Instigator) const;
    virtual bool IsNotBlockedByUsageTags(const UAbilitySystemComponent* InstigatorAsc, const UAbilitySystemComponent* TargetAsc,
                                         const UFocusAbilitiesSubsystem* Subsystem) const;
    // The kinds check health, blood and charges here, setting the outcome and mask.
    virtual bool CheckActivationCost(AActor* Instigator, AActor* Target, const UAbilitySystemComponent* InstigatorAsc, EAbilityActivationOutcome& Outcome,
                                     EAbilityCostOutcomeMask& CostMask) const
    {
        return true;
    }
    virtual bool IsRequiredItemEquipped(const AActor* PlayerActor) const { return true; }
    // AbilityRangeOverride, else the configuration's FocusTargetRange; 0 without the service.
    virtual float GetAbilityRange(const UObject* WorldContextObject) const;
    virtual bool IsCreatureAllowedByAbility(const AActor* Target) const { return IsCreatureAllowed(Target, AllowedCreatures); }
    // False only for a target whose component carries "Creature.Identification.NotTargetableByAA".
    virtual bool IsTargetableByAbilities(const AActor* Target) const;

    // Costs.

    // The level's fraction of health (or blood) to pay: rounded down to whole percent, 0 for a free spell.
    virtual float GetUnguardedHealthPercentageCost(const UAbilitySystemComponent* AbilitySystem, bool bPreviewModeOnly) const;
    // The same, 0 outside preview while the reflect charge is on.
    virtual float GetHealthPercentageCost(const UAbilitySystemComponent* AbilitySystem, bool bPreviewModeOnly) const;
    // Whole points of the pool (the blood bar for Vampire, MaxHealth for Magic, none for other kinds).
    virtual float GetHealthCost(const UAbilitySystemComponent* AbilitySystem, bool bPreviewModeOnly) const;
    virtual float GetUnguardedHealthCost(const UAbilitySystemComponent* AbilitySystem, bool bPreviewModeOnly) const;
    // Focus charges of the level (below 1: the owner's level); at least 1 with levels, 0 without.
    virtual int32 GetCostInChargeSlots(const AActor* AbilityOwner, const AActor* Target, int32 Level) const;
    virtual int32 GetPreviousLevelCostInChargeSlots(const AActor* AbilityOwner) const;
    // The item the first effect allowed on the target consumes; InvalidItemHandle when none.
    virtual FItemHandle GetRequiredItemForTarget(const AActor* AbilityOwner, const AActor* Target, int32 Level) const;
    virtual void GetAllRequiredItems(const AActor* AbilityOwner, int32 Level, std::map<FItemHandle, int32>& OutItems) const;
    int32 GetRequiredItemQuantity() const { return 1; }
    virtual bool HasRequiredItemInInventory(const AActor* Avatar, const AActor* Target, EAbilityCostOutcomeMask& CostMask) const;

    // Creature and effect tests.
    static bool IsActorCreatureTypeInContainer(const AActor* TargetActor, const FCreatureTypeContainer& AllowedCreaturesContainer);
    static bool IsActorCreatureTypeAllowedForEffectByTag(const AActor* TargetActor, const FFocusAbilityGameplayEffect& Effect);
    static bool IsSpecialTypeCreatureAllowed(const AActor* TargetActor, const FFocusAbilityGameplayEffect& Effect);
    // False when a fact the configuration ties to the target's creature type is 0.
    static bool CanDieFactCondition(const AActor* TargetActor);

    // Targets.
    virtual void SetTargetDataCache(const FGameplayAbilityTargetDataHandle& TargetData) { TargetDataCache = TargetData; }
    // The first valid actor of the target data.
    virtual AActor* GetTargetActor(const FGameplayAbilityTargetDataHandle& TargetData) const;
    virtual AActor* GetMainTarget() const { return GetTargetActor(TargetDataCache); }
    virtual bool ShouldUseAlternativeEQSQuery() const { return false; }
    // The first entry of the target data lists at least one actor.
    bool IsTargetStillValid(const FGameplayAbilityTargetDataHandle& TargetData) const { return TargetData.IsValid(0) && !TargetData.Get(0)->Actors.empty(); }
    // The actors of the first entry without the avatar, each once, then the avatar.
    virtual std::vector<AActor*> CollectAffectedActors(const FGameplayAbilityTargetDataHandle& TargetData) const;
    // True unless the ability opens a fight from the open world and its main target is not in combat yet.
    virtual bool ShouldNotifyTargetsAboutAbility() const;
    // Seconds into its reaction montage at which a target starts.
    virtual float GetMontageOffsetForTarget(AActor* Player, AActor* Target) const { return 0.0f; }
    // The montage targets of a hit of the sequence type; the base has none.
    virtual std::vector<FTargetActorData> PrepareTargetMontages(EFocusAttackSequenceType SequenceType) { return {}; }
    // The hit of the ability, signalled by its sequence or a notify.
    virtual void HandleAbilityHit(const FGameplayAbilityTargetDataHandle& TargetData) {}
    // The combat kinds kill the target without a death animation.
    virtual void TryDieWithNoAnimation(const FGameplayAbilityTargetDataHandle& TargetData, bool bWasInGameplay) {}
    // The ability mode ends, and the player's input is released: a target meant to die with the ability's
    // animation dies now, then the designer's event.
    virtual void NotifyPreEndAbility(bool bWasInGameplay);
    virtual void NotifyInputUnlocked(bool bWasInGameplay);
    virtual void OnPreEndAbility() {}
    virtual void OnInputUnlocked() {}
    // What the ability shows: a level sequence when the pair has no player montage, else the montage pairs (a dash
    // pair first when the target is outside the working distance).
    virtual void PlayAbilitySequences(const FGameplayAbilityTargetDataHandle& TargetData, bool bIsHit);
    // The hit, and the target's reaction montage when it has one (not for targets that react with an ability).
    virtual void ApplyEffectsAndPlayReaction(const FGameplayAbilityTargetDataHandle& TargetData);
    // The pair for a target; the base gives CurrentMontagePair and leaves the outs as they are.
    virtual FFocusCreatureMontagePair GetMontagePairForTarget(AActor* Target, bool bIsHit, bool& bOutFirst, bool& bOutPlayTargetMontageOnEvent,
                                                              EFocusAttackSequenceType& OutSequenceType);
    virtual FFocusCreatureMontagePair GetMontagePairForAdditionalTarget(AActor* Actor, EFocusAttackSequenceType SequenceType) { return CurrentMontagePair; }
    virtual UFocusAbilityLevelSequence* GetLevelSequenceForTarget(AActor* Target, bool bIsHit) { return nullptr; }
    // The sequences the ability's level sequence goes on to (its subsequences): those not in memory are loaded
    // when the sequence request is made; none by default.
    virtual std::vector<FSoftObjectPath> GetSequencesToPreload() const { return {}; }
    // Whether the sequence request may go to the service now; while not, it is held and asked again as each
    // preload completes. The base preloads nothing and sends at once; a kind that preloads says when its loads
    // are enough (without saying so, its request stays held).
    virtual bool IsReadyToPlaySequence(const FFocusSequencePreload& Preload) const { return Preload.Requested == 0; }
    const FFocusSequencePreload& GetSequencePreload() const { return SequencePreload; }
    // A sequence request waits for the ability's preloads.
    bool IsSequenceRequestHeld() const { return HeldSequenceRequest.has_value(); }
    virtual bool ShouldPushSequenceInput(AActor* Target) const { return true; }
    virtual std::vector<FBox> GetAdditionalSequenceBounds() const { return {}; }
    // The world transform of the actor's root; identity without one.
    virtual FTransform GetActorWorldTransform(const AActor* Actor) const;
    // Towards the main target; the avatar's own rotation without one.
    FRotator GetRotatorToMainTarget() const;
    // Turns the avatar to the main target (yaw only) when the ability asks for it.
    void TryForcePlayerRotationToTarget();
    // The highlight of the avatar and of every targeted actor that takes one.
    virtual void TogglePostProcessModeOnCharacters(bool bEnabled, int32 StencilValue);

    // A dash pair when the main target is outside the working distance: forwards beyond the maximum, backwards
    // inside the minimum.
    bool GetDashMontagePair(FFocusCreatureMontagePair& OutPair) const;
    bool IsOutsideWorkingDistance(const AActor* A, const AActor* B) const;
    // Starts the warp-position query (the alternative one when asked) with the warping target as querier; its
    // point, pulled in to the querier's side when bEQSButClosestToTarget and dropped to the ground, becomes the
    // warp position. A failed query leaves the position invalid.
    virtual void RefreshEQSWarpLocation();
    // The actor the warps aim at: the main target by default.
    virtual AActor* GetMotionWarpingTarget() const { return GetMainTarget(); }
    // Each frame of a dash: the warp target AbilityWarpingName goes DistanceOffset short of the goal (the warp
    // query's point while valid, else the target's last known position), or of PlayerLocationOnBegin when asked, in
    // the avatar mesh's space and facing along the horizontal way to the goal. Nothing without the avatar's
    // motion-warping component.
    void UpdateDashWarpTarget(float DistanceOffset, bool bUsePlayerAsTargetLocation, const FVector& PlayerLocationOnBegin);
    // Each frame of an arc: the warp target goes to the query's point, or short of the warping target by the two
    // capsules less DistanceOffset and shifted by SideOffset (in mesh space, grounded with bEQSButClosestToTarget),
    // or at most MaximumDistanceToTravel from PlayerLocationOnBegin when that is above 0; a point beyond the warp
    // range changes nothing. A positive HeightStep then raises the avatar.
    void UpdateArcWarpTarget(float HeightStep, float DistanceOffset, float SideOffset, bool bLandOnTop, const FVector& PlayerLocationOnBegin,
                             float MaximumDistanceToTravel);
    // Brings the main target into the pair's place: turned (back to the player, or by the orientation; None turns
    // nothing), then, unless bRotationOnly, moved so that its "camera_04" socket meets the avatar's mesh (height
    // only with bOrientateBackToPlayer or bSynchronizeZAxis), and when the montage asks for it moved onto the
    // avatar's own "camera_04" when the two are within the avatar's half height. False only for a main target (or
    // avatar) that is no character.
    bool SetSynchronizedWarpLocationForTarget(bool bOrientateBackToPlayer, bool bRotationOnly, ESynchronizationPositionOrientation SynchronizationOrientation,
                                              bool bSynchronizeZAxis);

    // --- used by the combat focus component ---
    // May change the candidates an area ability found around the focus target; true when it did.
    virtual bool FilterTargets(std::vector<AActor*>& ActorsInRange, AActor* Instigator, AActor* FocusTarget) { return false; }
    // An instant ability may extend the targets of its use on Target.
    virtual void AddExtraTargets(AActor* Instigator, AActor* Target, std::vector<AActor*>& Targets) const {}

    // A pawn of a community controller leaves its action point at once.
    static void AbortActionPoint(AActor* TargetActor);

    // Module functions of the player's spell-chain counter.
    static void SetSpellsChainCounter(const UObject* WorldContextObject, int32 Value);
    static void IncrementSpellsChainCounter(const UObject* WorldContextObject);

    // ---- effect values, stats and texts ----
    // What the ability screens and the kinds ask of an ability's effects. Levels below 1 mean the instigator's (or
    // owner's) level; a missing statistics curve reads neutral (0 for the resistance offset, 1 for a multiplier).

    // The main statistic against the target and its kind (None: nothing to show, also for a certain kill).
    virtual float GetMainStat(UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, int32 AbilityLevel, EFocusAbilityStatType& OutMainStatType) const
    {
        return GetMainStatForPreview(TargetAscComponent, PlayerActor, AbilityLevel, OutMainStatType, false);
    }
    // In preview every effect counts, whatever the target's creature type.
    virtual float GetMainStatForPreview(UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, int32 AbilityLevel, EFocusAbilityStatType& OutMainStatType,
                                        bool bPreviewOnly) const;
    // Designer events with their native defaults.
    virtual float GetMainDamageTotal(UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, int32 AbilityLevel) const
    {
        return GetCalculatedIncomingDamageOffline(TargetAscComponent, PlayerActor, AbilityLevel, false);
    }
    virtual float GetHealInterval(int32 AbilityLevel) const { return 1.0f; }
    virtual float GetAlternativeStatValue(UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, int32 AbilityLevel) const { return 0.0f; }
    // The effect's chance, 0 to 1, before the always-apply flag.
    virtual float GetEffectApplyChanceValue(const FFocusAbilityGameplayEffect& FocusAbilityGameplayEffect, const AActor* Instigator, const AActor* Target) const
    {
        return FocusAbilityGameplayEffect.ApplyChance;
    }
    // The designer's condition of HandleWhenCustomConditonMet entries.
    virtual bool CheckCustomCondition(const FFocusAbilityGameplayEffect& FocusAbilityGameplayEffect, const AActor* Target) const { return true; }
    // The damage the target would take, measured without applying anything; the combat kinds compute it.
    virtual float GetCalculatedIncomingDamageOffline(UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, int32 AbilityLevel, bool bTrueDamage) const
    {
        return 0.0f;
    }
    virtual float GetCalculatedIncomingDamageOfflineForEffect(UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, TSubclassOf<UGameplayEffect> DamageEffectClass,
                                                              float SummarizedDamageMultiplier, bool bTrueDamage) const
    {
        return 0.0f;
    }
    virtual TSubclassOf<UGameplayEffect> GetDamageEffectClass() const { return TSubclassOf<UGameplayEffect>(); }
    virtual FText GetInfoText(const AActor* Target) const { return FText(); }
    // One applied text per described effect (and per additional modifier), one not-applied text per kind of
    // effect that does not take on the target.
    virtual void CollectEffectsUIData(std::vector<FEffectUIData>& OutEffectsData, std::vector<FEffectUIData>& OutEffectsNotAppliedData, AActor* Instigator, AActor* TargetActor,
                                      int32 Level) const;

    // Effect values: base x GetEffectValueMultiplier; the display value of the base ignores the flag and level.
    virtual float GetEffectValueToApply(float BaseEffectValue, const AActor* Instigator, const AActor* Target) const
    {
        return BaseEffectValue * GetEffectValueMultiplier(Instigator, Target);
    }
    virtual float GetEffectValueForDisplay(const FFocusAbilityGameplayEffect& Effect, AActor* Instigator, AActor* Target, bool bOfflineCalc, int32 Level) const
    {
        return GetEffectValueToApply(Effect.EffectValue, Instigator, Target);
    }
    virtual float GetEffectValueMultiplier(const AActor* Instigator, const AActor* Target) const { return 1.0f; }
    // The chance an effect is applied with; the combat kinds compute it, the base never applies.
    virtual float GetActualEffectApplyChance(const FFocusAbilityGameplayEffect& FocusAbilityGameplayEffect, const AActor* Insigator, const AActor* Target) const { return 0.0f; }
    // The statistics curve of special-effect chances at the level difference (target - instigator, whole levels);
    // 1 when either has no ability system.
    virtual float GetSpecialEffectApplyChanceLevelDiffBased(const AActor* Instigator, const AActor* Target) const;
    // The target's resistance to the instigator's focus effects: its FocusResistance plus the statistics curve at
    // the level difference; 1 unless both answer an ability system through the interface.
    static float GetFocusResistance(const AActor* Instigator, const AActor* Target);

    // Durations in seconds: the longest of the level's effects (their plain durations with bTakeBaseDuration,
    // else as modified for the target); 0 without effects.
    float GetTotalDuration(const AActor* Instigator, const AActor* TargetActor, bool bTakeBaseDuration, int32 Level) const;
    // The statistics curve of effect durations at the target's focus resistance.
    virtual float GetEffectDurationMultiplier(const AActor* Instigator, const AActor* Target) const;
    // The class's plain duration (0 when it is not a plain value) x GetEffectDurationMultiplier; 0 without a class.
    float GetModifiedEffectDuration(const AActor* Instigator, const AActor* Target, TSubclassOf<UGameplayEffect> EffectClass) const;
    // CustomAttributeMultiplier's current value on the instigator; 1 when it does not apply.
    virtual float GetCustomAttributeMultiplier(const AActor* Instigator) const;

    // One of the actor's active effects owns the tag (the main target's for the first).
    virtual bool TargetHasGameplayEffectWithTag(FGameplayTag Tag) const { return ActorHasGameplayEffectWithTag(GetMainTarget(), Tag); }
    virtual bool ActorHasGameplayEffectWithTag(const AActor* Actor, FGameplayTag Tag) const;
    // The effect texts test bosses instead of creature types.
    virtual bool UseBossOnlyEffectCheck() const { return false; }
    // ---- end effect values, stats and texts ----

    // Designer data.
    FGameplayAbilityTargetDataHandle TargetDataCache;
    bool bNeedsHoldToActivate = false;
    float BaseDamageAmount = 0.0f;
    float SuccessChance = 0.5f;
    // 0: the configuration's FocusTargetRange.
    float AbilityRangeOverride = 0.0f;
    FGameplayTagContainer CooldownTags;
    std::vector<FFocusAbilityLevelDefinition> Levels;
    FText DisplayedName;
    EFocusAbilityStatType MainStatType = EFocusAbilityStatType::None;
    UTexture2D* Icon = nullptr;
    TSoftObjectPtr<UPaperSprite> IconSprite;
    FCreatureTypeContainer AllowedCreatures;
    UEnvQuery* AlternateTeleportAfterSequenceQuery = nullptr;
    // Minimum height of the instigator above the target's top; 0 disables the check.
    float MinimumVerticalDifference = 0.0f;
    // Larger height differences count as too far away.
    float MaximumVerticalDifference = 1500.0f;
    bool bIsOpenWorldPreCombat = false;
    bool bOverrideStunApplicationRequirements = false;
    bool bTotalDurationInTooltipHidden = false;
    FName AbilityWarpingName = FName("ActiveAbilityWarp");
    UEnvQuery* WarpPositionQuery = nullptr;
    UEnvQuery* WarpPositionQueryAlternative = nullptr;
    bool bEQSButClosestToTarget = false;
    bool bSyncTargetToPlayerIfRequestedByMontage = false;
    bool bForcePlayerRotationToTargetOnEndWarping = false;
    std::vector<TSoftObjectPtr<UObject>> AdditionalResourcesToLoad;
    bool bUseAlternativeEQSQuery = false;
    float MinWorkingDistance = 0.0f;
    float MaxWorkingDistance = 2000.0f;
    bool bTrySkipEnemyReactionAbility = false;
    FGameplayAttribute CustomAttributeMultiplier;
    FGameplayTag CustomAttributeTagRequirement;
    std::vector<FString> CustomParametersForMultiplier;
    FVector WarpPositionFromEnvQuery;
    bool bWarpPositionFromEnvQueryValid = false;
    FVector LastKnownTargetPosition;
    bool bAnyEffectApplied = false;

    // Native state.
    FItemHandle RequiredItemHandle = InvalidItemHandle;
    float SquaredWarpRange = 0.0f;
    bool bTargetDiesWithCurrentAnimation = false;
    FFocusCreatureMontagePair CurrentMontagePair;
    int32 WarpQueryId = -1;
    bool bInstantCastNoPlayerMontage = false;
    // The health or blood cost the combat focus component charged in the current plan (0: waived).
    float ChargedHealthCost = 0.0f;

    // The sequencer's duration and hit-flurry sections: a drain over Duration seconds with the effect class.
    virtual void StartBloodDrain(float Duration, TSubclassOf<UGameplayEffect> DamageEffectClass) {}
    virtual void ApplyTimedDrainEffect(float Duration, TSubclassOf<UGameplayEffect> EffectClass) {}

protected:
    // Base cooldown x GetCooldownMultiplier of the instigator's component; unchanged without one.
    virtual float GetCooldownFinalValueForDisplay(float BaseCooldown, const AActor* Instigator) const;
    virtual bool IsCreatureAllowed(const AActor* TargetActor, const FCreatureTypeContainer& AllowedCreaturesContainer) const
    {
        return IsActorCreatureTypeInContainer(TargetActor, AllowedCreaturesContainer);
    }
    virtual bool IsCreatureAllowedForEffect(const AActor* TargetActor, const FFocusAbilityGameplayEffect& Effect) const;
    virtual bool IsEffectApplicableWithCurrentWeaponType(const AActor* Instigator, const FFocusAbilityGameplayEffect& Effect) const;

    UFocusAbilitiesSubsystem* GetFocusSubsystem() const;


private:
    // Loads the preloads not in memory yet, counting them in SequencePreload.
    void PreloadSequences();
    // Sends the held request once IsReadyToPlaySequence allows it.
    void SendHeldSequenceRequest();

    FActiveAbilityTag AbilityIdentificationTag;
    FFocusSequencePreload SequencePreload;
    std::vector<std::shared_ptr<FStreamableHandle>> PreloadHandles;
    std::optional<FPlayFocusAbilitySequenceParameters> HeldSequenceRequest;
    TWeakObjectPtr<UMotionWarpingComponent> MotionWarpingComponent;
};
