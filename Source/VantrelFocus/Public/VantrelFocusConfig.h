#pragma once
// The tuning of focus abilities, one data asset that the settings name and the focus-abilities service loads.
// Every reader goes through UFocusAbilitiesSubsystem::GetConfig and tolerates its absence.
#include "Creatures/CreatureTypes.h"
#include "Content/DataAsset.h"
#include "Core/Text.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"
#include "VantrelUtilTypes.h"

#include <map>
#include <vector>

class AActor;
class UAnimMontage;
class UEnvQuery;
class UFocusAbilityBase;
class UGameplayAbility;
class UGameplayEffect;
class UInputAction;
class UStringTable;

// The effects the gameplay-effect duration track applies.
QS_ENUM(ETimeEffectType, uint8, SmoothDrain = 0, FlurryInterval = 1)
// The kinds of effect a focus ability describes to the player.
QS_ENUM(EGenericAAEffectType, uint8, None = 0, Stun = 1, Bleed = 2, Decapitation = 3, MindControl = 4, Explode = 5, InstaKill = 6, PassiveInFight = 7)
QS_ENUM(EFocusAttackSequenceType, uint8, Hit = 0, Miss = 1, Death = 2, InstaKillSpecial = 3, Dash = 4)

struct FTaggedMontage
{
    QS_STRUCT(FTaggedMontage)
    FGameplayTag MontageTag;
    TSoftObjectPtr<UAnimMontage> TaggedMontage;
};

// The player's and the target's montages of one synchronised action, with the choices made at run time.
struct FFocusCreatureMontagePair
{
    QS_STRUCT(FFocusCreatureMontagePair)
    TSoftObjectPtr<UAnimMontage> BramMontage;
    bool bUseMontagesPerCombatStance = false;
    bool bUseMontagesPerWeaponType = false;
    TSoftObjectPtr<UAnimMontage> BramSwordLikeWeaponMontage;
    TSoftObjectPtr<UAnimMontage> BramHandToHandMontage;
    TSoftObjectPtr<UAnimMontage> BramVampSwordMontage;
    TSoftObjectPtr<UAnimMontage> BramVampClawsMontage;
    // Chosen at run time; not saved.
    TSoftObjectPtr<UAnimMontage> AssignedBramMontage;
    TSoftObjectPtr<UAnimMontage> AssignedEnemyMontage;
    TSoftObjectPtr<UAnimMontage> EnemyMontage;
    FGameplayTagContainer MontagePairTags;
    FGameplayTagContainer MustHaveTargetTags;
    bool bUseAdditionalFaceAnimation = false;
    TSoftObjectPtr<UAnimMontage> BramFaceMontage;
    TSoftObjectPtr<UAnimMontage> EnemyFaceMontage;
    bool bUseArrayOfEnemyMontages = false;
    std::vector<FTaggedMontage> EnemyMontages;
    // Run-time draw state of EnemyMontages; not saved.
    uint8 RandomMontageIndex = 0;
    std::vector<int32> AvailableIndexes;

    // Chooses AssignedBramMontage for the avatar: by its combat stance, or by its weapon, or the plain one.
    void AssignPlayerMontage(const AActor* Avatar);
    // Chooses AssignedEnemyMontage for the target: drawn from EnemyMontages with each used once before any
    // repeats, its tag (one of the stun-montage sets) carried by the target; or the plain one.
    TSoftObjectPtr<UAnimMontage> AssignEnemyMontage(const AActor* Target);
    // The pair for the target among pairs without pair tags: the first whose target tags it has, else the last
    // without target tags, else the first pair.
    static const FFocusCreatureMontagePair* SelectMontagePair(const std::vector<FFocusCreatureMontagePair>& Pairs, const AActor* Target);
    // The same among the pairs tagged with Tag (or a child of it); a single pair is taken as it is.
    static const FFocusCreatureMontagePair* SelectMontagePairByTag(const std::vector<FFocusCreatureMontagePair>& Pairs, FGameplayTag Tag, const AActor* Target);
};

struct FMontageSetCreatureTypeBased
{
    QS_STRUCT(FMontageSetCreatureTypeBased)
    FCreatureTypeContainer Allowed;
    FGameplayTagContainer MustHaveTargetTags;
};

struct FWaitingReactionMontageSet : public FMontageSetCreatureTypeBased
{
    QS_DERIVED_STRUCT(FWaitingReactionMontageSet, FMontageSetCreatureTypeBased)
    TSoftObjectPtr<UAnimMontage> WaitingMontage;
};

struct FReactionMontageSet
{
    QS_STRUCT(FReactionMontageSet)
    TSoftObjectPtr<UAnimMontage> Montage;
    bool bSkipDeathAnimationAfterThis = false;
};

struct FHitReactionMontageSet : public FMontageSetCreatureTypeBased
{
    QS_DERIVED_STRUCT(FHitReactionMontageSet, FMontageSetCreatureTypeBased)
    std::vector<FReactionMontageSet> HitMontages;
    std::vector<FReactionMontageSet> DeathMontages;
};

