#include "TraitAsset.h"
#include "VantrelCharacterDevelopmentSettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FTraitLevelCustomGEOrGA, "VantrelCharacterDevelopment", [](auto& S) {
    QS_PROPERTY(S, GEOrGA);
    QS_PROPERTY(S, Parameters);
})
QS_IMPLEMENT_STRUCT(FTraitLevel, "VantrelCharacterDevelopment", [](auto& S) {
    QS_PROPERTY(S, LocalizationDescription);
    QS_PROPERTY(S, LocalizationParameterValues);
    QS_PROPERTY(S, Blocked);
    QS_PROPERTY(S, SkillPointsCost);
    QS_PROPERTY(S, TimeCost);
    QS_PROPERTY(S, SPToAccess);
    QS_PROPERTY(S, MutationToUnlock);
    QS_PROPERTY(S, ReplacesLevel);
    QS_PROPERTY(S, AddedTags);
    QS_PROPERTY(S, LevelEffect);
    QS_PROPERTY(S, CustomGEOrGAs);
})
QS_IMPLEMENT_CLASS(UTraitAsset, "VantrelCharacterDevelopment", [](auto& C) {
    QS_PROPERTY(C, Skill_ID);
    QS_PROPERTY(C, ParentSkills);
    QS_PROPERTY(C, SkillTree);
    QS_PROPERTY(C, IconSprite);
    QS_PROPERTY(C, StaticPreviewBackgroundSprite);
    QS_PROPERTY(C, DescriptionHidden);
    QS_PROPERTY(C, UnlockWithQuest);
    QS_PROPERTY(C, SkillType);
    QS_PROPERTY(C, Tier);
    QS_PROPERTY(C, LocalizedName);
    QS_PROPERTY(C, LocalizedSkillDescription);
    QS_PROPERTY(C, LocalizedSkillParameterValues);
    QS_PROPERTY(C, LevelsDescriptionHidden);
    QS_PROPERTY(C, CombatFocusAbility);
    QS_PROPERTY(C, CombatFocusAbilityDEMO);
    QS_PROPERTY(C, Levels);
    QS_PROPERTY(C, MaxTraitLevel);
    QS_PROPERTY(C, AlwaysEquippedWithoutSlotCost);
    QS_PROPERTY(C, DisplayedWorkingPhase);
})

const FPrimaryAssetType& UTraitAsset::PrimaryAssetType()
{
    static const FPrimaryAssetType Type(FName("QS_TraitAsset"));
    return Type;
}

FPrimaryAssetId UTraitAsset::GetPrimaryAssetId() const { return FPrimaryAssetId(PrimaryAssetType(), Skill_ID); }

const FTraitLevel& UTraitAsset::GetLevel(int32 Level) const
{
    static const FTraitLevel Empty;
    return Level >= 1 && size_t(Level) <= Levels.size() ? Levels[size_t(Level - 1)] : Empty;
}

FText UTraitAsset::GetLevelDescription(const FText& SourceDescription, int32 Level) const
{
    std::vector<FText> Arguments;
    for (float Value : GetLevel(Level).LocalizationParameterValues)
    {
        Arguments.push_back(FText::AsNumber(Value));
    }
    return FText::FormatOrdered(SourceDescription, Arguments);
}

FText UTraitAsset::GetSkillDescription() const
{
    std::vector<FText> Arguments;
    for (int32 Value : LocalizedSkillParameterValues)
    {
        Arguments.push_back(FText::AsNumber(Value));
    }
    return FText::FormatOrdered(LocalizedSkillDescription, Arguments);
}

bool UTraitAsset::IsUltimateTier() const
{
    return SkillTree != ECharacterDevelopmentMode::CombatFocus && Tier == GetDefault<UVantrelCharacterDevelopmentSettings>()->UltimateTier;
}
QS_IMPLEMENT_STRUCT(FDebugTraitPresetEntry, "VantrelCharacterDevelopment", [](auto& S) {
    QS_PROPERTY(S, Trait);
    QS_PROPERTY(S, Level);
})
