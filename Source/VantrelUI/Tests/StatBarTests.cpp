// The HUD's bars on the core ticker, driven here by hand: the tipped bar's clamping and its toolkit updates, the stat
// bar's trailing background, the delayed bar's damage trail and heal lead, and the stamina bar's two speeds.
#include "CharacterBaseAttributeSet.h"
#include "EngineTestFixture.h"
#include "UISystem/Widgets/DelayedAnimatedBar.h"
#include "UISystem/Widgets/PlayerStaminaBar.h"
#include "UISystem/Widgets/QSStatBarStyle.h"
#include "UISystem/Widgets/StatBarBase.h"
#include "UISystem/Widgets/TippedProgressBar.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/Ticker.h"
#include "Framework/World.h"
#include "UI/CanvasPanel.h"
#include "UI/ProgressBar.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Builds the bars in memory and steps time by hand, so the position expected after a given frame
// can be worked out as a number. The core ticker is global, so a tick moves whatever is registered
// on it, not just the bar under test.
class StatBarTest : public FEngineTest
{
protected:
    static void TickFor(float Seconds, float Step = 0.05f)
    {
        // Rounded, not truncated: 0.25 / 0.05 in floats may land just under 5, and cutting it off
        // would lose a frame and shift the expected values.
        for (int32 Frame = 0; Frame < int32(std::lround(Seconds / Step)); ++Frame)
        {
            FTSTicker::GetCoreTicker().Tick(Step);
        }
    }
    // A stat bar with its two tipped bars, constructed; with a trailing style unless told otherwise.
    UStatBarBase* MakeStatBar(bool bWithStyle = true, bool bDelayed = true)
    {
        auto* Bar = CreateWidget<UStatBarBase>(World()->GetFirstPlayerController());
        Bar->WidgetTree = NewObject<UWidgetTree>(Bar);
        auto* Root = NewObject<UCanvasPanel>(Bar->WidgetTree, nullptr, FName("Root"));
        // The two bars, the tree and the style are all assigned before AddToViewport, so they are
        // in place when the widget is constructed.
        Bar->MainProgressBar = NewObject<UTippedProgressBar>(Bar->WidgetTree, nullptr, FName("MainProgressBar"));
        Bar->BackgroundProgressBar = NewObject<UTippedProgressBar>(Bar->WidgetTree, nullptr, FName("BackgroundProgressBar"));
        Root->AddChild(Bar->MainProgressBar);
        Root->AddChild(Bar->BackgroundProgressBar);
        Bar->WidgetTree->RootWidget = Root;
        if (bWithStyle)
        {
            Bar->Style = NewObject<UQSStatBarStyle>(Bar);
            Bar->Style->bShowDelayedDecrease = bDelayed;
        }
        Bar->AddToViewport(0);
        return Bar;
    }
    UDelayedAnimatedBar* MakeDelayedBar()
    {
        // This bar is never put on the viewport. Its test steps it through TryUpdateBars, so the
        // time that passes for it is the time the test hands in.
        auto* Bar = CreateWidget<UDelayedAnimatedBar>(World()->GetFirstPlayerController());
        Bar->FrontBar = NewObject<UProgressBar>(Bar);
        Bar->BackgroundBar = NewObject<UProgressBar>(Bar);
        return Bar;
    }
};

