/*
 * Drives the chapel record, the chapel service, shrines and two quest nodes through test doubles.
 * Record tests compare saved bytes with a hand-written layout and cut pieces out of it to stand
 * for older saves. Service tests play the asynchronous parts by hand: finishing the overlay's fade
 * lets the scene move on, and calling the stored push callback hands it the widget. Service
 * events, fades, pushes and the shrine's hook write to one shared log, so a single ordered list
 * proves the sequence. The log outlives a test, so the fixture empties it on both sides and tests
 * take its lines away after each step.
 */
#include "ActorStubDoubles.h"
#include "AIDoubles.h"
#include "Chapels/ChapelSystem.h"
#include "Chapels/ChapelRecord.h"
#include "Chapels/QuestNodeChapelManager.h"
#include "Chapels/ShrineActor.h"
#include "Focusable/InteractableComponent.h"
#include "GameFrameworkDoubles.h"
#include "InvestigationTestTypes.h"
#include "MemorySaveArchive.h"
#include "OstraAITags.h"
#include "PresentationDoubles.h"
#include "ToastSubsystem.h"
#include "ProgressionDoubles.h"
#include "QuestNode.h"
#include "Settings/VantrelSystemSettings.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "VantrelWorldSettings.h"
#include "VantrelWorldTags.h"
#include "Core/Log.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace
{
QS_DEFINE_NATIVE_TAG(TAG_ChapelTest_Required, "ChapelTest.Required");
QS_DEFINE_NATIVE_TAG(TAG_ChapelTest_Panel, "ChapelTest.Panel");

// Turns the chapel service's reflected events into log lines.
class UChapelTestListener : public UObject
{
    QS_CLASS(UChapelTestListener, UObject)
public:
    // The three handlers write to the same log as the overlay, the front end and the test shrine,
    // which is what lets a test check the order between them.
    void FadedOut() { InvestigationLog().push_back("faded out"); }
    void Shown() { InvestigationLog().push_back("shown"); }
    void Result(EChapelDialogueResult Choice)
    {
        // Logs the enumerator's name rather than its number, so an expectation reads "result
        // SkillUpgrade" and survives a reordering of the enum.
        InvestigationLog().push_back("result " + StaticEnum<EChapelDialogueResult>()->GetNameStringByValue(int64(Choice)));
    }
};

// A shrine whose interaction hook leaves a log line, so tests can see when it runs relative to the
// fade and the widget push, and that it runs once per use.
class AChapelTestShrine : public AShrineActor
{
    QS_CLASS(AChapelTestShrine, AShrineActor)
public:
    void BP_OnShrineInteractionStarted() override { InvestigationLog().push_back("shrine entered"); }
};
} // namespace

