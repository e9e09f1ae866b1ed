// Temporary overrides: of a setting (the player's value kept aside), of a console variable (its value and priority
// kept aside), and cinematic mode, the project's console-variable rules applied while a cinematic plays.
#include "OstraGameUserSettings.h"
#include "OstraSettingsDeveloperSettings.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/StringUtils.h"
#include "Core/Math.h"
#include "Framework/Engine.h"

#include <algorithm>
#include <cmath>

namespace
{
// The engine's scalability configuration: sections "<Group>Quality@<Level>" holding console variables as keys.
constexpr const char* ScalabilityFile = "Scalability";

// Console variables are set as text, so the float values written here all go through one
// formatter. A value read from the scalability configuration is already text and skips it.
FString CVarValueText(float Value) { return QS::SanitizeFloat(Value); }
} // namespace

// --- setting overrides ---

void UOstraGameUserSettings::ActivateSettingOverride(EOstraSetting InSetting, float InSettingValue)
{
    // An invalid setting leaves both the kept values and the setting itself untouched.
    if (!IsSettingValid(InSetting))
    {
        return;
    }
    if (!IsSettingOverrideActive(InSetting))
    {
        // A second activation keeps the first kept value.
        float Current = 0.0f;
        // The current value has to be read before SetSetting below, or the override itself would
        // be kept as the player's value.
        GetSetting(InSetting, Current);
        // With a player's value of 2, overriding to 0 and then to 1 still keeps 2, and
        // deactivation goes back to 2.
        OverrideSettings[InSetting] = Current;
    }
    SetSetting(InSetting, InSettingValue, EOstraSettingChangeMode::OverrideActivate);
}

bool UOstraGameUserSettings::DeactivateSettingOverride(EOstraSetting InSetting)
{
    // False here means there was nothing to undo, so a second deactivation has no effect.
    if (!IsSettingValid(InSetting) || !IsSettingOverrideActive(InSetting))
    {
        return false;
    }
    UnconfirmedOverrideSettings.erase(InSetting);
    // The value is copied out because the erase destroys its entry. The entry is gone before
    // SetSetting runs, so the restoring write no longer finds this setting in OverrideSettings.
    const float Kept = OverrideSettings[InSetting];
    OverrideSettings.erase(InSetting);
    return SetSetting(InSetting, Kept, EOstraSettingChangeMode::OverrideDeactivate);
}

void UOstraGameUserSettings::DeactivateAllSettingOverrides()
{
    // The keys are collected first: DeactivateSettingOverride erases from OverrideSettings, which
    // would invalidate the iterator of a loop running over the map itself.
    std::vector<EOstraSetting> Overridden;
    for (const auto& [Setting, Kept] : OverrideSettings)
    {
        Overridden.push_back(Setting);
    }
    for (EOstraSetting Setting : Overridden)
    {
        DeactivateSettingOverride(Setting);
    }
}

// --- console-variable overrides ---

void UOstraGameUserSettings::ActivateCVarOverride(const FString& InCVar, float InCVarOverrideValue)
{
    IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(InCVar);
    if (!Variable)
    {
        return;
    }
    if (!IsCVarOverrideActive(InCVar))
    {
        // Value and priority are read before the Set below replaces both. Only the first
        // activation stores them, so repeated overrides still return to the state before the first
        // one.
        OverrideCVars[InCVar] = {Variable->GetFloat(), Variable->GetSetBy()};
    }
    Variable->Set(CVarValueText(InCVarOverrideValue), EConsoleSetBy::GameOverride);
}

void UOstraGameUserSettings::DeactivateCVarOverride(const FString& InCVar)
{
    IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(InCVar);
    const auto It = OverrideCVars.find(InCVar);
    // If the variable can't be found, its entry stays in OverrideCVars, so a later call can still
    // restore it.
    if (!Variable || It == OverrideCVars.end())
    {
        return;
    }
    const FOstraCVarOverrideData Kept = It->second;
    OverrideCVars.erase(It);
    // The original priority goes back before the value: Unreal console variables ignore a Set from
    // a weaker source than the last one, so a write below GameOverride could otherwise be refused.
    Variable->SetSetBy(Kept.OriginalSetBy);
    if (IsCVarScalabilityGoverned(InCVar))
    {
        // The quality level may have changed meanwhile: the variable takes what its level gives it now.
        if (const std::optional<FString> Value = GetScalabilityValue(InCVar))
        {
            Variable->Set(*Value, Kept.OriginalSetBy);
        }
        return;
    }
    Variable->Set(CVarValueText(Kept.OriginalCVarValue), Kept.OriginalSetBy);
}

