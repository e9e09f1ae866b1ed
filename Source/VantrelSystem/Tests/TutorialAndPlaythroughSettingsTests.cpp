/*
 * Tests how tutorials are shown and answered, how a requested pause waits for the loading screen,
 * and how the playthrough settings are tracked, saved and restored. The fixture builds a small
 * content folder whose tutorial config holds recording schemas, so a notification ends as a line
 * in the list behind Shown(), which the tests compare. Confirming settings reaches the playthrough
 * subsystem, which matches them to a preset and may lower LowestDifficultyUsed. A start value set
 * by hand therefore holds only until a confirmation that ranks lower. Old saves are produced by
 * WriteSettings at a chosen version and read back into the live subsystem.
 */
#include "EngineTestFixture.h"
#include "ProgressionDoubles.h"
#include "SaveSystemDouble.h"
#include "Tutorial/TutorialConfig.h"
#include "Tutorial/TutorialSchema.h"
#include "Tutorial/TutorialSubsystem.h"
#include "OstraGameUserSettings.h"
#include "OstraLoadingSystem.h"
#include "PlaythroughSettings/VantrelPlaythoughSettingsSubsystem.h"
#include "Content/AssetRegistry.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace
{
// One list shared by every schema instance. As a function-local static it outlives a single test,
// so SetUp has to clear it.
std::vector<FString>& Shown()
{
    static std::vector<FString> Log;
    return Log;
}

// A schema that notes each showing: "Name 7 in Regions".
class URecordingSchema : public UTutorialSchema
{
    QS_CLASS(URecordingSchema, UTutorialSchema)
public:
    // Filled from the "Label" key of the JSON asset, which works because the field is registered
    // as a property below. It tells the two schemas of the config apart in the list.
    FString Label;

protected:
    void ShowTutorial(int64 RequestId) override
    {
        // The suffix proves that the schema could find a world when it was shown: id 7 of the
        // story mode schema gives "StoryMode 7 in a world", and without a world the entry ends in
        // "nowhere".
        Shown().push_back(Label + " " + std::to_string(RequestId) + (GetWorld() ? " in a world" : " nowhere"));
    }
};

// The combat flags of a difficulty preset: auto block, direction markers, inventory in combat.
struct FPlaythroughCombatFlags
{
    // The three defaults together are the flags of the Immersive preset; the tests pass other
    // values where a save must match Nightmare or Forgiving.
    float AutoBlock = 0.0f;
    float DirectionMarkers = 1.0f;
    float AllowInventory = 0.0f;
};

// Fixture that runs the engine on a temporary content folder with doubles for the save system and
// New Game Plus. Its accessors look the services up on each call, so they stay right after a map
// reload has replaced the world's subsystems.
class Tutorials : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The first entry points the tutorial service at the asset SetUp writes:
        // /Game/Tutorials/DA_Tutorials is Tutorials/DA_Tutorials.json below the content root. The
        // second makes the engine create the settings class that Settings() casts to.
        return {{"Game", "[/Script/VantrelSystem.VantrelSystemSettings]\nTutorialConfig=/Game/Tutorials/DA_Tutorials\n"},
                {"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
    void SetUp() override
    {
        // Content, content root and doubles are all in place before the base SetUp runs at the
        // end, so that whatever it starts already finds them.
        const FString Root = FPaths::Combine(FPaths::ProjectSavedDir(), "TutorialContent");
        std::filesystem::create_directories(Root + "/Tutorials");
        std::filesystem::create_directories(Root + "/Maps");
        // The folder is reused from test to test, so the copy must overwrite; otherwise copy_file
        // would fail on the map left by the previous test.
        std::filesystem::copy_file(FPaths::SourceRoot() + "/Platform/TestSupport/Project/Content/Maps/Empty.json", Root + "/Maps/Empty.json",
                                   std::filesystem::copy_options::overwrite_existing);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the content root is pointed at it.
        std::ofstream(Root + "/Tutorials/DA_Tutorials.json")
            << R"({"Class": "TutorialConfig",
                 "InformationAboutNewStoryModeSchema": {"Class": "/Script/VantrelSystemTests.RecordingSchema", "Label": "StoryMode"},
                 "InformationAboutNewGamePlusModeSchema": {"Class": "/Script/VantrelSystemTests.RecordingSchema", "Label": "NewGamePlus"}})";
        FAssetRegistry::Get().SetContentRoot(Root);
        // The first list holds the doubles, the second the interfaces they stand in for, in the
        // same order.
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestNewGamePlus::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UNewGamePlusSystemInterface::StaticClass()});
        Shown().clear();
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        // The engine goes down first, while the doubles and the content root it was started with
        // still exist.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        FAssetRegistry::Get().ClearContentRoot();
    }
    UTutorialSubsystem* Service() const { return GameInstance()->GetSubsystem<UTutorialSubsystem>(); }
    UTestSaveSystem* Saves() const { return Cast<UTestSaveSystem>(GetSaveSystem()); }
    UTestNewGamePlus* NewGamePlus() const { return GameInstance()->GetSubsystem<UTestNewGamePlus>(); }
    UOstraGameUserSettings* Settings() const { return Cast<UOstraGameUserSettings>(Engine()->GetGameUserSettings()); }
    UVantrelPlaythoughSettingsSubsystem* Playthrough() const { return World()->GetSubsystem<UVantrelPlaythoughSettingsSubsystem>(); }
    void Choose(EOstraGameDifficulty Preset)
    {
        // A preview leaves the preset's values pending; the confirmation makes them count and also
        // lets the playthrough subsystem update its lowest difficulty.
        Settings()->PreviewDifficultyPreset(Preset);
        Settings()->ConfirmSettings(false);
    }
    float SettingOf(EOstraSetting Setting) const
    {
        // The tests expect values from 0 to 4, so a setting that was not written stays at -1 and
        // fails the comparison.
        float Value = -1.0f;
        Settings()->GetSetting(Setting, Value);
        return Value;
    }
    // A playthrough-settings section written at the version with these values (the other flags on, the floats 0.5).
    std::vector<uint8> WriteSettings(ESaveVersion Version, uint8 Lowest, float Combat, float CombatAction, bool bLegend, FPlaythroughCombatFlags Flags = {})
    {
        FPlaythroughSettingsRecord Record;
        Record.LowestDifficultyUsed = Lowest;
        // Every field gets a value first and the named ones are replaced afterwards; the other way
        // round the loop would overwrite the arguments.
        for (const FPlaythroughSettingsRecord::FField& Field : FPlaythroughSettingsRecord::Fields())
        {
            Record.Settings[Field.Setting] = Field.bFloat ? 0.5f : 1.0f;
        }
        Record.Settings[EOstraSetting::Game_Difficulty_Combat] = Combat;
        Record.Settings[EOstraSetting::Game_Difficulty_CombatAction] = CombatAction;
        Record.Settings[EOstraSetting::Game_Difficulty_CombatAutoBlock] = Flags.AutoBlock;
        Record.Settings[EOstraSetting::Game_Difficulty_CombatDirectionMarkers] = Flags.DirectionMarkers;
        Record.Settings[EOstraSetting::Game_Difficulty_AllowInventoryConsumptionDuringCombat] = Flags.AllowInventory;
        Record.bControlsLegendVisible = bLegend;
        std::vector<uint8> Output;
        std::vector<uint8> Scratch(SaveFileLayout::ChunkSize);
        FSaveWriterImpl Writer(Output, Scratch, NAME_None, Version);
        Writer.WriteHeader();
        {
            // The scope ends both sections, the inner one first, before the tables and the footer
            // are written after them. The inner section carries the subsystem's class name.
            SaveSection Root(Writer, FName("Root"));
            SaveSection Section(Writer, Playthrough()->GetClass()->GetFName());
            Record.Write(Writer);
        }
        Writer.WriteTablesAndFooter();
        return Output;
    }
    bool IsPaused() const { return GameInstance()->GetFirstLocalPlayerController()->IsPaused(); }
};
} // namespace

