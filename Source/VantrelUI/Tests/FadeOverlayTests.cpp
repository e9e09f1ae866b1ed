// The fade overlay: timed and manual fades with their states, the blockers it holds, the spinner after a long fade-out,
// the forced fade and the UI library's calls.
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "GameplayVisibilitySubsystem.h"
#include "UISystem/UIConsoleVariables.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/VantrelUIBlueprintFunctionLibrary.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanel.h"
#include "UI/Image.h"
#include "UI/WidgetTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Opens the overlay's protected tick to the tests, so that they set the length of each frame
// instead of waiting for the engine to draw the widget.
class UFadeOverlayUnderTest : public UFadeOverlay
{
    QS_CLASS(UFadeOverlayUnderTest, UFadeOverlay)
public:
    void Frame(float DeltaSeconds) { NativeTick(FGeometry(), DeltaSeconds); }
    // Splits the time into steps and cuts the last one to fit: 0.25 seconds give 0.1, 0.1 and
    // 0.05.
    void Seconds(float Total, float Step = 0.1f)
    {
        // The small margin stops a sum of floats that lands just under Total from adding one more,
        // tiny frame.
        for (float Done = 0.0f; Done + 1e-4f < Total; Done += Step)
        {
            Frame(std::min(Step, Total - Done));
        }
    }
};
QS_IMPLEMENT_CLASS(UFadeOverlayUnderTest, "VantrelUITests")

namespace
{
using testing::ElementsAre;
const FLinearColor FadeBlack(0.0f, 0.0f, 0.0f);

// Builds the overlay without its designed asset and drives it by hand. State changes are kept as
// text, and the calls that reach the notifications are read from the doubles' list.
class FadeOverlay : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Installed before the engine comes up, so that the double is in place when the engine
        // makes its services.
        FServiceDoubles::Install({UTestNotifications::StaticClass()});
        FEngineTest::SetUp();
        // Drops calls made during start-up, so the tests see just those of the fade.
        DoubleCalls().clear();
        Overlay = NewObject<UFadeOverlayUnderTest>(World());
        Overlay->WidgetTree = NewObject<UWidgetTree>(Overlay);
        auto* Root = NewObject<UCanvasPanel>(Overlay->WidgetTree, nullptr, FName("Root"));
        Overlay->WidgetTree->RootWidget = Root;
        // The names matter: Overlay and Spinner are what Initialize matches to the widget's
        // members, as the asserts below confirm.
        Root->AddChildToCanvas(NewObject<UImage>(Overlay->WidgetTree, nullptr, FName("Overlay")));
        Root->AddChildToCanvas(NewObject<UImage>(Overlay->WidgetTree, nullptr, FName("Spinner")));
        Overlay->SetOwningPlayer(World()->GetFirstPlayerController());
        // The tree has to be complete by now, because Initialize looks the two images up in it.
        ASSERT_TRUE(Overlay->Initialize());
        ASSERT_NE(Overlay->Overlay, nullptr);
        ASSERT_NE(Overlay->Spinner, nullptr);
        Overlay->OnFadeStateChangedNative.AddLambda([this](EFadeState Previous, EFadeState Next) {
            States.push_back(FString(StaticEnumName(Previous)) + ">" + StaticEnumName(Next));
        });
    }
    void TearDown() override
    {
        // The console variable outlives the test, so a fade forced by one test would otherwise
        // carry over to the next.
        VantrelUIConsoleVariables::ForceFade->ResetToDefault();
        FEngineTest::TearDown();
        // The reverse of SetUp: the doubles go after the engine that used them.
        FServiceDoubles::Uninstall();
        DoubleCalls().clear();
    }
    static const char* StaticEnumName(EFadeState State)
    {
        switch (State)
        {
        case EFadeState::FadedIn: return "FadedIn";
        case EFadeState::FadedOut: return "FadedOut";
        case EFadeState::IsFading: return "IsFading";
        }
        // Reached for a value outside the three states, so a bad state shows up in the text
        // instead of ending the function without a result.
        return "?";
    }
    // Looks for the fade's own name, since other blockers may be in the list for reasons of their
    // own.
    bool IsVisibilityBlocked() const
    {
        const auto& Blockers = GameInstance()->GetSubsystem<UGameplayVisibilitySubsystem>()->GetVisibilityBlockers();
        return std::find(Blockers.begin(), Blockers.end(), FName("Fade")) != Blockers.end();
    }
    // Reads the image's colour, which is what the player sees; GetCurrentFadeAmount is the
    // overlay's own figure.
    float DrawnAlpha() const { return Overlay->Overlay->GetColorAndOpacity().A; }

    UFadeOverlayUnderTest* Overlay = nullptr;
    std::vector<FString> States;
};
} // namespace

