/*
 * Runs the loading system one frame at a time on a platform clock the tests set by hand, and
 * checks the states it reports, the callbacks it runs and the engine settings it changes and puts
 * back. The base fixture waits out the screen raised by the first map load, then registers one
 * provider and one blocker whose answers the tests switch. A test sets those answers, ticks at a
 * chosen second and compares the state, or the joined list of states heard so far. Later fixtures
 * change only the configured widget class, so the same start-up runs with a full, a plain or an
 * unusable widget. The times in the tests rest on a one-second hold and a quarter-second fade.
 */
#include "AsynAction_RequestLoadingScreen.h"
#include "AllocationCounter.h"
#include "AsyncAction_WaitForShaderCompilation.h"
#include "GameplayVisibilitySubsystem.h"
#include "OstraLoadingSystem.h"
#include "EngineTestFixture.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/PlatformTime.h"
#include "Framework/GameViewportClient.h"
#include "Framework/InputCoreTypes.h"
#include "Framework/MoviePlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/ShaderPipelineCache.h"
#include "Framework/ThreadHeartBeat.h"
#include "Framework/WorldSettings.h"
#include "Input/InputEvents.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/SlateApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Turns a state into text so that a failed comparison prints a name instead of a number, and so
// that a run of states can be compared as one string. A value outside the five states gives a
// question mark.
const char* StateName(ELoadingScreenState State)
{
    switch (State)
    {
    case ELoadingScreenState::Idle: return "Idle";
    case ELoadingScreenState::Requested: return "Requested";
    case ELoadingScreenState::Loading: return "Loading";
    case ELoadingScreenState::Hold: return "Hold";
    case ELoadingScreenState::PostLoad: return "PostLoad";
    }
    return "?";
}
} // namespace

// A provider whose two answers are plain fields. Both start false, so registering it in SetUp
// raises nothing until a test sets bLoading.
class ULoadingTestProvider : public UObject, public ILoadingProviderInterface
{
    QS_CLASS(ULoadingTestProvider, UObject)
public:
    bool IsLoading() const override { return bLoading; }
    bool OnlyHoldsLoadingScreen() const override { return bOnlyHolds; }
    bool bLoading = false;
    bool bOnlyHolds = false;
};

// A blocker switched by a field. The system is handed only the object, not an interface pointer,
// so it relies on the interface being registered for this class further down.
class ULoadingTestBlocker : public UObject, public ILoadingScreenBlockerInterface
{
    QS_CLASS(ULoadingTestBlocker, UObject)
public:
    bool BlocksLoadingScreen() const override { return bBlocks; }
    bool bBlocks = false;
};

// Plays the designer's widget: records what it is told and fades when the test says so.
class ULoadingTestWidget : public UCommonActivatableWidget, public IOstraLoadingScreenWidgetInterface
{
    QS_CLASS(ULoadingTestWidget, UCommonActivatableWidget)
public:
    void ShowLoadingScreenImmediately(const FLoadingScreenParams&) override { Calls.push_back("show"); }
    void FadeInLoadingScreen(const FLoadingScreenParams&, TDelegate<void()> OnFinished) override
    {
        // The callback is kept, not run, so the system stays in Requested until the test executes
        // FadedIn. That makes the end of the fade-in a step the test controls, whatever the clock
        // says.
        Calls.push_back("fade in");
        FadedIn = std::move(OnFinished);
    }
    void OnLoadingScreenStateChanged(ELoadingScreenState NewState) override { Calls.push_back(FString("state ") + StateName(NewState)); }
    double GetEarliestHideTime() const override { return EarliestHide; }
    // Only records the call. A real widget would deactivate itself after fading, so here the test
    // has to call DeactivateWidget to get the system out of PostLoad.
    void FadeOutLoadingScreen() override { Calls.push_back("fade out"); }
    std::vector<FString> Calls;
    TDelegate<void()> FadedIn;
    double EarliestHide = 0.0;
};

// An activatable widget that lacks the loading-screen interface: the right base class, but not
// usable as a loading screen.
class ULoadingTestPlainWidget : public UCommonActivatableWidget
{
    QS_CLASS(ULoadingTestPlainWidget, UCommonActivatableWidget)
};

// The Interface calls declare which interface each class implements to the object system.
// ULoadingTestPlainWidget is registered without one, which is the difference its test depends on.
QS_IMPLEMENT_CLASS(ULoadingTestProvider, "OstraLoadingSystemTests", [](auto& C) { C.template Interface<ILoadingProviderInterface>(); })
QS_IMPLEMENT_CLASS(ULoadingTestBlocker, "OstraLoadingSystemTests", [](auto& C) { C.template Interface<ILoadingScreenBlockerInterface>(); })
QS_IMPLEMENT_CLASS(ULoadingTestWidget, "OstraLoadingSystemTests", [](auto& C) { C.template Interface<IOstraLoadingScreenWidgetInterface>(); })
QS_IMPLEMENT_CLASS(ULoadingTestPlainWidget, "OstraLoadingSystemTests")