// The module name and the class name without its U form the path
// /Script/VantrelSystemTests.RecordingSchema, which the JSON in SetUp refers to. Changing either
// means changing that text too.
QS_IMPLEMENT_CLASS(URecordingSchema, "VantrelSystemTests", [](auto& C) {
    C.TestDouble();
    QS_PROPERTY(C, Label);
})

TEST_F(Tutorials, ASchemaIsShownInTheGameWorldAndAnswersReachTheirRequestersById)
{
    // An assertion rather than an expectation, because the next line dereferences the config.
    ASSERT_NE(Service()->GetTutorialConfig(), nullptr);
    Service()->NotifyTutorial(Service()->GetTutorialConfig()->InformationAboutNewStoryModeSchema, 7);
    EXPECT_THAT(Shown(), testing::ElementsAre("StoryMode 7 in a world"));

    std::vector<int64> Confirmed;
    std::vector<int64> Closed;
    Service()->OnTutorialConfirmed.AddLambda([&](int64 Id) { Confirmed.push_back(Id); });
    Service()->OnTutorialClosed.AddLambda([&](int64 Id) { Closed.push_back(Id); });
    // Different ids for the two answers show that a confirmation does not also arrive as a
    // closing, or the reverse.
    Service()->NotifyTutorialConfirmed(7);
    Service()->NotifyTutorialClosed(8);
    EXPECT_THAT(Confirmed, testing::ElementsAre(7));
    EXPECT_THAT(Closed, testing::ElementsAre(8));
}

