/*
 * Carries the game settings, the lowest difficulty used and the controls legend flag into and out
 * of a save. Saving copies the live user settings into an FPlaythroughSettingsRecord, which writes
 * them field by field; loading reads a record, shifts the difficulty values of older saves, checks
 * the values and applies them to the user settings. Both directions walk the same field table and
 * test the archive's save version, so the table's order is the byte layout. Between saves,
 * LowestDifficultyUsed is brought up to date whenever the settings are confirmed.
 */
#include "PlaythroughSettings/VantrelPlaythoughSettingsSubsystem.h"
#include "Framework/WorldContextSubsystem.h"
#include "Tutorial/TutorialConfig.h"
#include "Tutorial/TutorialSubsystem.h"
#include "OstraGameUserSettings.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "Core/Log.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogPlaythroughSettings);
QS_DEFINE_LOG_CATEGORY(LogPlaythroughSettings, Log);

namespace
{
// Where the warnings about a saved value say it came from.
constexpr const char* SavedSettingsSource = "UVantrelPlaythoughSettingsSubsystem::LoadPlaythroughSettings";
} // namespace

QS_IMPLEMENT_CLASS(UVantrelPlaythoughSettingsSubsystem, "VantrelSystem", [](auto& C) {
    // The template keyword is needed because C is a generic lambda parameter, which makes
    // Interface a dependent name.
    C.template Interface<ISaveGameInterface>();
    QS_PROPERTY(C, LowestDifficultyUsed);
    QS_PROPERTY(C, bControlsLegendVisible);
})

const std::vector<FPlaythroughSettingsRecord::FField>& FPlaythroughSettingsRecord::Fields()
{
    using S = EOstraSetting;
    constexpr ESaveVersion Difficulty = ESaveVersion::SavingDifficultySettings;
    constexpr ESaveVersion All = ESaveVersion::SavingAllGameSettings;
    // Write and Read both walk this list, so moving, removing or retyping an entry would misread
    // existing saves. The second value chooses between float and bool in the archive, the third is
    // the first save version that holds the field. A new field needs a version of its own, since
    // older saves have no bytes for it.
    static const std::vector<FField> List = {
        {S::Game_Difficulty_Combat, true, Difficulty},
        {S::Game_Difficulty_CombatAction, true, Difficulty},
        {S::Game_Difficulty_CombatDirectionMarkers, false, Difficulty},
        {S::Game_Difficulty_CombatAutoBlock, false, Difficulty},
        {S::Game_Difficulty_AllowInventoryConsumptionDuringCombat, false, Difficulty},
        {S::Game_Difficulty_CombatInstantCombos, false, Difficulty},
        {S::Game_Interface_DamageIndicatorDisplay, false, All},
        {S::Game_Accessibility_ShowFinishers, false, All},
        {S::Game_Accessibility_SlowMotionWhenBlocking, false, All},
        {S::Game_Interface_Tutorials, false, All},
        {S::Game_Interface_TrackedObjectiveDisplay, false, All},
        {S::Game_Interface_ExplorationCameraDistance, true, All},
        {S::Game_Interface_CombatCameraDistance, true, All},
        {S::Game_Difficulty_ActivityMarkers_Undiscovered, false, All},
        {S::Game_Difficulty_ActivityMarkers_Flavour, false, All},
        {S::Game_Difficulty_ActivityMarkers_Merchant, false, All},
        {S::Game_Difficulty_ActivityMarkers_Minor, false, All},
        {S::Game_Difficulty_ActivityMarkers_QuestStart, false, All},
        {S::Game_Accessibility_CameraShakes, false, ESaveVersion::CameraShakesSetting},
    };
    return List;
}

void FPlaythroughSettingsRecord::Write(SaveArchiveBase& Archive) const
{
    // A save holds the fields of its version (older versions: what their builds wrote).
    const ESaveVersion Version = Archive.GetSaveVersion();
    // Versions before this one have no bytes at all for the record, so Write and Read must both
    // stop at this same test.
    if (Version < ESaveVersion::SavingDifficultySettings)
    {
        return;
    }
    // The archive's << also does the reading, so it needs something it may change; this method is
    // const and hands it a copy.
    uint8 Lowest = LowestDifficultyUsed;
    Archive << Lowest;
    for (const FField& Field : Fields())
    {
        if (Version < Field.Since)
        {
            continue;
        }
        const auto Found = Settings.find(Field.Setting);
        // A setting missing from the map is still written, as 0 or false, because leaving it out
        // would shift the fields after it. This is also what happens to the whole table when there
        // were no user settings to copy.
        float Value = Found != Settings.end() ? Found->second : 0.0f;
        if (Field.bFloat)
        {
            Archive << Value;
        }
        else
        {
            bool bValue = Value != 0.0f;
            Archive << bValue;
        }
    }
    if (Version >= ESaveVersion::ControlsLegendVisibility)
    {
        bool bLegend = bControlsLegendVisible;
        Archive << bLegend;
    }
    if (Version >= ESaveVersion::SavingLimitedJumpScaresSettings)
    {
        // The value is not kept in the record. The bool just holds its place in the layout, and
        // Read steps over it in the same way.
        bool bUnused = false;
        Archive << bUnused;
    }
}