QS_IMPLEMENT_CLASS(UChapelTestListener, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(AChapelTestShrine, "VantrelWorldTests")

static_assert(uint16(ESaveVersion::SavingChapelStates) == 61 && uint16(ESaveVersion::SavingGlobalChapelState) == 103 &&
              uint16(ESaveVersion::SavingChapelInteractionState) == 119);

// ---- the record ----

namespace
{
// After the id the flags are fast travel, wait, upgrade and used. The two chapels hold opposite
// values in alternating order, so swapping neighbouring fields or inverting a flag changes the
// bytes. The second id has its top byte set to pin the byte order as well.
const FChapelState Shrine1{FGuid(1, 2, 3, 4), false, true, false, true};
const FChapelState Shrine2{FGuid(0xA0000000u, 0, 0, 7), true, false, true, false};

// The record as the save writes it at the current version, field by field.
std::vector<uint8> CurrentLayout()
{
    // One byte of global state and a four-byte count make a 5-byte header; each chapel then takes
    // 16 bytes of id and four flags of 4 bytes, 32 in all. Two chapels give 5 + 2 * 32 = 69 bytes.
    // Numbers are little-endian, so 0xA0000000 is stored as 0, 0, 0, 0xA0.
    return {1,                                                   // global state Disabled
            2,    0, 0, 0,                                       // count
            1,    0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0,   // id
            0,    0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,   // fast travel, wait, upgrade, used
            0,    0, 0, 0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, // id
            1,    0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
}
} // namespace

TEST(ChapelRecord, IsWrittenFieldByFieldInTheCurrentLayout)
{
    FMemorySaveArchive Writer(ESaveVersion::Current);
    ASSERT_TRUE(ChapelRecord::Write(Writer, FChapelSaveRecord{EChapelState::Disabled, {Shrine1, Shrine2}}));
    EXPECT_EQ(Writer.Bytes, CurrentLayout());
}

// The parameter is the raw number of the save version the reader pretends to load.
class ChapelRecordVersions : public ::testing::TestWithParam<uint16>
{
};

// Writes at the current version, strips what the tested version did not have yet, and expects the
// reader to fill the stripped fields with their defaults.
TEST_P(ChapelRecordVersions, RoundTripsEveryChapelAndTheGlobalState)
{
    const auto Version = ESaveVersion(GetParam());
    const FChapelSaveRecord Written{EChapelState::Disabled, {Shrine1, Shrine2}};
    FMemorySaveArchive Writer(ESaveVersion::Current);
    ASSERT_TRUE(ChapelRecord::Write(Writer, Written));
    // An older save lacks what later versions added: drop those bytes as that version's writer never wrote them.
    std::vector<uint8> Bytes = Writer.Bytes;
    FChapelSaveRecord Expected = Written;
    if (Version < ESaveVersion::SavingChapelInteractionState)
    {
        // Each chapel is 32 bytes after the 5 of the header; its last word is the flag that came later.
        Bytes.erase(Bytes.begin() + 5 + 32 + 28, Bytes.begin() + 5 + 32 + 32);
        // The later chapel is cut first because an erase shifts what follows it. Its flag sits at
        // bytes 65 to 68 and the first chapel's at 33 to 36; cutting the first one earlier would
        // move the second to 61.
        Bytes.erase(Bytes.begin() + 5 + 28, Bytes.begin() + 5 + 32);
        for (FChapelState& State : Expected.ChapelStates)
        {
            // A save without the flag must load as a chapel never used, even for the first chapel,
            // which was written as used.
            State.bWasInteractedAtLeastOnce = false;
        }
    }
    if (Version < ESaveVersion::SavingGlobalChapelState)
    {
        // The global state is the very first byte, so it goes last: the offsets above still count
        // on the full 5-byte header. With both cuts made, 69 bytes become 60.
        Bytes.erase(Bytes.begin());
        Expected.GlobalChapelState = EChapelState::Enabled;
    }
    FMemorySaveArchive Reader(Version, Bytes);
    FChapelSaveRecord Read;
    ASSERT_TRUE(ChapelRecord::Read(Reader, Read));
    EXPECT_EQ(Read, Expected);
    // The reader must stop exactly at the end. Reading too few or too many bytes would shift
    // whatever a real save stores after the chapels.
    EXPECT_EQ(Reader.ReadAt, Bytes.size());
}

// Range leaves out its end, hence the + 1 to include the current version. The outer cast is needed
// because adding 1 to a uint16 gives an int, and both bounds must have one type.
INSTANTIATE_TEST_SUITE_P(EverySaveVersionWithChapels, ChapelRecordVersions,
                         ::testing::Range(uint16(ESaveVersion::SavingChapelStates), uint16(uint16(ESaveVersion::Current) + 1)));

TEST(ChapelRecord, ASaveBeforeChapelsReadsNothingANegativeCountNoChapelsAndACountTooLargeFailsLeavingTheRecord)
{
    const FChapelSaveRecord Before{EChapelState::Disabled, {Shrine1}};
    FChapelSaveRecord Record = Before;
    // Version 60 is the last one before chapels were saved. The two bytes belong to something else
    // in such a save, so the read must succeed without consuming them or touching the record.
    FMemorySaveArchive Old(ESaveVersion(60), {0xFF, 0xFF});
    ASSERT_TRUE(ChapelRecord::Read(Old, Record));
    EXPECT_EQ(Record, Before);
    EXPECT_EQ(Old.ReadAt, 0u);

    // Global state 0 followed by a count of -1. The read succeeds and replaces the old content
    // with an empty default record, unlike the old save above, which leaves it alone.
    FMemorySaveArchive Negative(ESaveVersion::Current, {0, 0xFF, 0xFF, 0xFF, 0xFF});
    ASSERT_TRUE(ChapelRecord::Read(Negative, Record));
    EXPECT_EQ(Record, FChapelSaveRecord());

    Record = Before;
    std::vector<uint8> Huge = CurrentLayout();
    // Only the low byte of the count changes. Three chapels need 96 bytes after the header and 64
    // are there.
    Huge[1] = 3; // one chapel more than the bytes hold
    FMemorySaveArchive Damaged(ESaveVersion::Current, Huge);
    EXPECT_FALSE(ChapelRecord::Read(Damaged, Record));
    EXPECT_TRUE(Damaged.IsError());
    // Two chapels could still be read before the data ran out, so this also shows that a partial
    // result never reaches the caller's record.
    EXPECT_EQ(Record, Before);
}

// ---- the service ----

class FChapelTest : public FWorldObjectsTest
{
protected:
    // The doubles and the settings have to be in place before the engine starts and creates its
    // subsystems. The two lists pair up by position: each double in the first stands in for the
    // class at the same place in the second.
    void BeforeEngineStart() override
    {
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestQuestSystem::StaticClass(), UTestAISubsystem::StaticClass(),
                                  UTestTimeSystem::StaticClass(), UTestHUDManager::StaticClass(),
                                  UTestOpenWorldJournal::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UQuestSystemInterface::StaticClass(), UOstraAISubsystem::StaticClass(),
                                  UTimeSystemInterface::StaticClass(), UHUDManagerSubsystem::StaticClass(),
                                  UOpenWorldJournalInterface::StaticClass()});
        Preset = NewObject<UHUDVisibilityPreset>(GetTransientPackage(), UHUDVisibilityPreset::StaticClass(), FName("ChapelPreset"));
        ChangeDefaults<UVantrelUISettings>()->ChapelHudPreset = TSoftObjectPtr<UHUDVisibilityPreset>(Preset);
        ChangeDefaults<UVantrelUISettings>()->ChapelInteractionWidget = TSoftClassPtr<UQSActivatableWidget>(UQSActivatableWidget::StaticClass());
    }
    // The base set-up has to run before anything here asks for the world. The front end must be
    // the active one as well, since the service refuses to start a scene without it.
    void SetUp() override
    {
        InvestigationLog().clear();
        FWorldObjectsTest::SetUp();
        Player = World()->SpawnActor<AInvestigationTestPawn>();
        PC()->Possess(Player);
        Frontend = NewObject<UInvestigationTestFrontend>(GameInstance());
        Fade = NewObject<UFinishableFadeOverlay>(Frontend);
        Frontend->FadeOverlay = Fade;
        PC()->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = Frontend;
        Chapels = World()->GetSubsystem<UChapelSystem>();
        ASSERT_NE(Chapels, nullptr);
        auto* Listener = NewObject<UChapelTestListener>(World());
        // The three delegates all end in the shared log, next to the lines the fade overlay and
        // the front end write themselves.
        Chapels->OnChapelFadeOutDelegate.Add(TScriptDelegate<void()>::Create(Listener, "FadedOut", &UChapelTestListener::FadedOut));
        Chapels->OnChapelWidgetShownDelegate.Add(TScriptDelegate<void()>::Create(Listener, "Shown", &UChapelTestListener::Shown));
        Chapels->OnChapelDialogueResult.Add(TScriptDelegate<void(EChapelDialogueResult)>::Create(Listener, "Result", &UChapelTestListener::Result));
        Shrine = World()->SpawnActor<AChapelTestShrine>();
    }
    // Clears the log after the base tear-down, so lines written while the world is being destroyed
    // do not reach the next test.
    void TearDown() override
    {
        FWorldObjectsTest::TearDown();
        InvestigationLog().clear();
    }
    // The push's two stages, the widget made.
    UQSActivatableWidget* CompletePush()
    {
        // The widget is activated by hand, so a later check that it is not activated proves that
        // the service deactivated it.
        auto* Widget = NewObject<UQSActivatableWidget>(GameInstance());
        Widget->ActivateWidget();
        // Answers the most recent push. The service pushes only after the fade-out has finished,
        // so calling this earlier on a new front end would take the last element of an empty list.
        Frontend->Pushes.back()(EWidgetPushStage::Created, Widget);
        Frontend->Pushes.back()(EWidgetPushStage::Pushed, Widget);
        return Widget;
    }
    // Enters the scene up to the widget faded in.
    UQSActivatableWidget* Enter()
    {
        // The order follows the scene: the first finish ends the fade-out and causes the push,
        // completing the push starts the fade-in, and the second finish ends that. The log lines
        // of all these steps stay in the log until the caller takes them.
        Chapels->TriggerChapelDialogue(FChapelState(), Shrine);
        Fade->Finish();
        UQSActivatableWidget* Widget = CompletePush();
        Fade->Finish();
        return Widget;
    }
    // Hands over the lines and leaves an empty log, so each expectation sees only what happened
    // since the previous call.
    std::vector<FString> TakeLog() { return std::exchange(InvestigationLog(), {}); }
    APlayerController* PC() const { return World()->GetFirstPlayerController(); }
    UTestAISubsystem* AI() const { return World()->GetSubsystem<UTestAISubsystem>(); }
    UTestTimeSystem* Clock() const { return GameInstance()->GetSubsystem<UTestTimeSystem>(); }
    UTestHUDManager* Hud() const { return World()->GetSubsystem<UTestHUDManager>(); }
    UTestOpenWorldJournal* Journal() const { return GameInstance()->GetSubsystem<UTestOpenWorldJournal>(); }
    UFactsDB* Facts() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->Facts; }

    UHUDVisibilityPreset* Preset = nullptr;
    AInvestigationTestPawn* Player = nullptr;
    UInvestigationTestFrontend* Frontend = nullptr;
    UFinishableFadeOverlay* Fade = nullptr;
    UChapelSystem* Chapels = nullptr;
    AChapelTestShrine* Shrine = nullptr;
};

