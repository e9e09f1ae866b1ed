// The value store's change flow on an initialised object: each case starts from a first launch's defaults, runs its
// steps, and compares the last step's answer and events and the maps afterwards.
#include "SettingTable.h"
#include "SettingsTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{
using S = EOstraSetting;
using M = EOstraSettingChangeMode;
using FMap = std::map<EOstraSetting, float>;

class SettingsStore : public FSettingsTest
{
protected:
    // A first launch again: no save, a fresh object.
    void StartOver()
    {
        // Must come before the restart, which would otherwise load the previous case's save. A
        // missing file is no error for remove.
        std::filesystem::remove(SavePath());
        Restart();
    }
    float Value(EOstraSetting Setting) const
    {
        // A value no case expects, so a read that leaves it untouched fails the comparison.
        float Result = -1000.0f;
        Settings()->GetSetting(Setting, Result);
        return Result;
    }
};

FString Native(const FString& Line) { return "native " + Line; }
FString Script(const FString& Line) { return "script " + Line; }
// The native event comes before the script one, and the recorder's lines are compared in that
// order.
std::vector<FString> BothEvents(const FString& Line) { return {Native(Line), Script(Line)}; }
// Expected and recorded lines are built by the same function, so a change of its format cannot set
// them apart.
FString Changed(S Setting, float Value, M Mode) { return USettingsEventRecorder::Changed(Setting, Value, Mode); }

// One row of the table. Setup runs before the recorder listens, so Events holds only what Act
// raises. The three maps are compared whole: an empty one means that nothing may be left in it.
struct FStoreCase
{
    const char* Name;
    std::function<void(UOstraGameUserSettings&)> Setup;
    // The step under test; its answer is compared with bResult.
    std::function<bool(UOstraGameUserSettings&)> Act;
    bool bResult;
    std::vector<FString> Events;
    // Holds the confirmed value to go back to, not the new one: changing the volume from 100 to 50
    // leaves 100 here and makes 50 the current value.
    FMap Unconfirmed;
    // Holds the value beneath an override: overriding a shadow quality of 0 with 2 leaves 0 here
    // and 2 as the current value.
    FMap Overridden;
    // Holds what was chosen while the override was active. Choosing 3 under that override puts 3
    // here, and the current value stays 2.
    FMap UnconfirmedOverridden;
    // The values afterwards of the settings the case touches.
    FMap Current;
};

// Provider 1 blocks VSync, FPS and the frame-rate limit; its change sets VSync to 0 (VSync defaults to 1 here).
void BlockFrameRate(UOstraGameUserSettings& Settings)
{
    Settings.SetSetting(S::Video_Framegen_Provider, 1.0f, M::Regular);
    // Confirmed so that a case starts with nothing unconfirmed. The VSync of 0 that came with the
    // provider is now the confirmed value too.
    Settings.ConfirmSettings(false);
}
void BlockFrameRateWithVSyncOn(UOstraGameUserSettings& Settings)
{
    BlockFrameRate(Settings);
    // A regular change to 1 would be refused by the block; the revert mode passes it. Confirming
    // afterwards makes 1 the value that the case's switch to 0 must remember.
    Settings.SetSetting(S::Video_Display_VSync, 1.0f, M::ResetUnconfirmed);
    Settings.ConfirmSettings(false);
}
} // namespace

