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

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

namespace
{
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
    FString Label;

protected:
    void ShowTutorial(int64 RequestId) override
    {
        Shown().push_back(Label + " " + std::to_string(RequestId) + (GetWorld() ? " in a world" : " nowhere"));
    }
};

// The combat flags of a difficulty preset: auto block, direction markers, inventory in combat.
struct FPlaythroughCombatFlags
{
    float AutoBlock = 0.0f;
    float DirectionMarkers = 1.0f;
    float AllowInventory = 0.0f;
};

class Tutorials : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", "[/Script/VantrelSystem.VantrelSystemSettings]\nTutorialConfig=/Game/Tutorials/DA_Tutorials\n"},
                {"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
    void SetUp() override
    {
        const FString Root = FPaths::Combine(FPaths::ProjectSavedDir(), "TutorialContent");
        std::filesystem::create_directories(Root + "/Tutorials");
        std::filesystem::create_directories(Root + "/Maps");
        std::filesystem::copy_file(FPaths::SourceRoot() + "/Platform/TestSupport/Project/Content/Maps/Empty.json", Root + "/Maps/Empty.json",
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(Root + "/Tutorials/DA_Tutorials.json")
            << R"({"Class": "TutorialConfig",
                 "InformationAboutNewStoryModeSchema": {"Class": "/Script/VantrelSystemTests.RecordingSchema", "Label": "StoryMode"},
                 "InformationAboutNewGamePlusModeSchema": {"Class": "/Script/VantrelSystemTests.RecordingSchema", "Label": "NewGamePlus"}})";
        FAssetRegistry::Get().SetContentRoot(Root);
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestNewGamePlus::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UNewGamePlusSystemInterface::StaticClass()});
        Shown().clear();
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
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
        Settings()->PreviewDifficultyPreset(Preset);
        Settings()->ConfirmSettings(false);
    }
    float SettingOf(EOstraSetting Setting) const
    {
        float Value = -1.0f;
        Settings()->GetSetting(Setting, Value);
        return Value;
    }
    // A playthrough-settings section written at the version with these values (the other flags on, the floats 0.5).
    std::vector<uint8> WriteSettings(ESaveVersion Version, uint8 Lowest, float Combat, float CombatAction, bool bLegend, FPlaythroughCombatFlags Flags = {})
    {
        FPlaythroughSettingsRecord Record;
        Record.LowestDifficultyUsed = Lowest;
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
            SaveSection Root(Writer, FName("Root"));
            SaveSection Section(Writer, Playthrough()->GetClass()->GetFName());
            Record.Write(Writer);
        }
        Writer.WriteTablesAndFooter();
        return Output;
    }
    bool IsPaused() const { return GameInstance()->GetFirstLocalPlayerController()->IsPaused(); }
    // A whole save of the version whose playthrough section holds these bytes as they are.
    std::vector<uint8> SaveWithSection(ESaveVersion Version, const std::vector<uint8>& Section)
    {
        std::vector<uint8> Output;
        std::vector<uint8> Scratch(SaveFileLayout::ChunkSize);
        FSaveWriterImpl Writer(Output, Scratch, NAME_None, Version);
        Writer.WriteHeader();
        {
            SaveSection Root(Writer, FName("Root"));
            SaveSection Own(Writer, Playthrough()->GetClass()->GetFName());
            std::vector<uint8> Bytes = Section;
            Writer.Serialize(Bytes.data(), int64(Bytes.size()));
        }
        Writer.WriteTablesAndFooter();
        return Output;
    }
};

// The playthrough record written out by hand, field by field in its little-endian layout, as far as a version
// holds it: 1 the lowest difficulty (uint8), 2 and 3 the combat difficulties (float32), 4 to 7 the combat flags,
// 8 to 12 the interface and accessibility flags (bool32), 13 and 14 the camera distances (float32), 15 to 19 the
// activity markers, from 131 20 the camera shakes, from 135 21 the controls legend, from 140 22 a reserved 0.
struct FPlaythroughLayout
{
    uint8 Lowest = 2;
    float Combat = 3.0f;
    float CombatAction = 3.0f;
    // 72, 73, 74, 75: with the difficulties, Immersive's preset.
    bool CombatFlags[4] = {true, false, false, true};
    // 88, 61, 62, 81, 87.
    bool InterfaceFlags[5] = {false, true, false, true, false};
    float ExplorationCamera = 0.25f;
    float CombatCamera = 1.5f;
    // 64, 68, 66, 67, 65.
    bool Markers[5] = {true, false, true, false, true};
    bool bCameraShakes = false;
    bool bLegend = true;
    uint32 Reserved = 0;

