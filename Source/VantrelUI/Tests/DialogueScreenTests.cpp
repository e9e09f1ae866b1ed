// The dialogue screen around its choices: the HUD preset, the player's menus and pawn input while a dialogue runs, the
// input mode per node, the timed choice's countdown, the first line's focus and the hovered line; and the gameplay
// dialogue screen's overhead lines (where a speaker's line shows, whether it shows over the speaker).
#include "EngineTestFixture.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "FlowSubsystem.h"
#include "Framework/Character.h"
#include "Framework/GameplayStatics.h"
#include "Framework/LocalPlayer.h"
#include "Framework/MeshComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/Ticker.h"
#include "Input/PlayerInputBlocker.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"
#include "UISystem/Dialogue/CinematicDialogueChoiceLineWidget.h"
#include "UISystem/Dialogue/CinematicDialogueWidget.h"
#include "UISystem/Dialogue/DialogueUIManager.h"
#include "UISystem/Dialogue/GameplayDialogueWidget.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/SkipButtonWidget.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"
#include "TestFrontendFixture.h"
#include "LoadingScreenWaiter.h"
#include "Core/Log.h"
#include "Core/PlatformTime.h"
#include "Framework/GameModeBase.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/SlateApplication.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// A player controller that keeps the pawn blockers it is given.
class ABlockerRecordingController : public APlayerController, public IPlayerInputBlocker
{
    // Stands in for the game's controller so that a test can read which blockers a dialogue screen
    // holds at a given moment.
    QS_CLASS(ABlockerRecordingController, APlayerController)
public:
    // There is no check for duplicates, so a blocker added twice leaves two entries and fails an
    // ElementsAre with one name.
    void AddPawnInputBlocker(FName Blocker) override { Blockers.push_back(Blocker); }
    // std::erase takes out every equal entry and does nothing for an absent name, so one removal
    // undoes several adds.
    void RemovePawnInputBlocker(FName Blocker) override { std::erase(Blockers, Blocker); }
    std::vector<FName> Blockers;
};
// The class registration names the interface as well, beside the C++ base class.
QS_IMPLEMENT_CLASS(ABlockerRecordingController, "VantrelUITests", [](auto& C) { C.template Interface<IPlayerInputBlocker>(); })

// A line the player sees but may not take.
class ULockedTestChoice : public USpecialDialogueChoice
{
    QS_CLASS(ULockedTestChoice, USpecialDialogueChoice)
public:
    // The object passed in is ignored: a line that carries this choice is locked in whatever world
    // it is shown.
    EChoiceAvailability GetAvailability(UObject*) const override { return EChoiceAvailability::Locked; }
};
QS_IMPLEMENT_CLASS(ULockedTestChoice, "VantrelUITests")

// A game whose players' controllers keep their pawn blockers.
class ADialogueBlockerTestGameMode : public AGameModeBase
{
    QS_CLASS(ADialogueBlockerTestGameMode, AGameModeBase)
public:
    // Set in the constructor, so the choice is made before the game mode gives a player its
    // controller. DialogueScreenOnTheMenuLayer names this game mode in its config and casts the
    // first controller to the recording class.
    ADialogueBlockerTestGameMode() { PlayerControllerClass = ABlockerRecordingController::StaticClass(); }
};
QS_IMPLEMENT_CLASS(ADialogueBlockerTestGameMode, "VantrelUITests")

// The designer's dialogue screen whose choice screen presses its lines with the test's two actions.
class UKeyedTestDialogueScreen : public UCinematicDialogueWidget
{
    QS_CLASS(UKeyedTestDialogueScreen, UCinematicDialogueWidget)
public:
    // Static because the UI manager makes the screen from a class in the settings, so the test has
    // no instance to hand the actions to. The list has to be filled before a screen is
    // initialized, and it outlives a test unless it is cleared.
    static inline std::vector<UInputAction*> ChoiceActions;

protected:
    void NativeOnInitialized() override
    {
        // The base runs first, so that a choice widget it provides is there for the lines below.
        UCinematicDialogueWidget::NativeOnInitialized();
        if (ChoiceWidget)
        {
            // The order counts: the first action takes the first line and the second action the
            // second.
            ChoiceWidget->ChoiceInputActions = ChoiceActions;
        }
    }
};
QS_IMPLEMENT_CLASS(UKeyedTestDialogueScreen, "VantrelUITests")

QS_DEFINE_NATIVE_TAG(TAG_DialogueScreenTest_Speaker, "Dialogue.Speaker.ScreenTest", "A speaker of the dialogue screen's tests");

