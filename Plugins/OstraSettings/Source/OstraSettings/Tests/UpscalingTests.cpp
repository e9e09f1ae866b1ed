// Upscaling: the offered lists on machines with and without DLSS, the conversions and their fallbacks, the mode
// remembered per technology, what each technology and mode writes into the engine and in which order, and the
// mode picker's choices.
#include "SettingsTestFixture.h"
#include "Framework/UpscalerLibraries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using S = EOstraSetting;
using M = EOstraSettingChangeMode;
using T = EOstraUpscalerType;
using U = EOstraUpscalerMode;

// The lists of technologies and modes are static tables shared by the whole run, so a test that
// plays a DLSS machine changes them for every later test unless TearDown rebuilds them.
class Upscaling : public FSettingsTest
{
protected:
    void TearDown() override
    {
        FSettingsTest::TearDown();
        // The records are emptied before the tables are rebuilt, because the rebuild takes the
        // machine's DLSS support from them. In the other order a DLSS entry would stay in the
        // lists for the next test.
        UpscalerLibraryRecords() = FUpscalerLibraryRecords();
        UOstraGameUserSettings::BuildUpscalerTables();
        for (const char* Name : Watched)
        {
            // Gives up both the value and the hold of whoever set it last, such as a line typed in
            // the console, so the next test starts from the defaults. Each watched name has to be
            // registered, as the result is used without a null check.
            FConsoleManager::Get().FindVariable(Name)->ResetToDefault();
        }
    }
    // A machine whose DLSS offers these modes, with their optimal screen percentages.
    static void PlayDLSSMachine(std::map<UDLSSMode, float> Modes)
    {
        UpscalerLibraryRecords().bDLSSSupported = true;
        UpscalerLibraryRecords().DLSSModes = std::move(Modes);
        // Support and modes must both be in the records by now: the lists are a snapshot, and a
        // later change to the records shows only after another rebuild.
        UOstraGameUserSettings::BuildUpscalerTables();
    }
    static std::vector<T> Technologies()
    {
        std::vector<T> Types;
        for (const FOstraUpscalerTechnologyEntry& Entry : UOstraGameUserSettings::GetUpscalerTechnologies())
        {
            // An entry's value must equal its position in the list. The size is read before the
            // entry is added, so the first is compared with 0, the second with 1.
            EXPECT_EQ(Entry.Value, int32(Types.size()));
            Types.push_back(Entry.Type);
        }
        return Types;
    }
    // The variables' changes made by the call, in order ("r.AntiAliasingMethod=4").
    template <typename F>
    std::vector<FString> Writes(F&& Call)
    {
        std::vector<FString> Lines;
        std::vector<std::pair<IConsoleVariable*, FDelegateHandle>> Handles;
        for (const char* Name : Watched)
        {
            IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
            // The line is built at the moment of the change, so two writes to one variable give
            // two lines with their own values. A write that repeats the current value counts too:
            // the case table below expects r.AntiAliasingMethod=4 from each call in a row.
            Handles.emplace_back(Variable, Variable->OnChanged().AddLambda([&Lines](IConsoleVariable* V) { Lines.push_back(V->GetName() + "=" + V->GetString()); }));
        }
        Call();
        for (auto& [Variable, Handle] : Handles)
        {
            // The handlers hold a reference to the local Lines, so they have to go before it is
            // returned.
            Variable->OnChanged().Remove(Handle);
        }
        return Lines;
    }
    // Serves both Writes, which sees changes to these variables only, and TearDown, which resets
    // them. A variable that an upscaler newly writes has to be added here, or its write goes
    // unnoticed and its value leaks into the next test.
    static constexpr const char* Watched[] = {"r.AntiAliasingMethod", "r.TemporalAA.Upsampling", "r.TemporalAA.Upscaler", "r.ScreenPercentage",
                                              "r.FidelityFX.FSR.Enabled", "r.FidelityFX.FSR.QualityMode"};
};
} // namespace

