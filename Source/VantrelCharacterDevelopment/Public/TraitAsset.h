#pragma once
// One node of the skill trees: a passive perk, an active ability or an ultimate, bought in up to MaxTraitLevel
// levels. Pure data; the rules of buying, blocking and equipping are character development's.
#include "CharDevPersistentData.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayEffect.h"
#include "Content/DataAsset.h"
#include "Content/PaperSprite.h"
#include "Content/Texture2D.h"
#include "Core/Text.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include "Core/EnumFlags.h"

#include <vector>

QS_ENUM(ETraitWorkingPhase, uint8, None = 0, Daytime = 1, Nighttime = 2, Shared = 4)

// Why a trait level cannot be bought now (bits; several at once).
enum class ETraitUnavailableReason : uint8
{
    None = 0,
    AvailableTraitPoints = 1,
    TraitPointsSpent = 2,
    UltimateAlreadyUnlocked = 4,
    UnlockableWithQuest = 8,
    TraitParent = 16,
    TraitLevelDoesntExist = 32,
    TraitIsHidden = 64,
    TraitLevelIsBlocked = 128,
};
using FTraitUnavailableReasons = TEnumFlags<ETraitUnavailableReason>;

// Further effects that a level applies.
struct FTraitLevelCustomGEOrGA
{
    QS_STRUCT(FTraitLevelCustomGEOrGA)
    // Its default object is applied as a gameplay effect.
    UClass* GEOrGA = nullptr;
    // Authored values for that effect.
    std::map<FName, float> Parameters;
};

// One level of a trait.
struct FTraitLevel
{
    QS_STRUCT(FTraitLevel)
    FText LocalizationDescription;
    std::vector<float> LocalizationParameterValues;
    // Blocked until unblocked (skill books, quests).
    bool Blocked = false;
    // Trait points paid for the level.
    int32 SkillPointsCost = 0;
    // Time paid for the level (time points first, then game time).
    int32 TimeCost = 0;
    // Trait points that must already be spent in the trait's tree.
    int32 SPToAccess = 0;
    // Authored only.
    int32 MutationToUnlock = 0;
    // Levels of the same trait whose effect this level removes.
    std::vector<int32> ReplacesLevel;
    // Written as facts (1) while the level is owned.
    FGameplayTagContainer AddedTags;
    // Applied to the player while the level is owned; a level without one cannot be bought.
    TSubclassOf<UGameplayEffect> LevelEffect;
    std::vector<FTraitLevelCustomGEOrGA> CustomGEOrGAs;
};

class UTraitAsset : public UPrimaryDataAsset
{
    QS_CLASS(UTraitAsset, UPrimaryDataAsset)
public:
    // "QS_TraitAsset", named by Skill_ID.
    static const FPrimaryAssetType& PrimaryAssetType();
    FPrimaryAssetId GetPrimaryAssetId() const override;

    // Level L is Levels[L - 1]; any other level reads as one shared empty level (no effect, no cost, not blocked).
    const FTraitLevel& GetLevel(int32 Level) const;
    FTraitLevel GetLevelData(int32 Level) const { return GetLevel(Level); }
    // SourceDescription with the level's parameter values for {0}, {1}, ...; surplus placeholders stay.
    FText GetLevelDescription(const FText& SourceDescription, int32 Level) const;
    // LocalizedSkillDescription with LocalizedSkillParameterValues for {0}, {1}, ...
    FText GetSkillDescription() const;
    // The tier is the settings' ultimate tier, outside the combat-focus tree.
    bool IsUltimateTier() const;

    // The trait's identity: key of every per-trait record and the primary asset name.
    FName Skill_ID;
    // The trait can be bought once any of them is unlocked (none: always).
    std::vector<FName> ParentSkills;
    ECharacterDevelopmentMode SkillTree = ECharacterDevelopmentMode::None;
    // Unset: the icon of the trait's focus ability.
    TSoftObjectPtr<UPaperSprite> IconSprite;
    TSoftObjectPtr<UTexture2D> StaticPreviewBackgroundSprite;
    // Hidden until unhidden.
    bool DescriptionHidden = false;
    // Level 1 comes only from a quest or another unlock.
    bool UnlockWithQuest = false;
    // Selects the loadout slot family.
    ECharacterDevelopmentAbilityType SkillType = ECharacterDevelopmentAbilityType::None;
    int32 Tier = 1;
    FText LocalizedName;
    FText LocalizedSkillDescription;
    std::vector<int32> LocalizedSkillParameterValues;
    bool LevelsDescriptionHidden = false;
    // Granted while the trait is equipped.
    TSubclassOf<UGameplayAbility> CombatFocusAbility;
    // Used instead in demo mode.
    TSubclassOf<UGameplayAbility> CombatFocusAbilityDEMO;
    // Level 1 first.
    std::vector<FTraitLevel> Levels;
    int32 MaxTraitLevel = 1;
    // Active without taking a loadout slot.
    bool AlwaysEquippedWithoutSlotCost = false;
    ETraitWorkingPhase DisplayedWorkingPhase = ETraitWorkingPhase::None;
};

// A trait a debug character preset buys or unlocks, at a level.
struct FDebugTraitPresetEntry
{
    QS_STRUCT(FDebugTraitPresetEntry)
    UTraitAsset* Trait = nullptr;
    uint8 Level = 0;
};