namespace
{
using testing::ElementsAre;

// Numbers the test lines by the last part of the Guid. Callers count from 1, because 0 would give
// the empty Guid, which the hover test reads as no line hovered.
FGuid DialogueScreenLine(uint32 N) { return FGuid(0, 0, 0, N); }

// Works on a screen made by hand, with no front end or layer around it. The tests call the
// screen's handlers or broadcast the dialogue's delegates themselves, and the three lists record
// what the screen reports, in order.
class DialogueScreen : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Controller = World()->GetFirstPlayerController();
        // A fatal failure in SetUp keeps the test body from running, so the tests use Controller
        // without checking it again.
        ASSERT_NE(Controller, nullptr);
        // A dialogue of the flow service, so that its nodes know the world's time.
        Dialogue = NewObject<UCinematicDialogue>(GameInstance()->GetSubsystem<UFlowSubsystem>());
        Screen = CreateWidget<UCinematicDialogueWidget>(Controller, UCinematicDialogueWidget::StaticClass());
        Screen->SetOwningPlayer(Controller);
        // The listeners are added before a test starts a dialogue, so the lists hold the reports
        // from the first one on.
        Screen->SetChoiceTimerVisible.AddLambda([this](bool bVisible) { Log.push_back(bVisible ? "timer shown" : "timer hidden"); });
        Screen->UpdateTimedDurationProgress.AddLambda([this](float Progress) { Progress_.push_back(Progress); });
        Screen->OnChoiceHovered.AddLambda([this](const FCinematicChoiceLine& Line) { Hovered.push_back(Line.Guid); });
    }
    // Lines 1 to Count, the first Locked ones locked.
    UCinematicNode_Choice* MakeNode(uint32 Count, uint32 Locked = 0)
    {
        // The dialogue is the node's outer, which ties the node to the flow service that Dialogue
        // was made under.
        auto* Node = NewObject<UCinematicNode_Choice>(Dialogue);
        for (uint32 N = 1; N <= Count; ++N)
        {
            FCinematicChoiceLine Line;
            Line.Guid = DialogueScreenLine(N);
            if (N <= Locked)
            {
                // An open line keeps SpecialChoice unset; the locked state comes from this object
                // alone.
                Line.SpecialChoice = NewObject<ULockedTestChoice>(Node);
            }
            Node->Choices.push_back(Line);
        }
        return Node;
    }
    // May be null if the world has no such subsystem, so the test that uses it asserts it first.
    UHUDManagerSubsystem* HUD() const { return World()->GetSubsystem<UHUDManagerSubsystem>(); }

    APlayerController* Controller = nullptr;
    UCinematicDialogue* Dialogue = nullptr;
    UCinematicDialogueWidget* Screen = nullptr;
    std::vector<FString> Log;
    std::vector<float> Progress_;
    // An empty Guid in this list records that the hover was cleared.
    std::vector<FGuid> Hovered;
};

// Follows the two things the screen takes from the player when a dialogue is handed to it, the HUD
// preset and the menus, and checks that one cleanup gives both back.
TEST_F(DialogueScreen, HoldsTheDialoguePresetAndSwitchesMenusOffUntilTheDialogueEnds)
{
    UUIManagerSubsystem* Manager = Controller->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>();
    ASSERT_NE(HUD(), nullptr);
    ASSERT_NE(Manager, nullptr);
    // The preset has to be set before InitializeWithDialogue, since that call pushes it; the
    // screen is never activated here.
    Screen->DialogueHudPreset = NewObject<UHUDVisibilityPreset>(World());
    // Sizes are compared with this count, not with zero, as the stack may already hold presets of
    // the game.
    const size_t Before = HUD()->GetPresetStack().size();

    Screen->InitializeWithDialogue(Dialogue, nullptr);
    ASSERT_EQ(HUD()->GetPresetStack().size(), Before + 1);
    EXPECT_EQ(HUD()->GetPresetStack().back().Preset.Get(), Screen->DialogueHudPreset);
    EXPECT_FALSE(Manager->AreMenusEnabled());

    // Cleanup alone restores both; no deactivation is needed for it.
    Screen->CleanupOnDialogueEnd();
    EXPECT_EQ(HUD()->GetPresetStack().size(), Before);
    EXPECT_TRUE(Manager->AreMenusEnabled());
    Screen->CleanupOnDialogueEnd();
    EXPECT_EQ(HUD()->GetPresetStack().size(), Before) << "a second end pops nothing more";

    // A dialogue that plays beside the game leaves the menus to the player.
    auto* Beside = NewObject<UCinematicDialogue>(World());
    // The mode is set before the dialogue is handed over, because InitializeWithDialogue decides
    // about the menus. Dialogue keeps its default mode, which switches them off.
    Beside->PlaybackMode = EDialoguePlaybackMode::Gameplay;
    Screen->InitializeWithDialogue(Beside, nullptr);
    EXPECT_TRUE(Manager->AreMenusEnabled());
    Screen->CleanupOnDialogueEnd();
    EXPECT_TRUE(Manager->AreMenusEnabled());
}