TEST_F(Tutorials, AMissingSchemaIsReportedAndIgnored)
{
    FLogCapture Capture;
    Service()->NotifyTutorial(nullptr, 3);
    EXPECT_EQ(Capture.Count("Tutorial Subsystem notified without a valid schema!"), 1);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(Tutorials, ThePauseWaitsForTheLoadingScreenToReachAStateThatAllowsIt)
{
    UOstraLoadingSystem* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
    Loading->ShowLoadingScreen(true);
    ASSERT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Loading);
    // Asked for twice on purpose while the loading screen is up; neither call may pause at once.
    Service()->RequestGamePause();
    Service()->RequestGamePause();
    EXPECT_FALSE(IsPaused());
    std::vector<ELoadingScreenState> SeenWhileUnpaused;
    // Ends on the first frame that pauses. The cap of 600 frames turns a pause that does not come
    // into a failed expectation instead of an endless loop.
    for (int32 Frame = 0; Frame < 600 && !IsPaused(); ++Frame)
    {
        SeenWhileUnpaused.push_back(Loading->GetLoadingScreenState());
        Loop.Tick();
    }
    EXPECT_TRUE(IsPaused());
    // No frame runs between the pause and this read, so it is the state in which the pause took
    // hold.
    const ELoadingScreenState Reached = Loading->GetLoadingScreenState();
    EXPECT_TRUE(Reached == ELoadingScreenState::Idle || Reached == ELoadingScreenState::PostLoad) << int32(Reached);
    // The two requests collapsed into one retry: nothing stays bound.
    EXPECT_FALSE(Loading->LoadingScreenStateChanged.IsBoundToObject(Service()));
    // Without a loading screen the pause is immediate.
    GameInstance()->GetFirstLocalPlayerController()->SetPause(false);
    Service()->RequestGamePause();
    EXPECT_TRUE(IsPaused());
}

TEST_F(Tutorials, TheNewGamePlusInformationShowsOncePerProfileWhenANewGamePlusCanStart)
{
    Service()->RequestNewGamePlusPopup();
    EXPECT_TRUE(Shown().empty());
    // A refused request must not mark the popup as seen, or it would be missing once a New Game
    // Plus can start.
    EXPECT_FALSE(Saves()->HasSeenNewGamePlusPopup());
    NewGamePlus()->bCanStart = true;
    Service()->RequestNewGamePlusPopup();
    Service()->RequestNewGamePlusPopup();
    // One entry for two requests: the first marks the popup as seen and the second finds the mark.
    // The id is -1 because no requester supplied one.
    EXPECT_THAT(Shown(), testing::ElementsAre("NewGamePlus -1 in a world"));
    // Clearing the mark in the save system is enough to show the popup again, so the service keeps
    // no memory of its own.
    Saves()->ForgetNewGamePlusPopupShown();
    Service()->RequestNewGamePlusPopup();
    EXPECT_EQ(Shown().size(), 2u);
}