namespace
{

// Shared start for the tests: an idle system with no main-menu block, the clock at 100 s, and one
// silent provider and blocker registered. Seen collects the states entered from then on.
class LoadingSystemTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Done before the base SetUp because that loads a map: a movie still playing from an
        // earlier test would count as the engine's own screen and stop this system from showing
        // one.
        GetMoviePlayer().Reset();
        FEngineTest::SetUp();
        ChangeDefaults<UOstraLoadingSystemSettings>()->AdditionalLoadingScreenHoldTime = 1.0f;
        FPlatformTime::SetOverride(100.0);
        // Both precompile counts must be zero before the start-up screen is waited out, since
        // outstanding precompiles would keep it in Loading.
        FShaderPipelineCache::SetNumPrecompilesRemaining(0);
        FShaderPipelineCache::SetNumPrecompilesInFlight(0);
        Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
        ASSERT_NE(Loading, nullptr);
        // Comes before the listener is added, so the start-up screen's Hold, PostLoad and Idle do
        // not end up in Seen.
        EndStartUpScreen();
        Loading->LoadingScreenStateChanged.AddLambda([this](ELoadingScreenState State) { Seen.push_back(StateName(State)); });
        Provider = NewObject<ULoadingTestProvider>(GameInstance());
        Blocker = NewObject<ULoadingTestBlocker>(GameInstance());
        // The same object is passed twice: once as the object held weakly, which tells whether the
        // provider is still alive, and once as the interface that gets asked.
        Loading->AddLoadingProvider(Provider, Provider);
        Loading->AddLoadingScreenBlocker(Blocker);
    }
    void TearDown() override
    {
        FPlatformTime::ClearOverride();
        FShaderPipelineCache::SetNumPrecompilesRemaining(0);
        FEngineTest::TearDown();
        GetMoviePlayer().Reset();
    }
    // One frame of the system at the platform time given.
    void Frame(double Seconds)
    {
        FPlatformTime::SetOverride(Seconds);
        // The delta can be 0 because holds and fades are measured on platform time. Calling Frame
        // with a later second is what moves them on.
        Loading->Tick(0.0f);
    }
    // The fixture's map load showed the screen under the start-up main-menu block: what it found is kept, the screen
    // is waited out (a widget told to fade out deactivates) and the block lifted, as a game that has started.
    void EndStartUpScreen()
    {
        // Read before the frames below destroy the evidence: the map-load test later checks that
        // the screen was up although the block was set.
        StateAfterMapLoad = Loading->GetLoadingScreenState();
        bBlockedAtStart = Loading->HasMainMenuLoadingScreenBlock();
        // With the 1 s hold, the frame at 90.0 finds no need and enters Hold, 91.1 is past the
        // hold and enters PostLoad, and 91.4 is 0.3 s into a 0.25 s fade, which ends in Idle.
        Frame(90.0);
        Frame(91.1);
        // With a widget the fade-out ends when the widget deactivates, not after FadeSeconds, so
        // the frame at 91.4 alone would leave the screen in PostLoad.
        if (UCommonActivatableWidget* Widget = Loading->GetLoadingWidget())
        {
            Widget->DeactivateWidget();
        }
        Frame(91.4);
        ASSERT_EQ(StateName(Loading->GetLoadingScreenState()), StateName(ELoadingScreenState::Idle));
        Loading->RemoveMainMenuLoadingScreenBlock();
        FPlatformTime::SetOverride(100.0);
    }
    FString Joined() const
    {
        FString Text;
        for (const FString& Name : Seen)
        {
            Text += (Text.empty() ? "" : " ") + Name;
        }
        return Text;
    }

    UOstraLoadingSystem* Loading = nullptr;
    ELoadingScreenState StateAfterMapLoad = ELoadingScreenState::Idle;
    bool bBlockedAtStart = false;
    ULoadingTestProvider* Provider = nullptr;
    ULoadingTestBlocker* Blocker = nullptr;
    std::vector<FString> Seen;
};
} // namespace