TEST_F(Upscaling, TheListsOfferFSRAndXeSSAndDLSSOnlyWithTheModesItsMachineOffers)
{
    EXPECT_THAT(Technologies(), testing::ElementsAre(T::None, T::FSR, T::XeSS));
    EXPECT_TRUE(UOstraGameUserSettings::GetUpscalerModes(T::DLSS).empty());
    // TSR has no mode list and is not among the offered technologies, though ApplyUpscalerSettings
    // accepts it.
    EXPECT_TRUE(UOstraGameUserSettings::GetUpscalerModes(T::TSR).empty());
    const auto& FSR = UOstraGameUserSettings::GetUpscalerModes(T::FSR);
    // Stops the test here on a wrong size, since the next lines index into the list.
    ASSERT_EQ(FSR.size(), 5u);
    EXPECT_EQ(FSR[2].Mode, U::Balanced);
    EXPECT_EQ(FSR[2].Label, "Option_Upscaler_Mode_Balanced");
    EXPECT_EQ(UOstraGameUserSettings::GetUpscalerModes(T::XeSS).size(), 7u);

    PlayDLSSMachine({{UDLSSMode::DLAA, 100.0f}, {UDLSSMode::Quality, 66.7f}, {UDLSSMode::Performance, 50.0f}});
    // DLSS goes in at position 1 and moves FSR from 1 to 2 and XeSS from 2 to 3, so a technology's
    // value holds only for the machine it was taken on.
    EXPECT_THAT(Technologies(), testing::ElementsAre(T::None, T::DLSS, T::FSR, T::XeSS));
    std::vector<U> DLSS;
    for (const FOstraUpscalerModeEntry& Entry : UOstraGameUserSettings::GetUpscalerModes(T::DLSS))
    {
        DLSS.push_back(Entry.Mode);
    }
    EXPECT_THAT(DLSS, testing::ElementsAre(U::DLAA, U::Quality, U::Performance));
}

TEST_F(Upscaling, ValuesThatNameNoEntryFallBackToTheFirstOrToBalanced)
{
    struct FCase
    {
        float Value;
        T Type;
    };
    // The list here is None, FSR, XeSS. 2.7 has to give XeSS, which shows that the fraction is cut
    // off: rounding would make it 3, which is past the end and falls back to None, as -1 does.
    for (const FCase& Case : {FCase{0, T::None}, FCase{1, T::FSR}, FCase{2, T::XeSS}, FCase{2.7f, T::XeSS}, FCase{3, T::None}, FCase{-1, T::None}})
    {
        EXPECT_EQ(UOstraGameUserSettings::TechnologyValueToType(Case.Value), Case.Type) << Case.Value;
    }
    EXPECT_EQ(UOstraGameUserSettings::ModeValueToMode(T::FSR, 2.0f), U::Balanced);
    // Positions past either end of a filled list give its first entry, here NativeAA. An empty
    // list has no first entry, so TSR and the DLSS of this machine give Balanced.
    EXPECT_EQ(UOstraGameUserSettings::ModeValueToMode(T::FSR, 9.0f), U::NativeAA);
    EXPECT_EQ(UOstraGameUserSettings::ModeValueToMode(T::FSR, -1.0f), U::NativeAA);
    EXPECT_EQ(UOstraGameUserSettings::ModeValueToMode(T::TSR, 0.0f), U::Balanced);
    EXPECT_EQ(UOstraGameUserSettings::ModeValueToMode(T::DLSS, 0.0f), U::Balanced) << "no DLSS on this machine";
    // In the other direction whatever is not listed becomes 0. That is also the value of None, so
    // the round trip of an absent DLSS ends at no upscaler.
    EXPECT_EQ(UOstraGameUserSettings::GetTechnologyValue(T::DLSS), 0);
    // The same mode sits at different positions: Balanced is 4 for XeSS but 2 for FSR. A mode
    // value therefore means nothing without its technology.
    EXPECT_EQ(UOstraGameUserSettings::GetModeValue(T::XeSS, U::Balanced), 4);
    // FSR does not list DLAA, so the answer is 0, the position of its NativeAA.
    EXPECT_EQ(UOstraGameUserSettings::GetModeValue(T::FSR, U::DLAA), 0);
    EXPECT_EQ(UOstraGameUserSettings::GetModeValue(T::TSR, U::Balanced), 0);
}