    std::vector<uint8> Bytes(ESaveVersion Version) const
    {
        std::vector<uint8> Out;
        const auto Raw = [&Out](const void* Data, size_t Size) { Out.insert(Out.end(), (const uint8*)Data, (const uint8*)Data + Size); };
        const auto U8 = [&](uint8 V) { Raw(&V, 1); };
        const auto F32 = [&](float V) { Raw(&V, 4); };
        const auto B32 = [&](uint32 V) { Raw(&V, 4); };
        if (Version < ESaveVersion::SavingDifficultySettings)
        {
            return Out;
        }
        U8(Lowest);
        F32(Combat);
        F32(CombatAction);
        for (bool B : CombatFlags)
        {
            B32(B);
        }
        if (Version < ESaveVersion::SavingAllGameSettings)
        {
            return Out;
        }
        for (bool B : InterfaceFlags)
        {
            B32(B);
        }
        F32(ExplorationCamera);
        F32(CombatCamera);
        for (bool B : Markers)
        {
            B32(B);
        }
        if (Version >= ESaveVersion::CameraShakesSetting)
        {
            B32(bCameraShakes);
        }
        if (Version >= ESaveVersion::ControlsLegendVisibility)
        {
            B32(bLegend);
        }
        if (Version >= ESaveVersion::SavingLimitedJumpScaresSettings)
        {
            B32(Reserved);
        }
        return Out;
    }
    // The settings it holds, by id, in its fields' order (bools as 1 or 0).
    std::vector<std::pair<EOstraSetting, float>> Settings() const
    {
        using S = EOstraSetting;
        const auto F = [](bool B) { return B ? 1.0f : 0.0f; };
        return {{S::Game_Difficulty_Combat, Combat},
                {S::Game_Difficulty_CombatAction, CombatAction},
                {S::Game_Difficulty_CombatDirectionMarkers, F(CombatFlags[0])},
                {S::Game_Difficulty_CombatAutoBlock, F(CombatFlags[1])},
                {S::Game_Difficulty_AllowInventoryConsumptionDuringCombat, F(CombatFlags[2])},
                {S::Game_Difficulty_CombatInstantCombos, F(CombatFlags[3])},
                {S::Game_Interface_DamageIndicatorDisplay, F(InterfaceFlags[0])},
                {S::Game_Accessibility_ShowFinishers, F(InterfaceFlags[1])},
                {S::Game_Accessibility_SlowMotionWhenBlocking, F(InterfaceFlags[2])},
                {S::Game_Interface_Tutorials, F(InterfaceFlags[3])},
                {S::Game_Interface_TrackedObjectiveDisplay, F(InterfaceFlags[4])},
                {S::Game_Interface_ExplorationCameraDistance, ExplorationCamera},
                {S::Game_Interface_CombatCameraDistance, CombatCamera},
                {S::Game_Difficulty_ActivityMarkers_Undiscovered, F(Markers[0])},
                {S::Game_Difficulty_ActivityMarkers_Flavour, F(Markers[1])},
                {S::Game_Difficulty_ActivityMarkers_Merchant, F(Markers[2])},
                {S::Game_Difficulty_ActivityMarkers_Minor, F(Markers[3])},
                {S::Game_Difficulty_ActivityMarkers_QuestStart, F(Markers[4])},
                {S::Game_Accessibility_CameraShakes, F(bCameraShakes)}};
    }
};
} // namespace

QS_IMPLEMENT_CLASS(URecordingSchema, "VantrelSystemTests", [](auto& C) {
    C.TestDouble();
    QS_PROPERTY(C, Label);
})