TEST_F(LoadingSystemTest, ScriptedFramesMoveTheStatesAsProvidersBlockersAndRequestsSay)
{
    // One frame: the inputs are applied first, then the system ticks at Time, and Expected is the
    // state after that tick.
    struct FStep
    {
        bool bLoading, bOnlyHolds, bBlocks, bMainMenuBlock;
        uint32 Precompiles;
        double Time;
        ELoadingScreenState Expected;
    };
    // Reported is the whole sequence of states heard during the case. It catches a state that was
    // entered and left within one frame, which the check after each step would miss.
    struct FCase
    {
        const char* Name;
        std::vector<FStep> Steps;
        const char* Reported;
    };
    using S = ELoadingScreenState;
    // In the last case the need goes at 100.1, so the hold runs to 101.1: the frame at 101.0 is
    // still Hold and 101.2 is PostLoad. The fade then runs to 101.45, so 101.5 finds Idle.
    const FCase Cases[] = {
        {"a provider that only sustains never starts a screen",
         {{true, true, false, false, 0, 100.0, S::Idle}, {true, true, false, false, 0, 101.0, S::Idle}},
         ""},
        {"a provider that only sustains keeps one up",
         {{true, false, false, false, 0, 100.0, S::Loading}, {true, true, false, false, 0, 105.0, S::Loading},
          {false, false, false, false, 0, 106.0, S::Hold}},
         "Loading Hold"},
        {"a blocker stops an idle screen and never hides a visible one",
         {{true, false, true, false, 0, 100.0, S::Idle}, {true, false, false, false, 0, 100.1, S::Loading},
          {true, false, true, false, 0, 100.2, S::Loading}},
         "Loading"},
        {"the main-menu block stops provider-started screens",
         {{true, false, false, true, 0, 100.0, S::Idle}},
         ""},
        {"a need back in Hold returns to Loading without a fade",
         {{true, false, false, false, 0, 100.0, S::Loading}, {false, false, false, false, 0, 100.1, S::Hold},
          {true, false, false, false, 0, 100.5, S::Loading}},
         "Loading Hold Loading"},
        {"outstanding precompiles keep an up screen in Loading without a provider",
         {{true, false, false, false, 5, 100.0, S::Loading}, {false, false, false, false, 5, 110.0, S::Loading},
          {false, false, false, false, 0, 110.1, S::Hold}},
         "Loading Hold"},
        {"precompiles alone never start a screen",
         {{false, false, false, false, 5, 100.0, S::Idle}},
         ""},
        {"the hold time passes, then the fade-out ends in Idle",
         {{true, false, false, false, 0, 100.0, S::Loading}, {false, false, false, false, 0, 100.1, S::Hold},
          {false, false, false, false, 0, 101.0, S::Hold}, {false, false, false, false, 0, 101.2, S::PostLoad},
          {false, false, false, false, 0, 101.5, S::Idle}},
         "Loading Hold PostLoad Idle"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        for (const FStep& Step : Case.Steps)
        {
            Provider->bLoading = Step.bLoading;
            Provider->bOnlyHolds = Step.bOnlyHolds;
            Blocker->bBlocks = Step.bBlocks;
            Step.bMainMenuBlock ? Loading->AddMainMenuLoadingScreenBlock() : Loading->RemoveMainMenuLoadingScreenBlock();
            FShaderPipelineCache::SetNumPrecompilesRemaining(Step.Precompiles);
            Frame(Step.Time);
            EXPECT_EQ(StateName(Loading->GetLoadingScreenState()), StateName(Step.Expected)) << "at " << Step.Time;
        }
        EXPECT_EQ(Joined(), Case.Reported);
        // Back to Idle for the next case.
        Provider->bLoading = false;
        Blocker->bBlocks = false;
        Loading->RemoveMainMenuLoadingScreenBlock();
        FShaderPipelineCache::SetNumPrecompilesRemaining(0);
        // Starts later than any time used in the cases, so a hold already begun has run out. The
        // half-second step is longer than a fade, and a screen still in Loading needs about four
        // frames. The limit of 206 keeps a stuck state from looping forever; the assertion below
        // then fails.
        for (double T = 200.0; T < 206.0 && Loading->GetLoadingScreenState() != S::Idle; T += 0.5)
        {
            Frame(T);
        }
        ASSERT_EQ(Loading->GetLoadingScreenState(), S::Idle);
        // The frames that wound the case down were heard too, and must not count towards the next
        // case.
        Seen.clear();
    }
}

TEST_F(LoadingSystemTest, WithNoHoldTimeHoldAndPostLoadAreEachReportedOnceInTheSameFrame)
{
    // Zero and a negative hold both mean no hold. Hold is still entered and reported, but the same
    // frame goes on to PostLoad.
    for (float Hold : {0.0f, -1.0f})
    {
        ChangeDefaults<UOstraLoadingSystemSettings>()->AdditionalLoadingScreenHoldTime = Hold;
        Provider->bLoading = true;
        Frame(100.0);
        Provider->bLoading = false;
        Frame(100.1);
        EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::PostLoad);
        EXPECT_EQ(Joined(), "Loading Hold PostLoad");
        // 0.9 s after the fade-out began, so it ends here and the second pass starts from Idle.
        Frame(101.0);
        Seen.clear();
    }
    // A hold time that is not a number counts as the default 2 s.
    ChangeDefaults<UOstraLoadingSystemSettings>()->AdditionalLoadingScreenHoldTime = std::numeric_limits<float>::quiet_NaN();
    Provider->bLoading = true;
    Frame(200.0);
    Provider->bLoading = false;
    Frame(200.1);
    // Hold began at 200.1. At 202.0 only 1.9 s have passed, which rules out both no hold and the
    // fixture's 1 s; at 202.2 the 2 s are over.
    Frame(202.0);
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Hold);
    Frame(202.2);
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::PostLoad);
}