// The blocker follows the widget's activation, unlike the menus, which change as soon as the
// dialogue is handed over.
TEST_F(DialogueScreen, HoldsThePawnsDialogueBlockerWhileActiveChoicesIncludedButNotBesideTheGame)
{
    // The fixture's own controller need not record blockers, so this test spawns one that does and
    // gives it a screen of its own.
    auto* Recording = World()->SpawnActor<ABlockerRecordingController>();
    auto* Blocking = CreateWidget<UCinematicDialogueWidget>(Recording, UCinematicDialogueWidget::StaticClass());
    Blocking->SetOwningPlayer(Recording);
    Blocking->InitializeWithDialogue(Dialogue, nullptr);
    EXPECT_TRUE(Recording->Blockers.empty()) << "not before it is active";
    Blocking->ActivateWidget();
    EXPECT_THAT(Recording->Blockers, ElementsAre(FName("Dialogue")));
    // Still a single entry: the reveal neither drops the blocker nor adds it a second time.
    Blocking->OnChoicesRevealed(MakeNode(2));
    EXPECT_THAT(Recording->Blockers, ElementsAre(FName("Dialogue"))) << "held through the choice";
    Blocking->OnChoiceSelected(DialogueScreenLine(1), 0, false);
    EXPECT_THAT(Recording->Blockers, ElementsAre(FName("Dialogue")));
    // Deactivation alone releases the pawn; CleanupOnDialogueEnd is not called in this test.
    Blocking->DeactivateWidget();
    EXPECT_TRUE(Recording->Blockers.empty());

    // A dialogue that plays beside the game leaves the pawn to the player.
    auto* Beside = NewObject<UCinematicDialogue>(World());
    Beside->PlaybackMode = EDialoguePlaybackMode::Gameplay;
    // The same widget takes the second dialogue, so what it holds has to follow the new dialogue's
    // mode and not the one before.
    Blocking->InitializeWithDialogue(Beside, nullptr);
    Blocking->ActivateWidget();
    EXPECT_TRUE(Recording->Blockers.empty());
    Blocking->DeactivateWidget();
}

// Compares the two ways a screen closes: inside the call in normal play, and through a timer while
// the world is being torn down.
TEST_F(DialogueScreen, ItsEndDeactivatesAtOnceOrOnTheNextTickWhileTheWorldTearsDown)
{
    // The screen's state is cleaned up first and the widget deactivated after; the steps below all
    // end a dialogue in this order.
    const auto EndDialogue = [this] {
        Screen->CleanupOnDialogueEnd();
        Screen->DeactivateAtDialogueEnd();
    };
    Screen->InitializeWithDialogue(Dialogue, nullptr);
    Screen->ActivateWidget();
    EndDialogue();
    EXPECT_FALSE(Screen->IsActivated());

    UUIManagerSubsystem* Manager = Controller->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>();
    ASSERT_NE(Manager, nullptr);
    EXPECT_FALSE(Manager->ShouldDeferDeactivation());
    // Set by hand to stand for a world on its way out; the manager's ShouldDeferDeactivation turns
    // true with it.
    World()->bIsTearingDown = true;
    EXPECT_TRUE(Manager->ShouldDeferDeactivation());
    Screen->InitializeWithDialogue(Dialogue, nullptr);
    Screen->ActivateWidget();
    EndDialogue();
    EXPECT_TRUE(Screen->IsActivated()) << "not while the world tears down";
    // The pending deactivation waits in the game instance's timer manager, so ticking that one is
    // enough and the engine loop stays still.
    GameInstance()->GetTimerManager().Tick(0.016f);
    EXPECT_FALSE(Screen->IsActivated()) << "on the next tick";

    // A dialogue that starts before that tick keeps its screen.
    Screen->InitializeWithDialogue(Dialogue, nullptr);
    Screen->ActivateWidget();
    EndDialogue();
    // The new dialogue arrives between the end and the tick. The same Tick that closed the screen
    // above now has to leave it active, or the new dialogue would lose its screen.
    Screen->InitializeWithDialogue(Dialogue, nullptr);
    GameInstance()->GetTimerManager().Tick(0.016f);
    EXPECT_TRUE(Screen->IsActivated());
    // With the flag off the last end works in the call again, and the fixture tears down a world
    // in its normal state.
    World()->bIsTearingDown = false;
    EndDialogue();
    EXPECT_FALSE(Screen->IsActivated());
}

