#include "OstraGameUserSettings.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Core/Math.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogOstraSettings);
QS_DEFINE_LOG_CATEGORY(LogOstraSettings, Log);

QS_IMPLEMENT_CLASS(UOstraGameUserSettings, "OstraSettings")

namespace
{
std::vector<EOstraSetting> Settings(std::initializer_list<int> Ids)
{
    std::vector<EOstraSetting> Result;
    for (int Id : Ids)
    {
        Result.push_back(EOstraSetting(Id));
    }
    return Result;
}

std::vector<EOstraSetting> Range(int First, int Last)
{
    std::vector<EOstraSetting> Result;
    for (int Id = First; Id <= Last; ++Id)
    {
        Result.push_back(EOstraSetting(Id));
    }
    return Result;
}
} // namespace

UOstraGameUserSettings::UOstraGameUserSettings()
{
    // Each preset sets the two combat difficulties to its own step.
    for (EOstraGameDifficulty Preset : {EOstraGameDifficulty::Story, EOstraGameDifficulty::Forgiving, EOstraGameDifficulty::Normal,
                                        EOstraGameDifficulty::Immersive, EOstraGameDifficulty::Nightmare})
    {
        DifficultyPresets[Preset] = {{EOstraSetting::Game_Difficulty_Combat, float(Preset)}, {EOstraSetting::Game_Difficulty_CombatAction, float(Preset)}};
    }
    // Membership is decided by this table only, never by a setting's name.
    using G = EOstraSettingGroup;
    SettingsByGroup = {
        {G::Audio_Volume, Settings({1, 2, 3, 4, 5, 6, 7})},
        {G::Audio_Settings, Settings({8, 9, 10, 11, 12})},
        {G::Video_Display, Settings({15, 16, 17, 18, 19, 20, 21, 22, 23, 13, 14})},
        {G::Video_Upscaler, Settings({28, 29, 24, 27, 26, 25})},
        {G::Video_Framegen, Settings({30, 31})},
        {G::Video_Quality, Range(32, 45)},
        {G::Video_PostProcess, Settings({46, 47, 48, 49, 50})},
        {G::Controls_System, Settings({51, 52, 53})},
        {G::Controls_Game, {}},
        {G::Controls_KeyBindings, {}},
        {G::Controls_Controller, Range(54, 60)},
        {G::Game_Accessibility, Settings({61, 62, 86})},
        {G::Game_Difficulty, Range(63, 78)},
        {G::Game_Gameplay, {}},
        {G::Game_Interface, Settings({81, 82, 83, 84, 85, 87, 88, 89, 90, 79, 80})},
        {G::Game_UserInterface, Settings({91, 92, 93, 94})},
        {G::Game_Language, Settings({95, 96})},
        {G::System, Settings({97})},
    };
}

bool UOstraGameUserSettings::IsSettingValid(EOstraSetting InSetting)
{
    return InSetting > EOstraSetting::Invalid && InSetting < EOstraSetting::MAX;
}

bool UOstraGameUserSettings::IsSettingFromSettingGroup(EOstraSetting InSetting, EOstraSettingGroup InSettingGroup) const
{
    const auto It = SettingsByGroup.find(InSettingGroup);
    return It != SettingsByGroup.end() && std::find(It->second.begin(), It->second.end(), InSetting) != It->second.end();
}

void UOstraGameUserSettings::GetSettingsForSettingGroup(EOstraSettingGroup InSettingGroup, std::vector<EOstraSetting>& OutSettings) const
{
    const auto It = SettingsByGroup.find(InSettingGroup);
    OutSettings = It != SettingsByGroup.end() ? It->second : std::vector<EOstraSetting>();
}

bool UOstraGameUserSettings::IsQualityValid(EOstraQuality InQuality) { return InQuality != EOstraQuality::Never && InQuality < EOstraQuality::MAX; }

bool UOstraGameUserSettings::ConvertFloatToQuality(float InValue, EOstraQuality& OutQuality)
{
    // Written to refuse NaN as well.
    if (!(InValue >= 0.0f && InValue <= float(int(EOstraQuality::MAX))))
    {
        return false;
    }
    OutQuality = EOstraQuality(FMath::TruncToInt32(InValue) + 1);
    return true;
}