TEST_F(LoadingSystemTest, RequestsRunTheirCallbackWhenTheScreenIsUpAndComeBackWithoutAFadeDuringTheFadeOut)
{
    int32 Shown = 0;
    FLoadingScreenParams Params;
    Params.VideoNames = {"Dawn"};
    Loading->RequestLoadingScreen(Params, TDelegate<void()>::CreateLambda([&] { ++Shown; }));
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Requested);
    EXPECT_EQ(Loading->GetCurrentParams().VideoNames, Params.VideoNames);
    Frame(100.1);
    // Only 0.1 s of the 0.25 s fade has passed, so the screen is not up yet and the callback has
    // to wait.
    EXPECT_EQ(Shown, 0);
    Frame(100.0 + UOstraLoadingSystem::FadeSeconds); // the widget-less fade-in ends
    EXPECT_EQ(Shown, 1);
    Frame(100.3); // nothing keeps it: Hold
    Frame(101.5);
    ASSERT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::PostLoad);
    // The parameters belong to one showing: they are already cleared when the fade-out starts, so
    // a later screen does not inherit the video names.
    EXPECT_TRUE(Loading->GetCurrentParams().VideoNames.empty());
    Seen.clear();
    Loading->RequestLoadingScreen(Params, TDelegate<void()>::CreateLambda([&] { ++Shown; }));
    // The screen is still visible while it fades out, so the request goes straight to Loading and
    // the callback runs inside the call, with no frame in between.
    EXPECT_EQ(Shown, 2);
    EXPECT_EQ(Joined(), "Loading");
    // The stopped fade-out does not end the screen later.
    Frame(101.6);
    // The fade-out began at 101.5 and would have ended at 101.75. This frame is past that, so a
    // fade that was not cancelled would show up here as Idle.
    Frame(102.0);
    EXPECT_NE(Loading->GetLoadingScreenState(), ELoadingScreenState::Idle);
}

TEST_F(LoadingSystemTest, TheLoadingModeChangesItsVariablesOnceAndPutsEveryOneBackExactly)
{
    FConsoleManager& Console = FConsoleManager::Get();
    IConsoleVariable* Shadow = Console.FindVariable("r.shadow.virtual.cache");
    ASSERT_NE(Shadow, nullptr);
    std::vector<FString> Before;
    // Before is filled in the order of GetLoadingConsoleVariables, and the comparison at the end
    // of each showing walks the same list by position.
    for (const auto& [Name, Value] : UOstraLoadingSystem::GetLoadingConsoleVariables())
    {
        IConsoleVariable* Variable = Console.FindVariable(Name);
        ASSERT_NE(Variable, nullptr) << Name;
        Before.push_back(Variable->GetString());
    }
    ASSERT_EQ(Before.size(), 18u);
    // A value set before the screen is what comes back, not the default (set by code: the start-up screen's restore
    // left that priority, which a lower one no longer overrides).
    Console.FindVariable("s.LevelStreamingAddPrimitiveGranularity")->Set("77", EConsoleSetBy::Code);
    // Index 8 has to be this variable's place in GetLoadingConsoleVariables. If the list is
    // reordered or something is inserted ahead of it, this overwrites another variable's saved
    // value and the comparison below fails.
    Before[8] = Console.FindVariable("s.LevelStreamingAddPrimitiveGranularity")->GetString();
    ASSERT_EQ(Before[8], "77");
    // Starting from 0 shows whether the old value is put back: a restore that simply switched the
    // cache on again would leave 1.
    Shadow->Set("0", EConsoleSetBy::Code);
    FConfigCache::Get().GetFile("Engine").Combine("[Core.System]\nLoadingScreenHangDurationMultiplier=4.5\n");

    // Three showings, because a value saved or restored wrongly the first time would be taken as
    // the original by the next one. They lie 10 s apart, so each has ended before the following
    // one starts.
    for (int32 Showing = 0; Showing < 3; ++Showing)
    {
        SCOPED_TRACE(Showing);
        Provider->bLoading = true;
        Frame(100.0 + Showing * 10.0);
        ASSERT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Loading);
        EXPECT_TRUE(Loading->IsLoadingModeApplied());
        EXPECT_EQ(Shadow->GetString(), "0");
        EXPECT_EQ(FShaderPipelineCache::GetBatchMode(), EShaderPipelineBatchMode::Fast);
        EXPECT_DOUBLE_EQ(FThreadHeartBeat::GetDurationMultiplier(), 4.5);
        EXPECT_TRUE(World()->GetWorldSettings()->bHighPriorityLoadingLocal);
        for (const auto& [Name, Value] : UOstraLoadingSystem::GetLoadingConsoleVariables())
        {
            // Compared as numbers, since a variable may print its value in another form than the
            // list writes it. The check after the showing compares the exact text, because there
            // the original string must return.
            EXPECT_EQ(std::stod(Console.FindVariable(Name)->GetString()), std::stod(Value)) << Name;
        }
        // Back in Loading from Hold: nothing is saved a second time.
        Provider->bLoading = false;
        // Goes to Hold at 100.1, back to Loading at 100.2 and to Hold again at 100.3. If the
        // second entry saved the variables again, it would save the loading values and the restore
        // would bring those back.
        Frame(100.1 + Showing * 10.0);
        Provider->bLoading = true;
        Frame(100.2 + Showing * 10.0);
        Provider->bLoading = false;
        Frame(100.3 + Showing * 10.0);
        Frame(101.4 + Showing * 10.0);
        ASSERT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::PostLoad);
        // The loading mode ends as the fade-out starts, not at the cleanup, so the game has its
        // normal settings while the screen is still fading.
        EXPECT_FALSE(Loading->IsLoadingModeApplied());
        EXPECT_EQ(FShaderPipelineCache::GetBatchMode(), EShaderPipelineBatchMode::Background);
        EXPECT_DOUBLE_EQ(FThreadHeartBeat::GetDurationMultiplier(), 1.0);
        EXPECT_FALSE(World()->GetWorldSettings()->bHighPriorityLoadingLocal);
        Frame(102.0 + Showing * 10.0);
        ASSERT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Idle);
        size_t Index = 0;
        for (const auto& [Name, Value] : UOstraLoadingSystem::GetLoadingConsoleVariables())
        {
            EXPECT_EQ(Console.FindVariable(Name)->GetString(), Before[Index++]) << Name;
        }
        // The shadow cache gets back what it had, not "1".
        EXPECT_EQ(Shadow->GetString(), "0");
    }
    // The variables live in the shared console manager, so the two changed here are set back for
    // whatever runs next.
    Shadow->Set("1", EConsoleSetBy::Console);
    Console.FindVariable("s.LevelStreamingAddPrimitiveGranularity")->ResetToDefault();
}

