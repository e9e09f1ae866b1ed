// The settings save record for record against a document written by hand, what it stores of overridden and
// unconfirmed settings, what its load keeps, and every damaged file refused without losing what the player had.
#include "SettingTable.h"
#include "SettingsTestFixture.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "SaveGame/SaveGameStatics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <limits>
#include <sstream>

// The fuzz entry has C linkage, so its symbol carries no parameter types: this declaration must
// match the definition by hand, as a mismatch would still link.
extern "C" void QSFuzzSettingsSave(const std::vector<uint8>& Bytes);

// A player's save of a foreign class. Registered below, it can be named by a file, and the
// settings load must refuse it by its class even though it is a loadable record with a version of
// its own.
class UOtherPlayerRecord : public ULocalPlayerSaveGame
{
    QS_CLASS(UOtherPlayerRecord, ULocalPlayerSaveGame)
public:
    int32 GetLatestDataVersion() const override { return 1; }
};
// The same for a plain save game, which has no player and no data version.
class UOtherRecord : public USaveGame
{
    QS_CLASS(UOtherRecord, USaveGame)
};
// The module name becomes part of the class path and the leading U is left out, so this class is
// /Script/OstraSettingsTests.OtherRecord in a file. The damaged-file cases spell these paths out
// and must change with the names.
QS_IMPLEMENT_CLASS(UOtherPlayerRecord, "OstraSettingsTests")
QS_IMPLEMENT_CLASS(UOtherRecord, "OstraSettingsTests")

namespace
{
using S = EOstraSetting;
using M = EOstraSettingChangeMode;

// The distinct value of each setting that the round trip writes: its id, in its setting's range.
float DistinctValue(const FSettingRow& Row)
{
    // An id outside the range ends at its nearer bound: id 50 in a range of 0 to 3 gives 3. The
    // written value therefore needs no clamping by the store, and the test can expect it back
    // exactly.
    const FOstraSettingRange Range = UOstraGameUserSettings::GetSettingRange(EOstraSetting(Row.Id));
    return std::clamp(float(Row.Id), Range.Min, Range.Max);
}

class SettingsSave : public FSettingsTest
{
protected:
    float Value(EOstraSetting Setting) const
    {
        // No test expects -1000, so a read that writes nothing shows up as a mismatch; the answer
        // of GetSetting itself is not looked at.
        float Result = -1000.0f;
        Settings()->GetSetting(Setting, Result);
        return Result;
    }
    // The document the game writes for these values (every key of the table, in the stored map's order).
    static FString ExpectedDocument(const std::map<FString, float>& Values)
    {
        // Being still empty also marks the first pair, which gets no comma before it.
        FString Pairs;
        for (const auto& [Name, Value] : Values)
        {
            // A value of 40 is written as 40.0. The name and the number each stand on a line of
            // their own, four tabs deep.
            Pairs += QS::Printf("%s\n\t\t\t[\n\t\t\t\t\"%s\",\n\t\t\t\t%s\n\t\t\t]", Pairs.empty() ? "" : ",", Name.c_str(), QS::SanitizeFloat(Value).c_str());
        }
        // The test compares this text byte for byte, so tabs, line breaks and key order all count.
        // Here the properties come before the class, while SaveDocument puts the class first; the
        // load has to take both orders.
        return "{\n\t\"Properties\": {\n\t\t\"SavedDataVersion\": 1,\n\t\t\"SavedSettings\": [" + Pairs +
               "\n\t\t]\n\t},\n\t\"SaveGameClass\": \"/Script/OstraSettings.OstraSettingsSave\"\n}";
    }
};
} // namespace

TEST_F(SettingsSave, TheSlotHoldsOneRecordOfTheVersionAndEverySettingByItsName)
{
    UTestGameUserSettings& Store = *Settings();
    std::map<FString, float> Expected;
    for (const FSettingRow& Row : SettingTable)
    {
        const float Written = DistinctValue(Row);
        // Forced, because a regular change to the value a setting already has is skipped and
        // answers false.
        Store.SetSetting(EOstraSetting(Row.Id), Written, M::ForcedChange);
        Expected[Row.Name] = Written;
    }
    // The argument true also saves. The checks below all rest on that file, so a failure ends the
    // test here.
    ASSERT_TRUE(Store.ConfirmSettings(true));
    EXPECT_EQ(ReadSaveFile(), ExpectedDocument(Expected));

    // Read back at the current version: every confirmed value.
    Restart();
    EXPECT_FALSE(Settings()->IsFirstLaunch());
    // One for each setting; the store tests expect the same 97 current values. Both numbers change
    // when a setting is added.
    EXPECT_EQ(Settings()->GetNumSettingsLoadedFromSave(), 97);
    for (const FSettingRow& Row : SettingTable)
    {
        EXPECT_EQ(Value(EOstraSetting(Row.Id)), Expected[Row.Name]) << Row.Name;
    }
    EXPECT_EQ(Settings()->GetSettingsSave()->SavedDataVersion, int32(EOstraSettingsSaveVersion::InitialRelease));
}

