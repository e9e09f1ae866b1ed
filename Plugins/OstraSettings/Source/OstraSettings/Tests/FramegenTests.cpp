// Frame generation: the provider switch frame by frame (the variables of each provider, the swap chain, the
// configuration file of the next start), the multiplier choice, the menus' choices, the confirmation rule with the
// upscaler, and a refused switch, an unknown provider and a damaged configuration file.
#include "OstraFramegenInit.h"
#include "SettingsTestFixture.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Framework/UpscalerLibraries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
using S = EOstraSetting;
using M = EOstraSettingChangeMode;
using G = EStreamlineDLSSGMode;

// The order is relied on: the first three belong to DLSS and the last three to FSR, so Variables()
// gives \"111000\" with DLSS on. A new entry has to be added to those expected texts too.
constexpr const char* FramegenVariables[] = {"r.Streamline.Load.Latewarp",       "r.Streamline.Load.DLSSG",          "r.Streamline.Load.DeepDVC",
                                             "r.FidelityFX.FI.Enabled",          "r.FidelityFX.FI.AllowAsyncWorkloads",
                                             "r.FidelityFX.FI.OverrideSwapChainDX12"};

class Framegen : public FSettingsTest
{
protected:
    void SetUp() override
    {
        // Set before the shared SetUp, so that the settings start on a machine that already offers
        // DLSS frame generation.
        UpscalerLibraryRecords().bDLSSGSupported = true;
        UpscalerLibraryRecords().DLSSGModes = {G::Off, G::Auto, G::On2X, G::On3X, G::On4X};
        FSettingsTest::SetUp();
        Tick();
    }
    void TearDown() override
    {
        FSettingsTest::TearDown();
        // The library, the viewport, the active provider and the variables are global state that a
        // switch changes, so each is put back after every test.
        UpscalerLibraryRecords() = FUpscalerLibraryRecords();
        FRenderRecords::FrameGenerationViewport() = FRenderRecords::FFrameGenerationViewport();
        ActiveFrameGenerationProvider = 0;
        for (const char* Name : FramegenVariables)
        {
            FConsoleManager::Get().FindVariable(Name)->ResetToDefault();
        }
    }
    // The provider (and mode) chosen and confirmed; the confirmation's engine apply runs on the next tick.
    void Choose(float Provider, std::optional<float> Mode = std::nullopt)
    {
        // Provider and mode are both set before the one confirmation, so the engine apply sees
        // them together.
        Settings()->SetSetting(S::Video_Framegen_Provider, Provider, M::Regular);
        if (Mode)
        {
            Settings()->SetSetting(S::Video_Framegen_Mode, *Mode, M::Regular);
        }
        // A failed ASSERT leaves only this helper and not the test that called it; the test goes
        // on with its remaining checks.
        ASSERT_TRUE(Settings()->ConfirmSettings(false));
    }
    // "Provider Mode" of the configuration file the next start reads; "none" without the file's section.
    static FString FileChoice()
    {
        // Loads the file again before reading, so the answer is what a new start would find on
        // disk. Either key missing counts as \"none\".
        FConfigCache::Get().LoadFile(OstraFramegen::ConfigFile);
        const auto Provider = FConfigCache::Get().GetString(OstraFramegen::SettingsSection, "Provider", OstraFramegen::ConfigFile);
        const auto Mode = FConfigCache::Get().GetString(OstraFramegen::SettingsSection, "Mode", OstraFramegen::ConfigFile);
        return Provider && Mode ? *Provider + " " + *Mode : FString("none");
    }
    // The six variables, each 1 or 0, in the order of FramegenVariables.
    static FString Variables()
    {
        FString Values;
        for (const char* Name : FramegenVariables)
        {
            Values += ConsoleValue(Name);
        }
        return Values;
    }
    // The renderer numbers the providers differently from the setting: the setting's 1 (FSR) is
    // requested as 2 and its 2 (DLSS) as 1, while 0 is none for both.
    static std::vector<uint8>& Switches() { return FRenderRecords::FrameGenerationViewport().SwitchRequests; }
    static std::vector<G>& Multipliers() { return UpscalerLibraryRecords().DLSSGModeCalls; }
};
} // namespace