TEST_F(StatBarTest, TheTippedBarHoldsItsProgressInsideTheBarAndTellsItsToolkitOnlyOfChanges)
{
    auto* Bar = NewObject<UTippedProgressBar>(World());
    Bar->SetProgress(1.7f);
    EXPECT_EQ(Bar->GetProgress(), 1.0f);
    Bar->SetProgress(-0.2f);
    EXPECT_EQ(Bar->GetProgress(), 0.0f);
    // NaN compares false with both limits, so a plain clamp could let it through. The old progress
    // has to stay.
    Bar->SetProgress(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Bar->GetProgress(), 0.0f) << "a value that is not finite is refused";
    EXPECT_EQ(Bar->GetTipPosition(), FVector2D()) << "no toolkit widget yet";

    // Set while there is no toolkit widget, so the value must be kept by the bar and handed over
    // when RebuildToolkitBar makes one.
    Bar->SetTipVisible(false);
    Bar->RebuildToolkitBar();
    ASSERT_NE(Bar->GetToolkitBar(), nullptr);
    EXPECT_EQ(Bar->GetToolkitBar()->Progress, 0.0f);
    EXPECT_FALSE(Bar->GetToolkitBar()->bTipVisible) << "every property goes to a new toolkit widget";
    Bar->SetProgress(0.5f);
    Bar->SetProgress(0.5f);
    // Clamping comes before the comparison with the old value: 2.0 becomes 1.0 and repaints, then
    // 1.5 also becomes 1.0 and does not.
    Bar->SetProgress(2.0f);
    Bar->SetProgress(1.5f);
    EXPECT_EQ(Bar->GetToolkitBar()->Progress, 1.0f);
    EXPECT_EQ(Bar->GetToolkitBar()->PaintInvalidations, 2) << "0.5 once, then 1.0 once";
}

TEST_F(StatBarTest, TheBackgroundBarTrailsByTheStylesRules)
{
    struct FCase
    {
        const char* Name;
        bool bStyle;
        bool bDelayed;
        float From;
        float To;
        bool bForce;
        // Without a style UpdateProgress changes nothing, so this stays at From instead of moving
        // to To.
        float MainAfter;
        // The background bar right after the call, after 0.25 s (five frames) and after a further 0.15 s.
        float BackNow;
        float BackAt025;
        float BackAt040;
    };
    const float Wait = 0.8f;
    // One 0.05 s frame closes a quarter of the remaining gap: 0.8 - 0.15 * 0.25 = 0.7625 for the
    // large drop, and 0.8 - 0.05 * 0.25 = 0.7875 for the small one.
    const float Glide1 = 0.8f + (0.65f - 0.8f) * 0.25f;
    const float Small1 = 0.8f + (0.75f - 0.8f) * 0.25f;
    for (const FCase& Case : {
             FCase{"no style", false, true, 0.8f, 0.65f, false, 0.8f, 0.8f, 0.8f, 0.8f},
             FCase{"a large drop waits, then glides", true, true, 0.8f, 0.65f, false, 0.65f, Wait, Wait, Glide1},
             FCase{"forced", true, true, 0.8f, 0.65f, true, 0.65f, 0.65f, 0.65f, 0.65f},
             FCase{"no delayed decrease", true, false, 0.8f, 0.65f, false, 0.65f, 0.65f, 0.65f, 0.65f},
         })
    {
        SCOPED_TRACE(Case.Name);
        UStatBarBase* Bar = MakeStatBar(Case.bStyle, Case.bDelayed);
        // Both bars start level, so any gap seen later comes from the UpdateProgress call alone.
        Bar->MainProgressBar->SetProgress(Case.From);
        Bar->BackgroundProgressBar->SetProgress(Case.From);
        Bar->UpdateProgress(Case.To, Case.bForce);
        EXPECT_FLOAT_EQ(Bar->GetPrimaryProgress(), Case.MainAfter);
        EXPECT_FLOAT_EQ(Bar->GetSecondaryProgress(), Case.BackNow);
        TickFor(0.25f);
        EXPECT_NEAR(Bar->GetSecondaryProgress(), Case.BackAt025, 1e-5f);
        TickFor(0.15f);
        // The tolerance is chosen to fit. After one glide the bar is at 0.7625 and after two at
        // 0.734, which is 0.028 away and passes. No glide (0.8, 0.0375 away) and three glides
        // (0.713, 0.049 away) both fail.
        EXPECT_NEAR(Bar->GetSecondaryProgress(), Case.BackAt040, 0.03f) << "one or two glides after the wait";
        // Sixty more frames are enough for the glide to finish. IsTrailing must then be false as
        // well, so merely getting close to the target is not enough.
        TickFor(3.0f);
        EXPECT_FLOAT_EQ(Bar->GetSecondaryProgress(), Case.MainAfter) << "the trail ends on the main bar's value";
        EXPECT_FALSE(Bar->IsTrailing());
        Bar->RemoveFromParent();
    }
    UStatBarBase* Bar = MakeStatBar();
    Bar->MainProgressBar->SetProgress(0.8f);
    Bar->BackgroundProgressBar->SetProgress(0.8f);
    // A drop of 0.05 skips the wait that the drop of 0.15 above gets, so the very first frame
    // already moves the background.
    Bar->UpdateProgress(0.75f, false);
    TickFor(0.05f);
    EXPECT_NEAR(Bar->GetSecondaryProgress(), Small1, 1e-5f) << "a small drop glides at once";
    // Clamping infinity would fill the bar to 1.0. Staying at 0.75 shows that the value is turned
    // away before any clamp.
    Bar->UpdateProgress(std::numeric_limits<float>::infinity(), false);
    EXPECT_FLOAT_EQ(Bar->GetPrimaryProgress(), 0.75f) << "a value that is not finite is refused";
}