TEST_F(LoadingSystemTest, AHangMultiplierThatIsNotFiniteCountsAsOne)
{
    FConfigCache::Get().GetFile("Engine").Combine("[Core.System]\nLoadingScreenHangDurationMultiplier=inf\n");
    Provider->bLoading = true;
    Frame(100.0);
    // Only the multiplier falls back to 1; a bad value does not keep the rest of the loading mode
    // from being applied.
    EXPECT_TRUE(Loading->IsLoadingModeApplied());
    EXPECT_DOUBLE_EQ(FThreadHeartBeat::GetDurationMultiplier(), 1.0);
}

TEST_F(LoadingSystemTest, WhileShownInputIsSwallowedAfterAKeyFlushAndGlobalInvalidationIsOff)
{
    ASSERT_TRUE(FSlateApplication::IsInitialized());
    // Switched on first, so that turning it off and on again can be seen. The effects checked here
    // end at different points: the visibility reason at Hold, the input swallowing at PostLoad and
    // the invalidation change at the cleanup.
    FSlateApplication::SetGlobalInvalidationEnabled(true);
    APlayerController* Controller = GameInstance()->GetFirstLocalPlayerController();
    ASSERT_NE(Controller, nullptr);
    const int32 Flushes = Controller->GetFlushPressedKeysCount();
    const int32 Processors = FSlateApplication::Get().GetNumInputPreProcessors();
    int32 Toggled = 0;
    // Counts only the switches to on, so the final value of 1 means invalidation was enabled
    // exactly once, at the cleanup.
    FSlateApplication::Get().OnGlobalInvalidationToggled().AddLambda([&](bool bOn) { Toggled += bOn ? 1 : 0; });
    auto* Visibility = GameInstance()->GetSubsystem<UGameplayVisibilitySubsystem>();

    Loading->ShowLoadingScreen(true);
    EXPECT_TRUE(Loading->IsSwallowingInput());
    EXPECT_EQ(Controller->GetFlushPressedKeysCount(), Flushes + 1);
    EXPECT_EQ(FSlateApplication::Get().GetNumInputPreProcessors(), Processors + 1);
    EXPECT_FALSE(FSlateApplication::IsGlobalInvalidationEnabled());
    EXPECT_TRUE(FSlateApplication::Get().ProcessKeyDownEvent(FKeyEvent(EKeys::SpaceBar, FModifierKeysState(), 0, false, 0, 0))); // swallowed
    // The visibility service is looked up and may be absent; its checks are then left out and the
    // rest of the test still runs.
    if (Visibility)
    {
        EXPECT_EQ(Visibility->GetVisibilityBlockers(), std::vector<FName>{FName("LoadingScreen")});
    }
    Frame(100.1); // Hold
    if (Visibility)
    {
        EXPECT_TRUE(Visibility->GetVisibilityBlockers().empty());
    }
    Frame(101.2); // PostLoad: input flows again
    EXPECT_FALSE(Loading->IsSwallowingInput());
    EXPECT_EQ(FSlateApplication::Get().GetNumInputPreProcessors(), Processors);
    // Still off although input flows again: the screen is being drawn until its fade ends at
    // 101.45.
    EXPECT_FALSE(FSlateApplication::IsGlobalInvalidationEnabled());
    Frame(101.5); // cleanup
    EXPECT_TRUE(FSlateApplication::IsGlobalInvalidationEnabled());
    EXPECT_EQ(Toggled, 1);
    FSlateApplication::SetGlobalInvalidationEnabled(false);
}

