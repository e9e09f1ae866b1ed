// The notification widget's display cycle (timing, the action and dismiss inputs, switching notifications off) and
// the toast panel's pool.
#include "EngineTestFixture.h"
#include "Input/InputAction.h"
#include "UISystem/Notifications/ExperienceNotificationInfo.h"
#include "UISystem/Notifications/GlossaryEntryNotificationInfo.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "UISystem/Notifications/NotificationWidget.h"
#include "UISystem/Notifications/TimeNotificationInfo.h"
#include "UISystem/VantrelUISettings.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "UI/WidgetAnimation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "LoadingScreenWaiter.h"

// The designer's widget: records its events, a line each.
class URecordingNotificationWidget : public UNotificationWidget
{
    QS_CLASS(URecordingNotificationWidget, UNotificationWidget)
public:
    std::vector<FString> Events;

protected:
    void SetupData() override { Events.push_back("setup"); }
    void OnNotificationShown() override { Events.push_back("shown"); }
    void OnNotificationHidden() override { Events.push_back("hiding"); }
    void OnActionPerformed(ENotificationType Type) override
    {
        Events.push_back("action " + StaticEnum<ENotificationType>()->GetNameStringByValue(int64(Type)));
    }
    void BP_OnNotificationsDisabled() override { Events.push_back("disabled"); }
};
QS_IMPLEMENT_CLASS(URecordingNotificationWidget, "VantrelUITests")

// An action button that is not a game button: the widget binds the action's input instead of a click.
class UTestNotificationActionButton : public UUserWidget, public INotificationActionWidget
{
    QS_CLASS(UTestNotificationActionButton, UUserWidget)
public:
    // The prefix tells which of the two ways the widget took to bind the button: "row" for a data
    // table action, "action" for an enhanced input action with its display name.
    void SetAction(const FDataTableRowHandle& InActionRow) override { Told.push_back("row " + InActionRow.RowName.ToString()); }
    void SetEnhancedAction(const UInputAction* InputAction, const FText& InDisplayNameOverride) override
    {
        Told.push_back("action " + InDisplayNameOverride.ToString());
    }
    std::vector<FString> Told;
};
QS_IMPLEMENT_CLASS(UTestNotificationActionButton, "VantrelUITests", [](auto& C) { C.template Interface<INotificationActionWidget>(); })

namespace
{
using testing::ElementsAre;

// Hands records straight to the widget, without the subsystem's queue, and plays the subsystem's
// part by counting how often a record reports its end.
class NotificationWidget : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        Widget = CreateWidget<URecordingNotificationWidget>(World()->GetFirstPlayerController());
        ASSERT_NE(Widget, nullptr);
        // The two lengths are what the waits in the tests are measured against: 0.25 s outlasts
        // the show animation and 0.35 s the hide animation, each without running far into the next
        // phase.
        Widget->ShowAnim = Animation(0.2f);
        Widget->HideAnim = Animation(0.3f);
        Widget->AddToViewport();
    }
    UWidgetAnimation* Animation(float Length)
    {
        auto* Anim = NewObject<UWidgetAnimation>(Widget);
        // Only the end time is set. The animation moves nothing, but it lasts, and that is all the
        // display cycle waits for.
        Anim->EndTime = Length;
        return Anim;
    }
    template <typename T>
    T* Record()
    {
        T* Info = NewObject<T>(World());
        // Bound before the record is shown. Ended must come to exactly 1 for each display: 0 would
        // leave a queue waiting, 2 would mean the end was reported twice.
        Info->OnNotificationEnded.BindLambda([this] { ++Ended; });
        return Info;
    }
    void GiveActionButton()
    {
        Button = CreateWidget<UTestNotificationActionButton>(Widget);
        Widget->ActionButtonContainer = Button;
        // With an input action set, the widget names the button through SetEnhancedAction. The
        // default name is what the button is then told, as "action Open".
        Widget->TriggeringEnhancedInputAction = NewObject<UInputAction>(World());
        Widget->DefaultActionName = FText::FromString("Open");
    }

    URecordingNotificationWidget* Widget = nullptr;
    UTestNotificationActionButton* Button = nullptr;
    int32 Ended = 0;
};
} // namespace