TEST_F(Framegen, FSRIsSwitchedToAndWrittenForTheNextStartInTheFrameOfItsEngineApply)
{
    // Collects every change as \"name=value\" in the order it happens, which the final values
    // alone could not show.
    std::vector<FString> Order;
    std::vector<std::pair<IConsoleVariable*, FDelegateHandle>> Handles;
    for (const char* Name : FramegenVariables)
    {
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
        // The handles are kept because these listeners write to the local Order, and the
        // teardown's resets would call them after it is gone.
        Handles.emplace_back(Variable, Variable->OnChanged().AddLambda([&Order](IConsoleVariable* V) { Order.push_back(V->GetName() + "=" + V->GetString()); }));
    }
    Choose(1.0f);
    // The confirmation alone asks the renderer for nothing; the switch comes with the tick.
    EXPECT_TRUE(Switches().empty());
    Tick();
    // The DLSS variables go off before the FSR ones go on.
    EXPECT_THAT(Order, testing::ElementsAre("r.Streamline.Load.Latewarp=0", "r.Streamline.Load.DLSSG=0", "r.Streamline.Load.DeepDVC=0",
                                            "r.FidelityFX.FI.Enabled=1", "r.FidelityFX.FI.AllowAsyncWorkloads=1", "r.FidelityFX.FI.OverrideSwapChainDX12=1"));
    EXPECT_THAT(Switches(), testing::ElementsAre(2));
    // This is the renderer's number for FSR; the settings object gives the same provider as 1 on
    // the next line.
    EXPECT_EQ(ActiveFrameGenerationProvider, 2);
    EXPECT_EQ(Settings()->GetActiveFramegenProvider(), 1);
    // For FSR the file is written in the same tick as the switch, and state 0 shows that no later
    // step is outstanding.
    EXPECT_EQ(FileChoice(), "1 0");
    EXPECT_EQ(Settings()->GetFramegenSwitchState(), 0);
    // FSR frame interpolation paces the frames: v-sync and the frame-rate limit went off with the choice.
    EXPECT_EQ(SettingValue(*Settings(), S::Video_Display_VSync), 0.0f);
    EXPECT_EQ(SettingValue(*Settings(), S::Video_Display_LimitFramerate), 0.0f);
    for (auto& [Variable, Handle] : Handles)
    {
        // Has to happen before the test ends, while Order still exists.
        Variable->OnChanged().Remove(Handle);
    }
    EXPECT_EQ(FConsoleManager::Get().FindVariable("r.FidelityFX.FI.Enabled")->GetHelp(), "Overriden Registration by Framegen Settings")
        << "registered for the plug-in, which declares it later";
}