TEST_F(StatBarTest, TheDelayedBarTrailsDamageLeadsHealsAndSettlesAHealThatCancelsTheDamage)
{
    UDelayedAnimatedBar* Bar = MakeDelayedBar();
    Bar->SetPercent(0.5f);
    EXPECT_EQ(Bar->FrontBar->GetPercent(), 0.5f);
    EXPECT_EQ(Bar->BackgroundBar->GetPercent(), 0.5f);
    EXPECT_FALSE(Bar->IsAnimating()) << "the first value jumps";

    // After a reset the next SetPercent counts as a first value and jumps. Each scenario below
    // uses this to start with both bars level and no animation running.
    Bar->ResetInitialization();
    Bar->SetPercent(1.0f);
    Bar->SetPercent(0.7f);
    EXPECT_EQ(Bar->FrontBar->GetPercent(), 0.7f);
    EXPECT_EQ(Bar->BackgroundBar->GetFillColorAndOpacity(), Bar->DamageBarColor.GetSpecifiedColor());
    float Elapsed = 0.0f;
    // The limit of 2 seconds ends the loop if the animation never stops; the check on Elapsed then
    // fails instead of the test hanging.
    while (Bar->IsAnimating() && Elapsed < 2.0f)
    {
        // Stops one step short of the 0.4 s delay, because Elapsed is a sum of floats and may
        // drift slightly around the exact moment.
        if (Elapsed < 0.39f)
        {
            EXPECT_EQ(Bar->BackgroundBar->GetPercent(), 1.0f) << "waits at " << Elapsed;
        }
        Bar->TryUpdateBars(0.01f);
        Elapsed += 0.01f;
    }
    // The trail covers 1.0 - 0.7 = 0.3 at a constant rate, so 0.15 s, for 0.55 s in all. The
    // tolerance allows about two steps of 0.01 s.
    EXPECT_NEAR(Elapsed, 0.4f + 0.15f, 0.021f) << "0.4 s of delay, then 0.3 at 2.0 a second";
    EXPECT_EQ(Bar->BackgroundBar->GetPercent(), 0.7f);

    // A small second change inside the delay keeps the running delay.
    Bar->ResetInitialization();
    Bar->SetPercent(1.0f);
    Bar->SetPercent(0.71f);
    for (int32 Step = 0; Step < 30; ++Step)
    {
        Bar->TryUpdateBars(0.01f);
    }
    Bar->SetPercent(0.7f);
    // These steps bring the time to 0.43 s after the first change, but only 0.13 s after the
    // second. A delay restarted by the second change would still hold the background at 1.0.
    for (int32 Step = 0; Step < 13; ++Step)
    {
        Bar->TryUpdateBars(0.01f);
    }
    EXPECT_LT(Bar->BackgroundBar->GetPercent(), 1.0f) << "the delay ran on from the first change";

    // A net heal recolours the background and animates the front bar up.
    Bar->ResetInitialization();
    Bar->SetPercent(0.5f);
    Bar->SetPercent(0.4f);
    // Damage or heal is judged from where the animation began, not from the last value: 0.5 to 0.4
    // to 0.7 is a net gain of 0.2. The background then goes straight to 0.7 and the front bar
    // climbs to meet it.
    Bar->SetPercent(0.7f);
    EXPECT_FALSE(Bar->IsDamage());
    EXPECT_EQ(Bar->BackgroundBar->GetFillColorAndOpacity(), Bar->HealBarColor.GetSpecifiedColor());
    EXPECT_EQ(Bar->BackgroundBar->GetPercent(), 0.7f);
    for (int32 Step = 0; Step < 100 && Bar->IsAnimating(); ++Step)
    {
        Bar->TryUpdateBars(0.05f);
    }
    EXPECT_EQ(Bar->FrontBar->GetPercent(), 0.7f);

    // A heal equal to the damage within one animation leaves nothing stale.
    Bar->ResetInitialization();
    Bar->SetPercent(0.5f);
    Bar->SetPercent(0.4f);
    // The net change is zero, so there is nothing left to animate. Both bars must be put back at
    // 0.5 at once, or one would stay at 0.4.
    Bar->SetPercent(0.5f);
    EXPECT_FALSE(Bar->IsAnimating());
    EXPECT_EQ(Bar->FrontBar->GetPercent(), 0.5f);
    EXPECT_EQ(Bar->BackgroundBar->GetPercent(), 0.5f);
    EXPECT_EQ(Bar->GetTargetPercent(), 0.5f);
    Bar->SetPercent(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Bar->GetTargetPercent(), 0.5f) << "a value that is not finite is refused";
}