struct FCreatureTypeToGameplayTag
{
    QS_STRUCT(FCreatureTypeToGameplayTag)
    FCreatureTypeContainer Allowed;
    FGameplayTag Tag;
};

struct FCreatureWithTagToAbilityReact
{
    QS_STRUCT(FCreatureWithTagToAbilityReact)
    FCreatureTypeContainer Allowed;
    FGameplayTagContainer MustHaveTagsToActivateAbility;
    TSubclassOf<UGameplayAbility> ReactAbility;
};

class UVantrelFocusConfig : public UDataAsset
{
    QS_CLASS(UVantrelFocusConfig, UDataAsset)
public:
    TSubclassOf<UGameplayEffect> InstaKillEffect;
    std::map<ETimeEffectType, TSubclassOf<UGameplayEffect>> TimeDurationEffects;
    // Loaded by the service as its minimum-health effect.
    TSoftClassPtr<UGameplayEffect> MinimumHpAfterCastEffect;
    std::vector<FWaitingReactionMontageSet> WaitingForHitMontages;
    // The dash pairs: forwards when the target is far, backwards when it is near.
    FFocusCreatureMontagePair BramDashForwardMontage;
    FFocusCreatureMontagePair BramDashBackwardsMontage;
    FGameplayTagContainer TagsToBlockSwordAbilities;
    float StaminaShieldBloodDrainDamageMultiplier = 0.01f;
    // Per creature types, the fact that must be non-zero for an instant kill to let the target die.
    std::vector<FCreatureTypeToGameplayTag> InstaKillFactConditionsForCreatureType;
    std::vector<FCreatureWithTagToAbilityReact> CreaturesWithTagToAbilityReact;
    float ReactionEarlyBlendOutTime = 0.25f;
    // The first sequence of an ability mode slows the world to 1 - this value (0: no slowdown).
    float FirstSequenceSlowMotionValue = 0.0f;
    // Seconds of real (undilated) time until that slowdown is removed.
    float FirstSequenceSlowMotionDuration = 1.0f;
    // Real seconds the world takes to reach that slowdown.
    float FirstSequenceSlowMotionSmoothOutDuration = 0.1f;
    FCollisionFinderGridParams SequencePositionSystemParameters;
    FName CollisionProfileName = FName("FocusAbilitySequencePositioner");
    FName SpotVisibilityProfileName = FName("FocusAbilitySequencePotentialSpot");
    float SpotVisibilityRadius = 50.0f;
    // Share of the ground checks that must hit for a spot to count.
    float GroundCheckPassPercentage = 1.0f;
    TSubclassOf<AActor> FocusTargetFilterClass;
    float FocusTargetRange = 2000.0f;
    float SwordAbilitiesRange = 1500.0f;
    float VampireAbilitiesRange = 1500.0f;
    float SpellAbilitiesRange = 1500.0f;
    float CameraVerticalOffsetWhileTargetingHeads = 15.0f;
    float CameraVerticalOffsetWhileTargetingHeadsNewFlow = 15.0f;
    float CameraVerticalOffsetWhileTargetingNecrospeak = 30.0f;
    float CameraVerticalOffsetWhileTargetingNecrospeakNewFlow = 30.0f;
    FGameplayTagContainer TagsToBlockAbilityWheelTargeting;
    // Tags of the instigator that block every focus ability.
    FGameplayTagContainer TagsToBlockAbilityUsage;
    FGameplayTagContainer TagsToBlockStun;
    FGameplayTagContainer TagsToBlockBleed;
    UEnvQuery* TeleportAfterSequenceQuery = nullptr;
    // Share of the screen, around its centre, in which a target counts as in view.
    int32 AbilityTargetScreenWidthPercent = 30;
    int32 AbilityTargetScreenHeightPercent = 30;
    TSoftObjectPtr<UStringTable> FocusAbilitiesStringTable;
    std::map<EGenericAAEffectType, FText> EffectNotAppliesToLocalizedText;
    TSubclassOf<UGameplayEffect> ActionSlotsGainEffect;
    TSubclassOf<UGameplayEffect> ActionSlotsRegenEffect;
    TSubclassOf<UGameplayEffect> ActionsSlotsSetEffect;
    float FocusChargeBaseRegenPerSecond = 0.02f;
    float FocusChargeBaseActionRegen = 0.02f;
    bool bMultiplyActionRegenByChargeSlotMultiplier = false;
    float ActionSlotsGainOnHit = 0.0f;
    float ActionSlotsGainOnBlock = 0.0f;
    float ActionSlotsGainOnParry = 0.0f;
    float ChargedSlotMultiplier_1 = 0.0f;
    float ChargedSlotMultiplier_2 = 0.0f;
    float ChargedSlotMultiplier_3 = 0.0f;
    float ChargedSlotMultiplier_4 = 0.0f;
    std::vector<TSubclassOf<UFocusAbilityBase>> WorldActivatedAbilitiesSlot1;
    UInputAction* AbilityInputSlot1 = nullptr;
    std::vector<TSubclassOf<UFocusAbilityBase>> WorldActivatedAbilitiesSlot2;
    UInputAction* AbilityInputSlot2 = nullptr;
};