TEST_F(Framegen, DLSSSwitchesAtOnceAndSetsItsMultiplierTwoFramesLaterAndLeavesTheOtherWayRound)
{
    // Mode 2 stands for the threefold multiplier, which the library is asked for only in the third
    // tick.
    Choose(2.0f, 2.0f);
    Tick();
    EXPECT_THAT(Switches(), testing::ElementsAre(1));
    EXPECT_EQ(Variables(), "111000");
    // State 2 lasts while the swap chain is switched but the multiplier is still due. The file is
    // not written until that is done.
    EXPECT_EQ(Settings()->GetFramegenSwitchState(), 2);
    EXPECT_TRUE(Multipliers().empty());
    EXPECT_EQ(FileChoice(), "none");
    // The waiting tick: nothing is called. The one after it sets the multiplier, writes the file
    // and brings the state back to 0.
    Tick();
    EXPECT_TRUE(Multipliers().empty());
    Tick();
    EXPECT_THAT(Multipliers(), testing::ElementsAre(G::On3X));
    EXPECT_EQ(FileChoice(), "2 2");
    EXPECT_EQ(Settings()->GetActiveFramegenProvider(), 2);
    EXPECT_EQ(Settings()->GetFramegenSwitchState(), 0);

    // Only the mode, while DLSS runs: the multiplier and the file, no switch.
    Choose(2.0f, 1.0f);
    // DLSS is already running, so one tick is enough and no second swap-chain request is made.
    Tick();
    EXPECT_THAT(Multipliers(), testing::ElementsAre(G::On3X, G::On2X));
    EXPECT_EQ(Switches().size(), 1u);
    EXPECT_EQ(FileChoice(), "2 1");

    // Off: the multiplier at once, the swap chain two frames later, and the file then.
    Choose(0.0f);
    Tick();
    // The multiplier goes off first while the DLSS swap chain is still in place. State 1 marks the
    // wait until that is replaced, two ticks later.
    EXPECT_THAT(Multipliers(), testing::ElementsAre(G::On3X, G::On2X, G::Off));
    EXPECT_EQ(Switches().size(), 1u);
    EXPECT_EQ(Settings()->GetFramegenSwitchState(), 1);
    Tick();
    EXPECT_EQ(Switches().size(), 1u);
    Tick();
    EXPECT_THAT(Switches(), testing::ElementsAre(1, 0));
    EXPECT_EQ(Variables(), "000000");
    // Only the provider goes to 0 in the file; the mode stays at the last choice, 1.
    EXPECT_EQ(FileChoice(), "0 1");
    EXPECT_EQ(Settings()->GetActiveFramegenProvider(), 0);
}

TEST_F(Framegen, WhileDLSSRunsVSyncAndTheFrameRateLimitNeedAFrameGenerationApply)
{
    EXPECT_TRUE(Settings()->DoesSettingRequireFramegenApply(S::Video_Framegen_Mode));
    // With no DLSS running, v-sync has no say in frame generation; the same question is answered
    // differently further down.
    EXPECT_FALSE(Settings()->DoesSettingRequireFramegenApply(S::Video_Display_VSync));
    Choose(2.0f, 0.0f);
    // Three ticks cover the whole start of DLSS: the switch, the wait and the multiplier.
    Tick();
    Tick();
    Tick();
    ASSERT_EQ(Settings()->GetActiveFramegenProvider(), 2);
    // Both settings decide what Auto picks, so changing either means that the multiplier has to be
    // chosen again.
    EXPECT_TRUE(Settings()->DoesSettingRequireFramegenApply(S::Video_Display_VSync));
    EXPECT_TRUE(Settings()->DoesSettingRequireFramegenApply(S::Video_Display_LimitFramerate));
    EXPECT_FALSE(Settings()->DoesSettingRequireFramegenApply(S::Video_Display_FPS));
    // V-sync on: Auto takes the highest multiplier; off, with no cap, the library's Auto.
    EXPECT_THAT(Multipliers(), testing::ElementsAre(G::On4X));
    // No provider or mode changes here, yet the confirmed v-sync change alone makes the library
    // get a new multiplier.
    Settings()->SetSetting(S::Video_Display_VSync, 0.0f, M::Regular);
    Settings()->ConfirmSettings(false);
    Tick();
    EXPECT_THAT(Multipliers(), testing::ElementsAre(G::On4X, G::Auto));
}