// The two blockers differ: notifications wait from the first moment of the fade to its full
// return, while the world is hidden only as long as the picture is fully black.
TEST_F(FadeOverlay, AFadeOutAndBackPassesThreeStatesAndHoldsItsBlockersExactlyWhileTheyApply)
{
    EXPECT_TRUE(Overlay->StartFade(1.0f, 1.0f, FadeBlack, true));
    EXPECT_THAT(States, ElementsAre("FadedIn>IsFading"));
    EXPECT_THAT(DoubleCalls(), ElementsAre("Notifications.Push Fade")) << "notifications wait while the picture is not clear";
    // Five frames of 0.1 are half of the one second fade, so the alpha is 0.5.
    Overlay->Seconds(0.5f);
    EXPECT_NEAR(DrawnAlpha(), 0.5f, 1e-4f);
    EXPECT_EQ(Overlay->GetCurrentFadeState(), EFadeState::IsFading);
    EXPECT_FALSE(IsVisibilityBlocked());
    Overlay->Seconds(0.5f);
    EXPECT_EQ(Overlay->GetCurrentFadeState(), EFadeState::FadedOut);
    EXPECT_TRUE(Overlay->IsFaded());
    EXPECT_FLOAT_EQ(DrawnAlpha(), 1.0f);
    EXPECT_TRUE(IsVisibilityBlocked());

    // Already there: refused, nothing changes.
    EXPECT_FALSE(Overlay->StartFade(1.0f, 2.0f, FLinearColor(1.0f, 0.0f, 0.0f), true));
    EXPECT_EQ(Overlay->GetCurrentFadeState(), EFadeState::FadedOut);
    // Red was asked for, yet the picture stays black: a refused fade does not even change the
    // colour.
    EXPECT_EQ(Overlay->Overlay->GetColorAndOpacity(), FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));

    EXPECT_TRUE(Overlay->StartFade(0.0f, 1.0f, FadeBlack, true));
    EXPECT_FALSE(IsVisibilityBlocked()) << "the world shows again as soon as the fade back starts";
    // Runs 0.2 seconds past the end, so the alpha also has to stop at 0 and not go below.
    Overlay->Seconds(1.2f);
    EXPECT_THAT(States, ElementsAre("FadedIn>IsFading", "IsFading>FadedOut", "FadedOut>IsFading", "IsFading>FadedIn"));
    // One push and one pop for the whole way out and back; the refused fade in between added
    // neither.
    EXPECT_THAT(DoubleCalls(), ElementsAre("Notifications.Push Fade", "Notifications.Pop Fade"));
    EXPECT_FLOAT_EQ(DrawnAlpha(), 0.0f);
}

