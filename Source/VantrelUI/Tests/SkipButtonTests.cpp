// The skip prompt: a press brings it up, a skip only counts after its fade-in, it hides on its timer, and the any-input,
// hold-after-skip and blocked variants.
#include "EngineTestFixture.h"
#include "LoadingScreenWaiter.h"
#include "UISystem/Widgets/SkipButtonWidget.h"
#include "Framework/InputCoreTypes.h"
#include "Framework/PlayerController.h"
#include "Framework/Ticker.h"
#include "Framework/World.h"
#include "Input/InputPreProcessor.h"
#include "Input/SlateApplicationBase.h"
#include "UI/WidgetAnimation.h"
#include "UI/WidgetLayout.h"

#include <gtest/gtest.h>

namespace
{
// Each test starts with the loading screen gone and one button in the viewport, given a 0.5 second
// fade and listeners on both skip events.
class SkipButton : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // A fatal failure here ends SetUp and keeps the test body from running, so no test reaches
        // Button while it is still null.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        Button = CreateWidget<USkipButtonWidget>(World()->GetFirstPlayerController());
        // Half a second of fade from clear to opaque.
        Button->FadeAnim = NewObject<UWidgetAnimation>(Button);
        Button->FadeAnim->EndTime = 0.5f;
        Button->FadeAnim->Tracks.push_back({NAME_None, EWidgetAnimationChannel::RenderOpacity, {{0.0f, 0.0f}, {0.5f, 1.0f}}});
        Button->AddToViewport();
        // Both listeners append to the same list, so comparing it checks the order of the two
        // events as well as their number.
        Button->OnSkip.AddLambda([this] { Skips.push_back("native"); });
        Button->BP_OnSkip.AddLambda([this] { Skips.push_back("designer"); });
    }
    static void PressKey() { FSlateApplicationBase::Get().ProcessKeyDownEvent(FKeyEvent(EKeys::A, {})); }
    // Advances the widget and the core ticker by the same amount, so fade and timer expectations
    // can share one running sum of seconds.
    void Step(float Seconds)
    {
        FWidgetLayout::Tick(*Button, Seconds);
        FTSTicker::GetCoreTicker().Tick(Seconds);
    }

    USkipButtonWidget* Button = nullptr;
    std::vector<FString> Skips;
};
} // namespace

TEST_F(SkipButton, APressShowsThePromptWhichSkipsOnlyAfterItsFadeIn)
{
    // Asked after the button's pre-processor: it sees the press only when the button let it pass.
    struct FProbe : IInputProcessor
    {
        int32 Presses = 0;
        // The comma operator counts the press and then returns false, so the probe itself never
        // consumes it.
        bool HandleKeyDownEvent(const FKeyEvent&) override { return ++Presses, false; }
    };
    auto Probe = std::make_shared<FProbe>();
    FSlateApplicationBase::Get().RegisterInputPreProcessor(Probe, {EInputPreProcessorType::Game, -1});
    EXPECT_FLOAT_EQ(Button->GetRenderOpacity(), 0.0f);
    PressKey();
    FSlateApplicationBase::Get().UnregisterInputPreProcessor(Probe);
    EXPECT_EQ(Probe->Presses, 1) << "the watched press goes on";
    EXPECT_TRUE(Button->IsShown());
    // Halfway through the 0.5 second fade; the 0.3 step below brings the total to 0.55, just past
    // its end.
    Step(0.25f);
    Button->HandleSkipPressed();
    EXPECT_TRUE(Skips.empty()) << "a skip during the fade-in is ignored";
    Step(0.3f);
    EXPECT_TRUE(Button->CanSkip());
    Button->HandleSkipPressed();
    EXPECT_EQ(Skips, (std::vector<FString>{"native", "designer"}));
    EXPECT_FALSE(Button->IsShown());
    EXPECT_FALSE(Button->GetSkipBinding().IsValid());
}

TEST_F(SkipButton, ThePromptHidesOnItsTimerWhichEachPressRestarts)
{
    PressKey();
    Step(2.0f);
    PressKey();
    // Four seconds have passed since the first press but only two since the second, so a timer
    // that was not restarted would have hidden the prompt by now.
    Step(2.0f);
    EXPECT_TRUE(Button->IsShown()) << "the second press restarted the three seconds";
    // Now 3.5 seconds after the second press, past the three-second limit.
    Step(1.5f);
    EXPECT_FALSE(Button->IsShown());
    Step(0.6f);
    EXPECT_FLOAT_EQ(Button->GetRenderOpacity(), 0.0f) << "faded out again";
}

TEST_F(SkipButton, VariantsSkipOnAnyInputHoldAfterASkipAndStayBlocked)
{
    Button->bSkipOnAnyInput = true;
    PressKey();
    EXPECT_EQ(Skips, (std::vector<FString>{"native", "designer"}));
    EXPECT_FALSE(Button->IsShown()) << "any input skips without showing the prompt";

    Button->bSkipOnAnyInput = false;
    Button->bHoldSkipButtonAfterPressing = true;
    PressKey();
    Step(0.6f);
    Button->HandleSkipPressed();
    EXPECT_TRUE(Button->IsShown()) << "held after the skip";
    // Only 2.2 seconds after the press (0.6 + 1.6), so the ordinary three-second timer cannot be
    // what hides the prompt.
    Step(1.6f);
    EXPECT_FALSE(Button->IsShown()) << "for the shorter hold time";

    PressKey();
    Button->SetBlocked(true);
    EXPECT_FALSE(Button->IsShown()) << "blocking hides a shown prompt";
    PressKey();
    EXPECT_FALSE(Button->IsShown());
}

TEST_F(SkipButton, LeavingTheViewportStopsWatchingInput)
{
    // Compared as a difference because other pre-processors may be registered too.
    const int32 Before = FSlateApplicationBase::Get().GetNumInputPreProcessors();
    Button->RemoveFromParent();
    EXPECT_EQ(FSlateApplicationBase::Get().GetNumInputPreProcessors(), Before - 1);
    PressKey();
    EXPECT_FALSE(Button->IsShown());
}