TEST_F(Framegen, TheMultiplierIsTheHighestOfferedForTheModeAndOffWithoutDLSS)
{
    struct FCase
    {
        // The modes are powers of two, such as 1 for twofold, 2 for threefold and 4 for fourfold;
        // 0 is Auto.
        int32 Mode;
        bool bVSync;
        std::vector<G> Offered;
        G Chosen;
    };
    const std::vector<G> All = {G::Off, G::Auto, G::On2X, G::On3X, G::On4X, G::On5X, G::On6X};
    // A mode takes the highest multiplier offered that is not above it: 4 with only twofold and
    // threefold offered gives threefold. Auto takes the highest of all with v-sync and the
    // library's own Auto without it, or Off if that is not offered. Values that are no single
    // mode, such as 3 and 128, give Off.
    const FCase Cases[] = {
        {0, true, All, G::On6X},         {0, false, All, G::Auto},          {0, true, {G::Off, G::On2X, G::On3X}, G::On3X},
        {16, false, {G::On4X}, G::On4X}, {8, false, All, G::On5X},          {4, false, {G::On2X, G::On3X}, G::On3X},
        {2, false, All, G::On3X},        {2, false, {G::On2X}, G::On2X},    {2, false, {G::Auto}, G::Off},
        {1, false, All, G::On2X},        {3, false, All, G::Off},           {128, true, All, G::Off},
        {0, false, {G::On2X}, G::Off},
    };
    for (const FCase& Case : Cases)
    {
        UpscalerLibraryRecords().DLSSGModes = Case.Offered;
        // The fields are set directly, past the settings, because SelectDlssgMode reads its
        // constraints from them. A limit of 0 and a cap of 0 leave v-sync as the only constraint.
        Settings()->bUseVSync = Case.bVSync;
        Settings()->FrameRateLimit = 0.0f;
        Engine()->MaxFPS = 0.0f;
        Settings()->SelectDlssgMode(Case.Mode);
        EXPECT_EQ(Multipliers().back(), Case.Chosen) << Case.Mode << (Case.bVSync ? " with v-sync" : "");
    }
    // A frame-rate cap constrains as v-sync does.
    UpscalerLibraryRecords().DLSSGModes = All;
    Settings()->bUseVSync = false;
    // The engine's cap alone is enough, with v-sync off and the settings' own limit still 0.
    Engine()->MaxFPS = 60.0f;
    Settings()->SelectDlssgMode(0);
    EXPECT_EQ(Multipliers().back(), G::On6X);
    UpscalerLibraryRecords().bDLSSGSupported = false;
    // Without support the offered list no longer counts: fourfold is in it, but Off is sent.
    Settings()->SelectDlssgMode(4);
    EXPECT_EQ(Multipliers().back(), G::Off);
}

TEST_F(Framegen, TheMenusOfferWhatTheMachineRuns)
{
    std::vector<FOstraSettingChoice> Choices;
    Settings()->GetFramegenProviderChoices(Choices);
    EXPECT_THAT(Choices, testing::ElementsAre(FOstraSettingChoice{0, "Option_Off"}, FOstraSettingChoice{1, "Option_Framegen_FSR"},
                                              FOstraSettingChoice{2, "Option_Framegen_DLSS"}));
    Settings()->GetFramegenModeChoices(Choices);
    EXPECT_THAT(Choices, testing::ElementsAre(FOstraSettingChoice{0, "Option_Framegen_Auto"})) << "off offers Auto only";
    // The provider is deliberately not confirmed: the mode menu already follows the choice that
    // the player is looking at.
    Settings()->SetSetting(S::Video_Framegen_Provider, 2.0f, M::Regular);
    // With threefold missing, the choices carry 1 and 4: the numbers are mode values and not
    // positions in the menu.
    UpscalerLibraryRecords().DLSSGModes = {G::On2X, G::On4X};
    Settings()->GetFramegenModeChoices(Choices);
    EXPECT_THAT(Choices, testing::ElementsAre(FOstraSettingChoice{0, "Option_Framegen_Auto"}, FOstraSettingChoice{1, "Option_Framegen_2X"},
                                              FOstraSettingChoice{4, "Option_Framegen_4X"}))
        << "the unconfirmed provider's";

    UpscalerLibraryRecords().bDLSSGSupported = false;
    EXPECT_EQ(UOstraGameUserSettings::GetFramegenProviderAvailability(), 1);
    Settings()->GetFramegenProviderChoices(Choices);
    EXPECT_EQ(Choices.size(), 2u);
    // The setting still says DLSS, but without support only Auto is left to offer.
    Settings()->GetFramegenModeChoices(Choices);
    EXPECT_THAT(Choices, testing::ElementsAre(FOstraSettingChoice{0, "Option_Framegen_Auto"}));
}

