#pragma once
// The gamepad's light bar shows the colour of the game state: a stack of named presets from the settings' table,
// the top one shown on the first player controller's pad, "Default" at the bottom. Names compare without case.
#include "Content/DataTable.h"
#include "Core/Color.h"
#include "Framework/Subsystems.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"

#include <optional>
#include <vector>

class APlayerController;

QS_ENUM(ELightbarPulseType, uint8, None = 0, Slow = 1, Normal = 2, Fast = 3)

struct FLightbarPresetGroupRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FLightbarPresetGroupRow, FTableRowBase)
    FString Name;
    std::vector<FColor> Colors;
    ELightbarPulseType PulseType = ELightbarPulseType::None;
    float Duration = 0.0f;
};

class UGamepadLightbarSettings : public UDeveloperSettings
{
    QS_CLASS(UGamepadLightbarSettings, UDeveloperSettings)
public:
    TSoftObjectPtr<UDataTable> LightbarPresets;
};

class UGamepadLightbarManager : public UWorldSubsystem
{
    QS_CLASS(UGamepadLightbarManager, UWorldSubsystem)
public:
    // Copies the presets of the settings' table, then activates "Default".
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Gives the pad's light back.
    void Deinitialize() override;
    // Puts the preset on top ("Default" only while nothing is active; the preset shown stays as it is).
    void ActivatePreset(const FString& Name);
    // Takes the first active preset of the name off; "Default" stays.
    void DeactivatePreset(const FString& Name);

    // Initialize's work on a given table (copies its rows, then activates "Default").
    void LoadPresets(const UDataTable* Table);
    const std::vector<FLightbarPresetGroupRow>& GetActiveStack() const { return ActiveStack; }
    // The preset last applied, with the time since and whether it is timed (Duration > 0).
    const std::optional<FLightbarPresetGroupRow>& GetCurrent() const { return Current; }
    float CurrentElapsed = 0.0f;
    bool bCurrentTimed = false;

private:
    void Refresh();
    bool IsCurrent(const FString& Name) const;

    std::vector<FLightbarPresetGroupRow> Definitions;
    std::vector<FLightbarPresetGroupRow> ActiveStack;
    std::optional<FLightbarPresetGroupRow> Current;
    TWeakObjectPtr<APlayerController> CachedController;
};
