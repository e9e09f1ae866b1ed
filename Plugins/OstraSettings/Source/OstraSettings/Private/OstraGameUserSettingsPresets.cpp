// The video and difficulty presets: fixed sets of values that the player picks as a whole.
#include "OstraGameUserSettings.h"

#include <array>
#include <cmath>

namespace
{
// The fourteen quality settings, each at its value in Values (Video_Quality_AntiAliasing first).
FOstraSettingPreset QualityPreset(const std::array<float, 14>& Values)
{
    FOstraSettingPreset Preset;
    for (int32 Index = 0; Index < 14; ++Index)
    {
        Preset.emplace_back(EOstraSetting(int32(EOstraSetting::Video_Quality_AntiAliasing) + Index), Values[size_t(Index)]);
    }
    return Preset;
}

FOstraSettingPreset UniformQualityPreset(float Value)
{
    std::array<float, 14> Values;
    Values.fill(Value);
    return QualityPreset(Values);
}

// In the order a preview writes them: Combat, CombatAction, CombatAutoBlock, CombatDirectionMarkers,
// AllowInventoryConsumptionDuringCombat.
FOstraSettingPreset DifficultyPreset(float Combat, float AutoBlock, float DirectionMarkers, float AllowInventory)
{
    using S = EOstraSetting;
    return {{S::Game_Difficulty_Combat, Combat},
            {S::Game_Difficulty_CombatAction, Combat},
            {S::Game_Difficulty_CombatAutoBlock, AutoBlock},
            {S::Game_Difficulty_CombatDirectionMarkers, DirectionMarkers},
            {S::Game_Difficulty_AllowInventoryConsumptionDuringCombat, AllowInventory}};
}
} // namespace

void UOstraGameUserSettings::BuildPresets()
{
    PCVideoPresetLow = UniformQualityPreset(0.0f);
    PCVideoPresetMedium = UniformQualityPreset(1.0f);
    PCVideoPresetHigh = UniformQualityPreset(2.0f);
    PCVideoPresetEpic = UniformQualityPreset(3.0f);
    // AntiAliasing, Shadow, Light, Reflection, PostProcess, Textures, Effects, Shading, Foliage, Landscape, DetailMode,
    // Animation, Fog, AmbientOcclusion.
    XSXVideoPresetQuality = PS5VideoPresetQuality = QualityPreset({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1});
    XSXVideoPresetBalanced = PS5VideoPresetBalanced = QualityPreset({2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0});
    XSXVideoPresetPerformance = PS5VideoPresetPerformance = PS5ProVideoPresetPerformance = QualityPreset({2, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0});
    PS5ProVideoPresetQuality = QualityPreset({2, 2, 2, 3, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2});
    PS5ProVideoPresetBalanced = QualityPreset({2, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1});
    StoryDifficultyPreset = DifficultyPreset(0.0f, 1.0f, 1.0f, 1.0f);
    ForgivingDifficultyPreset = DifficultyPreset(1.0f, 1.0f, 1.0f, 1.0f);
    NormalDifficultyPreset = DifficultyPreset(2.0f, 0.0f, 1.0f, 0.0f);
    ImmersiveDifficultyPreset = DifficultyPreset(3.0f, 0.0f, 1.0f, 0.0f);
    NightmareDifficultyPreset = DifficultyPreset(4.0f, 0.0f, 0.0f, 0.0f);
}

const FOstraSettingPreset* UOstraGameUserSettings::GetVideoPresetMap(EOstraQuality InQuality) const
{
    switch (InQuality)
    {
    case EOstraQuality::Low: return &PCVideoPresetLow;
    case EOstraQuality::Medium: return &PCVideoPresetMedium;
    case EOstraQuality::High: return &PCVideoPresetHigh;
    case EOstraQuality::Epic: return &PCVideoPresetEpic;
    default: return nullptr;
    }
}

const FOstraSettingPreset& UOstraGameUserSettings::GetDifficultyPresetMap(EOstraGameDifficulty InDifficulty) const
{
    switch (InDifficulty)
    {
    case EOstraGameDifficulty::Story: return StoryDifficultyPreset;
    case EOstraGameDifficulty::Forgiving: return ForgivingDifficultyPreset;
    case EOstraGameDifficulty::Normal: return NormalDifficultyPreset;
    case EOstraGameDifficulty::Immersive: return ImmersiveDifficultyPreset;
    default: return NightmareDifficultyPreset;
    }
}

bool UOstraGameUserSettings::PreviewDifficultyPreset(EOstraGameDifficulty InDifficulty)
{
    // A value already in place answers false and the others are still written.
    for (const auto& [Setting, Value] : GetDifficultyPresetMap(InDifficulty))
    {
        SetSetting(Setting, Value, EOstraSettingChangeMode::Regular);
    }
    return true;
}

bool UOstraGameUserSettings::GetCurrentDifficultyPreset(EOstraGameDifficulty& OutDifficulty, bool bInAcceptUnconfirmed) const
{
    for (int32 Index = 0; Index < int32(EOstraGameDifficulty::MAX); ++Index)
    {
        const FOstraSettingPreset& Preset = GetDifficultyPresetMap(EOstraGameDifficulty(Index));
        bool bMatches = !Preset.empty();
        for (const auto& [Setting, Value] : Preset)
        {
            float Compared = 0.0f;
            // With unconfirmed changes: what is shown, but an overridden setting's kept value; without: the
            // confirmed player's value.
            const auto Kept = OverrideSettings.find(Setting);
            const bool bRead = !bInAcceptUnconfirmed     ? GetBaseSetting(Setting, Compared, false)
                               : Kept != OverrideSettings.end() ? (Compared = Kept->second, true)
                                                                : GetSetting(Setting, Compared);
            if (!bRead || std::fabs(Compared - Value) > 1e-8f)
            {
                bMatches = false;
                break;
            }
        }
        if (bMatches)
        {
            OutDifficulty = EOstraGameDifficulty(Index);
            return true;
        }
    }
    OutDifficulty = EOstraGameDifficulty::MAX;
    return false;
}

bool UOstraGameUserSettings::ApplyVideoPreset(EOstraQuality) { return false; } // until video presets exist

bool UOstraGameUserSettings::RunVideoBenchmark() { return false; } // until video presets exist