// The kind of node that starts decides both the input mode and the skip button, and the next node
// of another kind turns them back.
TEST_F(DialogueScreen, AChoiceNodeAsksForMenuInputAndTurnsTheSkipButtonOff)
{
    // The screen is made from the plain C++ class, so the test supplies the button itself, before
    // the dialogue is handed over.
    Screen->SkipButtonWidget = NewObject<USkipButtonWidget>(Screen);
    Screen->InitializeWithDialogue(Dialogue, nullptr);
    // Goes through the dialogue's delegate instead of a handler, which also proves that
    // InitializeWithDialogue subscribed the screen to it.
    Dialogue->OnNodePlaybackStarted.Broadcast(MakeNode(2));
    EXPECT_EQ(Screen->GetInputModeOverride(), EQSWidgetInputMode::Menu);
    EXPECT_FALSE(Screen->SkipButtonWidget->GetIsEnabled());
    // A plain node stands for whatever follows a choice: the game gets its input back beside the
    // menus, and skipping works again.
    Dialogue->OnNodePlaybackStarted.Broadcast(NewObject<UCinematicNode>(Dialogue));
    EXPECT_EQ(Screen->GetInputModeOverride(), EQSWidgetInputMode::GameAndMenu);
    EXPECT_TRUE(Screen->SkipButtonWidget->GetIsEnabled());
}

// The core ticker is driven by hand while the world's clock stands still. The number of reports
// therefore depends on the tick lengths, and their values on the end time set on the node.
TEST_F(DialogueScreen, ATimedChoiceCountsDownEveryTwentiethOfASecondUntilItsTimeIsUp)
{
    Screen->InitializeWithDialogue(Dialogue, nullptr);
    UCinematicNode_Choice* Node = MakeNode(2);
    Node->TimedChoiceData.bIsTimedChoice = true;
    Node->TimedChoiceDuration = 4.0f;
    // Two of the four seconds are left, so the share reported is 2 / 4 = 0.5.
    Node->TimedChoiceEndTime = float(World()->GetTimeSeconds()) + 2.0f;
    Screen->OnChoicesRevealed(Node);
    EXPECT_THAT(Log, ElementsAre("timer shown"));
    // The first report comes from the reveal itself, before a tick, so the bar starts at the right
    // length.
    ASSERT_EQ(Progress_.size(), 1u);
    EXPECT_FLOAT_EQ(Progress_[0], 0.5f);

    // 0.03 is short of the 0.05 second interval.
    FTSTicker::GetCoreTicker().Tick(0.03f);
    EXPECT_EQ(Progress_.size(), 1u) << "not before the interval";
    // 0.03 + 0.03 = 0.06 passes the interval, which gives the second report.
    FTSTicker::GetCoreTicker().Tick(0.03f);
    EXPECT_EQ(Progress_.size(), 2u);
    // The plain share would be -1 / 4 = -0.25; the screen reports 0 instead.
    Node->TimedChoiceEndTime = float(World()->GetTimeSeconds()) - 1.0f; // ran out: reported as 0, and the ticker stops
    FTSTicker::GetCoreTicker().Tick(0.06f);
    // The tick before gave the third report, the 0; this one adds nothing, which shows that the
    // ticker has stopped.
    FTSTicker::GetCoreTicker().Tick(0.06f);
    ASSERT_EQ(Progress_.size(), 3u);
    EXPECT_FLOAT_EQ(Progress_.back(), 0.0f);

    // The pick hides the timer even though its countdown is already over.
    Screen->OnChoiceSelected(DialogueScreenLine(1), 0, true);
    EXPECT_THAT(Log, ElementsAre("timer shown", "timer hidden"));

    // An untimed node shows no timer at all.
    Screen->OnChoicesRevealed(MakeNode(2));
    // Neither a show nor a hide is logged for this node, so the count stays at the two entries of
    // the timed one.
    Screen->OnChoiceSelected(DialogueScreenLine(1), 0, false);
    EXPECT_EQ(Log.size(), 2u);
}

// Focus comes in two steps: the target is known at the reveal, while the keyboard focus itself
// waits for the delay. Getting the focus counts as hovering the line.
TEST_F(DialogueScreen, TheFirstLineThePlayerMayTakeGetsTheFocusAfterTheRevealDelayAndIsHovered)
{
    Screen->InitializeWithDialogue(Dialogue, nullptr);
    Screen->OnChoicesRevealed(MakeNode(3, 1));
    UCinematicDialogueChoiceWidget* Choices = Screen->ChoiceWidget;
    ASSERT_EQ(Choices->DisplayedChoiceWidgets.size(), 3u);
    UCinematicDialogueChoiceLineWidget* Second = Choices->DisplayedChoiceWidgets[1];
    EXPECT_EQ(Choices->FirstUnlockedChoiceWidget, Second) << "the locked first line is passed over";
    // The screen already names its target here, so whoever asks for the focus during the delay is
    // sent to the right line.
    EXPECT_EQ(Screen->GetDesiredFocusTarget(), Second);
    EXPECT_FALSE(Second->HasKeyboardFocus());

    // Goes just past the constant instead of using a number of its own, so the test keeps up when
    // the delay changes.
    FTSTicker::GetCoreTicker().Tick(UCinematicDialogueChoiceWidget::RevealInputDelaySeconds + 0.01f);
    EXPECT_TRUE(Second->HasKeyboardFocus());
    EXPECT_THAT(Hovered, ElementsAre(DialogueScreenLine(2)));
    // Calls the handler directly, so no pointer has to be moved over a laid-out widget.
    Choices->DisplayedChoiceWidgets[2]->HandleButtonHovered();
    EXPECT_THAT(Hovered, ElementsAre(DialogueScreenLine(2), DialogueScreenLine(3)));

    // The pick clears the hovered line.
    Screen->OnChoiceSelected(DialogueScreenLine(3), 2, false);
    // The empty Guid is broadcast like a line, and listeners have to take it as no line hovered.
    EXPECT_THAT(Hovered, ElementsAre(DialogueScreenLine(2), DialogueScreenLine(3), FGuid()));
}