TEST_F(LoadingSystemTest, AMapLoadShowsTheScreenAtOnceEvenUnderTheMainMenuBlock)
{
    EXPECT_TRUE(bBlockedAtStart) << "the game starts in the main menu";
    EXPECT_EQ(StateName(StateAfterMapLoad), StateName(ELoadingScreenState::Loading)) << "the engine's first map load";
    Loading->AddMainMenuLoadingScreenBlock();
    EXPECT_TRUE(Loading->IsLoadingScreenBlocked()); // its own block
    bool bLoadingDuringLoad = false;
    const FDelegateHandle Watching = Engine()->OnPostLoadMap.AddLambda([&](UWorld*) { bLoadingDuringLoad = Loading->IsMapLoadInProgress(); });
    ReloadMap();
    // The listener captures a local of this test, so it is removed as soon as the reload is done.
    Engine()->OnPostLoadMap.Remove(Watching);
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Loading);
    EXPECT_TRUE(bLoadingDuringLoad) << "between the engine's two events (the later listener hears first)";
    EXPECT_FALSE(Loading->IsMapLoadInProgress()) << "the engine's post-load event ends it";
    EXPECT_TRUE(Loading->HasMainMenuLoadingScreenBlock());
    // The one map that starts the game clears the block, in any case.
    Loading->HandlePreLoadMap("/Game/Maps/rivoruze_dadivu_Main");
    EXPECT_FALSE(Loading->HasMainMenuLoadingScreenBlock());
    // The second pre-load came while the screen was already up. It cleared the block but entered
    // no state, so a single Loading is reported.
    EXPECT_EQ(Joined(), "Loading");
}

TEST_F(LoadingSystemTest, TheShaderWaitLiftsTheMainMenuBlockUntilTheScreenGoesOrReportsAtOnce)
{
    int32 Compiled = 0;
    auto* Now = UAsyncAction_WaitForShaderCompilation::WaitForShaderCompilation(World());
    ASSERT_NE(Now, nullptr);
    Now->OnShadersCompiled.AddLambda([&] { ++Compiled; });
    // With no precompiles left the action reports inside Activate and raises no screen, which is
    // why its listener is added beforehand.
    Now->Activate();
    EXPECT_EQ(Compiled, 1);
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Idle);

    Loading->AddMainMenuLoadingScreenBlock();
    // Uses the in-flight count, where the table of cases uses the remaining count: either one
    // alone counts as outstanding.
    FShaderPipelineCache::SetNumPrecompilesInFlight(3);
    auto* Wait = UAsyncAction_WaitForShaderCompilation::WaitForShaderCompilation(World());
    Wait->OnShadersCompiled.AddLambda([&] { ++Compiled; });
    Wait->Activate();
    EXPECT_FALSE(Loading->HasMainMenuLoadingScreenBlock());
    EXPECT_NE(Loading->GetLoadingScreenState(), ELoadingScreenState::Idle);
    Frame(100.3);
    // Long past the fade-in and with no provider loading, so only the precompiles can be keeping
    // the screen in Loading.
    Frame(105.0);
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Loading);
    FShaderPipelineCache::SetNumPrecompilesInFlight(0);
    Frame(105.1);
    // The hold that began at 105.1 is over, so the screen starts to fade out. The wait reports at
    // that point, without waiting for Idle, and restores the block that was set before it began.
    Frame(106.2);
    EXPECT_EQ(Compiled, 2);
    EXPECT_TRUE(Loading->HasMainMenuLoadingScreenBlock());
    EXPECT_FALSE(Wait->IsActive());
}

TEST_F(LoadingSystemTest, TheRequestActionReportsOnceWhenTheScreenIsUp)
{
    int32 Ready = 0;
    FLoadingScreenParams Params;
    Params.bShowDecorations = false;
    auto* Action = UAsynAction_RequestLoadingScreen::RequestLoadingScreenWithParams(Params, World());
    Action->OnLoadingScreenReady.AddLambda([&] { ++Ready; });
    Action->Activate();
    EXPECT_FALSE(Loading->GetCurrentParams().bShowDecorations);
    EXPECT_EQ(Ready, 0);
    // The request was made at 100.0, so the fade-in ended at 100.25 and this frame delivers the
    // report.
    Frame(100.3);
    EXPECT_EQ(Ready, 1);
    EXPECT_FALSE(Action->IsActive());
    // Cancelled before the screen is up: no report.
    Frame(100.4);
    Frame(101.6);
    Frame(102.0);
    ASSERT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Idle);
    auto* Cancelled = UAsynAction_RequestLoadingScreen::RequestLoadingScreen(World());
    Cancelled->OnLoadingScreenReady.AddLambda([&] { ++Ready; });
    Cancelled->Activate();
    Cancelled->Cancel();
    // The second request was made at 102.0 and its fade-in would end at 102.25. This frame is past
    // that, so a callback that survived Cancel would raise Ready to 2.
    Frame(102.3);
    EXPECT_EQ(Ready, 1);
}

// Names a widget class in the Game configuration, which is in place before the game instance
// starts, so the system runs with that widget from its first map load. Derived fixtures override
// WidgetClassPath to try other classes.
class LoadingSystemWidgetTest : public LoadingSystemTest
{
protected:
    virtual const char* WidgetClassPath() const { return "/Script/OstraLoadingSystemTests.LoadingTestWidget"; }
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", QS::Printf("[/Script/OstraLoadingSystem.OstraLoadingSystemSettings]\nLoadingScreenWidget=%s\n", WidgetClassPath())}};
    }
    ULoadingTestWidget* Widget() const { return Cast<ULoadingTestWidget>(Loading->GetLoadingWidget()); }
};