void UOstraGameUserSettings::DeactivateAllCVarOverrides()
{
    // The names are copied as strings, not referenced: DeactivateCVarOverride erases the map entry
    // and still uses its name argument afterwards, which would dangle if it pointed at the map's
    // own key.
    std::vector<FString> Names;
    for (const auto& [Name, Kept] : OverrideCVars)
    {
        Names.push_back(Name);
    }
    for (const FString& Name : Names)
    {
        DeactivateCVarOverride(Name);
    }
}

// Returns the first mapped section that has the variable as a key, or an empty string if none
// does. Only the sections named in QualitySettingScalabilitySections are searched.
FString UOstraGameUserSettings::GetCVarScalabilitySection(std::string_view InCVar) const
{
    for (const auto& [Setting, Section] : QualitySettingScalabilitySections)
    {
        const FConfigSection* Found = FConfigCache::Get().GetFile(ScalabilityFile).FindSection(Section);
        if (Found && Found->Find(InCVar))
        {
            return Section;
        }
    }
    return FString();
}

// The result is one-based: a setting value of 0 gives 1 and 3 gives 4, which leaves 0 to mean that
// no readable quality setting governs the variable. The loop doesn't stop at a match, so the last
// one counts.
int32 UOstraGameUserSettings::GetCVarQualityLevel(std::string_view InCVar) const
{
    int32 Level = 0;
    for (const auto& [Setting, Section] : QualitySettingScalabilitySections)
    {
        const FConfigSection* Found = FConfigCache::Get().GetFile(ScalabilityFile).FindSection(Section);
        float Value = 0.0f;
        if (Found && Found->Find(InCVar) && IsSettingFromSettingGroup(Setting, EOstraSettingGroup::Video_Quality) && GetSetting(Setting, Value) &&
            Value >= 0.0f && Value <= 6.0f)
        {
            Level = FMath::TruncToInt32(Value) + 1;
        }
    }
    return Level;
}

bool UOstraGameUserSettings::IsCVarScalabilityGoverned(std::string_view InCVar) const { return !GetCVarScalabilitySection(InCVar).empty(); }

std::optional<FString> UOstraGameUserSettings::GetScalabilityValue(std::string_view InCVar) const
{
    FString Section = GetCVarScalabilitySection(InCVar);
    const int32 Level = GetCVarQualityLevel(InCVar);
    // The empty check also protects Section.back() below, which is undefined on an empty string.
    if (Section.empty() || Level <= 0)
    {
        return std::nullopt;
    }
    // The last character of the section name is its level digit. Level 4 turns a name ending in
    // "@0" into one ending in "@3"; the cap at 9 keeps it a single digit.
    Section.back() = char('0' + std::min(Level - 1, 9));
    return FConfigCache::Get().GetString(Section, InCVar, ScalabilityFile);
}

// --- cinematic mode ---