// Follows one scene from start to end and checks after each step both what has happened and what
// must still wait.
TEST_F(FChapelTest, TheSceneFadesOutPushesTheWidgetTakesTheViewAndFadesInThenAChoiceClosesItBeforeItIsReported)
{
    // Only fast travel is switched off, which makes this state distinguishable from the default
    // one used for the second start below.
    Chapels->TriggerChapelDialogue(FChapelState{FGuid(), false, true, true, false}, Shrine);
    EXPECT_THAT(TakeLog(), ElementsAre("fade 1 0.125 hold"));
    // Combat against the player is blocked from the first moment, while the screen is still
    // fading, not only once the widget is up.
    EXPECT_TRUE(AI()->IsCombatAgainstPlayerBlocked());
    // This refused start carries a default state that offers fast travel. The later check that
    // fast travel is disabled shows it did not overwrite the state of the running scene.
    Chapels->TriggerChapelDialogue(FChapelState(), Shrine);
    EXPECT_TRUE(TakeLog().empty()) << "a second start while the scene runs";

    Fade->Finish();
    EXPECT_THAT(TakeLog(), ElementsAre("faded out", "push UI.Layer.GameMenu"));
    EXPECT_EQ(PC()->GetViewTarget(), Player) << "the view waits for the push";
    UQSActivatableWidget* Widget = CompletePush();
    EXPECT_EQ(PC()->GetViewTarget(), Shrine);
    EXPECT_TRUE(PC()->IsInCinematicMode());
    ASSERT_EQ(Hud()->Stack.size(), 1u);
    EXPECT_EQ(Hud()->Stack[0].second, Preset);
    EXPECT_THAT(TakeLog(), ElementsAre("fade 0 0.5"));
    // Having the widget pushed is not enough: the UI counts as shown only when the fade-in has
    // ended, at the same moment listeners are told.
    EXPECT_FALSE(Chapels->IsUIShown());
    Fade->Finish();
    EXPECT_THAT(TakeLog(), ElementsAre("shown"));
    EXPECT_TRUE(Chapels->IsUIShown());
    EXPECT_FALSE(Chapels->IsChoiceEnabled(EChapelDialogueResult::FastTravel)) << "the chapel's own state";

    Chapels->HandleChapelChoice(EChapelDialogueResult::SkillUpgrade);
    // The tutorial fact of the chosen entry is set at once, before the closing fade, and the fact
    // of the other entry stays 0.
    EXPECT_EQ(Facts()->FactGetInt(TAG_Tutorial_Roadshrine_CharacterDevelopment_Open), 1);
    EXPECT_EQ(Facts()->FactGetInt(TAG_Tutorial_Roadshrine_FastTravel_Open), 0);
    EXPECT_THAT(TakeLog(), ElementsAre("fade 1 0.125 hold"));
    Fade->Finish();
    // The result comes last, after the view, the HUD and the widget have been given back. A
    // listener that starts something new on the result therefore does not collide with the scene
    // being closed.
    EXPECT_THAT(TakeLog(), ElementsAre("fade 0 0.5", "result SkillUpgrade"));
    EXPECT_EQ(PC()->GetViewTarget(), Player);
    EXPECT_FALSE(PC()->IsInCinematicMode());
    EXPECT_TRUE(Hud()->Stack.empty());
    EXPECT_FALSE(Widget->IsActivated());
    EXPECT_FALSE(AI()->IsCombatAgainstPlayerBlocked());
    EXPECT_TRUE(Chapels->CanTriggerChapel());
    EXPECT_FALSE(Chapels->IsUIShown());
    // Ends the fade-in that the closing started. Had the service kept listening to the overlay,
    // this would log "shown" again.
    Fade->Finish();
    EXPECT_TRUE(TakeLog().empty()) << "the closed scene no longer follows the overlay";
}

