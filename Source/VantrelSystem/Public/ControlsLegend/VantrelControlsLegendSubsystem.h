#pragma once
// Keeps the conditions of the configured controls-legend preset up to date while the world lives and tells the
// interface when a line becomes valid or stops being valid. Until the preset has loaded (a later frame) nothing
// is announced and no line is valid.
#include "ControlsLegend/VantrelControlsLegendTypes.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"

class UVantrelControlsLegendPreset;

class UVantrelControlsLegendSubsystem : public UWorldSubsystem
{
    QS_CLASS(UVantrelControlsLegendSubsystem, UWorldSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Appends, in preset order, the entries of every conditional entry whose condition is met.
    void GetAllActiveEntries(std::vector<FVantrelControlsLegendEntry>& Entries) const;

    TScriptMulticastDelegate<void(const FVantrelControlsLegendEntry& Entry)> OnEntryActivated;
    TScriptMulticastDelegate<void(const FVantrelControlsLegendEntry& Entry)> OnEntryDeactivated;
    UVantrelControlsLegendPreset* ControlsLegendPreset = nullptr;

private:
    void OnControlsLegendPresetLoaded(FSoftObjectPath Path);
};