TEST_F(Upscaling, EachTechnologyAndModeReachTheEngineAfterEveryUpscalerIsSwitchedOff)
{
    // The writes that open every apply, whichever technology follows. They come first so that
    // nothing of the previous upscaler stays on beside the new one.
    const std::vector<FString> Reset = {"r.AntiAliasingMethod=4", "r.TemporalAA.Upsampling=1", "r.FidelityFX.FSR.Enabled=0"};
    // Puts the common writes in front of a case's own: Then({"r.ScreenPercentage=74.0"}) gives
    // four lines with the percentage last.
    const auto Then = [&Reset](std::vector<FString> Lines) {
        Lines.insert(Lines.begin(), Reset.begin(), Reset.end());
        return Lines;
    };
    struct FCase
    {
        T Type;
        U Mode;
        std::vector<FString> Writes;
        EXeSSQualityMode XeSS;
    };
    // FSR's quality mode is written before its switch goes on. XeSS shows only one variable here
    // because its mode goes through its library, checked by the last column. The DLSS row expects
    // the common writes alone, as this machine does not support it.
    const FCase Cases[] = {
        {T::FSR, U::Balanced, Then({"r.FidelityFX.FSR.QualityMode=2", "r.FidelityFX.FSR.Enabled=1"}), EXeSSQualityMode::Off},
        {T::FSR, U::NativeAA, Then({"r.FidelityFX.FSR.QualityMode=0", "r.FidelityFX.FSR.Enabled=1"}), EXeSSQualityMode::Off},
        {T::TSR, U::Balanced, Then({"r.ScreenPercentage=74.0"}), EXeSSQualityMode::Off},
        {T::TSR, U::Quality, Then({"r.ScreenPercentage=83.333"}), EXeSSQualityMode::Off},
        {T::TSR, U::Performance, Then({"r.ScreenPercentage=66.666"}), EXeSSQualityMode::Off},
        {T::XeSS, U::UltraQualityPlus, Then({"r.TemporalAA.Upscaler=1"}), EXeSSQualityMode::UltraQualityPlus},
        {T::XeSS, U::NativeAA, Then({"r.TemporalAA.Upscaler=1"}), EXeSSQualityMode::AntiAliasing},
        {T::None, U::Balanced, Then({"r.ScreenPercentage=100.0"}), EXeSSQualityMode::Off},
        {T::DLSS, U::Quality, Reset, EXeSSQualityMode::Off},
    };
    for (const FCase& Case : Cases)
    {
        // Fresh records for each case, so the DLSS calls counted below are those of this one
        // apply.
        UpscalerLibraryRecords() = FUpscalerLibraryRecords();
        EXPECT_EQ(Writes([&] { Settings()->ApplyUpscalerSettings(Case.Type, Case.Mode); }), Case.Writes) << int32(Case.Type) << " " << int32(Case.Mode);
        EXPECT_THAT(UpscalerLibraryRecords().DLSSEnableCalls, testing::ElementsAre(false)) << "DLSS off, and on only where it runs";
        EXPECT_EQ(UXeSSBlueprintLibrary::GetXeSSQualityMode(), Case.XeSS);
    }

    PlayDLSSMachine({{UDLSSMode::Quality, 66.7f}});
    // The last case of the loop left its own call in the list, which would otherwise come before
    // the two expected here.
    UpscalerLibraryRecords().DLSSEnableCalls.clear();
    // 66.7 is the optimal percentage the played machine reports for Quality; TSR's Quality above
    // has its own 83.333.
    EXPECT_EQ(Writes([&] { Settings()->ApplyUpscalerSettings(T::DLSS, U::Quality); }), Then({"r.ScreenPercentage=66.7"}));
    EXPECT_THAT(UpscalerLibraryRecords().DLSSEnableCalls, testing::ElementsAre(false, true));
    // A mode the machine does not offer keeps the percentage; DLAA renders at full size.
    EXPECT_EQ(Writes([&] { Settings()->ApplyUpscalerSettings(T::DLSS, U::Performance); }), Reset);
    // DLAA is not among the played modes either, yet it writes 100.0 and does not leave the
    // percentage alone as Performance does.
    EXPECT_EQ(Writes([&] { Settings()->ApplyUpscalerSettings(T::DLSS, U::DLAA); }), Then({"r.ScreenPercentage=100.0"}));
}

TEST_F(Upscaling, APercentageOrFSRSwitchTypedInTheConsoleGivesWayWhereTheUpscalerTakesOver)
{
    FConsoleManager::Get().ProcessLine("r.ScreenPercentage 50");
    FConsoleManager::Get().ProcessLine("r.FidelityFX.FSR.Enabled 1");
    // TSR's Balanced would write 74.0, as in the case table above, but that write yields to the
    // value typed in the console. The FSR switch gets no such respect: it goes to 0 although 1 was
    // typed.
    Settings()->ApplyUpscalerSettings(T::TSR, U::Balanced);
    EXPECT_EQ(ConsoleValue("r.ScreenPercentage"), "50.0") << "TSR does not take the console's percentage over";
    EXPECT_EQ(ConsoleValue("r.FidelityFX.FSR.Enabled"), "0");
    Settings()->ApplyUpscalerSettings(T::None, U::Balanced);
    EXPECT_EQ(ConsoleValue("r.ScreenPercentage"), "100.0");
    // Going to no upscaler also takes the hold away from the console: the variable now counts as
    // set by the game's settings.
    EXPECT_EQ(FConsoleManager::Get().FindVariable("r.ScreenPercentage")->GetSetBy(), EConsoleSetBy::GameSetting);
}