TEST_F(SettingsSave, ASaveKeepsThePlayersConfirmedValueNeverAnOverrideOrAnUnconfirmedChange)
{
    UTestGameUserSettings& Store = *Settings();
    Store.SetSetting(S::Video_Quality_Shadow, 2.0f, M::Regular);
    Store.SetSetting(S::Audio_Volume_Music, 80.0f, M::Regular);
    // Confirms 2 and 80 in memory only; false leaves the writing to the SaveSettings call further
    // down.
    Store.ConfirmSettings(false);
    // The override makes 0 the current shadow value while the player's 2 is kept beneath it. The
    // save has to reach for that 2, and for the music's confirmed 80 rather than its pending 20.
    Store.ActivateSettingOverride(S::Video_Quality_Shadow, 0.0f);
    Store.SetSetting(S::Audio_Volume_Music, 20.0f, M::Regular);
    Store.SaveSettings();
    // A new start reads only the file, so what is checked next cannot come from the old object's
    // memory.
    Restart();
    EXPECT_EQ(Value(S::Video_Quality_Shadow), 2.0f);
    EXPECT_EQ(Value(S::Audio_Volume_Music), 80.0f);
}

TEST_F(SettingsSave, TheLoadCorrectsATooSmallInterfaceScaleAndKeepsEveryValueItsSettingCanHold)
{
    // The scale 0.3 becomes 1.0, not the nearest accepted value, while 0.5 is kept as it is. The
    // first case also writes its key in lower case, which must still find the setting.
    const struct
    {
        std::vector<std::pair<FString, float>> Saved;
        std::vector<std::pair<S, float>> Loaded;
    } Cases[] = {
        {{{"game_userinterface_scale", 0.3f}}, {{S::Game_UserInterface_Scale, 1.0f}}},
        {{{"Game_UserInterface_Scale", 0.5f}}, {{S::Game_UserInterface_Scale, 0.5f}}},
        // Values beyond the identifiers' range and the "not chosen" of the upscalers survive.
        {{{"Video_Display_FPS", 144.0f}, {"Video_Upscaler_Technology", -1.0f}, {"Video_Upscaler_XeSS_Mode", -1.0f}},
         {{S::Video_Display_FPS, 144.0f}, {S::Video_Upscaler_Technology, -1.0f}, {S::Video_Upscaler_XeSS_Mode, -1.0f}}},
    };
    // Each case replaces the file before the restart reads it. The last case's values stay loaded
    // and are saved again after the loop, so the case with 144 and -1 has to remain last.
    for (const auto& Case : Cases)
    {
        WriteSaveFile(SaveDocument(Case.Saved));
        Restart();
        for (const auto& [Setting, Expected] : Case.Loaded)
        {
            // The message names the case by its first saved key, so no case may have an empty
            // Saved list.
            EXPECT_EQ(Value(Setting), Expected) << StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(Setting)) << " from " << Case.Saved[0].first;
        }
    }
    // And they survive the next save and load.
    Settings()->SaveSettings();
    Restart();
    EXPECT_EQ(Value(S::Video_Display_FPS), 144.0f);
    EXPECT_EQ(Value(S::Video_Upscaler_Technology), -1.0f);
}