// Each new fade starts at the opacity it finds, so the picture never jumps when a fade is
// replaced.
TEST_F(FadeOverlay, APartialOrRetargetedFadeGoesOnFromTheOpacityOnScreen)
{
    Overlay->SetManualFade(1.0f, FadeBlack);
    ASSERT_EQ(Overlay->GetCurrentFadeState(), EFadeState::FadedOut);
    EXPECT_TRUE(Overlay->StartFade(0.5f, 1.0f, FadeBlack, true));
    Overlay->Seconds(0.5f);
    // From 1.0 towards 0.5, half way through: 0.75.
    EXPECT_NEAR(DrawnAlpha(), 0.75f, 1e-4f);
    Overlay->Seconds(1.0f);
    EXPECT_FLOAT_EQ(Overlay->GetCurrentFadeAmount(), 0.5f);
    EXPECT_EQ(Overlay->GetCurrentFadeState(), EFadeState::IsFading) << "half way is neither end";
    // The next state follows the direction of the fade: going down heads for FadedIn, even though
    // the target is 0.5.
    EXPECT_EQ(Overlay->GetNextFadeState(), EFadeState::FadedIn);

    // Back to black half way through a fade towards clear: from 0.75, not from the old target.
    EXPECT_TRUE(Overlay->StartFade(0.0f, 1.0f, FadeBlack, true));
    Overlay->Seconds(0.5f);
    // From 0.5 towards 0, half way through: 0.25.
    ASSERT_NEAR(Overlay->GetCurrentFadeAmount(), 0.25f, 1e-4f);
    States.clear();
    EXPECT_TRUE(Overlay->StartFade(1.0f, 1.0f, FadeBlack, true));
    EXPECT_NEAR(Overlay->GetCurrentFadeAmount(), 0.25f, 1e-4f);
    // The replaced fade was heading for FadedIn and reports that state before the new one begins,
    // although the picture is not clear. Listeners thus see an end for each start.
    EXPECT_THAT(States, ElementsAre("IsFading>FadedIn", "FadedIn>IsFading")) << "the fade it replaced is ended first";
    Overlay->Seconds(0.5f);
    // 0.25 plus half of the remaining 0.75 is 0.625; a start from clear would have given 0.5.
    EXPECT_NEAR(Overlay->GetCurrentFadeAmount(), 0.625f, 1e-4f);
}

// A manual fade has no duration: the state comes from the amount, with 1 as faded out, 0 as faded
// in and what lies between as fading.
TEST_F(FadeOverlay, AManualFadeIsSetAtOnceAndAStopCollapsesTheOverlay)
{
    Overlay->SetManualFade(0.4f, FadeBlack);
    EXPECT_TRUE(Overlay->IsFadeActive());
    EXPECT_EQ(Overlay->GetCurrentFadeState(), EFadeState::IsFading);
    EXPECT_FLOAT_EQ(DrawnAlpha(), 0.4f);
    Overlay->Seconds(1.0f);
    EXPECT_FLOAT_EQ(DrawnAlpha(), 0.4f) << "no timed fade runs";
    // The image is collapsed, so it is no longer drawn whatever its alpha was.
    Overlay->StopFade();
    EXPECT_FALSE(Overlay->IsFadeActive());
    EXPECT_EQ(Overlay->Overlay->GetVisibility(), ESlateVisibility::Collapsed);

    // A manual fade after a stop brings the collapsed image back, without taking the mouse from
    // what lies under it.
    Overlay->SetManualFade(1.0f, FadeBlack);
    EXPECT_EQ(Overlay->GetCurrentFadeState(), EFadeState::FadedOut);
    EXPECT_EQ(Overlay->Overlay->GetVisibility(), ESlateVisibility::HitTestInvisible);
    Overlay->SetManualFade(0.0f, FadeBlack);
    EXPECT_EQ(Overlay->GetCurrentFadeState(), EFadeState::FadedIn);
}