bool UOstraGameUserSettings::ConvertQualityToFloat(EOstraQuality InQuality, float& OutValue)
{
    if (!IsQualityValid(InQuality))
    {
        return false;
    }
    OutValue = float(int(InQuality) - 1);
    return true;
}

bool UOstraGameUserSettings::ConvertFloatToDifficulty(float InValue, EOstraGameDifficulty& OutValue)
{
    if (!(InValue >= 0.0f && InValue <= float(int(EOstraGameDifficulty::MAX))))
    {
        return false;
    }
    OutValue = EOstraGameDifficulty(FMath::TruncToInt32(InValue));
    return true;
}

FOstraSettingRange UOstraGameUserSettings::GetSettingRange(EOstraSetting InSetting)
{
    using S = EOstraSetting;
    if (InSetting >= S::Audio_Volume_Master && InSetting <= S::Audio_Volume_UI)
    {
        return {0.0f, 100.0f};
    }
    if (InSetting >= S::Video_Quality_AntiAliasing && InSetting <= S::Video_Quality_AmbientOcclusion)
    {
        return {0.0f, 3.0f};
    }
    switch (InSetting)
    {
    case S::Game_Difficulty_Combat:
    case S::Game_Difficulty_CombatAction: return {float(EOstraGameDifficulty::Story), float(EOstraGameDifficulty::Nightmare)};
    case S::Game_Interface_ExplorationCameraDistance: return {0.0f, 1.0f};
    case S::Game_Interface_CombatCameraDistance: return {0.0f, 2.0f};
    case S::Game_Difficulty_CombatDirectionMarkers:
    case S::Game_Difficulty_CombatAutoBlock:
    case S::Game_Difficulty_AllowInventoryConsumptionDuringCombat:
    case S::Game_Difficulty_CombatInstantCombos:
    case S::Game_Difficulty_ActivityMarkers_Undiscovered:
    case S::Game_Difficulty_ActivityMarkers_QuestStart:
    case S::Game_Difficulty_ActivityMarkers_Merchant:
    case S::Game_Difficulty_ActivityMarkers_Minor:
    case S::Game_Difficulty_ActivityMarkers_Flavour:
    case S::Game_Interface_DamageIndicatorDisplay:
    case S::Game_Interface_Tutorials:
    case S::Game_Interface_TrackedObjectiveDisplay:
    case S::Game_Accessibility_ShowFinishers:
    case S::Game_Accessibility_SlowMotionWhenBlocking:
    case S::Game_Accessibility_CameraShakes: return {0.0f, 1.0f};
    default: return {-FLT_MAX, FLT_MAX};
    }
}

std::optional<float> UOstraGameUserSettings::CheckSettingValue(EOstraSetting InSetting, float Value, std::string_view Source)
{
    const FString Name = StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(InSetting));
    if (!std::isfinite(Value))
    {
        QS_LOG(LogOstraSettings, Warning, "%.*s: %s %g is not a value the setting can hold: refused", int(Source.size()), Source.data(), Name.c_str(),
               double(Value));
        return std::nullopt;
    }
    const FOstraSettingRange Range = GetSettingRange(InSetting);
    if (Value < Range.Min || Value > Range.Max)
    {
        const float Clamped = FMath::Clamp(Value, Range.Min, Range.Max);
        QS_LOG(LogOstraSettings, Warning, "%.*s: %s %g is outside %g to %g: clamped to %g", int(Source.size()), Source.data(), Name.c_str(), double(Value),
               double(Range.Min), double(Range.Max), double(Clamped));
        return Clamped;
    }
    return Value;
}

int32 UOstraGameUserSettings::SettingValueToInteger(EOstraSetting InSetting, float Value)
{
    const FOstraSettingRange Range = GetSettingRange(InSetting);
    const int32 Low = FMath::TruncToInt32(std::ceil(Range.Min));
    const int32 High = FMath::TruncToInt32(std::floor(Range.Max));
    return FMath::TruncToInt32(Value, Low, High, FMath::Clamp(0, Low, High));
}