TEST_F(SettingsStore, EveryChangeKeepsTheConfirmedValueRaisesBothEventsAndRespectsBlocksAndOverrides)
{
    // For cases that act directly on the defaults of a first launch.
    const auto None = [](UOstraGameUserSettings&) {};
    const FStoreCase Cases[] = {
        {"a change keeps the confirmed value", None, [](auto& U) { return U.SetSetting(S::Audio_Volume_Master, 50.0f, M::Regular); }, true,
         BothEvents(Changed(S::Audio_Volume_Master, 50, M::Regular)), {{S::Audio_Volume_Master, 100.0f}}, {}, {}, {{S::Audio_Volume_Master, 50.0f}}},
        {"a change back to the confirmed value is no longer unconfirmed", [](auto& U) { U.SetSetting(S::Audio_Volume_Master, 50.0f, M::Regular); },
         [](auto& U) { return U.SetSetting(S::Audio_Volume_Master, 100.0f, M::Regular); }, true, BothEvents(Changed(S::Audio_Volume_Master, 100, M::Regular)),
         {}, {}, {}, {{S::Audio_Volume_Master, 100.0f}}},
        {"a second change keeps the first confirmed value", [](auto& U) { U.SetSetting(S::Audio_Volume_Master, 50.0f, M::Regular); },
         [](auto& U) { return U.SetSetting(S::Audio_Volume_Master, 30.0f, M::Regular); }, true, BothEvents(Changed(S::Audio_Volume_Master, 30, M::Regular)),
         {{S::Audio_Volume_Master, 100.0f}}, {}, {}, {{S::Audio_Volume_Master, 30.0f}}},
        {"a revert writes the confirmed value back",
         [](auto& U) {
             // Two changes, so that the revert must return to the confirmed 100 and not to the 50
             // in between.
             U.SetSetting(S::Audio_Volume_Master, 50.0f, M::Regular);
             U.SetSetting(S::Audio_Volume_Master, 30.0f, M::Regular);
         },
         [](auto& U) { return U.ResetUnconfirmedSetting(S::Audio_Volume_Master); }, true, BothEvents(Changed(S::Audio_Volume_Master, 100, M::ResetUnconfirmed)),
         {}, {}, {}, {{S::Audio_Volume_Master, 100.0f}}},
        {"an equal value changes nothing", None, [](auto& U) { return U.SetSetting(S::Audio_Volume_Master, 100.0f, M::Regular); }, false, {}, {}, {}, {},
         {{S::Audio_Volume_Master, 100.0f}}},
        {"a forced change of an equal value is applied again", None, [](auto& U) { return U.SetSetting(S::Audio_Volume_Master, 100.0f, M::ForcedChange); },
         true, BothEvents(Changed(S::Audio_Volume_Master, 100, M::ForcedChange)), {}, {}, {}, {{S::Audio_Volume_Master, 100.0f}}},
        {"frame generation blocks VSync on", BlockFrameRate, [](auto& U) { return U.SetSetting(S::Video_Display_VSync, 1.0f, M::Regular); }, false, {}, {}, {},
         {}, {{S::Video_Display_VSync, 0.0f}}},
        {"frame generation lets VSync off", BlockFrameRateWithVSyncOn, [](auto& U) { return U.SetSetting(S::Video_Display_VSync, 0.0f, M::Regular); }, true,
         BothEvents(Changed(S::Video_Display_VSync, 0, M::Regular)), {{S::Video_Display_VSync, 1.0f}}, {}, {}, {{S::Video_Display_VSync, 0.0f}}},
        {"frame generation blocks every FPS change", BlockFrameRate, [](auto& U) { return U.SetSetting(S::Video_Display_FPS, 0.0f, M::Regular); }, false, {},
         {}, {}, {}, {{S::Video_Display_FPS, 60.0f}}},
        {"a revert passes the frame-generation block", BlockFrameRate,
         [](auto& U) {
             // The calls are joined by &&, so a refusal stops the later ones, and their missing
             // events show in the comparison as well. Each setting starts from its confirmed
             // value: VSync 0, FPS 60, limit 0.
             return U.SetSetting(S::Video_Display_VSync, 1.0f, M::ResetUnconfirmed) && U.SetSetting(S::Video_Display_FPS, 30.0f, M::ResetUnconfirmed) &&
                    U.SetSetting(S::Video_Display_LimitFramerate, 1.0f, M::ResetUnconfirmed);
         },
         true,
         {Native(Changed(S::Video_Display_VSync, 1, M::ResetUnconfirmed)), Script(Changed(S::Video_Display_VSync, 1, M::ResetUnconfirmed)),
          Native(Changed(S::Video_Display_FPS, 30, M::ResetUnconfirmed)), Script(Changed(S::Video_Display_FPS, 30, M::ResetUnconfirmed)),
          Native(Changed(S::Video_Display_LimitFramerate, 1, M::ResetUnconfirmed)), Script(Changed(S::Video_Display_LimitFramerate, 1, M::ResetUnconfirmed))},
         {{S::Video_Display_VSync, 0.0f}, {S::Video_Display_FPS, 60.0f}, {S::Video_Display_LimitFramerate, 0.0f}}, {}, {},
         {{S::Video_Display_VSync, 1.0f}, {S::Video_Display_FPS, 30.0f}, {S::Video_Display_LimitFramerate, 1.0f}}},
        {"a change under an override is kept aside, answers false and is told",
         [](auto& U) { U.ActivateSettingOverride(S::Video_Quality_Shadow, 2.0f); },
         [](auto& U) { return U.SetSetting(S::Video_Quality_Shadow, 3.0f, M::Regular); }, false, BothEvents(Changed(S::Video_Quality_Shadow, 3, M::Regular)),
         {{S::Video_Quality_Shadow, 0.0f}}, {{S::Video_Quality_Shadow, 0.0f}}, {{S::Video_Quality_Shadow, 3.0f}}, {{S::Video_Quality_Shadow, 2.0f}}},
        {"confirming a setting that is not unconfirmed answers false and is told", None,
         [](auto& U) { return U.ConfirmSetting(S::Audio_Volume_Master, false); }, false, BothEvents(USettingsEventRecorder::Confirmed(S::Audio_Volume_Master)),
         {}, {}, {}, {{S::Audio_Volume_Master, 100.0f}}},
        {"confirming with nothing unconfirmed answers false and is not told", None, [](auto& U) { return U.ConfirmSettings(false); }, false, {}, {}, {}, {},
         {}},
        {"a quality setting reset to its default waits for the default video preset",
         [](auto& U) {
             // Confirmed at 2, away from its default. The reset then answers true but raises no
             // event and leaves 2 in place, as it only asks for the preset; the check after the
             // loop looks for that request.
             U.SetSetting(S::Video_Quality_Shadow, 2.0f, M::Regular);
             U.ConfirmSettings(false);
         },
         [](auto& U) { return U.ResetSettingToDefault(S::Video_Quality_Shadow, false); }, true, {}, {}, {}, {}, {{S::Video_Quality_Shadow, 2.0f}}},
    };
    for (const FStoreCase& Case : Cases)
    {
        // A fresh object for each case, so no map entry or block is carried over from the one
        // before.
        StartOver();
        UTestGameUserSettings& Store = *Settings();
        ASSERT_TRUE(Store.IsInitialized()) << Case.Name;
        Case.Setup(Store);
        // Made after Setup, so the changes that prepare a case leave no lines.
        auto* Recorder = NewObject<USettingsEventRecorder>();
        Recorder->Listen(Store);
        // Act runs inside this check, so it has to stand before the comparisons of the lines and
        // maps.
        EXPECT_EQ(Case.Act(Store), Case.bResult) << Case.Name;
        EXPECT_EQ(Recorder->Lines, Case.Events) << Case.Name;
        EXPECT_EQ(Store.Unconfirmed(), Case.Unconfirmed) << Case.Name;
        EXPECT_EQ(Store.Overridden(), Case.Overridden) << Case.Name;
        EXPECT_EQ(Store.UnconfirmedOverridden(), Case.UnconfirmedOverridden) << Case.Name;
        for (const auto& [Setting, Expected] : Case.Current)
        {
            EXPECT_EQ(Value(Setting), Expected) << Case.Name << ": " << StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(Setting));
        }
    }
    // Settings() is still the object of the last case, so the quality reset has to stay at the end
    // of the table.
    EXPECT_TRUE(Settings()->GetInitializationState().Has(EOstraSettingsInitState::DefaultVideoPresetRequested)) << "the last case asked for it";
}