TEST_F(NotificationWidget, ATypeOfNearlyNoDisplayTimeClosesAHundredthOfASecondAfterItsShowAnimation)
{
    // 0 still shows the record: the close timer waits at least 0.01 s.
    for (const float Duration : {0.005f, 0.0f})
    {
        ChangeDefaults<UVantrelUISettings>()->NotificationDurationByType[FName("Time")] = Duration;
        // The same widget serves both durations, so the counter and the events start afresh.
        Ended = 0;
        Widget->Events.clear();
        Widget->Show(Record<UTimeNotificationInfo>());
        EXPECT_EQ(Widget->GetState(), ENotificationState::Showing);
        EXPECT_EQ(Widget->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
        int32 Frames = 0;
        // The limit of 60 frames makes an animation that never ends fail the assertion below
        // instead of hanging the test.
        while (Widget->GetState() == ENotificationState::Showing && Frames++ < 60)
        {
            Loop.Tick();
        }
        ASSERT_EQ(Widget->GetState(), ENotificationState::Active) << Duration;
        ASSERT_TRUE(Widget->IsCloseTimerRunning()) << Duration;
        Loop.Tick();
        EXPECT_EQ(Widget->GetState(), ENotificationState::Hiding) << "a frame later, not the 1.0 s of the default";
        EXPECT_EQ(Ended, 0) << "the record ends when the hide animation has";
        // Outlasts the hide animation of 0.3 s. Only after it is the widget collapsed and the
        // record ended, in a single report.
        Loop.TickSeconds(0.35);
        EXPECT_EQ(Widget->GetState(), ENotificationState::Hidden);
        EXPECT_EQ(Widget->GetVisibility(), ESlateVisibility::Collapsed);
        EXPECT_EQ(Ended, 1);
        EXPECT_THAT(Widget->Events, ElementsAre("setup", "shown", "hiding"));
    }
}

TEST_F(NotificationWidget, OnlyABlockingRecordOffersTheActionWhichLengthensItsDisplay)
{
    GiveActionButton();
    Widget->Show(Record<UGlossaryEntryNotificationInfo>());
    EXPECT_EQ(Button->GetVisibility(), ESlateVisibility::Visible);
    EXPECT_THAT(Button->Told, ElementsAre("action Open"));
    EXPECT_FLOAT_EQ(Widget->GetCurrentNotificationDuration(), 2.0f) << "1.0 of the default and 1.0 for the input";
    // Frees the widget for the next record without waiting for the hide animation.
    Widget->HideNotificationImmediately();

    Widget->Show(Record<UExperienceNotificationInfo>());
    EXPECT_EQ(Button->GetVisibility(), ESlateVisibility::Collapsed);
    EXPECT_FLOAT_EQ(Widget->GetCurrentNotificationDuration(), 1.0f);
    // The button is collapsed, but the input could still arrive. The widget has to ignore it for a
    // record that does not block.
    Widget->OnActionTriggered();
    EXPECT_THAT(Widget->Events, testing::Not(testing::Contains("action Experience")));
}

TEST_F(NotificationWidget, AnActionDuringTheShowAnimationHidesWhenItEndsAndASecondPressDoesNothing)
{
    GiveActionButton();
    Widget->Show(Record<UGlossaryEntryNotificationInfo>());
    // Pressed while the show animation runs: the action is performed at once, but the hiding waits
    // for the animation. The second press and the dismissal find the display already closing and
    // add nothing.
    Widget->OnActionTriggered();
    Widget->OnActionTriggered();
    Widget->OnDismissTriggered();
    EXPECT_EQ(Widget->GetState(), ENotificationState::Showing);
    // Just past the 0.2 s of the show animation. The widget goes straight to hiding, without
    // starting the close timer for the normal display time.
    Loop.TickSeconds(0.25);
    EXPECT_EQ(Widget->GetState(), ENotificationState::Hiding);
    EXPECT_FALSE(Widget->IsCloseTimerRunning());
    Loop.TickSeconds(0.35);
    EXPECT_EQ(Ended, 1);
    EXPECT_THAT(Widget->Events, ElementsAre("setup", "shown", "action GlossaryEntry", "hiding"));
}

TEST_F(NotificationWidget, SwitchingNotificationsOffEndsTheDisplayAtOnce)
{
    Widget->Show(Record<UGlossaryEntryNotificationInfo>());
    // The record was never pushed to the subsystem. The widget still reacts, because it listens
    // for notifications being switched off as a whole.
    UNotificationSubsystem::Get(World())->PushNotificationBlocker("Test");
    EXPECT_EQ(Widget->GetState(), ENotificationState::Hidden);
    EXPECT_EQ(Ended, 1);
    EXPECT_EQ(Widget->GetCurrentNotification(), nullptr);
    // No "hiding" here: the hide animation is skipped, and "disabled" takes its place.
    EXPECT_THAT(Widget->Events, ElementsAre("setup", "shown", "disabled"));
    // Longer than both animations together, 0.2 + 0.3 s, so a leftover end of either would show up
    // as a second count.
    Loop.TickSeconds(1.0);
    EXPECT_EQ(Ended, 1) << "nothing of the display is left to fire";
}

TEST_F(NotificationWidget, WithoutAnActionButtonHidingItIsHarmlessAndANullRecordShowsNothing)
{
    // No button has been given yet, so the container is still empty.
    Widget->HideActionButton();
    Widget->Show(nullptr);
    EXPECT_EQ(Widget->GetState(), ENotificationState::Hidden);
    GiveActionButton();
    Widget->HideActionButton();
    EXPECT_EQ(Button->GetVisibility(), ESlateVisibility::Collapsed);
}

TEST_F(NotificationWidget, TheToastPanelLendsPooledWidgetsAndRefillsItsPoolBySixteen)
{
    auto* Panel = NewObject<UNotificationToastPanel>(World()->GetFirstPlayerController());
    // Set before Initialize, which fills the pool with widgets of this class.
    Panel->ToastWidgetClass = URecordingNotificationWidget::StaticClass();
    Panel->SetOwningPlayer(World()->GetFirstPlayerController());
    ASSERT_TRUE(Panel->Initialize());
    ASSERT_EQ(Panel->GetToastWidgetPool().size(), 16u);
    std::vector<UNotificationWidget*> Lent;
    // Sixteen requests empty the pool. The 17th finds nothing, makes 16 more and takes one of
    // them, which leaves 15.
    for (int32 Index = 0; Index < 17; ++Index)
    {
        Lent.push_back(Panel->GetToastWidgetFromPool());
        ASSERT_NE(Lent.back(), nullptr);
    }
    EXPECT_EQ(Panel->GetToastWidgetPool().size(), 15u) << "the 17th request made a new batch of 16";
    Lent[0]->Show(Record<UExperienceNotificationInfo>());
    // Hiding is what returns a widget: 15 + 1 = 16, added at the back. The borrower makes no call
    // to the panel and must not keep using the widget afterwards.
    Lent[0]->HideNotificationImmediately();
    EXPECT_EQ(Panel->GetToastWidgetPool().size(), 16u) << "a widget that has hidden itself comes back";
    EXPECT_EQ(Panel->GetToastWidgetPool().back(), Lent[0]);

    // No widget class is set. Initialize still succeeds, so the mistake shows only as null from
    // the pool, and callers have to check for that.
    auto* Broken = NewObject<UNotificationToastPanel>(World()->GetFirstPlayerController());
    Broken->SetOwningPlayer(World()->GetFirstPlayerController());
    ASSERT_TRUE(Broken->Initialize());
    EXPECT_EQ(Broken->GetToastWidgetFromPool(), nullptr) << "without a widget class every entry is empty";
}

TEST_F(NotificationWidget, ForcingTheMenuInputHoldsItOverTheScreensUntilRestored)
{
    UCommonUIActionRouterBase* Router = UCommonUIActionRouterBase::Get(*Widget);
    ASSERT_NE(Router, nullptr);
    Widget->Show(Record<UTimeNotificationInfo>());
    // Makes sure the tree has no input config of its own, so that the menu mode seen next can only
    // come from forcing it.
    ASSERT_FALSE(Router->GetTreeInputConfig().has_value()) << "a record that closes by itself asks for no input";
    const ECommonInputMode Before = Router->GetActiveInputMode();

    Widget->ForceMenuInputConfig();
    EXPECT_EQ(Router->GetActiveInputMode(), ECommonInputMode::Menu) << "the tree asks for nothing: the menu mode";
    EXPECT_EQ(Router->GetForcedInputConfig()->MouseCaptureMode, EMouseCaptureMode::NoCapture);
    // By now the display has ended by itself. Hiding does not undo the forced input, so whoever
    // forced it must also call RestoreInputConfig.
    Loop.TickSeconds(1.5);
    EXPECT_EQ(Widget->GetState(), ENotificationState::Hidden);
    EXPECT_EQ(Router->GetActiveInputMode(), ECommonInputMode::Menu) << "held after the display, until restored";

    Widget->RestoreInputConfig();
    // Back to the mode noted before forcing, with no forced config left in the router.
    EXPECT_EQ(Router->GetActiveInputMode(), Before);
    EXPECT_FALSE(Router->GetForcedInputConfig().has_value());
}
