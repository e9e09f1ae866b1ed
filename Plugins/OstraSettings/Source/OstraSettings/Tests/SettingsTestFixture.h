#pragma once
// The engine booted with the game's settings object of a designer's subclass that shows its maps, on a machine and
// command line the test gives, in a saved directory of the test's own (FEngineTest).
#include "EngineTestFixture.h"
#include "OstraGameUserSettings.h"
#include "OstraSettingsSave.h"
#include "Core/Paths.h"
#include "Framework/RenderRecords.h"

#include <functional>
#include <optional>
#include <vector>

class UTestGameUserSettings : public UOstraGameUserSettings
{
    QS_CLASS(UTestGameUserSettings, UOstraGameUserSettings)
public:
    const std::map<EOstraSetting, float>& Current() const { return CurrentSettings; }
    const std::map<EOstraSetting, float>& Unconfirmed() const { return UnconfirmedSettings; }
    const std::map<EOstraSetting, float>& Overridden() const { return OverrideSettings; }
    const std::map<EOstraSetting, float>& UnconfirmedOverridden() const { return UnconfirmedOverrideSettings; }
    // What happened around the initialisation, in order: "initialised (saved file: yes)", "saved".
    static std::vector<FString>& Events();
    // The designer's change of the initial values, when a test sets one.
    static std::function<void(std::map<EOstraSetting, float>&)>& InitialValuesChange();

    void PostInitProperties() override;
    void ModifyInitialSettings(std::map<EOstraSetting, float>& InOutInitialSettings) override;
};

// Listens to both events of the change and confirmation pairs: "native changed Audio_Volume_Master 50 Regular",
// "script changed ...", "native confirmed Audio_Volume_Master", "script confirmed ...".
class USettingsEventRecorder : public UObject
{
    QS_CLASS(USettingsEventRecorder, UObject)
public:
    void Listen(UOstraGameUserSettings& Settings);
    void OnChanged(EOstraSetting Setting, float Value, EOstraSettingChangeMode Mode) { Lines.push_back("script " + Changed(Setting, Value, Mode)); }
    void OnConfirmed(EOstraSetting Setting) { Lines.push_back("script " + Confirmed(Setting)); }
    static FString Changed(EOstraSetting Setting, float Value, EOstraSettingChangeMode Mode);
    static FString Confirmed(EOstraSetting Setting);
    std::vector<FString> Lines;
};

class FSettingsTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override;
    FString GetCommandLine() const override { return CommandLine; }
    void SetUp() override;
    void TearDown() override;

    UTestGameUserSettings* Settings() const { return Cast<UTestGameUserSettings>(Engine()->GetGameUserSettings()); }
    static FString SavePath() { return FPaths::Combine(FPaths::SaveGameDir(), FString("OstraSettings.sav")); }
    static FString ReadSaveFile();
    static void WriteSaveFile(std::string_view Text);
    // A settings save document holding these values, as the game writes one.
    static FString SaveDocument(const std::vector<std::pair<FString, float>>& Values, int32 Version = 1);
    // Stops the engine and starts it again in the same saved directory.
    void Restart();
    // One frame of the engine loop (the settings object's tick).
    void Tick() { Loop.Tick(); }

    FString CommandLine;
    // The settings file the engine finds at its start, when set.
    std::optional<FString> SaveAtStart;
    FRenderRecords::FDisplayMode Display;
    uint32 VendorId = 0;
    FString Culture = "en";
    FString ExtraEngineConfig;
};