TEST_F(SettingsSave, UnknownKeysAreDroppedAndValuesEnterOnlyAsFarAsTheirSettingCanHoldThem)
{
    WriteSaveFile(R"({"SaveGameClass": "/Script/OstraSettings.OstraSettingsSave", "Properties": {"SavedDataVersion": 1, "SavedSettings": [
        ["Audio_Volume_Master", 40.0], ["Audio_Volume_Loudest", 3.0], ["Invalid", 1.0], ["EOstraSetting::Audio_Volume_UI", 1.0],
        ["Audio_Volume_Music", 150.0], ["Video_Quality_Fog", -2.0]]}})");
    // Capturing starts before the restart because the load logs its messages while the engine
    // starts.
    FLogCapture Capture;
    Restart();
    for (const char* Key : {"Audio_Volume_Loudest", "Invalid", "EOstraSetting::Audio_Volume_UI"})
    {
        EXPECT_EQ(Capture.Count(QS::Printf("the saved key %s names no setting; dropped", Key)), 1) << Key;
    }
    EXPECT_TRUE(Capture.Contains("OstraSettings: Audio_Volume_Music 150 is outside 0 to 100: clamped to 100"));
    EXPECT_TRUE(Capture.Contains("OstraSettings: Video_Quality_Fog -2 is outside 0 to 3: clamped to 0"));
    // Dropped and clamped entries do not spoil the rest: the file still counts as loaded.
    EXPECT_FALSE(Settings()->IsFirstLaunch());
    EXPECT_EQ(Value(S::Audio_Volume_Master), 40.0f);
    EXPECT_EQ(Value(S::Audio_Volume_Music), 100.0f);
    // The default, not the 1 from the file: a key with the enum's name in front is not accepted
    // for the setting.
    EXPECT_EQ(Value(S::Audio_Volume_UI), 100.0f);
    EXPECT_EQ(Value(S::Video_Quality_Fog), 0.0f);

    // A file cannot hold a value that is not finite (its reader refuses the whole file), a record in memory can.
    auto* Record = NewObject<UOstraSettingsSave>();
    // Every comparison with nan is false, so std::clamp would hand it back unchanged. It needs a
    // check of its own besides the range.
    Record->SavedSettings = {{"Audio_Volume_Effects", std::numeric_limits<float>::quiet_NaN()}, {"Audio_Volume_Dialogue", 20.0f}};
    FLogCapture RecordCapture;
    // The whole map is compared: the refused entry is left out, not replaced by a default, and its
    // neighbour still loads.
    EXPECT_EQ(Record->ReadSettings(), (std::map<EOstraSetting, float>{{S::Audio_Volume_Dialogue, 20.0f}}));
    EXPECT_TRUE(RecordCapture.Contains("OstraSettings: Audio_Volume_Effects nan is not a value the setting can hold: refused"));
}

TEST_F(SettingsSave, ADamagedFileIsRefusedWithOneErrorSetAsideWholeAndTheStartIsAFirstLaunch)
{
    // The first text is cut after 80 characters, before its braces close. In the fifth, 40.0
    // becomes 1e39, which is valid JSON but beyond the largest float, about 3.4e38.
    const struct
    {
        const char* Name;
        FString Text;
        // A piece of the log that tells the cause. Overflow and wrong type share theirs, the name
        // of the property that failed.
        const char* Reason;
    } Cases[] = {
        {"does not parse", SaveDocument({{"Audio_Volume_Master", 40.0f}}).substr(0, 80), "the record does not parse"},
        {"an unknown class", R"({"SaveGameClass": "/Script/Persistency.GlobalSaveGame", "Properties": {}})", "is not a save-game class"},
        {"another record", R"({"SaveGameClass": "/Script/OstraSettingsTests.OtherRecord", "Properties": {}})",
         "holds a OtherRecord record, not a OstraSettingsSave"},
        {"another player record", R"({"SaveGameClass": "/Script/OstraSettingsTests.OtherPlayerRecord", "Properties": {}})",
         "holds a OtherPlayerRecord record, not a OstraSettingsSave"},
        {"a value beyond a float", SaveDocument({{"Audio_Volume_Master", 40.0f}}).replace(SaveDocument({{"Audio_Volume_Master", 40.0f}}).find("40.0"), 4, "1e39"),
         "OstraSettingsSave.SavedSettings"},
        {"settings of the wrong type",
         R"({"SaveGameClass": "/Script/OstraSettings.OstraSettingsSave", "Properties": {"SavedDataVersion": 1, "SavedSettings": {"Audio_Volume_Master": "loud"}}})",
         "OstraSettingsSave.SavedSettings"},
        {"a newer version", SaveDocument({{"Audio_Volume_Master", 40.0f}}, 2), "data version 2, newer than this build's 1"},
    };
    const FString Aside = SavePath() + ".damaged";
    for (const auto& Case : Cases)
    {
        {
            // Planted anew for each case, so setting the damaged file aside has to replace an
            // existing one. The temporary stream closes at the end of the statement, before the
            // engine starts.
            std::ofstream(Aside) << "an older damaged file";
        }
        WriteSaveFile(Case.Text);
        FLogCapture Capture;
        Restart();
        // Only errors are counted; warnings and plain log lines may accompany the one refusal.
        int32 Errors = 0;
        for (const FLogLine& Line : Capture.GetLines())
        {
            Errors += Line.Verbosity == ELogVerbosity::Error ? 1 : 0;
        }
        EXPECT_EQ(Errors, 1) << Case.Name;
        EXPECT_TRUE(Capture.Contains("slot OstraSettings is refused")) << Case.Name;
        EXPECT_TRUE(Capture.Contains(Case.Reason)) << Case.Name;
        EXPECT_TRUE(Capture.Contains(SavePath() + " set aside as " + Aside)) << Case.Name;
        EXPECT_TRUE(Settings()->IsFirstLaunch()) << Case.Name;
        // The default 100, although several of these files hold 40: nothing is taken from a
        // refused file, not even from a readable one of a newer version.
        EXPECT_EQ(Value(S::Audio_Volume_Master), 100.0f) << Case.Name;
        std::ifstream In(Aside);
        std::stringstream Kept;
        Kept << In.rdbuf();
        EXPECT_EQ(Kept.str(), Case.Text) << Case.Name << ": kept whole, the older one replaced";
        EXPECT_THAT(ReadSaveFile(), testing::HasSubstr("\"Audio_Volume_Master\",\n\t\t\t\t100.0")) << Case.Name << ": the start wrote a fresh file";
    }
}

