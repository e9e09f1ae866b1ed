// The HUD's system indicators (their hold after the work ends), the title card's fade-in, hold and fade-out, and the
// wandering watermark, on the core ticker, driven here by hand; and the movie subtitle line.
#include "EngineTestFixture.h"
#include "SaveSystemDouble.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/SavingIndicatorWidget.h"
#include "Framework/LocalPlayer.h"
#include "UISystem/Widgets/SystemIndicatorWidget.h"
#include "UISystem/Widgets/TitleCardWidget.h"
#include "UISystem/Widgets/WatermarkWidget.h"
#include "UISystem/Widgets/HudQuickslotsWidget.h"
#include "UISystem/Widgets/MovieSubtitleWidget.h"
#include "UI/SubtitleManager.h"
#include "VantrelAbilityTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/Pawn.h"
#include "Core/Random.h"
#include "UI/CanvasPanel.h"
#include "UI/CanvasPanelSlot.h"
#include "UI/TextBlock.h"
#include "UI/WidgetLayout.h"
#include "UI/WidgetTree.h"
#include "Framework/PlayerController.h"
#include "Framework/Ticker.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

#include <cmath>

// Plays the designer who asks for a hold of HoldSeconds.
class UHoldingTestIndicator : public USystemIndicatorWidget
{
    QS_CLASS(UHoldingTestIndicator, USystemIndicatorWidget)
public:
    // The return value says whether there is an answer and OutHoldTime carries it, so a negative
    // HoldSeconds reports no designer hold while 0 or more reports one. The out value is written
    // in both cases, so a caller must look at the return value first.
    bool BP_GetHoldTime(float& OutHoldTime) const override
    {
        OutHoldTime = HoldSeconds;
        return HoldSeconds >= 0.0f;
    }
    // Negative means the designer gives no hold, which is how each new indicator starts.
    float HoldSeconds = -1.0f;
};
// Plays the designer: keeps every sprint change it is told of.
class UQuickslotsTestWidget : public UHudQuickslotsWidget
{
    QS_CLASS(UQuickslotsTestWidget, UHudQuickslotsWidget)
public:
    std::vector<int32> Counts;

protected:
    // Records the count as it is passed in, in call order. The widget's own figure, read through
    // GetVampireSprintCount, is checked apart from this list.
    void OnVampireSprintChanged(FGameplayTag GameplayTag, int32 TagCount) override { Counts.push_back(TagCount); }
};
// Plays the layout that draws the subtitle line.
class UMovieSubtitleTestWidget : public UMovieSubtitleWidget
{
    QS_CLASS(UMovieSubtitleTestWidget, UMovieSubtitleWidget)
public:
    // Stores plain strings, so an empty FText is kept as an empty line and a cleared subtitle can
    // be told from no call at all.
    void UpdateSubtitle(const FText& InText) override { Lines.push_back(InText.ToString()); }
    std::vector<FString> Lines;
};
QS_IMPLEMENT_CLASS(UHoldingTestIndicator, "VantrelUITests")
QS_IMPLEMENT_CLASS(UMovieSubtitleTestWidget, "VantrelUITests")
QS_IMPLEMENT_CLASS(UQuickslotsTestWidget, "VantrelUITests")