TEST_F(FChapelTest, TheSceneDoesNotStartWithoutAFrontEndDuringATimeChangeOrAVideo)
{
    // Each entry switches one obstacle on or off while everything else allows a start, so a
    // refusal can only come from that obstacle.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> Cases = {
        {"no front end", [this](bool bOn) { PC()->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = bOn ? nullptr : Frontend; }},
        {"time change", [this](bool bOn) { Clock()->bPhaseTransitionInProgress = bOn; }},
        {"video", [this](bool bOn) { Frontend->bIsPlayingVideo = bOn; }},
    };
    for (const auto& [Name, Set] : Cases)
    {
        Set(true);
        Chapels->TriggerChapelDialogue(FChapelState(), Shrine);
        EXPECT_TRUE(TakeLog().empty()) << Name;
        EXPECT_TRUE(Chapels->CanTriggerChapel()) << Name;
        EXPECT_FALSE(AI()->IsCombatAgainstPlayerBlocked()) << Name;
        // Removes the obstacle again; left in place, it would make the next case pass for the
        // wrong reason.
        Set(false);
    }
    // A choice without a front end only sets its fact.
    PC()->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = nullptr;
    Chapels->HandleChapelChoice(EChapelDialogueResult::FastTravel);
    EXPECT_EQ(Facts()->FactGetInt(TAG_Tutorial_Roadshrine_FastTravel_Open), 1);
    EXPECT_TRUE(TakeLog().empty());
}