void UOstraGameUserSettings::CinematicModeStarted()
{
    for (const FOstraCinematicModeCvarDescriptor& Rule : GetDefault<UOstraSettingsDeveloperSettings>()->CinematicModeOptimizations)
    {
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Rule.CVarName);
        if (!Variable)
        {
            continue;
        }
        if (Rule.OverrideMode == EOstraCinematicSettingOverrideMode::FlatOverride)
        {
            EOstraQuality Quality = EOstraQuality::Never;
            if (!GetSettingAsQuality(Rule.SettingResponsible, Quality, false))
            {
                continue;
            }
            // Never as threshold switches the bump off. With a threshold of High, a High or Epic
            // setting takes ValueDuringCinematic and a Medium one takes ValueOutsideCinematic.
            const bool bBumpUp = Rule.MinQualityToBumpUp != EOstraQuality::Never && Quality >= Rule.MinQualityToBumpUp;
            const float Value = bBumpUp ? Rule.ValueDuringCinematic : Rule.ValueOutsideCinematic;
            // A governed variable goes through the override map so that CinematicModeFinished can
            // hand it back to its quality level. Others are written directly with nothing kept;
            // the finish picks one of the rule's two values for them.
            if (IsCVarScalabilityGoverned(Rule.CVarName))
            {
                ActivateCVarOverride(Rule.CVarName, Value);
            }
            else
            {
                Variable->Set(CVarValueText(Value), EConsoleSetBy::GameOverride);
            }
            continue;
        }
        const int32 Level = GetCVarQualityLevel(Rule.CVarName);
        // A level beyond the table has no offset (the table ends at Cinematic).
        if (Level != 0 && Level < int32(Rule.QualityOffsets.size()))
        {
            // The one-based level indexes the table directly, so entry 0 is not used. A variable
            // at 2 with an offset of 1 for its level is overridden to 3.
            ActivateCVarOverride(Rule.CVarName, Variable->GetFloat() + Rule.QualityOffsets[size_t(Level)]);
        }
    }
    // Listeners are told after the rules have run, so they see the cinematic values.
    OnCinematicModeStartedNative.Broadcast();
    OnCinematicModeStarted.Broadcast();
}

void UOstraGameUserSettings::CinematicModeFinished()
{
    using S = EOstraSetting;
    float FPS = 0.0f;
    UEngine* Engine = GetTypedOuter<UEngine>();
    if (GetSetting(S::Video_Display_FPS, FPS) && Engine && Engine->MaxFPS != FPS)
    {
        float Limit = 1.0f;
        // A frame rate setting of 60 gives a limit of 60, or 0 if the limit setting reads as zero.
        // If the limit setting can't be read, the FPS value is used.
        FrameRateLimit = GetSetting(S::Video_Display_LimitFramerate, Limit) && std::fabs(Limit) <= 1e-8f ? 0.0f : FPS;
        ApplyFrameRateLimit();
    }
    for (const FOstraCinematicModeCvarDescriptor& Rule : GetDefault<UOstraSettingsDeveloperSettings>()->CinematicModeOptimizations)
    {
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Rule.CVarName);
        if (!Variable)
        {
            continue;
        }
        if (Rule.OverrideMode == EOstraCinematicSettingOverrideMode::FlatOverride)
        {
            float Value = 0.0f;
            if (!IsSettingFromSettingGroup(Rule.SettingResponsible, EOstraSettingGroup::Video_Quality) || !GetSetting(Rule.SettingResponsible, Value) ||
                Value < 0.0f || Value > 6.0f)
            {
                continue;
            }
            const EOstraQuality Quality = EOstraQuality(FMath::TruncToInt32(Value) + 1);
            // Never as threshold means no drop. Otherwise a quality at or below the threshold goes
            // back to ValueOutsideCinematic, and a higher one holds ValueDuringCinematic after the
            // cinematic too. This choice only matters for variables that no quality level governs.
            const bool bDropDown = Rule.MaxQualityToDropDown != EOstraQuality::Never && Rule.MaxQualityToDropDown >= Quality;
            if (IsCVarScalabilityGoverned(Rule.CVarName))
            {
                DeactivateCVarOverride(Rule.CVarName);
            }
            else
            {
                Variable->Set(CVarValueText(bDropDown ? Rule.ValueOutsideCinematic : Rule.ValueDuringCinematic), EConsoleSetBy::GameOverride);
            }
            continue;
        }
        if (GetCVarQualityLevel(Rule.CVarName) != 0)
        {
            // A rule that set no override at the start is harmless here, because
            // DeactivateCVarOverride returns when it finds no entry.
            DeactivateCVarOverride(Rule.CVarName);
        }
    }
    OnCinematicModeFinishedNative.Broadcast();
    OnCinematicModeFinished.Broadcast();
}