// With both lines locked there is nothing to fall back on: a locked line does not get the focus
// merely because no other is left.
TEST_F(DialogueScreen, ANodeWithNoLinePlayersMayTakeFocusesNothing)
{
    Screen->InitializeWithDialogue(Dialogue, nullptr);
    Screen->OnChoicesRevealed(MakeNode(2, 2));
    EXPECT_EQ(Screen->ChoiceWidget->FirstUnlockedChoiceWidget, nullptr);
    FTSTicker::GetCoreTicker().Tick(0.2f);
    // An attempt to focus a line would have shown up here, since focus reports a hover.
    EXPECT_TRUE(Hovered.empty());
}

// The buttons answer to the choice's state: clicks get through while the choice is open, and the
// pick shuts them off although the line widgets can still be called.
TEST_F(DialogueScreen, APressedLineClicksThroughItsButtonOnceAndNotAfterThePick)
{
    Screen->InitializeWithDialogue(Dialogue, nullptr);
    std::vector<FGuid> Clicked;
    Screen->OnChoicesRevealed(MakeNode(2));
    Screen->ChoiceWidget->OnChoiceClickedNative.AddLambda([&](const FGuid& Guid) { Clicked.push_back(Guid); });
    UCinematicDialogueChoiceLineWidget* First = Screen->ChoiceWidget->DisplayedChoiceWidgets[0];
    First->HandleButtonClicked();
    First->HandleButtonClicked(); // a selected line still takes the click
    EXPECT_THAT(Clicked, ElementsAre(DialogueScreenLine(1), DialogueScreenLine(1)));
    Screen->OnChoiceSelected(DialogueScreenLine(1), 0, false);
    // The widget is still there after the pick but passes nothing on, so the count stays at 2.
    // Without this a late click could pick a line of a choice that is over.
    First->HandleButtonClicked();
    EXPECT_EQ(Clicked.size(), 2u);
}

// One row of the table below: whether the speaker has a tag, the two flags of its entry, the
// dialogue's display setting and where the line has to show.
struct FDisplayPositionCase
{
    bool bTag;
    bool bPositioned;
    bool bAccessibility;
    // Counts just for a positioned entry; the rows without positioning all use 1 and still end
    // elsewhere.
    uint8 Setting;
    EDialogueLineDisplayPosition Expected;
};

// The function is static and takes the tag and the dialogue, so no widget is needed.
TEST_F(DialogueScreen, ASpeakersLineShowsWhereItsEntryAndTheDialoguesSettingSay)
{
    const FGameplayTag Speaker = TAG_DialogueScreenTest_Speaker.GetTag();
    // Without a tag the line is hidden, even where 1 would put it overhead. A positioned entry
    // follows the setting: 1 is overhead, 2 is the bottom even with accessibility on, and 0 or 7
    // hide it. An entry that is not positioned ignores the setting: its accessibility flag gives
    // the accessibility place, and without that the line goes to the bottom.
    const FDisplayPositionCase Cases[] = {
        {false, true, false, 1, EDialogueLineDisplayPosition::Hidden},
        {true, true, false, 1, EDialogueLineDisplayPosition::Overhead},
        {true, true, true, 2, EDialogueLineDisplayPosition::Bottom},
        {true, true, false, 0, EDialogueLineDisplayPosition::Hidden},
        {true, true, false, 7, EDialogueLineDisplayPosition::Hidden},
        {true, false, true, 1, EDialogueLineDisplayPosition::Accessibility},
        {true, false, false, 1, EDialogueLineDisplayPosition::Bottom},
    };
    for (const FDisplayPositionCase& Case : Cases)
    {
        // A new dialogue for each row, so that Spawners holds just this row's entry.
        auto* Shown = NewObject<UCinematicDialogue>(World());
        // The entry carries an IdentityTag and no other tag; with this flag off, that tag is
        // enough to find it.
        Shown->bBindByVoiceTag = false;
        FDialogueSequenceActor Entry;
        Entry.IdentityTag = Speaker;
        Entry.bUsePositionedSubtitles = Case.bPositioned;
        Entry.bUseAccessibilitySubtitles = Case.bAccessibility;
        Shown->Spawners.push_back(Entry);
        Shown->SubtitleDisplaySetting = Case.Setting;
        // The setting is cast for the message because a uint8 would be streamed as a character.
        EXPECT_EQ(UGameplayDialogueWidget::GetDialogueLineDisplayPositionForSpeaker(Case.bTag ? Speaker : FGameplayTag(), Shown), Case.Expected)
            << "positioned " << Case.bPositioned << " accessibility " << Case.bAccessibility << " setting " << int32(Case.Setting);
    }
}