TEST_F(SettingsStore, WhileInitialisingAValueIsWrittenEvenWhenUnchangedAndNothingIsUnconfirmed)
{
    // Reloaded from its save: every value of the start went through SetSetting with ForcedChange, none unconfirmed.
    Restart();
    // A forced change to a value other than the old one would normally leave an entry to confirm;
    // during the start it must not.
    EXPECT_FALSE(Settings()->HasUnconfirmedSettings());
    EXPECT_EQ(Settings()->Current().size(), 97u);
    // Created outside the engine's start, it stays uninitialised, which lets the test call
    // SetSetting in that state.
    auto* Standalone = NewObject<UTestGameUserSettings>();
    EXPECT_FALSE(Standalone->IsInitialized());
    EXPECT_TRUE(Standalone->SetSetting(S::Audio_Volume_Master, 0.0f, M::Regular));
    // On an initialised object the same repeated value would answer false.
    EXPECT_TRUE(Standalone->SetSetting(S::Audio_Volume_Master, 0.0f, M::Regular)) << "not yet initialised: written again";
    EXPECT_FALSE(Standalone->HasUnconfirmedSettings());
}

TEST_F(SettingsStore, ReadersAnswerByKindAndRefuseWhatTheyCannotRead)
{
    UTestGameUserSettings& Store = *Settings();
    Store.SetSetting(S::Game_Difficulty_Combat, 3.0f, M::Regular);
    // Starts at another value than the expected one, so the check also proves that the reader
    // wrote its result.
    EOstraGameDifficulty Difficulty = EOstraGameDifficulty::Story;
    EXPECT_TRUE(Store.GetSettingAsDifficulty(S::Game_Difficulty_Combat, Difficulty));
    EXPECT_EQ(Difficulty, EOstraGameDifficulty::Immersive);
    // Refused by the kind of setting, before its value matters.
    EXPECT_FALSE(Store.GetSettingAsDifficulty(S::Audio_Volume_Master, Difficulty)) << "not a difficulty";
    EOstraQuality Quality = EOstraQuality::Never;
    Store.SetSetting(S::Video_Quality_Shadow, 2.0f, M::Regular);
    EXPECT_TRUE(Store.GetSettingAsQuality(S::Video_Quality_Shadow, Quality, false));
    EXPECT_EQ(Quality, EOstraQuality::High);
    // With true the reader answers the confirmed value: the change to 2 is not confirmed yet, so
    // it gives Low for 0 instead of High for 2.
    EXPECT_TRUE(Store.GetSettingAsQuality(S::Video_Quality_Shadow, Quality, true));
    EXPECT_EQ(Quality, EOstraQuality::Low) << "the confirmed value";
    float Base = -1.0f;
    // Unlike the quality reader above, this one gives the pending 2 with true, not the confirmed
    // 0.
    EXPECT_TRUE(Store.GetBaseSetting(S::Video_Quality_Shadow, Base, true));
    EXPECT_EQ(Base, 2.0f);
    // Invalid and MAX are members of the enum but no settings, so both are refused.
    EXPECT_FALSE(Store.GetSetting(S::Invalid, Base));
    EXPECT_FALSE(Store.GetSetting(S::MAX, Base));
    bool bOn = false;
    EXPECT_TRUE(Store.GetSettingAsBool(S::Game_Accessibility_CameraShakes, bOn));
    EXPECT_TRUE(bOn);
    int32 Distance = -1;
    // The integer reader cuts the fraction off: 1.7 reads as 1, where rounding would give 2.
    Store.SetSetting(S::Game_Interface_CombatCameraDistance, 1.7f, M::Regular);
    EXPECT_TRUE(Store.GetSettingAsInt(S::Game_Interface_CombatCameraDistance, Distance));
    EXPECT_EQ(Distance, 1);
    EOstraLanguage Language = EOstraLanguage::Czech;
    EXPECT_TRUE(Store.GetSettingAsLanguage(S::Game_Language_Text, Language));
    EXPECT_EQ(Language, EOstraLanguage::English);
    EXPECT_FALSE(Store.GetSettingAsLanguage(S::Audio_Volume_Master, Language));
    EXPECT_TRUE(Store.IsSettingSetToDefault(S::Audio_Volume_Master));
    EXPECT_FALSE(Store.IsSettingSetToDefault(S::Video_Quality_Fog)) << "a quality setting never is";
}