TEST_F(LoadingSystemWidgetTest, TheWidgetFadesInAndOutAndHoldsTheScreenUntilItsEarliestHideTime)
{
    ASSERT_NE(Loading->GetLoadingScreenWidgetClass(), nullptr);
    int32 Shown = 0;
    Loading->RequestLoadingScreen(FLoadingScreenParams(), TDelegate<void()>::CreateLambda([&] { ++Shown; }));
    ULoadingTestWidget* Screen = Widget();
    ASSERT_NE(Screen, nullptr);
    EXPECT_TRUE(Screen->IsActivated());
    const auto& Contents = Engine()->GameViewport->GetViewportWidgetContents();
    ASSERT_FALSE(Contents.empty());
    EXPECT_EQ(Contents.back().ZOrder, UOstraLoadingSystem::ViewportZOrder);
    EXPECT_TRUE(Screen->IsInViewport());
    EXPECT_TRUE(Screen->IsConstructed()) << "a widget that is not live never ticks its fades";
    // No fade of its own: the state waits for the widget.
    Frame(105.0);
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Requested);
    // Plays the end of the widget's fade-in. The state moves to Loading and the request's callback
    // runs within this call, with no frame needed.
    Screen->FadedIn.ExecuteIfBound();
    EXPECT_EQ(Shown, 1);
    Screen->EarliestHide = 110.0;
    Frame(105.1); // Hold
    Frame(109.0);
    // The 1 s hold that began at 105.1 was over at 106.1; what keeps the screen here is the
    // widget's limit of 110. Both have to pass before the fade-out starts.
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Hold);
    Frame(110.5);
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::PostLoad);
    // The order matters to a widget: it is told to fade in before it hears Requested, and to fade
    // out before it hears PostLoad.
    EXPECT_EQ(Screen->Calls, (std::vector<FString>{"fade in", "state Requested", "state Loading", "state Hold", "fade out", "state PostLoad"}));
    Frame(120.0);
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::PostLoad); // until the widget deactivates
    Screen->DeactivateWidget();
    // The deactivation itself runs the cleanup, so Idle is reached without another frame and the
    // widget is gone from the system and the viewport.
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Idle);
    EXPECT_EQ(Loading->GetLoadingWidget(), nullptr);
    EXPECT_TRUE(Engine()->GameViewport->GetViewportWidgetContents().empty() ||
                Engine()->GameViewport->GetViewportWidgetContents().back().ZOrder != UOstraLoadingSystem::ViewportZOrder);
}

TEST_F(LoadingSystemWidgetTest, AMapLoadHandsTheWidgetToTheMoviePlayerUntilItsPlaybackEnds)
{
    FGameMoviePlayer& Player = GetMoviePlayer();
    Loading->HandlePreLoadMap("Town");
    EXPECT_FALSE(Player.IsMovieCurrentlyPlaying()) << "a player that is off is left alone";
    Loading->HandlePostLoadMap(World());
    Player.SetEnabled(true);
    Player.SetInitialized(true);

    ReloadMap(); // through the engine's own map-load events
    ASSERT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Loading);
    ASSERT_TRUE(Player.IsMovieCurrentlyPlaying());
    EXPECT_TRUE(Loading->IsMoviePlayerScreenActive());
    const FLoadingScreenAttributes& Attributes = Player.GetLoadingScreenAttributes();
    const auto& Contents = Engine()->GameViewport->GetViewportWidgetContents();
    ASSERT_FALSE(Contents.empty());
    // The player draws the very widget that sits on the viewport, not a second copy, and with no
    // movie files there is nothing else for it to play.
    EXPECT_EQ(Attributes.WidgetLoadingScreen, Contents.back().Widget);
    EXPECT_TRUE(Attributes.MoviePaths.empty());
    EXPECT_LT(Attributes.MinimumLoadingScreenDisplayTime, 0.0f);
    EXPECT_TRUE(Attributes.bAutoCompleteWhenLoadingCompletes);
    EXPECT_TRUE(Attributes.bMoviesAreSkippable);
    EXPECT_EQ(Attributes.PlaybackType, EMoviePlaybackType::MT_LoadingLoop);
    EXPECT_FALSE(Loading->IsLoadingScreenBlocked()) << "its own movie does not block it";

    Loading->HandlePreLoadMap("Town");
    EXPECT_EQ(Player.GetNumWindowHandBacks(), 0) << "a second load while playing starts nothing";
    Player.FinishPlayback();
    // Finishing twice must hand the window back only once, since the system gives up its claim on
    // the player at the first finish.
    Player.FinishPlayback();
    EXPECT_EQ(Player.GetNumWindowHandBacks(), 1);
    EXPECT_FALSE(Loading->IsMoviePlayerScreenActive());
    Loading->HandlePostLoadMap(World());
}

