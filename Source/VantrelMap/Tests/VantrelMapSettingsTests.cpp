// The map's settings and its console variables.
#include "MappinFilter.h"
#include "VantrelMapSettings.h"
#include "VantrelMapsEditorSettings.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The settings objects, the configuration cache and the console variables outlive a single test,
// so TearDown restores what the tests change.
class VantrelMapSettingsTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // Setting the detection distance variable writes into the settings, so the variables are
        // reset first and the reload below has the last word.
        for (const char* Name : {"Map.MappinDetectionDistance", "Map.DrawPathToTrackedMappin"})
        {
            FConsoleManager::Get().FindVariable(Name)->ResetToDefault();
        }
        // The cache is reset before the reloads, because ReloadConfig takes its values from it.
        FConfigCache::Get().Reset();
        GetMutableDefault<UVantrelMapSettings>()->ReloadConfig();
        GetMutableDefault<UVantrelMapsEditorSettings>()->ReloadConfig();
    }
};

TEST_F(VantrelMapSettingsTest, WithoutConfigurationTheConstructorDefaultsHold)
{
    // Replacing the text does not touch the settings by itself; the reload below carries it over.
    FConfigCache::Get().SetFileText("Game", "");
    UVantrelMapSettings* Settings = GetMutableDefault<UVantrelMapSettings>();
    Settings->ReloadConfig();
    EXPECT_FLOAT_EQ(Settings->MinZoom, 1.55f);
    EXPECT_FLOAT_EQ(Settings->MaxZoom, 10.0f);
    EXPECT_FLOAT_EQ(Settings->MinVirtualZoom, 0.3f);
    EXPECT_FLOAT_EQ(Settings->TrackedMappinCancellingDistance, 400.0f);
    EXPECT_FLOAT_EQ(Settings->UnknownStateDetectionDistance, 2000.0f);
    EXPECT_FLOAT_EQ(Settings->MappinVerticalOverlayDetectionDistance, 500.0f);
    EXPECT_FLOAT_EQ(Settings->CityCompassDisplayDistanceMultiplier, 0.25f);
    EXPECT_FLOAT_EQ(Settings->UnknownMappinMinZoom, 0.15f);
    EXPECT_TRUE(Settings->MappinFilters.empty());
    // The static accessor returns the very object that was reloaded, so a change made through one
    // is seen through the other.
    EXPECT_EQ(UVantrelMapSettings::GetVantrelMapSettings(), Settings);
}

TEST_F(VantrelMapSettingsTest, TheSectionFillsSetsMapsAndTheFilterList)
{
    // A leading + adds one element to a set or list, so two such lines give a set of two. The map
    // is written in one line as a list of key and value pairs.
    FConfigCache::Get().SetFileText("Game", R"([/Script/VantrelMap.VantrelMapSettings]
MappinTypesConfig=/Game/Map/DT_MappinTypes
TrackedMappinCancellingDistance=250
MaxZoom=8
+MerchantMappinTypesForDifficultyFilter=NPCBlacksmith
+MerchantMappinTypesForDifficultyFilter=NPCTavern
DayPhaseIcons=((Night, "/Game/Map/Icons/Moon"))
+MappinFilters=(Name=NSLOCTEXT("", "All", "All"),Filter="/Script/VantrelMap.MappinFilter")
)");
    UVantrelMapSettings* Settings = GetMutableDefault<UVantrelMapSettings>();
    Settings->ReloadConfig();
    // The configured path names only the package; the asset name is filled in from its last part,
    // giving DT_MappinTypes.DT_MappinTypes.
    EXPECT_EQ(Settings->MappinTypesConfig.ToSoftObjectPath().ToString(), "/Game/Map/DT_MappinTypes.DT_MappinTypes");
    EXPECT_FLOAT_EQ(Settings->TrackedMappinCancellingDistance, 250.0f);
    EXPECT_FLOAT_EQ(Settings->MaxZoom, 8.0f);
    EXPECT_EQ(Settings->MerchantMappinTypesForDifficultyFilter, (std::set<EMappinType>{EMappinType::NPCBlacksmith, EMappinType::NPCTavern}));
    ASSERT_EQ(Settings->DayPhaseIcons.size(), 1u);
    EXPECT_EQ(Settings->DayPhaseIcons.begin()->first, EMappinDayPhaseType::Night);
    ASSERT_EQ(Settings->MappinFilters.size(), 1u);
    // The script path spells the class without its U prefix and still resolves to UMappinFilter.
    EXPECT_EQ(Settings->MappinFilters[0].Filter.LoadSynchronous(), UMappinFilter::StaticClass());
}