TEST_F(SettingsSave, NothingIsSavedBeforeTheSettingsAreInitialisedAndAFailedWriteKeepsTheValues)
{
    // An object that was never initialised has no save and writes nothing, not even an empty one over the file.
    const FString Before = ReadSaveFile();
    // A second object beside the engine's own, which is the one that wrote the file at the start.
    auto* Fresh = NewObject<UTestGameUserSettings>();
    Fresh->SaveSettings();
    EXPECT_EQ(ReadSaveFile(), Before);

    Settings()->SetSetting(S::Audio_Volume_Master, 60.0f, M::Regular);
    std::filesystem::remove(SavePath());
    // A directory of the same name makes the write fail without changing any permissions.
    std::filesystem::create_directories(SavePath()); // the rename over it fails
    FLogCapture Capture;
    // The answer tells whether something was confirmed, not whether it reached the disk.
    EXPECT_TRUE(Settings()->ConfirmSettings(true));
    EXPECT_TRUE(Capture.Contains("could not be written to slot OstraSettings"));
    EXPECT_EQ(Value(S::Audio_Volume_Master), 60.0f);
    EXPECT_FALSE(Settings()->HasUnconfirmedSettings());
    // Needs remove_all because a directory, not a file, now stands at the path.
    std::filesystem::remove_all(SavePath());
}

TEST_F(SettingsSave, TheFuzzEntryReadsDamagedCopiesOfARealSaveWithoutHarm)
{
    Settings()->SaveSettings();
    const FString Text = ReadSaveFile();
    const std::vector<uint8> Bytes(Text.begin(), Text.end());
    // Nothing is compared in this test: it passes when each call returns without a crash.
    QSFuzzSettingsSave(Bytes);
    // Starts with an empty input, then the first 97 bytes, 194 and so on, so the text breaks off
    // at many different places.
    for (size_t Length = 0; Length < Bytes.size(); Length += 97)
    {
        QSFuzzSettingsSave(std::vector<uint8>(Bytes.begin(), Bytes.begin() + std::ptrdiff_t(Length)));
    }
    // The first text holds a number a float can take but far outside the volume's range; the
    // second has a negative version and a number where a key belongs.
    for (const char* Damaged : {R"({"SaveGameClass": "/Script/OstraSettings.OstraSettingsSave", "Properties": {"SavedSettings": [["Audio_Volume_Master", -1e38]]}})",
                                R"({"SaveGameClass": "/Script/OstraSettings.OstraSettingsSave", "Properties": {"SavedDataVersion": -7, "SavedSettings": [[3, 1]]}})"})
    {
        // strlen leaves out the closing zero, which a real file would not contain.
        QSFuzzSettingsSave(std::vector<uint8>(Damaged, Damaged + std::strlen(Damaged)));
    }
}

TEST_F(SettingsSave, ARecordOfEveryVersionReadsBackAndTheStartWritesItAgainAtTheLatest)
{
    const int32 Latest = Settings()->GetSettingsSave()->GetLatestDataVersion();
    // Both ends are included. With the latest version at 1 this is a single pass; raising the
    // latest version adds a pass without any edit here.
    for (int32 Version = int32(EOstraSettingsSaveVersion::InitialRelease); Version <= Latest; ++Version)
    {
        WriteSaveFile(SaveDocument({{"Audio_Volume_Music", 30.0f}, {"Video_Display_FPS", 240.0f}}, Version));
        Restart();
        EXPECT_EQ(Value(S::Audio_Volume_Music), 30.0f) << Version;
        EXPECT_EQ(Value(S::Video_Display_FPS), 240.0f) << Version;
        // Nothing in this test asks for a save, so the latest version in the file shows that the
        // start itself wrote it back.
        EXPECT_THAT(ReadSaveFile(), testing::HasSubstr(QS::Printf("\"SavedDataVersion\": %d", Latest))) << Version;
    }
}