TEST_F(Tutorials, TheLowestDifficultyFollowsTheMatchedPresetsAndCustomSettingsCountAsTheLowest)
{
    struct FCase
    {
        const char* Name;
        std::vector<EOstraGameDifficulty> Chosen;
        uint8 Expected;
    };
    using D = EOstraGameDifficulty;
    const FCase Cases[] = {
        {"normal, then story", {D::Normal, D::Story}, 0},
        {"nightmare throughout", {D::Nightmare, D::Nightmare}, 4},
        {"immersive, then back up to nightmare", {D::Immersive, D::Nightmare}, 3},
        {"custom settings once", {D::Nightmare, D::MAX, D::Nightmare}, 0},
    };
    for (const FCase& Case : Cases)
    {
        // 5 stands for "none yet" and lies above every preset. The reset is needed because the
        // value only goes down: from 5, Immersive gives 3 and Nightmare (4) then leaves it at 3.
        Playthrough()->LowestDifficultyUsed = 5;
        for (D Preset : Case.Chosen)
        {
            // MAX is no preset here but the table's mark for custom settings. They rank as 0, so
            // the Nightmare that follows cannot raise the result again.
            if (Preset == D::MAX)
            {
                // Nightmare but for its auto block: no preset.
                Settings()->SetSetting(EOstraSetting::Game_Difficulty_CombatAutoBlock, 1.0f, EOstraSettingChangeMode::Regular);
                Settings()->ConfirmSettings(false);
                continue;
            }
            Choose(Preset);
        }
        EXPECT_EQ(Playthrough()->LowestDifficultyUsed, Case.Expected) << Case.Name;
    }
    // A pending change counts for the match; a setting outside the five presets' does not.
    Playthrough()->LowestDifficultyUsed = 5;
    Settings()->PreviewDifficultyPreset(D::Forgiving);
    Settings()->SetSetting(EOstraSetting::Game_Difficulty_CombatInstantCombos, 0.0f, EOstraSettingChangeMode::Regular);
    // Called directly, since nothing is confirmed here. The result 1 is Forgiving; ignoring the
    // pending preset would give 4 from the Nightmare confirmed last, and counting the combo
    // setting would give 0 as custom.
    Playthrough()->RefreshLowestDifficultyUsed();
    EXPECT_EQ(Playthrough()->LowestDifficultyUsed, 1);
}

TEST_F(Tutorials, PlaythroughSettingsRoundTripUnderEveryVersionGate)
{
    using S = EOstraSetting;
    for (ESaveVersion Version : SaveTestUtil::AllVersions())
    {
        // The start values differ from those in the save, so each check below can tell a restored
        // value from one that was left alone.
        Choose(EOstraGameDifficulty::Nightmare);
        Settings()->SetSetting(S::Game_Interface_Tutorials, 0.0f, EOstraSettingChangeMode::Regular);
        Settings()->SetSetting(S::Game_Accessibility_CameraShakes, 0.0f, EOstraSettingChangeMode::Regular);
        Settings()->SetSetting(S::Game_Interface_CombatCameraDistance, 0.0f, EOstraSettingChangeMode::Regular);
        Settings()->ConfirmSettings(false);
        Playthrough()->bControlsLegendVisible = false;
        // Set after the confirmation above, which may itself change the value.
        Playthrough()->LowestDifficultyUsed = 3;
        Shown().clear();
        const int32 V = int32(Version);
        // Saves from before Forgiving was added number the presets without it, so loading raises
        // their difficulties by one: 3.0 becomes 4.0 and a lowest of 2 becomes 3.
        const bool bShifted = Version < ESaveVersion::AddedForgivingDifficulty;
        // Immersive's flags, or after the shift Nightmare's.
        ASSERT_TRUE(SaveTestUtil::ReadRecord(*Playthrough(), WriteSettings(Version, 2, 3.0f, 3.0f, true, {0.0f, bShifted ? 0.0f : 1.0f, 0.0f}))) << V;
        // Such a save holds none of these settings. Reading it still succeeds and leaves the start
        // values as they were.
        if (Version < ESaveVersion::SavingDifficultySettings)
        {
            EXPECT_EQ(Playthrough()->LowestDifficultyUsed, 3) << V;
            EXPECT_EQ(SettingOf(S::Game_Difficulty_Combat), 4.0f) << V;
            EXPECT_FALSE(Playthrough()->bControlsLegendVisible) << V;
            continue;
        }
        // The match after loading does not lower it further: the shifted 3 meets Nightmare's 4,
        // the unshifted 2 meets Immersive's 3.
        EXPECT_EQ(Playthrough()->LowestDifficultyUsed, bShifted ? 3 : 2) << V;
        // The restored settings are confirmed and matched again: immersive, or nightmare after the shift.
        EXPECT_EQ(SettingOf(S::Game_Difficulty_Combat), bShifted ? 4.0f : 3.0f) << V;
        EXPECT_EQ(SettingOf(S::Game_Difficulty_CombatAction), bShifted ? 4.0f : 3.0f) << V;
        EXPECT_EQ(SettingOf(S::Game_Difficulty_CombatAutoBlock), 0.0f) << V;
        // The next settings have version gates of their own. Below its gate a setting keeps the
        // start value 0; from the gate on it takes the saved 1, or 0.5 for the camera distance,
        // which is a float field.
        EXPECT_EQ(SettingOf(S::Game_Interface_Tutorials), Version >= ESaveVersion::SavingAllGameSettings ? 1.0f : 0.0f) << V;
        EXPECT_EQ(SettingOf(S::Game_Interface_CombatCameraDistance), Version >= ESaveVersion::SavingAllGameSettings ? 0.5f : 0.0f) << V;
        EXPECT_EQ(SettingOf(S::Game_Accessibility_CameraShakes), Version >= ESaveVersion::CameraShakesSetting ? 1.0f : 0.0f) << V;
        EXPECT_EQ(Playthrough()->bControlsLegendVisible, Version >= ESaveVersion::ControlsLegendVisibility) << V;
        // Every value the save holds was confirmed, none is left pending.
        EXPECT_FALSE(Settings()->HasUnconfirmedSettings()) << V;
        EXPECT_TRUE(Shown().empty()) << V;
    }
}