void UOstraGameUserSettings::ConfirmSetting(EOstraSetting InSetting)
{
    if (!IsSettingValid(InSetting))
    {
        return;
    }
    OnSettingConfirmedNative.Broadcast(InSetting);
    OnSettingConfirmed.Broadcast(InSetting);
}

float UOstraGameUserSettings::GetSettingValue(EOstraSetting InSetting) const
{
    const auto Found = Values.find(InSetting);
    return Found != Values.end() ? Found->second : 0.0f;
}

bool UOstraGameUserSettings::GetPendingSettingValue(EOstraSetting InSetting, float& OutValue) const
{
    const auto Found = PendingValues.find(InSetting);
    if (Found == PendingValues.end())
    {
        return false;
    }
    OutValue = Found->second;
    return true;
}

float UOstraGameUserSettings::GetEffectiveSettingValue(EOstraSetting InSetting) const
{
    if (const std::optional<float> Override = GetSettingOverride(InSetting))
    {
        return *Override;
    }
    float Pending = 0.0f;
    return GetPendingSettingValue(InSetting, Pending) ? Pending : GetSettingValue(InSetting);
}

void UOstraGameUserSettings::SetSettingValue(EOstraSetting InSetting, float Value, EOstraSettingChangeMode Mode)
{
    if (!IsSettingValid(InSetting))
    {
        return;
    }
    switch (Mode)
    {
    case EOstraSettingChangeMode::Regular:
    {
        const std::optional<float> Checked = CheckSettingValue(InSetting, Value, "UOstraGameUserSettings::SetSettingValue");
        if (!Checked)
        {
            return;
        }
        PendingValues[InSetting] = *Checked;
        break;
    }
    case EOstraSettingChangeMode::ResetToDefault:
        PendingValues[InSetting] = 0.0f;
        break;
    case EOstraSettingChangeMode::ResetUnconfirmed:
        PendingValues.erase(InSetting);
        break;
    default:
        return;
    }
    OnSettingChanged.Broadcast(InSetting, GetEffectiveSettingValue(InSetting), Mode);
}

bool UOstraGameUserSettings::ConfirmSettings(bool bInSave)
{
    const std::map<EOstraSetting, float> Pending = std::move(PendingValues);
    PendingValues.clear();
    for (const auto& [Setting, Value] : Pending)
    {
        Values[Setting] = Value;
        ConfirmSetting(Setting);
    }
    OnAllSettingsConfirmedNative.Broadcast();
    OnAllSettingsConfirmed.Broadcast();
    return !Pending.empty();
}

void UOstraGameUserSettings::ActivateSettingOverride(EOstraSetting InSetting, float Value)
{
    if (IsSettingValid(InSetting))
    {
        SettingOverrides[InSetting] = Value;
    }
}

void UOstraGameUserSettings::DeactivateSettingOverride(EOstraSetting InSetting)
{
    SettingOverrides.erase(InSetting);
}

std::optional<float> UOstraGameUserSettings::GetSettingOverride(EOstraSetting InSetting) const
{
    const auto It = SettingOverrides.find(InSetting);
    return It != SettingOverrides.end() ? std::optional<float>(It->second) : std::nullopt;
}

void UOstraGameUserSettings::ActivateCVarOverride(const FString& Name, float Value)
{
    IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
    if (!Variable)
    {
        return;
    }
    CVarValuesBeforeOverride.emplace(Name, Variable->GetFloat());
    Variable->Set(QS::Printf("%g", Value));
}

void UOstraGameUserSettings::DeactivateCVarOverride(const FString& Name)
{
    const auto It = CVarValuesBeforeOverride.find(Name);
    if (It == CVarValuesBeforeOverride.end())
    {
        return;
    }
    if (IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name))
    {
        Variable->Set(QS::Printf("%g", It->second));
    }
    CVarValuesBeforeOverride.erase(It);
}

void UOstraGameUserSettings::ApplyCinematicOverrides()
{
    for (const auto& [Name, Value] : CinematicCVarOverrides)
    {
        ActivateCVarOverride(Name, Value);
    }
}

void UOstraGameUserSettings::RemoveCinematicOverrides()
{
    for (const auto& [Name, Value] : CinematicCVarOverrides)
    {
        DeactivateCVarOverride(Name);
    }
}