// An interrupted scene closes at once, without the fade-out and the result line that a player's
// choice produces.
TEST_F(FChapelTest, APhaseTransitionOrAVideoQueueClosesTheRunningSceneOnce)
{
    const std::vector<std::pair<const char*, std::function<void()>>> Closers = {
        {"phase transition", [this] { Clock()->OnDayPhaseTransitionApplied.Broadcast(EDayPhase::Night); }},
        {"video queue", [this] { Frontend->VideoQueueStartedEvent.Broadcast(); }},
    };
    for (const auto& [Name, Close] : Closers)
    {
        // Entering again in the second round also proves that a scene closed from outside leaves
        // the service ready for a new one.
        UQSActivatableWidget* Widget = Enter();
        TakeLog();
        Close();
        EXPECT_THAT(TakeLog(), ElementsAre("fade 0 0.5")) << Name;
        EXPECT_FALSE(Widget->IsActivated()) << Name;
        EXPECT_TRUE(Chapels->CanTriggerChapel()) << Name;
        EXPECT_FALSE(PC()->IsInCinematicMode()) << Name;
        EXPECT_TRUE(Hud()->Stack.empty()) << Name;
        // Both events are sent again, not just the one that closed the scene, because a running
        // scene listens to both and has to drop both when it ends.
        Clock()->OnDayPhaseTransitionApplied.Broadcast(EDayPhase::Day);
        Frontend->VideoQueueStartedEvent.Broadcast();
        EXPECT_TRUE(TakeLog().empty()) << Name << ": closed scenes are let go";
    }
}