TEST_F(Tutorials, ASchemaIsShownInTheGameWorldAndAnswersReachTheirRequestersById)
{
    ASSERT_NE(Service()->GetTutorialConfig(), nullptr);
    Service()->NotifyTutorial(Service()->GetTutorialConfig()->InformationAboutNewStoryModeSchema, 7);
    EXPECT_THAT(Shown(), testing::ElementsAre("StoryMode 7 in a world"));

    std::vector<int64> Confirmed;
    std::vector<int64> Closed;
    Service()->OnTutorialConfirmed.AddLambda([&](int64 Id) { Confirmed.push_back(Id); });
    Service()->OnTutorialClosed.AddLambda([&](int64 Id) { Closed.push_back(Id); });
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
    Service()->RequestGamePause();
    Service()->RequestGamePause();
    EXPECT_FALSE(IsPaused());
    std::vector<ELoadingScreenState> SeenWhileUnpaused;
    for (int32 Frame = 0; Frame < 600 && !IsPaused(); ++Frame)
    {
        SeenWhileUnpaused.push_back(Loading->GetLoadingScreenState());
        Loop.Tick();
    }
    EXPECT_TRUE(IsPaused());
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
    EXPECT_FALSE(Saves()->HasSeenNewGamePlusPopup());
    NewGamePlus()->bCanStart = true;
    Service()->RequestNewGamePlusPopup();
    Service()->RequestNewGamePlusPopup();
    EXPECT_THAT(Shown(), testing::ElementsAre("NewGamePlus -1 in a world"));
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
        Playthrough()->LowestDifficultyUsed = 5;
        for (D Preset : Case.Chosen)
        {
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
    Playthrough()->RefreshLowestDifficultyUsed();
    EXPECT_EQ(Playthrough()->LowestDifficultyUsed, 1);
}

TEST_F(Tutorials, PlaythroughSettingsRoundTripUnderEveryVersionGate)
{
    using S = EOstraSetting;
    for (ESaveVersion Version : SaveTestUtil::AllVersions())
    {
        Choose(EOstraGameDifficulty::Nightmare);
        Settings()->SetSetting(S::Game_Interface_Tutorials, 0.0f, EOstraSettingChangeMode::Regular);
        Settings()->SetSetting(S::Game_Accessibility_CameraShakes, 0.0f, EOstraSettingChangeMode::Regular);
        Settings()->SetSetting(S::Game_Interface_CombatCameraDistance, 0.0f, EOstraSettingChangeMode::Regular);
        Settings()->ConfirmSettings(false);
        Playthrough()->bControlsLegendVisible = false;
        Playthrough()->LowestDifficultyUsed = 3;
        Shown().clear();
        const int32 V = int32(Version);
        const bool bShifted = Version < ESaveVersion::AddedForgivingDifficulty;
        // Immersive's flags, or after the shift Nightmare's.
        const std::vector<uint8> Written = WriteSettings(Version, 2, 3.0f, 3.0f, true, {0.0f, bShifted ? 0.0f : 1.0f, 0.0f});
        // The record as its layout gives it for the version, written by hand.
        FPlaythroughLayout Layout;
        Layout.CombatFlags[0] = !bShifted;
        std::fill(std::begin(Layout.InterfaceFlags), std::end(Layout.InterfaceFlags), true);
        std::fill(std::begin(Layout.Markers), std::end(Layout.Markers), true);
        Layout.ExplorationCamera = Layout.CombatCamera = 0.5f;
        Layout.bCameraShakes = true;
        EXPECT_EQ(Written, SaveWithSection(Version, Layout.Bytes(Version))) << V;
        ASSERT_TRUE(SaveTestUtil::ReadRecord(*Playthrough(), Written)) << V;
        if (Version < ESaveVersion::SavingDifficultySettings)
        {
            EXPECT_EQ(Playthrough()->LowestDifficultyUsed, 3) << V;
            EXPECT_EQ(SettingOf(S::Game_Difficulty_Combat), 4.0f) << V;
            EXPECT_FALSE(Playthrough()->bControlsLegendVisible) << V;
            continue;
        }
        EXPECT_EQ(Playthrough()->LowestDifficultyUsed, bShifted ? 3 : 2) << V;
        // The restored settings are confirmed and matched again: immersive, or nightmare after the shift.
        EXPECT_EQ(SettingOf(S::Game_Difficulty_Combat), bShifted ? 4.0f : 3.0f) << V;
        EXPECT_EQ(SettingOf(S::Game_Difficulty_CombatAction), bShifted ? 4.0f : 3.0f) << V;
        EXPECT_EQ(SettingOf(S::Game_Difficulty_CombatAutoBlock), 0.0f) << V;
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
    EXPECT_THAT(Shown(), testing::ElementsAre("StoryMode -1 in a world"));
    EXPECT_EQ(SettingOf(EOstraSetting::Game_Difficulty_Combat), 1.0f);
    EXPECT_EQ(SettingOf(EOstraSetting::Game_Difficulty_CombatAction), 1.0f);
    // "None yet" (5) plus the shift stays none, until the confirmed forgiving settings match.
    EXPECT_EQ(Playthrough()->LowestDifficultyUsed, 1);
    Shown().clear();
    Choose(EOstraGameDifficulty::Nightmare);
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Playthrough(), WriteSettings(ESaveVersion::ControlsLegendVisibility, 5, 0.0f, 2.0f, false)));
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(SettingOf(EOstraSetting::Game_Difficulty_Combat), 1.0f);
    EXPECT_EQ(SettingOf(EOstraSetting::Game_Difficulty_CombatAction), 3.0f);
}