// Three things can refuse an overhead line: no speaker, a mesh that is not rendered, and too great
// a distance. The participant's own flag overrides the rendering.
TEST_F(DialogueScreen, AnOverheadLineShowsForANearbyRenderedSpeakerOrOneThatAlwaysShowsOverhead)
{
    const UVantrelUISettings* Settings = GetDefault<UVantrelUISettings>();
    auto* Overhead = NewObject<UGameplayDialogueWidget>(World());
    // Distances are measured from the player's pawn. Without one the speakers are placed around
    // the world's origin, and the distance checks further down are left out.
    const FVector Origin = UGameplayStatics::GetPlayerPawn(World(), 0) ? UGameplayStatics::GetPlayerPawn(World(), 0)->GetActorLocation() : FVector();
    const auto Spawn = [&](FVector Offset) {
        auto* Speaker = World()->SpawnActor<ACharacter>();
        Speaker->SetActorLocation(Origin + Offset);
        return Speaker;
    };
    // A speaker just spawned counts as rendered, so this first check passes without further setup.
    ACharacter* Near = Spawn({100.0, 0.0, 0.0});
    EXPECT_TRUE(Overhead->ShouldShowOverheadSubtitle(Near, nullptr));
    Near->GetMeshComponent()->MarkNotRendered();
    EXPECT_FALSE(Overhead->ShouldShowOverheadSubtitle(Near, nullptr)) << "off screen";
    EXPECT_FALSE(Overhead->ShouldShowOverheadSubtitle(nullptr, nullptr));

    if (UGameplayStatics::GetPlayerPawn(World(), 0))
    {
        // Ten units past one limit and level in the other direction. These speakers were not
        // marked as unrendered, so the distance alone refuses them, and the two limits are shown
        // to work separately.
        EXPECT_FALSE(Overhead->ShouldShowOverheadSubtitle(Spawn({Settings->OverheadDialogueMaxHorizontalDistance + 10.0, 0.0, 0.0}), nullptr));
        EXPECT_FALSE(Overhead->ShouldShowOverheadSubtitle(Spawn({0.0, 0.0, Settings->OverheadDialogueMaxVerticalDistance + 10.0}), nullptr));
    }

    // A participant that always shows overhead does, even off screen.
    const FGameplayTag Tag = TAG_DialogueScreenTest_Speaker.GetTag();
    FDialogueSequenceActor Entry;
    Entry.IdentityTag = Tag;
    // The flag sits on the dialogue's entry, not on the actor, so it takes the dialogue and the
    // binding below to connect it with Near.
    Entry.bOverheadSubtitlesAlwaysVisible = true;
    Dialogue->Spawners.push_back(Entry);
    Dialogue->BindSpeakerActor(Near, Tag);
    // Near is still marked as not rendered and was refused above without a dialogue; passing the
    // dialogue makes the difference.
    EXPECT_TRUE(Overhead->ShouldShowOverheadSubtitle(Near, Dialogue));
}