// Covers the fades that finish inside StartFade, without a frame, and what the hold flag leaves on
// the screen.
TEST_F(FadeOverlay, ShortBrokenAndFreeFadesEndAsTheySay)
{
    struct FCase
    {
        const char* Name;
        float Duration;
        bool bHold;
        EFadeState After;
        ESlateVisibility Visibility;
    };
    // NaN compares false with everything, so a plain test for zero or less would miss it; it needs
    // a row of its own.
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const FCase Cases[] = {
        {"no duration: done at once", 0.0f, true, EFadeState::FadedOut, ESlateVisibility::HitTestInvisible},
        {"a duration that is not finite: done at once", NaN, true, EFadeState::FadedOut, ESlateVisibility::HitTestInvisible},
        {"a negative duration: done at once", -2.0f, true, EFadeState::FadedOut, ESlateVisibility::HitTestInvisible},
        {"a free fade stops the overlay when it ends", 0.0f, false, EFadeState::FadedOut, ESlateVisibility::Collapsed},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Back to clear for each row, since a fade towards the state already reached is refused.
        Overlay->SetManualFade(0.0f, FadeBlack);
        EXPECT_TRUE(Overlay->StartFade(1.0f, Case.Duration, FadeBlack, Case.bHold));
        EXPECT_EQ(Overlay->GetCurrentFadeState(), Case.After);
        EXPECT_FLOAT_EQ(Overlay->GetCurrentFadeAmount(), 1.0f);
        // The free fade keeps the state and the amount it reached; just the image is collapsed.
        EXPECT_EQ(Overlay->Overlay->GetVisibility(), Case.Visibility);
    }

    // A fade within the world's frame time completes in the call too.
    Overlay->SetManualFade(0.0f, FadeBlack);
    // One frame of the engine loop gives the world a frame time. The assert below keeps this from
    // becoming another case of no duration.
    Loop.TickFrames(1);
    ASSERT_GT(World()->GetDeltaSeconds(), 0.0f);
    // The duration equals the frame time, so the limit itself is included.
    EXPECT_TRUE(Overlay->StartFade(1.0f, World()->GetDeltaSeconds(), FadeBlack, true));
    EXPECT_EQ(Overlay->GetCurrentFadeState(), EFadeState::FadedOut);
}

// Some 630 small frames add up their rounding errors, and the fade still has to end exactly once
// and at a clean 0.
TEST_F(FadeOverlay, ALongFadeInReachesFadedInOnce)
{
    Overlay->SetManualFade(1.0f, FadeBlack);
    // Leaves out the states that the manual fade has just reported.
    States.clear();
    Overlay->StartFade(0.0f, 10.0f, FadeBlack, true);
    Overlay->Seconds(10.5f, 1.0f / 60.0f);
    EXPECT_THAT(States, ElementsAre("FadedOut>IsFading", "IsFading>FadedIn"));
    EXPECT_FLOAT_EQ(DrawnAlpha(), 0.0f);
}

// The count runs while the picture is black, stops during a pause and goes on where it was.
TEST_F(FadeOverlay, TheSpinnerComesAfterTheDelayFadedOutAndGoesWithTheFadeBack)
{
    Overlay->SetManualFade(1.0f, FadeBlack);
    // Just short of the default delay, which the two frames together show to be 3 seconds.
    Overlay->Frame(2.9f);
    EXPECT_FALSE(Overlay->IsSpinnerShown());
    Overlay->SetPaused(true);
    Overlay->Frame(5.0f);
    EXPECT_FALSE(Overlay->IsSpinnerShown()) << "a paused overlay counts nothing";
    Overlay->SetPaused(false);
    // 2.9 + 0.1 reaches the 3 seconds; the 5 paused seconds are not part of it.
    Overlay->Frame(0.1f);
    EXPECT_TRUE(Overlay->IsSpinnerShown());
    EXPECT_FLOAT_EQ(Overlay->Spinner->GetRenderOpacity(), 1.0f);
    EXPECT_EQ(Overlay->Spinner->GetVisibility(), ESlateVisibility::HitTestInvisible);

    // The spinner goes in the call that starts the fade back, before a frame is drawn.
    Overlay->StartFade(0.0f, 1.0f, FadeBlack, true);
    EXPECT_FALSE(Overlay->IsSpinnerShown());
    EXPECT_EQ(Overlay->Spinner->GetVisibility(), ESlateVisibility::Collapsed);

    // A delay that is not finite counts as the default.
    ChangeDefaults<UVantrelUISettings>()->FadeOutToLoadingDelaySeconds = std::numeric_limits<float>::infinity();
    // Black again from a new start, so the count begins at zero: 2.9 is too early and 0.1 more is
    // enough, the same as with the default.
    Overlay->SetManualFade(1.0f, FadeBlack);
    Overlay->Frame(2.9f);
    EXPECT_FALSE(Overlay->IsSpinnerShown());
    Overlay->Frame(0.1f);
    EXPECT_TRUE(Overlay->IsSpinnerShown());
}