bool FPlaythroughSettingsRecord::Read(SaveArchiveBase& Archive)
{
    *this = FPlaythroughSettingsRecord();
    const ESaveVersion Version = Archive.GetSaveVersion();
    if (Version < ESaveVersion::SavingDifficultySettings)
    {
        // An older save counts as read without error, but bHasSettings is not set, which tells
        // LoadPlaythroughSettings to leave the current settings alone.
        return true;
    }
    bHasSettings = true;
    Archive << LowestDifficultyUsed;
    for (const FField& Field : Fields())
    {
        if (Version < Field.Since)
        {
            // The field gets no entry in Settings, so the loader can tell a field the save lacks
            // from one that was saved as 0.
            continue;
        }
        if (Field.bFloat)
        {
            float Value = 0.0f;
            Archive << Value;
            Settings[Field.Setting] = Value;
        }
        else
        {
            bool bValue = false;
            Archive << bValue;
            Settings[Field.Setting] = bValue ? 1.0f : 0.0f;
        }
    }
    if (Version >= ESaveVersion::ControlsLegendVisibility)
    {
        Archive << bControlsLegendVisible;
    }
    if (Version >= ESaveVersion::SavingLimitedJumpScaresSettings)
    {
        bool bUnused = false;
        Archive << bUnused;
    }
    // Errors are looked at once, at the end, so on false the record may be partly filled and the
    // caller must drop it.
    return !Archive.IsError();
}

// Null without an engine, or when its settings object is of another class, so callers must test
// the result.
UOstraGameUserSettings* UVantrelPlaythoughSettingsSubsystem::GetUserSettings() const
{
    return GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr;
}

void UVantrelPlaythoughSettingsSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // MAX stands for "none yet". It has to be set before the refresh, which compares the matched
    // preset against the value held here.
    LowestDifficultyUsed = uint8(EOstraGameDifficulty::MAX);
    RefreshLowestDifficultyUsed();
    if (UOstraGameUserSettings* Settings = GetUserSettings())
    {
        // The handle is kept as a member so that Deinitialize can let go of the subscription.
        SettingsConfirmedHandle = Settings->OnAllSettingsConfirmedNative.AddScopedUObject(this, &UVantrelPlaythoughSettingsSubsystem::RefreshLowestDifficultyUsed);
    }
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
}

void UVantrelPlaythoughSettingsSubsystem::Deinitialize()
{
    SettingsConfirmedHandle.Reset();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    Super::Deinitialize();
}

void UVantrelPlaythoughSettingsSubsystem::RefreshLowestDifficultyUsed()
{
    const UOstraGameUserSettings* Settings = GetUserSettings();
    if (!Settings)
    {
        return;
    }
    // A pending unconfirmed change counts as the player's choice.
    EOstraGameDifficulty Matched = EOstraGameDifficulty::MAX;
    // Settings that match no preset are recorded as Story outright, without the comparison a
    // matched preset goes through.
    if (!Settings->GetCurrentDifficultyPreset(Matched, true))
    {
        LowestDifficultyUsed = uint8(EOstraGameDifficulty::Story);
    }
    else if (uint8(Matched) < LowestDifficultyUsed)
    {
        // A matched preset can lower the value but not raise it: with 2 held, a match of 1 is
        // stored and a match of 3 changes nothing.
        LowestDifficultyUsed = uint8(Matched);
    }
}

bool UVantrelPlaythoughSettingsSubsystem::SavePlaythroughSettings(SaveArchiveBase& Archive)
{
    FPlaythroughSettingsRecord Record;
    Record.LowestDifficultyUsed = LowestDifficultyUsed;
    Record.bControlsLegendVisible = bControlsLegendVisible;
    if (const UOstraGameUserSettings* Settings = GetUserSettings())
    {
        for (const FPlaythroughSettingsRecord::FField& Field : FPlaythroughSettingsRecord::Fields())
        {
            float Value = 0.0f;
            bool bValue = false;
            if (Field.bFloat)
            {
                Settings->GetSetting(Field.Setting, Value);
            }
            else if (Settings->GetSettingAsBool(Field.Setting, bValue))
            {
                // Bools are kept as 1 or 0 so that one float map can hold all the fields; Write
                // turns them back into bools.
                Value = bValue ? 1.0f : 0.0f;
            }
            Record.Settings[Field.Setting] = Value;
        }
    }
    Record.Write(Archive);
    return !Archive.IsError();
}

