/*
 * Boots the engine around a settings object of the test's own class and records what that object
 * reports. SetUp puts the display, vendor, culture and any save file in place before the base
 * class starts the engine, and TearDown stops it before resetting them. Restart stops and starts
 * only the loop, so the save file and the static hooks carry over while the settings object is
 * new. The event list and the initial-values hook are static because the object reports and asks
 * for values during the start, before a test can reach it.
 */
#include "SettingsTestFixture.h"
#include "Core/Internationalization.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <filesystem>
#include <fstream>
#include <sstream>

QS_IMPLEMENT_CLASS(UTestGameUserSettings, "OstraSettingsTests")
QS_IMPLEMENT_CLASS(USettingsEventRecorder, "OstraSettingsTests")

void USettingsEventRecorder::Listen(UOstraGameUserSettings& Settings)
{
    // Bound weakly to the recorder, so a settings object that outlives it does not call into a
    // dead one.
    Settings.OnSettingChangedNative.AddWeakLambda(this, [this](EOstraSetting S, float V, EOstraSettingChangeMode M) { Lines.push_back("native " + Changed(S, V, M)); });
    Settings.OnSettingChanged.Add(TScriptDelegate<void(EOstraSetting, float, EOstraSettingChangeMode)>::Create(this, FName("OnChanged"), &USettingsEventRecorder::OnChanged));
    Settings.OnSettingConfirmedNative.AddWeakLambda(this, [this](EOstraSetting S) { Lines.push_back("native " + Confirmed(S)); });
    Settings.OnSettingConfirmed.Add(TScriptDelegate<void(EOstraSetting)>::Create(this, FName("OnConfirmed"), &USettingsEventRecorder::OnConfirmed));
}

FString USettingsEventRecorder::Changed(EOstraSetting Setting, float Value, EOstraSettingChangeMode Mode)
{
    // The %g format drops trailing zeros, so 50.0 is recorded as 50.
    return QS::Printf("changed %s %g %s", StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(Setting)).c_str(), double(Value),
                      StaticEnum<EOstraSettingChangeMode>()->GetNameStringByValue(int64(Mode)).c_str());
}

FString USettingsEventRecorder::Confirmed(EOstraSetting Setting)
{
    return "confirmed " + StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(Setting));
}

std::vector<FString>& UTestGameUserSettings::Events()
{
    static std::vector<FString> List;
    return List;
}

std::function<void(std::map<EOstraSetting, float>&)>& UTestGameUserSettings::InitialValuesChange()
{
    static std::function<void(std::map<EOstraSetting, float>&)> Change;
    return Change;
}

void UTestGameUserSettings::PostInitProperties()
{
    UOstraGameUserSettings::PostInitProperties();
    // The class's template object is not the engine's settings, so it must not add lines to the
    // shared list.
    if (IsTemplate())
    {
        return;
    }
    OnSettingsSavedNative.AddLambda([](const FString& Slot) { Events().push_back("saved " + Slot); });
    OnGameUserSettingsInitializedNative.AddLambda([this] {
        // The file is looked up at the moment of the event, which shows whether the first save
        // came before or after it.
        Events().push_back(QS::Printf("initialised (initialised: %s, saved file: %s)", IsInitialized() ? "yes" : "no",
                                      std::filesystem::exists(FPaths::Combine(FPaths::SaveGameDir(), FString("OstraSettings.sav"))) ? "yes" : "no"));
    });
}

void UTestGameUserSettings::ModifyInitialSettings(std::map<EOstraSetting, float>& InOutInitialSettings)
{
    // The base class goes first, so the test's change has the last word.
    UOstraGameUserSettings::ModifyInitialSettings(InOutInitialSettings);
    // Calling an empty std::function would throw.
    if (InitialValuesChange())
    {
        InitialValuesChange()(InOutInitialSettings);
    }
}

std::map<FString, FString> FSettingsTest::GetConfig() const
{
    // Makes the engine create the test's class; with another one the cast in Settings() would give
    // null. Extra lines continue this section unless they open their own.
    return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettingsTests.TestGameUserSettings\n" + ExtraEngineConfig}};
}

void FSettingsTest::SetUp()
{
    // Cleared before the start, whose own events belong to this test.
    UTestGameUserSettings::Events().clear();
    FRenderRecords::DesktopDisplay() = Display;
    GRHIVendorId = VendorId;
    FInternationalization::SetCurrentCulture(Culture);
    if (SaveAtStart)
    {
        WriteSaveFile(*SaveAtStart);
    }
    FEngineTest::SetUp();
}

void FSettingsTest::TearDown()
{
    FEngineTest::TearDown();
    UTestGameUserSettings::InitialValuesChange() = nullptr;
    FRenderRecords::DesktopDisplay() = FRenderRecords::FDisplayMode();
    GRHIVendorId = 0;
    FInternationalization::SetCurrentCulture("en");
}

FString FSettingsTest::ReadSaveFile()
{
    // A missing file reads as an empty string.
    std::ifstream In(SavePath(), std::ios::binary);
    std::stringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

void FSettingsTest::WriteSaveFile(std::string_view Text)
{
    // SaveAtStart is written before the engine has run, so the directory may not exist yet.
    std::filesystem::create_directories(FPaths::SaveGameDir());
    std::ofstream(SavePath(), std::ios::binary) << Text;
}

FString FSettingsTest::SaveDocument(const std::vector<std::pair<FString, float>>& Values, int32 Version)
{
    FString Pairs;
    for (const auto& [Name, Value] : Values)
    {
        // Two values give ["A", 1.0], ["B", 2.0] on one line.
        Pairs += QS::Printf("%s[\"%s\", %s]", Pairs.empty() ? "" : ", ", Name.c_str(), QS::SanitizeFloat(Value).c_str());
    }
    return QS::Printf(R"({"SaveGameClass": "/Script/OstraSettings.OstraSettingsSave", "Properties": {"SavedDataVersion": %d, "SavedSettings": [%s]}})",
                      Version, Pairs.c_str());
}

void FSettingsTest::Restart()
{
    Loop.Exit();
    FString Error;
    // A failed assertion leaves only this function; the calling test goes on. Callers also have to
    // fetch Settings() again after a restart.
    ASSERT_TRUE(Loop.Init(GetCommandLine(), Error)) << Error;
    if (!GetMapUrl().empty())
    {
        ASSERT_TRUE(Loop.LoadMap(GetMapUrl(), Error)) << Error;
    }
}