TEST_F(Framegen, FSRFrameGenerationIsConfirmedOnlyWithAnUpscaler)
{
    UOstraGameUserSettings& Store = *Settings();
    // Value 0 means no upscaler, and provider 1 is FSR, the combination that may not be confirmed.
    Store.SetSetting(S::Video_Upscaler_Technology, 0.0f, M::Regular);
    Store.SetSetting(S::Video_Framegen_Provider, 1.0f, M::Regular);
    EXPECT_FALSE(Store.CanConfirmUpscalerFramegenSettings());
    // The rule stops both ways, the single setting and all of them at once, and the change stays
    // unconfirmed instead of being undone.
    EXPECT_FALSE(Store.ConfirmSetting(S::Video_Framegen_Provider, false));
    EXPECT_FALSE(Store.ConfirmSettings(false));
    EXPECT_TRUE(Store.IsSettingUnconfirmed(S::Video_Framegen_Provider));
    // Choosing an upscaler lifts the block for the provider as well, so one call confirms both.
    Store.SetSetting(S::Video_Upscaler_Technology, 2.0f, M::Regular);
    EXPECT_TRUE(Store.CanConfirmUpscalerFramegenSettings());
    EXPECT_TRUE(Store.ConfirmSettings(false));
    // An overridden provider is judged by the player's own value.
    Store.ActivateSettingOverride(S::Video_Framegen_Provider, 0.0f);
    // The override says 0, no frame generation, but the player's own FSR choice stays underneath,
    // so taking the upscaler away blocks the confirmation again.
    Store.SetSetting(S::Video_Upscaler_Technology, 0.0f, M::Regular);
    EXPECT_FALSE(Store.CanConfirmUpscalerFramegenSettings());
}

TEST_F(Framegen, ARefusedSwitchOrAnUnknownProviderLeavesTheRendererAndTheFileAsTheyWere)
{
    FRenderRecords::FrameGenerationViewport().bAcceptsSwitch = false;
    // The confirmation succeeds, since the refusal comes only when the renderer is asked during
    // the tick.
    Choose(1.0f);
    Tick();
    // The request with the renderer's number for FSR is recorded even though it is turned down;
    // the active provider and the file stay unchanged.
    EXPECT_THAT(Switches(), testing::ElementsAre(2));
    EXPECT_EQ(ActiveFrameGenerationProvider, 0);
    EXPECT_EQ(Settings()->GetActiveFramegenProvider(), 0);
    EXPECT_EQ(FileChoice(), "none");
    EXPECT_EQ(SettingValue(*Settings(), S::Video_Framegen_Provider), 1.0f) << "the menus show the request";

    // The renderer would now accept a switch, so the missing second request can only come from the
    // unknown provider 5.
    FRenderRecords::FrameGenerationViewport().bAcceptsSwitch = true;
    Choose(5.0f);
    Tick();
    EXPECT_EQ(Switches().size(), 1u) << "no renderer is asked for a provider it does not know";
    EXPECT_EQ(Settings()->GetActiveFramegenProvider(), 0);
    EXPECT_EQ(Settings()->GetFramegenSwitchState(), 0);
    EXPECT_EQ(FileChoice(), "none");
}

TEST_F(Framegen, AConfiguredProviderThatIsNoNumberOrNoProviderStartsWithNone)
{
    // The first two name no usable provider, once as a word and once as an unknown number. In the
    // third only the mode is unreadable, and DLSS still counts as the active provider.
    for (const char* Keys : {"Provider=two\nMode=1\n", "Provider=7\nMode=1\n", "Provider=2\nMode=x\n"})
    {
        // The folder may not exist yet, and opening a file does not create it.
        std::filesystem::create_directories(FPaths::UserConfigDir());
        // The stream is a temporary, so the file is closed at the end of this statement and
        // complete before the restart. Opening it also empties what the previous round wrote.
        std::ofstream(FPaths::Combine(FPaths::UserConfigDir(), FString(OstraFramegen::ConfigFile) + ".ini"))
            << "[" << OstraFramegen::SettingsSection << "]\n" << Keys;
        Restart();
        EXPECT_EQ(Settings()->GetActiveFramegenProvider(), std::strstr(Keys, "Provider=2") ? 2 : 0) << Keys;
    }
}