TEST_F(VantrelMapSettingsTest, TheDetectionDistanceVariableWritesTheSettingsAndTellsOnceAndRefusesNonFiniteValues)
{
    UVantrelMapSettings* Settings = GetMutableDefault<UVantrelMapSettings>();
    std::vector<float> Heard;
    // The lambda holds a reference to the local Heard, while the settings object lives on after
    // the test, so the handle is kept to remove the listener at the end.
    const FDelegateHandle Handle = Settings->OnMappinDetectionRangeChanged.AddLambda([&](float Distance) { Heard.push_back(Distance); });
    IConsoleVariable* Variable = FConsoleManager::Get().FindVariable("map.mappindetectiondistance");
    ASSERT_NE(Variable, nullptr) << "names are looked up ignoring case";
    EXPECT_EQ(Variable->GetHelp(), "Sets detection distance of mappins.");
    // One accepted Set does both jobs: the setting becomes 500 and the listener hears 500 exactly
    // once.
    EXPECT_TRUE(Variable->Set("500"));
    EXPECT_FLOAT_EQ(Settings->UnknownStateDetectionDistance, 500.0f);
    EXPECT_EQ(Heard, std::vector<float>{500.0f});

    FLogCapture Log;
    // Both texts parse as floats but are not finite. A refused Set returns false, logs the
    // variable's name, keeps the 500 and does not call the listener, so Heard stays at one
    // element.
    EXPECT_FALSE(Variable->Set("nan"));
    EXPECT_FALSE(Variable->Set("inf"));
    EXPECT_TRUE(Log.Contains("Map.MappinDetectionDistance"));
    EXPECT_FLOAT_EQ(Settings->UnknownStateDetectionDistance, 500.0f);
    EXPECT_EQ(Heard.size(), 1u);
    Settings->OnMappinDetectionRangeChanged.Remove(Handle);
}

TEST_F(VantrelMapSettingsTest, PathsToTheTrackedPinAreDrawnByTheEditorSettingOrTheVariable)
{
    UVantrelMapsEditorSettings* Editor = GetMutableDefault<UVantrelMapsEditorSettings>();
    // Either switch is enough on its own. Each is tried while the other is off, which is why the
    // variable is reset before the editor setting is turned on.
    EXPECT_FALSE(Editor->ShouldDrawPathToTrackedMappins());
    EXPECT_TRUE(FConsoleManager::Get().FindVariable("Map.DrawPathToTrackedMappin")->Set("1"));
    EXPECT_TRUE(Editor->ShouldDrawPathToTrackedMappins());
    FConsoleManager::Get().FindVariable("Map.DrawPathToTrackedMappin")->ResetToDefault();
    // Written straight into the shared default object; the reload in TearDown undoes it.
    Editor->DrawPathToTrackedMappins = true;
    EXPECT_TRUE(Editor->ShouldDrawPathToTrackedMappins());
    EXPECT_FALSE(UVantrelMapsEditorSettings::ShouldDisplayMappinDebugInfo());
    // For this variable only its registration is checked, together with the display being off by
    // default.
    EXPECT_NE(FConsoleManager::Get().FindVariable("Map.DisplayMappinDebugInfo"), nullptr);
}
} // namespace