TEST_F(Tutorials, ThePlaythroughSettingsFollowConfirmationsAndTheSaveSystemOnlyWhileTheyLive)
{
    EXPECT_TRUE(Saves()->IsRegistered(Playthrough()));
    UVantrelPlaythoughSettingsSubsystem* Old = Playthrough();
    ReloadMap();
    EXPECT_FALSE(Saves()->IsRegistered(Old));
    EXPECT_TRUE(Saves()->IsRegistered(Playthrough()));
    EXPECT_EQ(Settings()->OnAllSettingsConfirmedNative.IsBoundToObject(Playthrough()), true);
}

TEST_F(Tutorials, ThePlaythroughRecordIsItsLayoutWrittenByHandAndIsReadBackInItsFieldsOrder)
{
    const FPlaythroughLayout Layout;
    for (const auto& [Setting, Value] : Layout.Settings())
    {
        Settings()->SetSetting(Setting, Value, EOstraSettingChangeMode::Regular);
    }
    Settings()->ConfirmSettings(false);
    Playthrough()->LowestDifficultyUsed = Layout.Lowest;
    Playthrough()->bControlsLegendVisible = Layout.bLegend;
    EXPECT_EQ(SaveTestUtil::WriteRecord(*Playthrough()), SaveWithSection(ESaveVersion::Current, Layout.Bytes(ESaveVersion::Current)));

    // From the opposite of every value: each field restored, in the record's order, and the reserved word skipped.
    for (const auto& [Setting, Value] : Layout.Settings())
    {
        const bool bFlag = UOstraGameUserSettings::GetSettingRange(Setting).Max == 1.0f && Setting != EOstraSetting::Game_Interface_ExplorationCameraDistance;
        Settings()->SetSetting(Setting, bFlag ? 1.0f - Value : Value == 0.5f ? 1.0f : Value / 3.0f, EOstraSettingChangeMode::Regular);
    }
    Settings()->ConfirmSettings(false);
    Playthrough()->bControlsLegendVisible = false;
    std::vector<EOstraSetting> Changed;
    Settings()->OnSettingChangedNative.AddWeakLambda(Playthrough(), [&Changed](EOstraSetting Setting, float, EOstraSettingChangeMode) { Changed.push_back(Setting); });
    FPlaythroughLayout Reserved = Layout;
    Reserved.Reserved = 1;
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Playthrough(), SaveWithSection(ESaveVersion::Current, Reserved.Bytes(ESaveVersion::Current))));
    std::vector<EOstraSetting> Order;
    for (const auto& [Setting, Value] : Layout.Settings())
    {
        EXPECT_EQ(SettingOf(Setting), Value) << StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(Setting));
        Order.push_back(Setting);
    }
    EXPECT_EQ(Changed, Order);
    EXPECT_TRUE(Playthrough()->bControlsLegendVisible);
    EXPECT_EQ(Playthrough()->LowestDifficultyUsed, 2) << "stored, and Immersive's preset does not lower it";
}