TEST_F(LoadingSystemTest, AMovieTheSystemDidNotStartBlocksANewScreenAndMapLoadShows)
{
    FGameMoviePlayer& Player = GetMoviePlayer();
    Player.SetEnabled(true);
    Player.SetInitialized(true);
    Player.SetupLoadingScreen(FLoadingScreenAttributes());
    ASSERT_TRUE(Player.PlayMovie());
    Provider->bLoading = true;
    Frame(100.0);
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Idle);
    Loading->HandlePreLoadMap("Town");
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Idle);
    // A load the system did not cover is not counted as in progress either, so no later event is
    // needed to close it.
    EXPECT_FALSE(Loading->IsMapLoadInProgress());
    Player.FinishPlayback();
    EXPECT_EQ(Player.GetNumWindowHandBacks(), 0) << "not this system's screen";
    Frame(100.1);
    // The provider has been loading all along, so the screen comes up on the first frame after the
    // foreign movie ends.
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Loading);
    // Without a widget in the viewport the player has nothing to draw.
    Loading->HandlePreLoadMap("Town");
    EXPECT_FALSE(Player.IsMovieCurrentlyPlaying());
    Loading->HandlePostLoadMap(World());
}

class LoadingSystemPlainWidgetTest : public LoadingSystemWidgetTest
{
protected:
    const char* WidgetClassPath() const override { return "/Script/OstraLoadingSystemTests.LoadingTestPlainWidget"; }
};

TEST_F(LoadingSystemPlainWidgetTest, AWidgetClassWithoutTheInterfaceRunsTheScreenWithoutAWidget)
{
    EXPECT_EQ(Loading->GetLoadingScreenWidgetClass(), nullptr);
    Loading->RequestLoadingScreen(FLoadingScreenParams(), TDelegate<void()>());
    EXPECT_EQ(Loading->GetLoadingWidget(), nullptr);
    Frame(100.0 + UOstraLoadingSystem::FadeSeconds); // faded in, and nothing keeps it
    // One frame passes through two states: the fade-in ends in Loading and, as nothing needs the
    // screen, Hold follows at once. The hold then ends at 101.25 and the fade begun at 101.4 ends
    // at 101.65.
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Hold);
    Frame(101.4);
    Frame(101.7);
    EXPECT_EQ(Joined(), "Requested Loading Hold PostLoad Idle");
}

// A setting that does not load or names no activatable widget: the screen runs as without one.
class LoadingSystemUnusableWidgetTest : public LoadingSystemWidgetTest, public testing::WithParamInterface<const char*>
{
protected:
    const char* WidgetClassPath() const override { return GetParam(); }
};

TEST_P(LoadingSystemUnusableWidgetTest, RunsTheScreenWithoutAWidget)
{
    EXPECT_EQ(Loading->GetLoadingScreenWidgetClass(), nullptr);
    Loading->RequestLoadingScreen(FLoadingScreenParams(), TDelegate<void()>());
    EXPECT_EQ(Loading->GetLoadingWidget(), nullptr);
    Frame(100.0 + UOstraLoadingSystem::FadeSeconds);
    Frame(101.4);
    Frame(101.7);
    EXPECT_EQ(Joined(), "Requested Loading Hold PostLoad Idle");
}

// The first path names an asset that does not exist; the second names a widget class that is not
// an activatable widget. Both must end with no widget class rather than a failed start.
INSTANTIATE_TEST_SUITE_P(Settings, LoadingSystemUnusableWidgetTest,
                         testing::Values("/Game/UI/WBP_Missing.WBP_Missing_C", "/Script/UMG.UserWidget"));

TEST_F(LoadingSystemTest, TheFrameDecisionAllocatesNothingIdleOrUp)
{
    // With the fixture's own this makes twelve providers, six of which only hold, and six
    // blockers. None of the added ones ever answers yes, so the idle check cannot stop early and
    // has to go through the lists.
    for (int32 Index = 0; Index < 11; ++Index)
    {
        auto* More = NewObject<ULoadingTestProvider>(GameInstance());
        More->bOnlyHolds = Index % 2 == 0;
        Loading->AddLoadingProvider(More, More);
    }
    for (int32 Index = 0; Index < 5; ++Index)
    {
        Loading->AddLoadingScreenBlocker(NewObject<ULoadingTestBlocker>(GameInstance()));
    }
    {
        QSAllocationCounter::FScope Allocations;
        EXPECT_FALSE(Loading->ShouldShowLoadingScreen());
        EXPECT_EQ(Allocations.ThisThread(), 0u) << "idle: every blocker and provider asked";
    }
    Provider->bLoading = true;
    Frame(100.0);
    ASSERT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Loading);
    // A frame outside the measured scope, so that work done on entering Loading is not counted;
    // what is measured is a screen that simply stays up.
    Frame(100.1);
    QSAllocationCounter::FScope Allocations;
    EXPECT_TRUE(Loading->ShouldShowLoadingScreen());
    Frame(100.2);
    EXPECT_EQ(Allocations.ThisThread(), 0u) << "a screen held up";
}