TEST_F(FChapelTest, AWidgetMadeDuringATimeChangeIsDeactivatedAtOnceAndTheSceneGoesNoFurther)
{
    Chapels->TriggerChapelDialogue(FChapelState(), Shrine);
    Fade->Finish();
    TakeLog();
    // The time change begins after the scene has started but before its widget exists, so the
    // check made at the start cannot catch it.
    Clock()->bPhaseTransitionInProgress = true;
    auto* Widget = NewObject<UQSActivatableWidget>(GameInstance());
    Widget->ActivateWidget();
    Frontend->Pushes.back()(EWidgetPushStage::Created, Widget);
    // The second stage still arrives for a widget that was already turned down, and must not take
    // the view or begin the fade-in.
    Frontend->Pushes.back()(EWidgetPushStage::Pushed, Widget);
    EXPECT_FALSE(Widget->IsActivated());
    EXPECT_EQ(PC()->GetViewTarget(), Player);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(FChapelTest, AChoiceIsEnabledWhenItsRequiredFactsHoldAndTheChapelOffersIt)
{
    auto& Required = ChangeDefaults<UVantrelWorldSettings>()->ChapelChoiceRequiredFacts;
    // Storage and time skip now need the test fact to be 1. Fast travel and skill upgrade get no
    // such condition, so their rows can succeed with the fact at 0.
    Required[EChapelDialogueResult::Storage].Facts = {FFactTemplate{TAG_ChapelTest_Required, EComparisonOperator::Equal, 1}};
    Required[EChapelDialogueResult::TimeSkip].Facts = {FFactTemplate{TAG_ChapelTest_Required, EComparisonOperator::Equal, 1}};
    struct FCase
    {
        EChapelDialogueResult Choice;
        FChapelState State;
        bool bFact;
        bool bTimeSkipAllowed;
        bool bEnabled;
    };
    // A default state offers fast travel, waiting and upgrading; the other one offers none of
    // them.
    const FChapelState All;
    const FChapelState None{FGuid(), false, false, false, false};
    // Storage looks only at its fact and ignores the chapel's flags. Time skip needs three things
    // together: the fact, the chapel's wait flag and a clock that allows skipping; its last three
    // rows each take away one of them. The None choice has no condition at all.
    const FCase Cases[] = {
        {EChapelDialogueResult::FastTravel, All, false, false, true},     {EChapelDialogueResult::FastTravel, None, true, true, false},
        {EChapelDialogueResult::SkillUpgrade, All, false, false, true},   {EChapelDialogueResult::SkillUpgrade, None, true, true, false},
        {EChapelDialogueResult::Storage, None, true, false, true},        {EChapelDialogueResult::Storage, All, false, true, false},
        {EChapelDialogueResult::TimeSkip, All, true, true, true},         {EChapelDialogueResult::TimeSkip, All, true, false, false},
        {EChapelDialogueResult::TimeSkip, None, true, true, false},       {EChapelDialogueResult::TimeSkip, All, false, true, false},
        {EChapelDialogueResult::None, None, false, false, true},
    };
    for (const FCase& Case : Cases)
    {
        Facts()->FactSetInt(TAG_ChapelTest_Required, Case.bFact ? 1 : 0);
        Clock()->bTimeSkipEnabled = Case.bTimeSkipAllowed;
        // The answer depends on the state given to the running scene, so each row needs a scene of
        // its own.
        Chapels->TriggerChapelDialogue(Case.State, Shrine);
        EXPECT_EQ(Chapels->IsChoiceEnabled(Case.Choice), Case.bEnabled) << StaticEnum<EChapelDialogueResult>()->GetNameStringByValue(int64(Case.Choice))
                                                                         << " fact " << Case.bFact << " skip " << Case.bTimeSkipAllowed;
        // Without this the next start would be ignored as a second one, and the next row would be
        // judged by this row's state.
        Chapels->CloseChapel();
    }
    Required.clear();
}

TEST_F(FChapelTest, WatchingTheClockReportsWholeSegmentsForwardWithinTheDay)
{
    // A day is 86,400,000 ms and the settings give 8 segments per 12 hours, so 16 a day: one
    // segment is 5,400,000 ms, or 90 minutes.
    constexpr int64 Segment = 86'400'000 / 16;
    constexpr int64 Day = 86'400'000;
    std::vector<int32> Reported;
    Chapels->OnChapelDayTimeChanged.AddLambda([&Reported](int32 Segments) { Reported.push_back(Segments); });
    Chapels->WatchForTimeChanges(true);
    // Watching twice must not report twice: every reported move below appears once.
    Chapels->WatchForTimeChanges(true);
    // The moves give 1, then 1 because the whole day is dropped, then nothing for going back,
    // nothing for a move 1 ms short of a segment, and 3. The short move is not saved up: added to
    // the last one it would make 4 segments.
    const int64 Moves[] = {Segment, Day + Segment, -Segment, Segment - 1, 3 * Segment + 10};
    for (const int64 Move : Moves)
    {
        Clock()->MoveClockTo(Clock()->CurrentTime + Move);
    }
    EXPECT_THAT(Reported, ElementsAre(1, 1, 3));

    Reported.clear();
    // With 0 segments the setting is taken as one per 12 hours and a log message names it, so the
    // half-day move below counts as exactly one segment.
    ChangeDefaults<UVantrelSystemSettings>()->TimeSegmentsPer12H = 0;
    FLogCapture Capture;
    Clock()->MoveClockTo(Clock()->CurrentTime + Day / 2);
    ChangeDefaults<UVantrelSystemSettings>()->TimeSegmentsPer12H = 8;
    EXPECT_THAT(Reported, ElementsAre(1)) << "no segments in the settings read as one";
    EXPECT_TRUE(Capture.Contains("TimeSegmentsPer12H is 0"));

    Reported.clear();
    // One call to stop ends the watching although it was started twice; the calls are not counted.
    Chapels->WatchForTimeChanges(false);
    Clock()->MoveClockTo(Clock()->CurrentTime + Segment);
    EXPECT_TRUE(Reported.empty());
}

TEST_F(FChapelTest, ChapelEntriesStartFromTheDefaultsAndAreFoundByIdOrByTheJournalsPath)
{
    const FGuid Id(5, 6, 7, 8);
    // Asking for an unknown id gives plain defaults, without even the id filled in. The count of
    // two further down shows that such questions add no entry; only the setters do.
    EXPECT_EQ(Chapels->GetChapelStateByID(Id), FChapelState());
    EXPECT_TRUE(Chapels->IsFastTravelAvailableForChapelById(Id));
    EXPECT_FALSE(Chapels->WasChapelInteracted(Id));
    Chapels->SetChapelFastTravelAvailable(Id, false);
    Chapels->MarkChapelInteracted(Id);
    Chapels->MarkChapelInteracted(FGuid(9, 9, 9, 9));
    // The entry was created from the defaults, so only fast travel and the used flag differ from
    // them.
    EXPECT_EQ(Chapels->GetChapelStateByID(Id), (FChapelState{Id, false, true, true, true}));
    EXPECT_EQ(Chapels->GetChapelStates().size(), 2u);
    EXPECT_FALSE(Chapels->IsFastTravelAvailableForChapelById(Id));

    Journal()->Ids = {{"/Game/Maps/Valley.Valley:PersistentLevel.Shrine_3", Id}};
    // The path differs from the journal's in letter case only and still finds the chapel.
    EXPECT_EQ(Chapels->GetChapelStateByObjectPath("/game/maps/valley.valley:persistentlevel.shrine_3").ChapelID, Id);
    EXPECT_EQ(Chapels->GetChapelStateByObjectPath("/Game/Elsewhere"), FChapelState());

    Chapels->NotifyPanelActiveChanged(TAG_ChapelTest_Panel, true);
    EXPECT_TRUE(Chapels->IsPanelActive(TAG_ChapelTest_Panel));
    Chapels->NotifyPanelActiveChanged(TAG_ChapelTest_Panel, false);
    EXPECT_FALSE(Chapels->IsPanelActive(TAG_ChapelTest_Panel));
    // An empty tag counts as active although no panel was ever reported for it.
    EXPECT_TRUE(Chapels->IsPanelActive(FGameplayTag()));
}

TEST_F(FChapelTest, ALoadReplacesEveryChapelAndADamagedOneChangesNothing)
{
    // This chapel is missing from the save, so it must be gone after the load rather than merged
    // with the loaded ones.
    Chapels->MarkChapelInteracted(FGuid(1, 1, 1, 1));
    FMemorySaveArchive Reader(ESaveVersion::Current, CurrentLayout());
    ASSERT_TRUE(Chapels->Load(Reader));
    EXPECT_THAT(Chapels->GetChapelStates(), ElementsAre(Shrine1, Shrine2));
    EXPECT_EQ(Chapels->GetGlobalChapelState(), EChapelState::Disabled);
    EXPECT_EQ(Chapels->GetChapelStateByID(Shrine2.ChapelID), Shrine2);
    EXPECT_EQ(Chapels->GetChapelStateByID(FGuid(1, 1, 1, 1)), FChapelState());

    std::vector<uint8> Damaged = CurrentLayout();
    // One byte short, inside the last flag of the second chapel. The load fails, and the chapels
    // from the good load stay.
    Damaged.resize(Damaged.size() - 1);
    FMemorySaveArchive Short(ESaveVersion::Current, Damaged);
    EXPECT_FALSE(Chapels->Load(Short));
    EXPECT_THAT(Chapels->GetChapelStates(), ElementsAre(Shrine1, Shrine2));
}

// ---- the shrine ----

TEST_F(FChapelTest, AShrineIsLockedWithTheCombatPromptWhileAnAgentAttacksThePlayer)
{
    auto* PlayerStub = NewObject<UTestAIStub>(World());
    auto* Enemy = NewObject<UTestAIStub>(World());
    AI()->PlayerStub = PlayerStub;
    int32 Updates = 0;
    Shrine->ShrineInteraction->OnInteractableUpdated.AddLambda([&Updates] { ++Updates; });
    EXPECT_EQ(Shrine->ShrineInteraction->GetInteractionState(), EInteractableState::Interactable);
    EXPECT_EQ(Shrine->ShrineInteraction->GetPrompt().GetKey(), "ShrineInteraction");

    PlayerStub->Attackers = {Enemy};
    FOstraAIEvent Event;
    // The shrine learns of a changed attacker list through this event and passes it on as an
    // interactable update. The test asks for at least one update, leaving their number open.
    Event.EventTag = TAG_OstraAI_Event_AttackerListUpdated;
    AI()->Deliver(Event);
    EXPECT_GE(Updates, 1);
    EXPECT_EQ(Shrine->ShrineInteraction->GetInteractionState(), EInteractableState::Visible);
    EXPECT_EQ(Shrine->ShrineInteraction->GetPrompt().GetKey(), "ConsumptionLockedInCombat");

    // The dead enemy stays in the attacker list and no new event is sent, so the state must be
    // worked out when asked, leaving out attackers that are no longer valid.
    Enemy->MarkAsGarbage();
    EXPECT_EQ(Shrine->ShrineInteraction->GetInteractionState(), EInteractableState::Interactable) << "a gone attacker attacks no more";
    // Counted just before the shrine is destroyed, so the difference of one is its own listener
    // being removed.
    const size_t Listening = AI()->Listeners.size();
    Shrine->Destroy();
    EXPECT_EQ(AI()->Listeners.size(), Listening - 1);
}

TEST_F(FChapelTest, UsingAShrineOpensTheSceneWithItsChapelsStateOrOnlyAToastWhileChapelsAreOffAndMarksItUsedEitherWay)
{
    const FGuid Id(3, 3, 3, 3);
    // The shrine has no id of its own here: the journal maps its object path to the id under which
    // the service keeps its state.
    Journal()->Ids = {{Shrine->GetPathName(), Id}};
    Chapels->SetChapelFastTravelAvailable(Id, false);

    // While chapels are off, using the shrine gives only the toast, with no fade, yet still marks
    // the chapel as used.
    Chapels->SetGlobalChapelState(EChapelState::Disabled);
    Shrine->OnInteractionStarted();
    EXPECT_THAT(UToastSubsystem::Get(World())->GetPendingToasts(), ElementsAre(TAG_UI_Toast_ShrineCannotUse.GetTag()));
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_TRUE(Chapels->WasChapelInteracted(Id));

    Chapels->SetGlobalChapelState(EChapelState::Enabled);
    Shrine->OnInteractionStarted();
    EXPECT_THAT(TakeLog(), ElementsAre("fade 1 0.125 hold"));
    EXPECT_FALSE(Chapels->IsChoiceEnabled(EChapelDialogueResult::FastTravel)) << "the scene runs with this chapel's state";
    Fade->Finish();
    // The second finish comes with no widget made yet and adds no line, so the shrine's hook runs
    // once per scene and before the push.
    Fade->Finish();
    EXPECT_THAT(TakeLog(), ElementsAre("faded out", "shrine entered", "push UI.Layer.GameMenu"));
    Chapels->CloseChapel();
    // A second use has to reach the hook again, so hearing the fade once must not end the shrine's
    // interest for good.
    Shrine->OnInteractionStarted();
    Fade->Finish();
    EXPECT_THAT(TakeLog(), ::testing::Contains(FString("shrine entered")));
}

TEST_F(FChapelTest, TheQuestNodesSwitchAChapelsFastTravelByItsJournalIdAndTheGlobalState)
{
    // The outputs the node triggered.
    const auto ActivateNode = [](UQuestNode* Node) {
        FQuestNodeActivation Activation(Node, Node->FindInputIndex(FName("In")));
        FQuestRunContext Context;
        Node->Activate(Context, nullptr, Activation);
        std::vector<FString> Outputs;
        for (int32 Slot = 0; Slot < Activation.Result.Num(); ++Slot)
        {
            // A slot holds the index of a triggered output; a negative value means none was
            // triggered there and must not be used as an index.
            if (Activation.Result[Slot] >= 0)
            {
                Outputs.push_back(Node->Outputs[size_t(Activation.Result[Slot])].Name.ToString());
            }
        }
        return Outputs;
    };
    const FGuid Id(4, 4, 4, 4);
    Journal()->Ids = {{"/Game/Maps/Valley.Valley:PersistentLevel.Shrine_3", Id}};
    auto* Manager = NewObject<UQuestNodeChapelManager>(World());
    auto* Reference = NewObject<UStaticActorReference>(Manager);
    // The reference is only a path, and no actor is spawned under it, so the node has to find the
    // chapel through the journal's id.
    Reference->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath("/Game/Maps/Valley.Valley:PersistentLevel.Shrine_3"));
    Manager->ChapelReference.ReferenceType = Reference;
    // This flag makes the node touch fast travel at all; the value it sets is left at its default
    // first, which switches fast travel off.
    Manager->bModifyFastTravelEnabled = true;
    EXPECT_THAT(ActivateNode(Manager), ElementsAre("Out"));
    EXPECT_FALSE(Chapels->IsFastTravelAvailableForChapelById(Id));
    Manager->bFastTravelEnabled = true;
    ActivateNode(Manager);
    EXPECT_TRUE(Chapels->IsFastTravelAvailableForChapelById(Id));

    auto* Global = NewObject<UQuestNodeSetGlobalChapelState>(World());
    Global->State = EChapelState::Disabled;
    EXPECT_THAT(ActivateNode(Global), ElementsAre("Out"));
    EXPECT_EQ(Chapels->GetGlobalChapelState(), EChapelState::Disabled);
}