TEST_F(SettingsStore, AGroupIsConfirmedInItsOrderAndResetToItsDefaultsWithOneSave)
{
    UTestGameUserSettings& Store = *Settings();
    Store.SetSetting(S::Audio_Volume_Music, 20.0f, M::Regular);
    Store.SetSetting(S::Audio_Volume_UI, 30.0f, M::Regular);
    // Outside the volume group, so it must still be unconfirmed, with its confirmed value 1, after
    // the group is confirmed.
    Store.SetSetting(S::Video_PostProcess_Bloom, 0.0f, M::Regular);
    auto* Recorder = NewObject<USettingsEventRecorder>();
    Recorder->Listen(Store);
    EXPECT_TRUE(Store.ConfirmSettingGroup(EOstraSettingGroup::Audio_Volume, false));
    EXPECT_EQ(Store.Unconfirmed(), (FMap{{S::Video_PostProcess_Bloom, 1.0f}}));
    // Seven members with two events each make 14. The five volumes that were never changed are
    // told as well, as confirming a setting raises its events even when nothing was pending.
    EXPECT_EQ(Recorder->Lines.size(), 14u) << "each of the seven members is told, in the group's order";
    EXPECT_EQ(Recorder->Lines.front(), Native(USettingsEventRecorder::Confirmed(S::Audio_Volume_Master)));
    // Removes the lines of the start, so that only the reset's own saves are counted.
    UTestGameUserSettings::Events().clear();
    EXPECT_TRUE(Store.ResetSettingGroupToDefault(EOstraSettingGroup::Audio_Volume));
    EXPECT_EQ(Value(S::Audio_Volume_Music), 100.0f);
    EXPECT_EQ(Value(S::Audio_Volume_UI), 100.0f);
    // Two volumes changed, yet there is a single line: the group saves once at its end, not once
    // for each member.
    EXPECT_EQ(UTestGameUserSettings::Events(), (std::vector<FString>{"saved OstraSettings"}));
    EXPECT_FALSE(Store.ResetSettingGroupToDefault(EOstraSettingGroup::Audio_Volume)) << "at their defaults already";
}