// Runs the whole path of an overhead line: the cinematic system announces the dialogue, the
// manager makes the widget and follows the dialogue's voice events, and the widget reports what to
// draw.
TEST_F(DialogueScreen, TheUIManagerShowsAGameplayDialoguesOverheadLinesUntilTheDialogueEnds)
{
    auto* System = World()->GetSubsystem<UCinematicSubsystem>();
    ASSERT_NE(System, nullptr);
    auto* Manager = NewObject<UDialogueUIManager>(World());
    // Bind comes before the start is broadcast, as the manager hears of dialogues through the
    // system's delegates.
    Manager->Bind(System, Controller);

    const FGameplayTag Tag = TAG_DialogueScreenTest_Speaker.GetTag();
    FDialogueSequenceActor Entry;
    Entry.IdentityTag = Tag;
    // Positioned, together with the display setting 1 below, is the combination that gives
    // Overhead in the table of the test before last.
    Entry.bUsePositionedSubtitles = true;
    Dialogue->Spawners.push_back(Entry);
    Dialogue->SubtitleDisplaySetting = 1;
    Dialogue->SpeakerNamesByTag[Tag] = FText::FromString("Guard");
    auto* Speaker = World()->SpawnActor<ACharacter>();
    // The binding is what leads from the line's speaker tag to the character that the line is
    // drawn over.
    Dialogue->BindSpeakerActor(Speaker, Tag);
    System->OnGameplayDialogueStarted.Broadcast(Dialogue);
    // The widget exists only once a gameplay dialogue has started, so the listeners below cannot
    // be added earlier.
    ASSERT_NE(Manager->GameplayDialogueWidget, nullptr);

    std::vector<FString> Lines;
    Manager->GameplayDialogueWidget->ShowOverheadLine.AddLambda([&](UCinematicDialogue*, ACharacter* Over, const FText& Name, const FText& Text) {
        // The actor is compared and not just the text, so a line over the wrong character would
        // read as elsewhere.
        Lines.push_back((Over == Speaker ? "over the guard " : "elsewhere ") + Name.ToString() + ": " + Text.ToString());
    });
    Manager->GameplayDialogueWidget->HideOverheadLine.AddLambda([&](UCinematicDialogue*) { Lines.push_back("hidden"); });
    FCinematicLine Line;
    Line.Guid = DialogueScreenLine(5);
    Line.SpeakerTag = Tag;
    // Differs from Line in the tag alone, so the missing speaker is the one reason it does not
    // show.
    FCinematicLine Unbound = Line;
    Unbound.SpeakerTag = FGameplayTag();
    Dialogue->OnVoicePlaybackStarted.Broadcast(Dialogue, Unbound, FText::FromString("Who goes there?"));
    EXPECT_TRUE(Lines.empty()) << "a line without a speaker shows nowhere";
    Dialogue->OnVoicePlaybackStarted.Broadcast(Dialogue, Line, FText::FromString("Halt."));
    // The overhead line hides within this broadcast; no tick is needed.
    Dialogue->OnVoicePlaybackFinished.Broadcast(Dialogue, Line, FText());
    EXPECT_THAT(Lines, ElementsAre("over the guard Guard: Halt.", "hidden"));
    System->OnGameplayDialogueFinished.Broadcast(Dialogue);
    // The same broadcast that gave a line above, sent after the dialogue's end: it has to leave
    // the list as it is.
    Dialogue->OnVoicePlaybackStarted.Broadcast(Dialogue, Line, FText::FromString("Halt."));
    EXPECT_EQ(Lines.size(), 2u) << "the ended dialogue is not followed";
    Manager->Shutdown();
}

// The UI manager's dialogue screen in the game: on the front end's game-menu layer, its choice keys routed by the
// player's UI action router while the pawn stays blocked.
class DialogueScreenOnTheMenuLayer : public FEngineTest
{
protected:
    // The game mode has to come from the config because the first controller already exists when
    // FEngineTest::SetUp returns. The Enhanced Input classes are set for the mapping context and
    // actions that SetUp adds.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=/Game/Maps/Empty\n"
                           "GlobalDefaultGameMode=/Script/VantrelUITests.DialogueBlockerTestGameMode\n"},
                {"Input", "[/Script/Engine.InputSettings]\nDefaultPlayerInputClass=/Script/EnhancedInput.EnhancedPlayerInput\n"
                          "DefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent\n"}};
    }
    void SetUp() override
    {
        FEngineTest::SetUp();
        // The start-up loading screen swallows input while it is up.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        // The cast gives null if the game mode of the config did not take effect, so the assert
        // below checks that as well.
        Controller = Cast<ABlockerRecordingController>(World()->GetFirstPlayerController());
        ASSERT_NE(Controller, nullptr);
        Frontend = FTestFrontendFixture::Install(*Controller);
        // The layer has to exist before a dialogue starts, since the manager puts its screen
        // there.
        MenuLayer = FTestFrontendFixture::AddLayer(*Frontend, TAG_UI_Layer_GameMenu, FName("GameMenuStack"));
        // Filled before a screen is made: the screen copies the actions as it is initialized.
        UKeyedTestDialogueScreen::ChoiceActions = {NewObject<UInputAction>(World()), NewObject<UInputAction>(World())};
        auto* Keys = NewObject<UInputMappingContext>(World());
        // The key One belongs to the first action and Two to the second, in the order of the
        // lines.
        Keys->MapKey(UKeyedTestDialogueScreen::ChoiceActions[0], EKeys::One);
        Keys->MapKey(UKeyedTestDialogueScreen::ChoiceActions[1], EKeys::Two);
        ASSERT_TRUE(Controller->GetLocalPlayer()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>()->AddMappingContext(Keys, 0));
        // The manager makes its screen from this setting, which is how the test's subclass gets
        // into the game's own path.
        ChangeDefaults<UVantrelUISettings>()->DefaultCinematicDialogueWidget = TSoftClassPtr<UCinematicDialogueWidget>(UKeyedTestDialogueScreen::StaticClass());
        System = World()->GetSubsystem<UCinematicSubsystem>();
        ASSERT_NE(System, nullptr);
        // The player's own companion, made as the game's player receives its controller.
        const auto* UI = Controller->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>();
        // Takes the player's manager if there is one. A second manager bound to the same system
        // would answer the same broadcasts.
        Dialogues = UI ? UI->DialogueUIManager : nullptr;
        if (!Dialogues)
        {
            Dialogues = NewObject<UDialogueUIManager>(World());
            Dialogues->Bind(System, Controller);
        }
        Dialogue = NewObject<UCinematicDialogue>(GameInstance()->GetSubsystem<UFlowSubsystem>());
    }
    void TearDown() override
    {
        // Cleared while the world that owns the actions still exists, so the static list keeps no
        // pointers to objects of a finished test.
        UKeyedTestDialogueScreen::ChoiceActions.clear();
        FEngineTest::TearDown();
    }
    // Sends the key through Slate like a real one, so the router decides where it goes. Down and
    // up are both queued before the single tick that lets the game act on them.
    void Press(const FKey& Key)
    {
        FSlateApplication& App = FSlateApplication::Get();
        App.ProcessKeyDownEvent(FKeyEvent(Key, App.GetModifierKeys(), 0, false));
        App.ProcessKeyUpEvent(FKeyEvent(Key, App.GetModifierKeys(), 0));
        Loop.Tick();
    }

    ABlockerRecordingController* Controller = nullptr;
    UUIFrontend* Frontend = nullptr;
    UCommonActivatableWidgetContainerBase* MenuLayer = nullptr;
    UDialogueUIManager* Dialogues = nullptr;
    UCinematicSubsystem* System = nullptr;
    UCinematicDialogue* Dialogue = nullptr;
};