TEST_F(StatBarTest, StaminaDrainsFastAndRefillsSlowly)
{
    APlayerController* Controller = World()->GetFirstPlayerController();
    APawn* Pawn = World()->SpawnActor<APawn>();
    auto* Abilities = Cast<UAbilitySystemComponent>(Pawn->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
    ASSERT_NE(Abilities, nullptr);
    Abilities->AddAttributeSetSubobject(NewObject<UCharacterBaseAttributeSet>(Pawn));
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxStaminaAttribute(), 100.0f);
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetStaminaAttribute(), 100.0f);
    // The pawn has its ability system and stamina values before it is possessed, so they are there
    // to read once the widget is built for this controller.
    Controller->Possess(Pawn);

    auto* Stamina = CreateWidget<UPlayerStaminaBar>(Controller);
    Stamina->WidgetTree = NewObject<UWidgetTree>(Stamina);
    auto* Root = NewObject<UCanvasPanel>(Stamina->WidgetTree, nullptr, FName("Root"));
    Stamina->WidgetTree->RootWidget = Root;
    UStatBarBase* Bar = MakeStatBar();
    // MakeStatBar puts the bar on the viewport by itself. It is taken off again so that it can sit
    // inside the stamina widget's own tree.
    Bar->RemoveFromParent();
    Root->AddChild(Bar);
    Stamina->StaminaBar = Bar;
    Stamina->AddToViewport(0);
    // Lets any opening movement settle, so that the drain below starts from exactly 1.0.
    TickFor(2.0f);
    EXPECT_NEAR(Bar->GetPrimaryProgress(), 1.0f, 1e-6f);

    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetStaminaAttribute(), 50.0f);
    // Checked before any tick: the attribute change itself must start the smoothing.
    ASSERT_TRUE(Stamina->IsSmoothing());
    TickFor(0.05f);
    // The share of the gap closed in a frame is speed times step: 15 * 0.05 = 0.75. From 1.0
    // towards 0.5 that gives 0.625.
    EXPECT_NEAR(Bar->GetPrimaryProgress(), 1.0f - 0.75f * 0.5f, 1e-5f) << "drains at 15: three quarters of the gap in 0.05 s";
    TickFor(1.0f);
    EXPECT_FLOAT_EQ(Bar->GetPrimaryProgress(), 0.5f);
    EXPECT_FALSE(Stamina->IsSmoothing());

    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetStaminaAttribute(), 100.0f);
    TickFor(0.05f);
    // The same rule at the slower speed: 4 * 0.05 = 0.2 of the gap, so 0.5 rises to 0.6.
    EXPECT_NEAR(Bar->GetPrimaryProgress(), 0.5f + 0.2f * 0.5f, 1e-5f) << "refills at 4: a fifth of the gap in 0.05 s";
    // The refill is only at 0.6 here, so smoothing ends because the widget is removed and not
    // because it reached its target.
    Stamina->RemoveFromParent();
    EXPECT_FALSE(Stamina->IsSmoothing()) << "taken down, it stops";
}
} // namespace