TEST_F(Upscaling, EachTechnologyRemembersItsModeAndAConfirmationHandsTheRememberedOneToTheEngine)
{
    UOstraGameUserSettings& Store = *Settings();
    // The first launch chose FSR, Balanced; XeSS remembers its Balanced.
    ASSERT_EQ(SettingValue(Store, S::Video_Upscaler_Technology), 1.0f);
    EXPECT_EQ(SettingValue(Store, S::Video_Upscaler_XeSS_Mode), 4.0f);
    // Video_Upscaler_Mode stands for the mode of whichever technology is chosen. Writing it also
    // writes the memory of that technology, here FSR's.
    Store.SetSetting(S::Video_Upscaler_Mode, 1.0f, M::Regular);
    EXPECT_EQ(SettingValue(Store, S::Video_Upscaler_FSR_Mode), 1.0f);
    Store.SetSetting(S::Video_Upscaler_Technology, 2.0f, M::Regular);
    // Choosing XeSS loads its remembered 4 into the shared mode and replaces FSR's 1, which stays
    // in FSR's own memory until the switch back below.
    EXPECT_EQ(SettingValue(Store, S::Video_Upscaler_Mode), 4.0f);
    Store.SetSetting(S::Video_Upscaler_Mode, 3.7f, M::Regular);
    EXPECT_EQ(SettingValue(Store, S::Video_Upscaler_Mode), 3.0f) << "held as a whole position";
    EXPECT_EQ(SettingValue(Store, S::Video_Upscaler_XeSS_Mode), 3.0f);
    Store.SetSetting(S::Video_Upscaler_Technology, 1.0f, M::Regular);
    EXPECT_EQ(SettingValue(Store, S::Video_Upscaler_Mode), 1.0f);
    EXPECT_EQ(SettingValue(Store, S::Video_Upscaler_XeSS_Mode), 3.0f);

    // Nothing reaches the engine before the confirmation: then XeSS with its remembered Quality.
    Store.SetSetting(S::Video_Upscaler_Technology, 2.0f, M::Regular);
    // Drops the calls made up to now, so the list below holds only what the confirmation does.
    UpscalerLibraryRecords().XeSSQualityModeCalls.clear();
    EXPECT_TRUE(Store.ConfirmSettings(false));
    // Off comes from switching every upscaler off first; Quality is XeSS's position 3, remembered
    // from the 3.7 above.
    EXPECT_THAT(UpscalerLibraryRecords().XeSSQualityModeCalls, testing::ElementsAre(EXeSSQualityMode::Off, EXeSSQualityMode::Quality));

    // A technology value that names no entry is no upscaler.
    Store.SetSetting(S::Video_Upscaler_Technology, 7.0f, M::Regular);
    EXPECT_EQ(SettingValue(Store, S::Video_Upscaler_Mode), 0.0f);
    EXPECT_TRUE(Store.ConfirmSettings(false));
    EXPECT_EQ(ConsoleValue("r.ScreenPercentage"), "100.0");
    EXPECT_EQ(Store.GetUpscalerType(), T::None);
}

TEST_F(Upscaling, TheModePickerOffersTheTechnologysModesWithUnconfirmedChanges)
{
    UOstraGameUserSettings& Store = *Settings();
    std::vector<FOstraSettingChoice> Choices;
    Store.GetUpscalerModeChoices(Choices);
    // The first launch chose FSR, so its five modes are offered before anything is changed.
    ASSERT_EQ(Choices.size(), 5u);
    EXPECT_EQ(Choices[4], (FOstraSettingChoice{4, "Option_Upscaler_Mode_UltraPerformance"}));
    EXPECT_TRUE(Store.IsUpscalerModeChoiceEditable());

    Store.SetSetting(S::Video_Upscaler_Technology, 0.0f, M::Regular);
    // The same vector is passed again without being emptied, and exactly one choice is expected:
    // the call replaces the old content.
    Store.GetUpscalerModeChoices(Choices);
    // With no upscaler the picker still shows one line, but it cannot be edited.
    EXPECT_THAT(Choices, testing::ElementsAre(FOstraSettingChoice{0, "Option_Upscaler_None"}));
    EXPECT_FALSE(Store.IsUpscalerModeChoiceEditable());
    EXPECT_EQ(Store.GetUpscalerType(), T::None);

    Store.SetSetting(S::Video_Upscaler_Technology, 5.0f, M::Regular);
    // The temporary lives until the end of the full expression, so the reference passed in stays
    // valid for the call. Unlike TechnologyValueToType, which turns an unknown value into None,
    // this call reports it as a failure.
    EXPECT_FALSE(Store.GetBaseUpscalerType(*std::make_unique<T>(T::None)));
    Store.GetUpscalerModeChoices(Choices);
    EXPECT_TRUE(Choices.empty()) << "a value that names no technology offers nothing";
    EXPECT_FALSE(Store.IsUpscalerModeChoiceEditable());
}