namespace
{
class HUDIndicatorTest : public FEngineTest
{
protected:
    // Advances the core ticker in steps of 50 ms.
    static void Advance(float Seconds)
    {
        // Rounds to whole steps, because differences of floats rarely land on an exact multiple:
        // 3.5 - 2.9 - 0.05 should give 11 steps even if the product falls just under 11. Anything
        // shorter than half a step, 25 ms, advances nothing.
        for (int32 Step = 0; Step < int32(std::lround(Seconds * 20.0f)); ++Step)
        {
            // The core ticker is shared by the whole process, so a step moves everything
            // registered on it, not just the widget under test.
            FTSTicker::GetCoreTicker().Tick(0.05f);
        }
    }
    template <typename T>
    T* Make()
    {
        // Adding the widget to the viewport is what constructs it, so state that it reads at
        // construction has to be set before Make is called.
        T* Widget = CreateWidget<T>(World()->GetFirstPlayerController());
        Widget->AddToViewport(0);
        return Widget;
    }
};

// Covers three ways for the work to end: with no designer hold, with a hold that runs out, and
// with a hold that is interrupted.
TEST_F(HUDIndicatorTest, AnIndicatorLingersForItsHoldAndAReactivationWithinItCancelsTheHide)
{
    auto* Indicator = Make<UHoldingTestIndicator>();
    Indicator->SetActive(false);
    EXPECT_FALSE(Indicator->IsIndicatorShown()) << "nothing to hide";
    Indicator->SetActive(true);
    EXPECT_TRUE(Indicator->IsIndicatorShown());

    Indicator->SetActive(false);
    EXPECT_FALSE(Indicator->IsIndicatorShown()) << "no designer hold: at once";

    Indicator->HoldSeconds = 0.8f;
    Indicator->SetActive(true);
    Indicator->SetActive(false);
    // 0.7 s is still inside the 0.8 s hold. The next 0.2 s brings the total to 0.9 s, so both
    // checks stay at least one 50 ms step away from the limit.
    Advance(0.7f);
    EXPECT_TRUE(Indicator->IsIndicatorShown());
    Advance(0.2f);
    EXPECT_FALSE(Indicator->IsIndicatorShown()) << "0.8 s after the work ended";

    Indicator->SetActive(true);
    Indicator->SetActive(false);
    // At 0.5 s the hide is still pending with 0.3 s to go. The full second after the reactivation
    // runs well past that moment, so a hide that had not been cancelled would show.
    Advance(0.5f);
    Indicator->SetActive(true);
    Advance(1.0f);
    EXPECT_TRUE(Indicator->IsIndicatorShown()) << "the hide was cancelled";
    EXPECT_TRUE(Indicator->IsActive());
}

TEST_F(HUDIndicatorTest, TheSavingIndicatorHoldsForWhatIsLeftOfTheSaveCooldown)
{
    auto* Indicator = Make<USavingIndicatorWidget>();
    const USaveSystemInterface* Saves = GetSaveSystem();
    ASSERT_NE(Saves, nullptr);
    // Compared with what the save system reports at this moment rather than with a fixed number,
    // so the test holds for whatever cooldown is left.
    EXPECT_FLOAT_EQ(Indicator->GetHoldTime(), Saves->GetRemainingSaveCooldown());
}

TEST_F(HUDIndicatorTest, EachIndicatorFollowsItsFlagOfThePlayersUIManagerWhileItIsConstructed)
{
    auto* Manager = World()->GetFirstPlayerController()->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>();
    ASSERT_NE(Manager, nullptr);
    // Set before either widget exists, so the loading indicator can learn of it only by reading
    // the flag at construction. The test class names no flag of its own and is expected to follow
    // Loading.
    Manager->SetSystemIndicatorActive(ESystemIndicatorFlag::Loading, true);
    auto* Loading = Make<UHoldingTestIndicator>();
    auto* Saving = Make<USavingIndicatorWidget>();
    EXPECT_TRUE(Loading->IsActive()) << "takes the flag's state when constructed";
    EXPECT_FALSE(Saving->IsActive());

    Manager->SetSystemIndicatorActive(ESystemIndicatorFlag::Saving, true);
    EXPECT_TRUE(Saving->IsActive());
    EXPECT_TRUE(Loading->IsActive());
    Manager->SetSystemIndicatorActive(ESystemIndicatorFlag::Loading, false);
    EXPECT_FALSE(Loading->IsActive());
    EXPECT_TRUE(Saving->IsActive()) << "each follows its own flag";

    // Clearing the flag after the removal must leave the widget with the last state it was told,
    // here active.
    Saving->RemoveFromParent();
    Manager->SetSystemIndicatorActive(ESystemIndicatorFlag::Saving, false);
    EXPECT_TRUE(Saving->IsActive()) << "taken down, it follows no more";
}

TEST_F(HUDIndicatorTest, ATitleCardFadesInHoldsAndFadesOutThenTellsItsWaiter)
{
    struct FCase
    {
        // The first three are the arguments of ShowTitle. FadeOutStarts and Ends are the expected
        // moments, in seconds since that call.
        float FadeIn, Hold, FadeOut;
        float FadeOutStarts, Ends;
    };
    // FadeOutStarts is the fade-in plus the hold, and Ends adds the fade-out: 1 + 2 = 3, then 3 +
    // 0.5 = 3.5. In the last row NaN and -1 both count as 0, so the fade-out starts at once and
    // the card ends after 1 s.
    const FCase Cases[] = {
        {1.0f, 2.0f, 0.5f, 3.0f, 3.5f},
        {1.0f, 2.0f, 0.0f, 3.0f, 3.0f},
        {0.0f, 1.0f, 1.0f, 1.0f, 2.0f},
        {NAN, -1.0f, 1.0f, 0.0f, 1.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.FadeIn << " " << Case.Hold << " " << Case.FadeOut);
        auto* Card = Make<UTitleCardWidget>();
        EXPECT_EQ(Card->GetVisibility(), ESlateVisibility::Collapsed);
        int32 Ended = 0;
        Card->OnTitleCardEnded.BindLambda([&Ended] { ++Ended; });
        Card->ShowTitle(FText::FromString("Chapter One"), Case.FadeIn, Case.Hold, Case.FadeOut);
        EXPECT_EQ(Card->GetVisibility(), ESlateVisibility::HitTestInvisible) << "visible at once";
        float Now = 0.0f;
        // When the fade-out starts at 0 there is no earlier moment to look at, so Now stays 0 and
        // the whole wait falls to the next step.
        if (Case.FadeOutStarts > 0.0f)
        {
            Advance(Case.FadeOutStarts - 0.1f);
            Now = Case.FadeOutStarts - 0.1f;
            EXPECT_FALSE(Card->IsFadingOut());
            EXPECT_TRUE(Card->IsShowingTitle());
        }
        // Stops one step short of the end. In the first case Now is 2.9, so this advances 0.55 s
        // to 3.45, and the 0.1 s that follows passes 3.5.
        Advance(Case.Ends - Now - 0.05f);
        EXPECT_EQ(Ended, 0);
        Advance(0.1f);
        EXPECT_EQ(Ended, 1);
        EXPECT_EQ(Card->GetVisibility(), ESlateVisibility::Collapsed);
        Advance(1.0f);
        EXPECT_EQ(Ended, 1) << "once";
        // The callback refers to this round's counter, so the card comes down before the counter
        // goes out of scope.
        Card->RemoveFromParent();
    }
}

TEST_F(HUDIndicatorTest, ASecondTitleEndsTheFirstAndADestroyedCardTellsNoOne)
{
    auto* Card = Make<UTitleCardWidget>();
    std::vector<FString> Ended;
    Card->OnTitleCardEnded.BindLambda([&Ended] { Ended.push_back("first"); });
    Card->ShowTitle(FText::FromString("One"), 1.0f, 1.0f, 1.0f);
    Advance(0.5f);
    // Comes 0.5 s into a card that would last 3 s. No tick follows before the check, so the first
    // waiter must be told inside this call.
    Card->ShowTitle(FText::FromString("Two"), 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Ended, std::vector<FString>{"first"}) << "the running card ended first, telling its waiter";
    EXPECT_TRUE(Card->IsShowingTitle());

    // Binding again replaces the earlier callback, so a call made after the removal would leave a
    // different word in the list.
    Card->OnTitleCardEnded.BindLambda([&Ended] { Ended.push_back("destroyed"); });
    Card->RemoveFromParent();
    // Longer than the 3 s the second title would have run.
    Advance(5.0f);
    EXPECT_EQ(Ended, std::vector<FString>{"first"}) << "a card taken off mid-way runs no callback";
}
TEST_F(HUDIndicatorTest, TheWatermarkStaysInsideItsCanvasWhereverItIsDrawnAndMovesEverySecond)
{
    APlayerController* Controller = World()->GetFirstPlayerController();
    auto* Root = CreateWidget<UUserWidget>(Controller);
    // The widget trees are built by hand. The watermark needs a canvas as its parent because its
    // place is set on a canvas slot, and it needs a text so that it has a size to keep inside.
    Root->WidgetTree = NewObject<UWidgetTree>(Root);
    auto* Canvas = NewObject<UCanvasPanel>(Root->WidgetTree, nullptr, FName("Canvas"));
    Root->WidgetTree->RootWidget = Canvas;
    auto* Watermark = CreateWidget<UWatermarkWidget>(Controller);
    Watermark->WidgetTree = NewObject<UWidgetTree>(Watermark);
    auto* Text = NewObject<UTextBlock>(Watermark->WidgetTree, nullptr, FName("Text"));
    Text->SetText(FText::FromString("PREVIEW BUILD 1234"));
    Watermark->WidgetTree->RootWidget = Text;
    Canvas->AddChild(Watermark);
    const FVector2D CanvasSize(800.0, 600.0);
    // Three corners of the 0 to 1 range, where the watermark is most likely to stick out, and one
    // point between them.
    for (const auto& [U, V] : {std::pair{0.0f, 0.0f}, std::pair{1.0f, 1.0f}, std::pair{0.3f, 0.9f}, std::pair{1.0f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << U << " " << V);
        Watermark->MoveTo(U, V);
        // MoveTo changes the slot only. The cached geometry read below is the result of a layout
        // pass, so one has to run after each move.
        FWidgetLayout::LayOut(*Root, FGeometry{FVector2D(), CanvasSize, 1.0f});
        const FGeometry Placed = Watermark->GetCachedGeometry();
        // A watermark without width would pass the bounds checks whatever its place.
        ASSERT_GT(Placed.GetLocalSize().X, 0.0);
        EXPECT_GE(Placed.GetAbsolutePosition().X, -1e-3);
        EXPECT_GE(Placed.GetAbsolutePosition().Y, -1e-3);
        EXPECT_LE(Placed.GetAbsolutePosition().X + Placed.GetLocalSize().X, CanvasSize.X + 1e-3);
        EXPECT_LE(Placed.GetAbsolutePosition().Y + Placed.GetLocalSize().Y, CanvasSize.Y + 1e-3);
    }

    // Draws the two numbers the widget is about to draw, U first and then V, and seeds again so
    // that it gets the same ones. Nothing may use the random generator between the second seeding
    // and the construction in AddToViewport.
    FMath::SRand(7);
    const float U = float(FMath::Rand()) / float(FMath::RandMax);
    const float V = float(FMath::Rand()) / float(FMath::RandMax);
    FMath::SRand(7);
    Root->AddToViewport(0);
    auto* CanvasSlot = Cast<UCanvasPanelSlot>(Watermark->Slot);
    ASSERT_NE(CanvasSlot, nullptr);
    EXPECT_FLOAT_EQ(Watermark->GetRenderOpacity(), 0.5f);
    // Where an axis uses one fraction for both anchor and alignment, the near edge lies at
    // fraction * (canvas - size). A 200 wide text at 0.3 on an 800 wide canvas runs from 180 to
    // 380.
    EXPECT_FLOAT_EQ(float(CanvasSlot->GetAnchors().Minimum.X), U) << "constructed, it draws its place";
    EXPECT_FLOAT_EQ(float(CanvasSlot->GetAlignment().Y), V);
    EXPECT_TRUE(CanvasSlot->GetAutoSize());
    const FAnchors First = CanvasSlot->GetAnchors();
    Advance(1.0f);
    EXPECT_NE(CanvasSlot->GetAnchors(), First) << "moved again a second later";
}
TEST_F(HUDIndicatorTest, TheQuickSlotHudFollowsThePawnsVampireSprintUntilItIsTakenDown)
{
    APlayerController* Controller = World()->GetFirstPlayerController();
    APawn* Pawn = World()->SpawnActor<APawn>();
    auto* Abilities = Cast<UAbilitySystemComponent>(Pawn->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
    ASSERT_NE(Abilities, nullptr);
    // The pawn has its ability component and is possessed before the widget is created, so there
    // is a sprint tag to follow when the widget goes up.
    Controller->Possess(Pawn);
    auto* Quickslots = CreateWidget<UQuickslotsTestWidget>(Controller);
    Quickslots->AddToViewport(0);
    // The tag is added once and taken away once, so the widget should hear a count of 1 and then
    // 0.
    Abilities->AddLooseGameplayTag(TAG_Traversal_VampireSprint);
    Abilities->AddLooseGameplayTag(TAG_Traversal_VampireSprint, -1);
    EXPECT_EQ(Quickslots->Counts, (std::vector<int32>{1, 0}));
    EXPECT_EQ(Quickslots->GetVampireSprintCount(), 0);
    Quickslots->RemoveFromParent();
    // The tag count does change here, so an unchanged list shows that the widget no longer
    // listens.
    Abilities->AddLooseGameplayTag(TAG_Traversal_VampireSprint);
    EXPECT_EQ(Quickslots->Counts.size(), 2u) << "unregistered when taken down";
}
TEST_F(HUDIndicatorTest, TheMovieSubtitleShowsEachAnnouncedLineFromABlankStartUntilItIsTakenDown)
{
    FSubtitleManager& Subtitles = FSubtitleManager::Get();
    // Announced before the widget exists. It must not turn up in the recorded lines, whose first
    // entry is the blank one from construction.
    Subtitles.SetSubtitleText(FText::FromString("before"));
    auto* Subtitle = Make<UMovieSubtitleTestWidget>();
    Subtitles.SetSubtitleText(FText::FromString("The gate is open."));
    Subtitles.SetSubtitleText(FText());
    EXPECT_EQ(Subtitle->Lines, (std::vector<FString>{"", "The gate is open.", ""})) << "blank at construction, then each line";
    Subtitle->RemoveFromParent();
    Subtitles.SetSubtitleText(FText::FromString("after"));
    EXPECT_EQ(Subtitle->Lines.size(), 3u) << "no longer listening once taken down";
    // The subtitle manager is a singleton that outlives this test, so its line is cleared for the
    // tests that follow.
    Subtitles.SetSubtitleText(FText());
}
} // namespace