// The overlay answers the variable's change inside Set, so no frame is run here.
TEST_F(FadeOverlay, TheForcedFadeCoversAndClearsAtOnce)
{
    VantrelUIConsoleVariables::ForceFade->Set("1");
    EXPECT_EQ(Overlay->GetCurrentFadeState(), EFadeState::FadedOut);
    EXPECT_EQ(Overlay->Overlay->GetColorAndOpacity(), FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
    VantrelUIConsoleVariables::ForceFade->Set("0");
    EXPECT_EQ(Overlay->GetCurrentFadeState(), EFadeState::FadedIn);
    // Even a fade that is done at once passes through IsFading both ways, so listeners see the
    // same order as with a timed one.
    EXPECT_THAT(States, ElementsAre("FadedIn>IsFading", "IsFading>FadedOut", "FadedOut>IsFading", "IsFading>FadedIn"));
}

// The library and the manager reach the overlay through the front end that the player's UI manager
// holds; having an overlay is not enough.
TEST_F(FadeOverlay, TheLibraryAndTheScreenFadeDriveTheOverlayOfTheFrontEndAndNothingWithoutOne)
{
    // The overlay exists but no front end holds it yet: the start is refused, and the two calls
    // below change nothing.
    EXPECT_FALSE(UVantrelUIBlueprintFunctionLibrary::StartFade(World(), 1.0f, 0.0f, FadeBlack, true));
    UVantrelUIBlueprintFunctionLibrary::SetManualFade(World(), 1.0f, FadeBlack);
    UVantrelUIBlueprintFunctionLibrary::StopFade(World());
    EXPECT_TRUE(States.empty());

    auto* Manager = World()->GetFirstPlayerController()->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>();
    auto* Frontend = NewObject<UUIFrontend>(GameInstance());
    // In place before Initialize; from then on the front end hides and shows its game layers with
    // this overlay's fades.
    Frontend->FadeOverlay = Overlay;
    ASSERT_TRUE(Frontend->Initialize());
    // The link the library's calls follow: from here on the same calls reach the overlay.
    Manager->ActiveFrontendWidget = Frontend;
    EXPECT_TRUE(UVantrelUIBlueprintFunctionLibrary::StartFade(World(), 1.0f, 0.0f, FadeBlack, true));
    EXPECT_EQ(Overlay->GetCurrentFadeState(), EFadeState::FadedOut);
    EXPECT_FALSE(Frontend->AreGameLayersVisible());
    UVantrelUIBlueprintFunctionLibrary::SetManualFade(World(), 0.5f, FadeBlack);
    EXPECT_FLOAT_EQ(DrawnAlpha(), 0.5f);
    UVantrelUIBlueprintFunctionLibrary::StopFade(World());
    EXPECT_FALSE(Overlay->IsFadeActive());

    // The UI manager's screen fade (the world border's) holds the black until it is asked back; the front end's game
    // layers are hidden from the start of the fade out to the start of the fade back.
    Overlay->SetManualFade(0.0f, FadeBlack);
    ASSERT_TRUE(Frontend->AreGameLayersVisible());
    Manager->FadeScreen(true, 0.5f);
    // Checked before a frame has run, so the layers go with the start of the fade and not with the
    // full black.
    EXPECT_TRUE(Frontend->HasHideSource(UUIFrontend::FadeHideSource));
    // Twice the length of the fade, so the second half shows that the black is held and the image
    // is not collapsed.
    Overlay->Seconds(1.0f);
    EXPECT_EQ(Overlay->GetCurrentFadeState(), EFadeState::FadedOut);
    EXPECT_EQ(Overlay->Overlay->GetVisibility(), ESlateVisibility::HitTestInvisible);
    EXPECT_FLOAT_EQ(DrawnAlpha(), 1.0f);
    Manager->FadeScreen(false, 0.5f);
    // The source is already gone while the picture is still black, so the layers are back under
    // the clearing fade.
    EXPECT_FALSE(Frontend->HasHideSource(UUIFrontend::FadeHideSource));
    Overlay->Seconds(1.0f);
    EXPECT_EQ(Overlay->GetCurrentFadeState(), EFadeState::FadedIn);
    // Takes out the front end that the test put in by hand before the fixture tears the player
    // down.
    Manager->ActiveFrontendWidget = nullptr;
}