// Joins the parts the other tests check one by one: the manager, the layer, the router, the lines
// and the blocker, with the keys sent as a player would press them.
TEST_F(DialogueScreenOnTheMenuLayer, TheChoiceKeysPickThroughTheRouterWhileThePawnStaysBlockedUntilTheDialogueEnds)
{
    // The manager makes the screen, puts it on the layer and activates it within this call, so the
    // checks below need no frame.
    System->OnPlaybackStarted.Broadcast(Dialogue, false);
    UCinematicDialogueWidget* Screen = Dialogues->ActiveDialogueWidget;
    ASSERT_NE(Screen, nullptr);
    EXPECT_EQ(MenuLayer->GetActiveWidget(), Screen);
    EXPECT_THAT(Controller->Blockers, ElementsAre(FName("Dialogue")));

    auto* Node = NewObject<UCinematicNode_Choice>(Dialogue);
    for (uint32 N = 1; N <= 2; ++N)
    {
        FCinematicChoiceLine Line;
        Line.Guid = DialogueScreenLine(N);
        Node->Choices.push_back(Line);
    }
    // The node's start switches the input mode and the skip button; the second broadcast is the
    // one that shows the lines.
    Dialogue->OnNodePlaybackStarted.Broadcast(Node);
    Dialogue->OnChoiceNodeStarted.Broadcast(Node);
    ASSERT_EQ(Screen->DisplayedChoice, Node);
    EXPECT_THAT(Controller->Blockers, ElementsAre(FName("Dialogue"))) << "held while the choice shows";
    // The reveal holds the player's input back for a moment of the platform clock.
    FPlatformTime::SetOverride(100.0);
    // Ten frames of 0.05 move the clock from 100.0 to 100.5. It is advanced before each tick, as
    // the overridden clock does not move by itself.
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        FPlatformTime::AdvanceOverride(0.05);
        Loop.Tick();
    }
    // Starts after the reveal, so what it holds comes from the picks below.
    FLogCapture Capture;
    Press(EKeys::Two);
    EXPECT_TRUE(Capture.Contains("Dialogue choice: " + DialogueScreenLine(2).ToString() + " of 2"));
    EXPECT_EQ(Screen->DisplayedChoice, nullptr) << "the node took the pressed line";
    EXPECT_THAT(Controller->Blockers, ElementsAre(FName("Dialogue"))) << "the dialogue goes on";

    // A click on a line's button picks it too, the pawn still blocked.
    Dialogue->OnChoiceNodeStarted.Broadcast(Node);
    ASSERT_EQ(Screen->ChoiceWidget->DisplayedChoiceWidgets.size(), 2u);
    // Called on the button directly, so the wait for the reveal is not needed a second time.
    Screen->ChoiceWidget->DisplayedChoiceWidgets[0]->HandleButtonClicked();
    EXPECT_TRUE(Capture.Contains("Dialogue choice: " + DialogueScreenLine(1).ToString() + " of 2"));
    EXPECT_EQ(Screen->DisplayedChoice, nullptr);
    EXPECT_THAT(Controller->Blockers, ElementsAre(FName("Dialogue")));

    // The end of the playback is what frees the pawn; neither of the two picks did.
    System->OnPlaybackFinished.Broadcast();
    EXPECT_TRUE(Controller->Blockers.empty());
    EXPECT_EQ(MenuLayer->GetActiveWidget(), nullptr) << "the screen left the layer";
    // The override belongs to no object the fixture tears down, so it is taken back here to let
    // the platform clock run again.
    FPlatformTime::ClearOverride();
}
} // namespace