TEST_F(Tutorials, AnOldSaveWithoutCombatDifficultiesShowsTheStoryModeNoticeAndTheShiftStopsAtNone)
{
    // Forgiving's flags: the shifted values are that preset.
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Playthrough(), WriteSettings(ESaveVersion::ControlsLegendVisibility, 5, 0.0f, 0.0f, false, {1.0f, 1.0f, 1.0f})));
    // The notice comes when both saved combat difficulties are 0. The values are still shifted,
    // from 0 to 1.
    EXPECT_THAT(Shown(), testing::ElementsAre("StoryMode -1 in a world"));
    EXPECT_EQ(SettingOf(EOstraSetting::Game_Difficulty_Combat), 1.0f);
    EXPECT_EQ(SettingOf(EOstraSetting::Game_Difficulty_CombatAction), 1.0f);
    // "None yet" (5) plus the shift stays none, until the confirmed forgiving settings match.
    EXPECT_EQ(Playthrough()->LowestDifficultyUsed, 1);
    Shown().clear();
    // Moves both difficulties to 4 so that the values checked below can only come from the second
    // save.
    Choose(EOstraGameDifficulty::Nightmare);
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Playthrough(), WriteSettings(ESaveVersion::ControlsLegendVisibility, 5, 0.0f, 2.0f, false)));
    // One combat difficulty above 0 is enough to keep the notice away: here 0 and 2 are saved and
    // become 1 and 3.
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(SettingOf(EOstraSetting::Game_Difficulty_Combat), 1.0f);
    EXPECT_EQ(SettingOf(EOstraSetting::Game_Difficulty_CombatAction), 3.0f);
}

TEST_F(Tutorials, ThePlaythroughSettingsFollowConfirmationsAndTheSaveSystemOnlyWhileTheyLive)
{
    EXPECT_TRUE(Saves()->IsRegistered(Playthrough()));
    // Kept from before the reload, because Playthrough() returns the new world's instance
    // afterwards.
    UVantrelPlaythoughSettingsSubsystem* Old = Playthrough();
    ReloadMap();
    EXPECT_FALSE(Saves()->IsRegistered(Old));
    EXPECT_TRUE(Saves()->IsRegistered(Playthrough()));
    EXPECT_EQ(Settings()->OnAllSettingsConfirmedNative.IsBoundToObject(Playthrough()), true);
}
