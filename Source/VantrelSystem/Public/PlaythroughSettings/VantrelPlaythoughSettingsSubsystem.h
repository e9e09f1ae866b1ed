#pragma once
// The settings of one playthrough, kept in its saves: the lowest difficulty preset the settings matched during
// the playthrough (the highest-difficulty achievement asks that it never went lower), the visibility of the
// controls legend, and a copy of the difficulty and gameplay settings that each save restores. A world service of
// game worlds; game thread only.
#include "OstraSettingsTypes.h"
#include "SaveGameInterface.h"
#include "SaveVersion.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

#include <map>
#include <vector>

class SaveArchiveBase;
class UOstraGameUserSettings;

// The playthrough settings' part of a save: plain data, written in the current layout and read as far as the
// save's version holds it.
struct FPlaythroughSettingsRecord
{
    // The save is older than the saved settings: nothing was read.
    bool bHasSettings = false;
    uint8 LowestDifficultyUsed = uint8(EOstraGameDifficulty::MAX);
    // The saved settings that the version holds, by id (bools as 1 or 0).
    std::map<EOstraSetting, float> Settings;
    bool bControlsLegendVisible = false;

    // Both take the fields that the archive's save version holds.
    void Write(SaveArchiveBase& Archive) const;
    bool Read(SaveArchiveBase& Archive);
    // The settings in the order the record stores them, with the version that added each.
    struct FField
    {
        EOstraSetting Setting;
        bool bFloat;
        ESaveVersion Since;
    };
    static const std::vector<FField>& Fields();
};

class UVantrelPlaythoughSettingsSubsystem : public UWorldSubsystem, public ISaveGameInterface
{
    QS_CLASS(UVantrelPlaythoughSettingsSubsystem, UWorldSubsystem)
public:
    bool DoesSupportWorldType(EWorldType WorldType) const override { return WorldType == EWorldType::Game; }
    // Starts with no difficulty used yet, matches the current settings, follows every confirmation and registers
    // with the save system.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    bool IsControlsLegendVisible() const { return bControlsLegendVisible; }
    void OnControlsLegendVisibilityChanged(bool bVisible) { bControlsLegendVisible = bVisible; }
    // The preset that the settings form (UOstraGameUserSettings::GetCurrentDifficultyPreset, pending changes counted)
    // below the lowest so far becomes the lowest; custom settings count as the lowest (Story).
    void RefreshLowestDifficultyUsed();

    UObject* _getUObject() const override { return const_cast<UVantrelPlaythoughSettingsSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingDifficultySettings; }
    bool Save(SaveArchiveBase& Archive) override { return SavePlaythroughSettings(Archive); }
    bool Load(SaveArchiveBase& Archive) override { return LoadPlaythroughSettings(Archive); }
    bool SavePlaythroughSettings(SaveArchiveBase& Archive);
    // Restores the settings the save holds and confirms them; a save from before the forgiving difficulty counts its
    // difficulties one step lower (and one without any combat difficulty shows the story-mode notice).
    bool LoadPlaythroughSettings(SaveArchiveBase& Archive);

    // EOstraGameDifficulty values; MAX (5) means none yet.
    uint8 LowestDifficultyUsed = uint8(EOstraGameDifficulty::MAX);
    bool bControlsLegendVisible = false;

private:
    UOstraGameUserSettings* GetUserSettings() const;

    FScopedDelegateBinding SettingsConfirmedHandle;
};