bool UVantrelPlaythoughSettingsSubsystem::LoadPlaythroughSettings(SaveArchiveBase& Archive)
{
    // The save is read into a local record first, so a damaged one is refused before the subsystem
    // or the user settings have changed.
    FPlaythroughSettingsRecord Record;
    if (!Record.Read(Archive))
    {
        // The save system reports the refusal, with the archive's reason, in one line naming the section.
        Archive.RefuseRecord("Playthrough settings record: damaged");
        return false;
    }
    if (!Record.bHasSettings)
    {
        return true;
    }
    if (Archive.GetSaveVersion() < ESaveVersion::AddedForgivingDifficulty)
    {
        // Those saves knew no forgiving difficulty: their values count one step lower than today's.
        float& Combat = Record.Settings[EOstraSetting::Game_Difficulty_Combat];
        // Both are references into the record, so the additions below change what is applied
        // later. Both fields have been read by now, as they came in with the same save version
        // that bHasSettings stands for.
        float& CombatAction = Record.Settings[EOstraSetting::Game_Difficulty_CombatAction];
        // Must be tested before the shift, which turns these zeros into 1.
        if (Combat == 0.0f && CombatAction == 0.0f)
        {
            UTutorialSubsystem* Tutorials = GetSubsystem<UTutorialSubsystem>(this);
            if (Tutorials && Tutorials->GetTutorialConfig())
            {
                Tutorials->NotifyTutorial(Tutorials->GetTutorialConfig()->InformationAboutNewStoryModeSchema, -1);
            }
        }
        // A saved 2 becomes 3, for example. The sum is not capped here; CheckSettingValue decides
        // further down whether the setting can hold it.
        Combat += 1.0f;
        CombatAction += 1.0f;
        // "None yet" stays none: the shift never goes past it.
        Record.LowestDifficultyUsed = uint8(std::min<int32>(Record.LowestDifficultyUsed + 1, int32(EOstraGameDifficulty::MAX)));
    }
    // What the save holds enters the settings only as far as each setting can hold it.
    if (Record.LowestDifficultyUsed > uint8(EOstraGameDifficulty::MAX))
    {
        // Reached just by saves new enough to skip the shift, since the shift already caps the
        // value at MAX.
        QS_LOG(LogPlaythroughSettings, Warning, "%s: lowest difficulty used %d is beyond the difficulties: read as none", SavedSettingsSource,
               int32(Record.LowestDifficultyUsed));
        Record.LowestDifficultyUsed = uint8(EOstraGameDifficulty::MAX);
    }
    // Set before ConfirmSettings, so that a refresh raised by the confirmation compares against
    // the loaded value and not the one from before the load.
    LowestDifficultyUsed = Record.LowestDifficultyUsed;
    if (UOstraGameUserSettings* Settings = GetUserSettings())
    {
        // In the record's order, as far as the save's version holds the fields.
        for (const FPlaythroughSettingsRecord::FField& Field : FPlaythroughSettingsRecord::Fields())
        {
            const auto Saved = Record.Settings.find(Field.Setting);
            if (Saved == Record.Settings.end())
            {
                continue;
            }
            // A value that the check turns down comes back empty and is skipped: that one setting
            // stays as it was while the others still load.
            if (const std::optional<float> Checked = UOstraGameUserSettings::CheckSettingValue(Field.Setting, Saved->second, SavedSettingsSource))
            {
                Settings->SetSetting(Field.Setting, *Checked, EOstraSettingChangeMode::Regular);
            }
        }
        // Confirmed once for the whole batch, after the last field has been set.
        Settings->ConfirmSettings(true);
    }
    // An older save has no legend flag. Without this test the record's default would replace the
    // current one.
    if (Archive.GetSaveVersion() >= ESaveVersion::ControlsLegendVisibility)
    {
        bControlsLegendVisible = Record.bControlsLegendVisible;
    }
    QS_LOG(LogPlaythroughSettings, Display, "Playthrough settings loaded: lowest difficulty used %s, controls legend %s",
           LowestDifficultyUsed < uint8(EOstraGameDifficulty::MAX) ? StaticEnum<EOstraGameDifficulty>()->GetNameStringByValue(LowestDifficultyUsed).c_str() : "none",
           bControlsLegendVisible ? "visible" : "hidden");
    return true;
}