TEST_F(Tutorials, OlderSavesRestoreWhatTheirVersionHoldsAndConfirmAndSaveTheSettings)
{
    using S = EOstraSetting;
    ASSERT_TRUE(Settings()->IsInitialized());
    int32 Saves = 0;
    Settings()->OnSettingsSavedNative.AddWeakLambda(Playthrough(), [&Saves](const FString&) { ++Saves; });
    const auto Reset = [this] {
        Choose(EOstraGameDifficulty::Nightmare);
        Settings()->SetSetting(S::Game_Accessibility_CameraShakes, 1.0f, EOstraSettingChangeMode::Regular);
        Settings()->SetSetting(S::Game_Interface_CombatCameraDistance, 2.0f, EOstraSettingChangeMode::Regular);
        Settings()->ConfirmSettings(false);
        Playthrough()->LowestDifficultyUsed = 4;
        Playthrough()->bControlsLegendVisible = false;
    };

    // 120: fields 1 to 19, the difficulties one step lower than today's; not the camera shakes nor the legend.
    Reset();
    FPlaythroughLayout Old;
    Old.Combat = Old.CombatAction = 2.0f; // Immersive's after the shift
    Saves = 0;
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Playthrough(), SaveWithSection(ESaveVersion(120), Old.Bytes(ESaveVersion(120)))));
    for (const auto& [Setting, Value] : Old.Settings())
    {
        const float Expected = Setting == S::Game_Accessibility_CameraShakes ? 1.0f : Setting == S::Game_Difficulty_Combat || Setting == S::Game_Difficulty_CombatAction ? 3.0f : Value;
        EXPECT_EQ(SettingOf(Setting), Expected) << StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(Setting));
    }
    EXPECT_FALSE(Playthrough()->bControlsLegendVisible);
    EXPECT_EQ(Playthrough()->LowestDifficultyUsed, 3);
    EXPECT_FALSE(Settings()->HasUnconfirmedSettings());
    EXPECT_EQ(Saves, 1);

    // 130 with the difficulties 1 and 2 and the lowest 1: 2 and 3, and the lowest 2 (nothing else changes here, so
    // no confirmation matches the presets again).
    FPlaythroughLayout Shifted = Old;
    Shifted.Lowest = 1;
    Shifted.Combat = 1.0f;
    Shifted.CombatAction = 2.0f;
    Settings()->SetSetting(S::Game_Difficulty_Combat, 2.0f, EOstraSettingChangeMode::Regular);
    Settings()->SetSetting(S::Game_Difficulty_CombatAction, 3.0f, EOstraSettingChangeMode::Regular);
    Settings()->ConfirmSettings(false);
    Playthrough()->LowestDifficultyUsed = 4;
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Playthrough(), SaveWithSection(ESaveVersion(130), Shifted.Bytes(ESaveVersion(130)))));
    EXPECT_EQ(SettingOf(S::Game_Difficulty_Combat), 2.0f);
    EXPECT_EQ(SettingOf(S::Game_Difficulty_CombatAction), 3.0f);
    EXPECT_EQ(Playthrough()->LowestDifficultyUsed, 2);

    // 112: nothing, whatever the section holds.
    Reset();
    Saves = 0;
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Playthrough(), SaveWithSection(ESaveVersion(112), Old.Bytes(ESaveVersion(120)))));
    EXPECT_EQ(SettingOf(S::Game_Difficulty_Combat), 4.0f);
    EXPECT_EQ(SettingOf(S::Game_Interface_CombatCameraDistance), 2.0f);
    EXPECT_EQ(Playthrough()->LowestDifficultyUsed, 4);
    EXPECT_EQ(Saves, 0);
}

TEST_F(Tutorials, ADamagedPlaythroughRecordIsRefusedWholeAndValuesBeyondTheirSettingsEnterChecked)
{
    using S = EOstraSetting;
    Choose(EOstraGameDifficulty::Nightmare);
    Playthrough()->LowestDifficultyUsed = 4;
    // A flag word of 2: the archive fails, the load is refused and nothing is applied.
    std::vector<uint8> Bytes = FPlaythroughLayout().Bytes(ESaveVersion::Current);
    Bytes[1 + 4 + 4] = 2;
    EXPECT_FALSE(SaveTestUtil::ReadRecord(*Playthrough(), SaveWithSection(ESaveVersion::Current, Bytes)));
    EXPECT_EQ(SettingOf(S::Game_Difficulty_Combat), 4.0f);
    EXPECT_EQ(SettingOf(S::Game_Difficulty_CombatDirectionMarkers), 0.0f);
    EXPECT_EQ(Playthrough()->LowestDifficultyUsed, 4);

    // A difficulty beyond Nightmare is held to it, a camera distance that is no number is refused; each is named.
    FPlaythroughLayout Wild;
    Wild.Combat = 9.0f;
    Wild.ExplorationCamera = std::numeric_limits<float>::quiet_NaN();
    const float Exploration = SettingOf(S::Game_Interface_ExplorationCameraDistance);
    FLogCapture Capture;
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Playthrough(), SaveWithSection(ESaveVersion::Current, Wild.Bytes(ESaveVersion::Current))));
    EXPECT_EQ(SettingOf(S::Game_Difficulty_Combat), 4.0f);
    EXPECT_EQ(SettingOf(S::Game_Interface_ExplorationCameraDistance), Exploration);
    EXPECT_EQ(Capture.Count("Game_Difficulty_Combat 9 is outside 0 to 4: clamped to 4"), 1);
    EXPECT_EQ(Capture.Count("Game_Interface_ExplorationCameraDistance nan is not a value the setting can hold"), 1);
}
