/*
 * Pushes widgets onto the layers of a front end and checks the player's input, the reported stages
 * and the layer's content at each step. The LayerPush fixture builds a front end with one GameMenu
 * layer and makes it the manager's active one; its recorder collects stages, and two filter
 * helpers tell whether input is held. An asynchronous push starts inside the call and finishes in
 * a later Loop.Tick, so tests read the input filters before that tick and the stages and stack
 * after it. The push and wait actions, the pause menu, layer transitions, hide sources and a
 * skippable screen run on the same fixture.
 */
#include "EngineTestFixture.h"
#include "LoadingScreenWaiter.h"
#include "UISystem/AsyncAction_PushWidgetToLayer.h"
#include "UISystem/AsyncAction_WaitForWidgetDeactivation.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "UISystem/Widgets/QSSkippableWidgetBase.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"
#include "Content/StreamableManager.h"
#include "Core/Log.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/CommonInputSubsystem.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/CommonUI/CommonInputActionDataBase.h"
#include "UI/SlateApplication.h"
#include "UI/Overlay.h"
#include "UI/WidgetTree.h"

#include <optional>
#include <vector>

// Adds nothing to its base; it exists so that a pushed widget can be told from a popup by its
// class.
class ULayerPushScreen : public UQSActivatableWidget
{
    QS_CLASS(ULayerPushScreen, UQSActivatableWidget)
};
class ULayerPushPopup : public UQSActivatableWidget
{
    QS_CLASS(ULayerPushPopup, UQSActivatableWidget)
public:
    // This flag is the one difference from ULayerPushScreen. While popups are hidden, a push of
    // this class is aborted and a push of the plain screen still goes through.
    ULayerPushPopup() { bRegisterAsPopup = true; }
};
QS_IMPLEMENT_CLASS(ULayerPushScreen, "VantrelUITests")
QS_IMPLEMENT_CLASS(ULayerPushPopup, "VantrelUITests")

namespace
{
struct FReportedStage
{
    EWidgetPushStage Stage;
    UCommonActivatableWidget* Widget;
    // Taken at the moment of the report. The same widget is inactive at Created and active at
    // Pushed, so reading it afterwards would give the final state for both.
    bool bWidgetActive;
    // Lets a whole vector of stages be compared in one expectation.
    bool operator==(const FReportedStage&) const = default;
};

class LayerPush : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        Controller = World()->GetFirstPlayerController();
        ASSERT_NE(Controller, nullptr);
        Manager = Controller->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>();
        Input = Controller->GetLocalPlayer()->GetSubsystem<UCommonInputSubsystem>();
        ASSERT_NE(Manager, nullptr);
        ASSERT_NE(Input, nullptr);
        // MakeFrontend needs the controller found above, and it fills GameMenu as a side effect,
        // so a second call would point GameMenu at another stack.
        Frontend = MakeFrontend();
        // The push action finds its front end through this member; with null here it ends at once.
        Manager->ActiveFrontendWidget = Frontend;
    }
    UUIFrontend* MakeFrontend()
    {
        auto* Made = CreateWidget<UUIFrontend>(Controller);
        Made->WidgetTree = NewObject<UWidgetTree>(Made);
        auto* Root = NewObject<UOverlay>(Made->WidgetTree, nullptr, FName("RootOverlay"));
        Made->WidgetTree->RootWidget = Root;
        GameMenu = NewObject<UCommonActivatableWidgetStack>(Made->WidgetTree, nullptr, FName("GameMenuStack"));
        Root->AddChild(GameMenu);
        Made->RegisterLayer(TAG_UI_Layer_GameMenu, GameMenu);
        Made->AddToViewport(1000);
        return Made;
    }
    // Holds are checked with AllInputFiltered and releases with AnyInputFiltered being false. If
    // only one or two of the three input types were filtered, both checks would fail, so a partial
    // hold or release cannot pass.
    bool AnyInputFiltered() const
    {
        return Input->GetInputTypeFilter(ECommonInputType::MouseAndKeyboard) || Input->GetInputTypeFilter(ECommonInputType::Gamepad) ||
               Input->GetInputTypeFilter(ECommonInputType::Touch);
    }
    bool AllInputFiltered() const
    {
        return Input->GetInputTypeFilter(ECommonInputType::MouseAndKeyboard) && Input->GetInputTypeFilter(ECommonInputType::Gamepad) &&
               Input->GetInputTypeFilter(ECommonInputType::Touch);
    }
    UUIFrontend::FPushStateCallback Recorder()
    {
        // The lambda keeps the fixture's pointer and may run in a later tick. Stages such as
        // Aborted come without a widget, so the pointer is tested before it is asked for its
        // state.
        return [this](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) { Stages.push_back({Stage, Widget, Widget && Widget->IsActivated()}); };
    }

    APlayerController* Controller = nullptr;
    UUIManagerSubsystem* Manager = nullptr;
    UCommonInputSubsystem* Input = nullptr;
    UUIFrontend* Frontend = nullptr;
    UCommonActivatableWidgetStack* GameMenu = nullptr;
    std::vector<FReportedStage> Stages;
};

struct FPushCase
{
    const char* Name;
    bool bSuspendInput;
    TSoftClassPtr<UCommonActivatableWidget> Class;
    FGameplayTag Layer;
    bool bShowPopups;
    // Three states: empty passes no predicate at all, true passes one that admits, false one that
    // refuses.
    std::optional<bool> Admit;
    // The stages reported, each with whether it carried a widget (which is the one the layer shows at Pushed).
    std::vector<std::pair<EWidgetPushStage, bool>> Expected;
};
} // namespace

TEST_F(LayerPush, AnAsynchronousPushHoldsInputWhileItLoadsThenReportsItsStagesOnALaterFrame)
{
    const TSoftClassPtr<UCommonActivatableWidget> Screen(ULayerPushScreen::StaticClass());
    const TSoftClassPtr<UCommonActivatableWidget> Popup(ULayerPushPopup::StaticClass());
    using S = EWidgetPushStage;
    // Failures end in two ways. A push turned down by the popup rule or the predicate reports a
    // lone Aborted. One that cannot be carried out, for want of a layer, a loadable class or the
    // right type, reports a lone Pushed with a null widget. A callback therefore has to test the
    // pointer at Pushed too.
    const std::vector<FPushCase> Cases = {
        {"a screen, input held", true, Screen, TAG_UI_Layer_GameMenu, true, {}, {{S::Created, true}, {S::Pushed, true}}},
        {"a screen, input left alone", false, Screen, TAG_UI_Layer_GameMenu, true, {}, {{S::Created, true}, {S::Pushed, true}}},
        {"a popup while popups are hidden", true, Popup, TAG_UI_Layer_GameMenu, false, {}, {{S::Aborted, false}}},
        {"a popup while popups are shown", true, Popup, TAG_UI_Layer_GameMenu, true, {}, {{S::Created, true}, {S::Pushed, true}}},
        {"a screen while popups are hidden", true, Screen, TAG_UI_Layer_GameMenu, false, {}, {{S::Created, true}, {S::Pushed, true}}},
        {"a tag without a layer", true, Screen, TAG_UI_Layer_Modal, true, {}, {{S::Pushed, false}}},
        {"no class", true, {}, TAG_UI_Layer_GameMenu, true, {}, {{S::Pushed, false}}},
        {"a class that cannot load", true, FSoftObjectPath("/Game/UI/Missing.Missing_C"), TAG_UI_Layer_GameMenu, true, {}, {{S::Pushed, false}}},
        {"a class that is no screen", true, TSoftClassPtr<UCommonActivatableWidget>(UOverlay::StaticClass()), TAG_UI_Layer_GameMenu, true, {},
         {{S::Pushed, false}}},
        {"a predicate that admits", true, Screen, TAG_UI_Layer_GameMenu, true, true, {{S::Created, true}, {S::Pushed, true}}},
        {"a predicate that refuses", true, Screen, TAG_UI_Layer_GameMenu, true, false, {{S::Aborted, false}}},
    };
    for (const FPushCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The layer and the stages are emptied for each case, so the widget count of 0 or 1
        // further down belongs to this case alone.
        GameMenu->ClearWidgets();
        Stages.clear();
        Manager->SetShowPopupWidgets(Case.bShowPopups);
        std::function<bool()> Predicate;
        if (Case.Admit)
        {
            Predicate = [this, Admit = *Case.Admit]() {
                EXPECT_FALSE(AnyInputFiltered()) << "input is resumed before the predicate is asked";
                return Admit;
            };
        }
        const auto Handle = Frontend->PushWidgetClassAsync(Case.Layer, Case.bSuspendInput, Case.Class, Recorder(), Predicate);
        ASSERT_NE(Handle, nullptr);
        EXPECT_TRUE(Stages.empty()) << "nothing is reported inside the call";
        // Comparing both helpers with the same flag covers both settings: with true all three
        // types are held, with false not one of them is.
        EXPECT_EQ(AllInputFiltered(), Case.bSuspendInput);
        EXPECT_EQ(AnyInputFiltered(), Case.bSuspendInput);
        // A single tick loads the class, gives input back and reports the stages.
        Loop.Tick();
        EXPECT_FALSE(AnyInputFiltered());
        // This stops the test on a wrong count, because the loop below indexes both lists
        // together.
        ASSERT_EQ(Stages.size(), Case.Expected.size());
        for (size_t Index = 0; Index < Stages.size(); ++Index)
        {
            EXPECT_EQ(Stages[Index].Stage, Case.Expected[Index].first);
            EXPECT_EQ(Stages[Index].Widget != nullptr, Case.Expected[Index].second);
        }
        // The last expected stage tells whether a widget landed. It also guards the reads of
        // Stages[1], as only successful pushes have two entries.
        const bool bPushed = Case.Expected.back().second;
        EXPECT_EQ(GameMenu->GetNumWidgets(), bPushed ? 1 : 0);
        if (bPushed)
        {
            EXPECT_FALSE(Stages[0].bWidgetActive) << "Created comes before the layer activates the widget";
            EXPECT_EQ(Stages[0].Widget, Stages[1].Widget);
            EXPECT_TRUE(Stages[1].bWidgetActive);
            EXPECT_EQ(GameMenu->GetActiveWidget(), Stages[1].Widget);
            EXPECT_EQ(Stages[1].Widget->GetClass(), Case.Class.Get());
        }
    }
}

TEST_F(LayerPush, EachSuspensionTakesTheNextNumberOfTheReason)
{
    // The reason is the same, but each call returns its own token, so two holders can let go
    // independently. If the first had number 4, the second would have 5.
    const FName First = Manager->SuspendInput(FName("PushingWidgetToLayer"));
    const FName Second = Manager->SuspendInput(FName("PushingWidgetToLayer"));
    // Setting the number to 0 on both sides leaves only the text to compare, whatever number the
    // token got.
    EXPECT_EQ(FName(First, 0), FName(std::string_view("PushingWidgetToLayer"), 0));
    EXPECT_EQ(FName(Second, 0), FName(std::string_view("PushingWidgetToLayer"), 0));
    EXPECT_EQ(Second.GetNumber(), First.GetNumber() + 1);
    Manager->ResumeInput(First);
    EXPECT_TRUE(AllInputFiltered()) << "the second token still holds";
    Manager->ResumeInput(Second);
    EXPECT_FALSE(AnyInputFiltered());
    Manager->ResumeInput(NAME_None);
}

TEST_F(LayerPush, ACancelledOrOrphanedPushResumesInputAndPushesNothing)
{
    const TSoftClassPtr<UCommonActivatableWidget> Screen(ULayerPushScreen::StaticClass());
    auto Handle = Frontend->PushWidgetClassAsync(TAG_UI_Layer_GameMenu, true, Screen, Recorder());
    // Cancelling gives input back inside the call, before any tick. The tick that follows must
    // push nothing, and Aborted must have been reported exactly once.
    Handle->CancelHandle();
    EXPECT_FALSE(AnyInputFiltered());
    Loop.Tick();
    EXPECT_EQ(Stages, (std::vector<FReportedStage>{{EWidgetPushStage::Aborted, nullptr, false}}));
    EXPECT_EQ(GameMenu->GetNumWidgets(), 0);

    Stages.clear();
    Frontend->PushWidgetClassAsync(TAG_UI_Layer_GameMenu, true, Screen, Recorder());
    // The front end goes away between the start of the push and the arrival of the class. Its
    // callback is then not called at all, not even with Aborted, but the hold on input must still
    // end or the player would stay locked out.
    Frontend->RemoveFromParent();
    Frontend->MarkAsGarbage();
    Loop.Tick();
    EXPECT_TRUE(Stages.empty()) << "a front end gone when the class arrives does nothing more";
    EXPECT_FALSE(AnyInputFiltered());

    // Created without an owning player, so there is nobody whose input could be held; the null
    // handle means that no callback will follow.
    auto* Unowned = NewObject<UUIFrontend>(World());
    EXPECT_EQ(Unowned->PushWidgetClassAsync(TAG_UI_Layer_GameMenu, true, Screen, Recorder()), nullptr) << "no player, nothing started";
    EXPECT_FALSE(AnyInputFiltered());
    Loop.Tick();
    EXPECT_TRUE(Stages.empty());
}

TEST_F(LayerPush, ASynchronousPushRunsItsInitBeforeActivationAndChecksTheType)
{
    // Starts as true so that false afterwards proves two things: the init function ran, and the
    // widget was not yet active when it did.
    bool bActiveAtInit = true;
    auto* Pushed = Frontend->PushWidgetClass<ULayerPushScreen>(TAG_UI_Layer_GameMenu, ULayerPushScreen::StaticClass(),
                                                               [&bActiveAtInit](ULayerPushScreen& Widget) { bActiveAtInit = Widget.IsActivated(); });
    ASSERT_NE(Pushed, nullptr);
    EXPECT_FALSE(bActiveAtInit);
    EXPECT_TRUE(Pushed->IsActivated());
    // Neither refused push may leave anything behind, so the layer still counts the one widget
    // from the first push.
    EXPECT_EQ(Frontend->PushWidgetClass<ULayerPushPopup>(TAG_UI_Layer_GameMenu, ULayerPushScreen::StaticClass()), nullptr) << "not of the asked type";
    EXPECT_EQ(Frontend->PushWidgetClass(TAG_UI_Layer_Menu, ULayerPushScreen::StaticClass()), nullptr) << "no layer";
    EXPECT_EQ(GameMenu->GetNumWidgets(), 1);
}

TEST_F(LayerPush, LayerTransitionsHoldInputUntilEveryHoldIsLetGo)
{
    // Holds are counted, and a release at zero must stay at zero. From there the calls go 1, 2, 1,
    // 0. If this first release counted as -1, they would go 0, 1, 0 and input would already be
    // free at the check after the third call.
    Frontend->SetLayerTransitioning(false);
    EXPECT_FALSE(AnyInputFiltered()) << "a release with none held is harmless";
    Frontend->SetLayerTransitioning(true);
    Frontend->SetLayerTransitioning(true);
    Frontend->SetLayerTransitioning(false);
    EXPECT_TRUE(AllInputFiltered());
    Frontend->SetLayerTransitioning(false);
    EXPECT_FALSE(AnyInputFiltered());

    // The registered container's transitions hold input; one replaced under its tag no longer does.
    GameMenu->OnTransitioningChanged.Broadcast(GameMenu, true);
    EXPECT_TRUE(AllInputFiltered());
    GameMenu->OnTransitioningChanged.Broadcast(GameMenu, false);
    EXPECT_FALSE(AnyInputFiltered());
    auto* Replacement = NewObject<UCommonActivatableWidgetStack>(Frontend->WidgetTree);
    // Registering under a tag in use swaps the container and must also drop the old one's
    // listener. A stack that is no longer a layer could otherwise hold input with nobody to
    // release it.
    Frontend->RegisterLayer(TAG_UI_Layer_GameMenu, Replacement);
    EXPECT_EQ(Frontend->GetLayer(TAG_UI_Layer_GameMenu), Replacement);
    GameMenu->OnTransitioningChanged.Broadcast(GameMenu, true);
    EXPECT_FALSE(AnyInputFiltered());
    // This hold is never released by the container, so there is one left for the departing front
    // end to let go of.
    Replacement->OnTransitioningChanged.Broadcast(Replacement, true);
    EXPECT_TRUE(AllInputFiltered());
    Frontend->MarkAsGarbage();
    Loop.Tick();
    EXPECT_FALSE(AnyInputFiltered()) << "a front end that goes lets go of its holds";
}

TEST_F(LayerPush, ThePushActionRaisesBeforeAndAfterPushUnlessCancelledFirst)
{
    // The capture has to exist before the call whose message it should contain.
    FLogCapture Log;
    EXPECT_EQ(UAsyncAction_PushWidgetToLayer::PushWidgetToLayer(World(), {}, TAG_UI_Layer_GameMenu, true), nullptr);
    EXPECT_TRUE(Log.Contains("PushWidgetToLayer was passed a null WidgetClass"));

    const TSoftClassPtr<UCommonActivatableWidget> Screen(ULayerPushScreen::StaticClass());
    std::vector<std::pair<FString, UCommonActivatableWidget*>> Raised;
    auto Listen = [&Raised](UAsyncAction_PushWidgetToLayer* Action) {
        Action->BeforePush.AddLambda([&Raised](UCommonActivatableWidget* Widget) { Raised.emplace_back("before", Widget); });
        Action->AfterPush.AddLambda([&Raised](UCommonActivatableWidget* Widget) { Raised.emplace_back("after", Widget); });
    };
    auto* Action = UAsyncAction_PushWidgetToLayer::PushWidgetToLayer(World(), Screen, TAG_UI_Layer_GameMenu, false);
    ASSERT_NE(Action, nullptr);
    // The action does nothing until Activate, so listeners are attached between creation and
    // activation and cannot miss a raise.
    Listen(Action);
    // The action ends itself during the tick, so it is watched through a weak pointer; a plain one
    // could not tell that it is gone.
    const TWeakObjectPtr<UAsyncAction_PushWidgetToLayer> WeakAction(Action);
    Action->Activate();
    EXPECT_FALSE(AnyInputFiltered()) << "the action holds input only when asked";
    Loop.Tick();
    ASSERT_EQ(Raised.size(), 2u);
    EXPECT_EQ(Raised[0].first, "before");
    EXPECT_EQ(Raised[1].first, "after");
    EXPECT_EQ(Raised[0].second, GameMenu->GetActiveWidget());
    EXPECT_EQ(Raised[1].second, GameMenu->GetActiveWidget());
    EXPECT_FALSE(WeakAction.IsValid()) << "the action ended after AfterPush";

    Raised.clear();
    auto* Cancelled = UAsyncAction_PushWidgetToLayer::PushWidgetToLayer(World(), Screen, TAG_UI_Layer_GameMenu, true);
    Listen(Cancelled);
    Cancelled->Activate();
    EXPECT_TRUE(AllInputFiltered());
    // Cancelling before the tick suppresses both events, the one before the push included. The
    // single widget still counted on the layer is the one from the first action.
    Cancelled->Cancel();
    EXPECT_FALSE(AnyInputFiltered());
    Loop.Tick();
    EXPECT_TRUE(Raised.empty());
    EXPECT_EQ(GameMenu->GetNumWidgets(), 1);

    Manager->ActiveFrontendWidget = nullptr;
    auto* Homeless = UAsyncAction_PushWidgetToLayer::PushWidgetToLayer(World(), Screen, TAG_UI_Layer_GameMenu, true);
    // With no front end the action finishes inside Activate, so no tick is needed before checking,
    // and input must not stay held.
    Homeless->Activate();
    EXPECT_FALSE(Homeless->IsActive()) << "without a front end the action ends at once";
    EXPECT_FALSE(AnyInputFiltered());
}

TEST_F(LayerPush, TheWaitActionFiresOnceAtTheAwaitedDeactivation)
{
    auto* Widget = Frontend->PushWidgetClass<ULayerPushScreen>(TAG_UI_Layer_GameMenu, ULayerPushScreen::StaticClass());
    ASSERT_NE(Widget, nullptr);
    Widget->DeactivateWidget();
    Widget = Frontend->PushWidgetClass<ULayerPushScreen>(TAG_UI_Layer_GameMenu, ULayerPushScreen::StaticClass());
    Widget->DeactivateWidget();
    // Both waits below must start on a widget that is already inactive, so this is made certain
    // first.
    ASSERT_FALSE(Widget->IsActivated());

    int32 AfterActivation = 0;
    // The two waits differ only in the last argument. This one must not fire on finding its target
    // inactive, nor on the activation that follows, but on the deactivation after it.
    auto* Awaiting = UAsyncAction_WaitForWidgetDeactivation::WaitUntilWidgetDeactivated(World(), Widget, true);
    Awaiting->OnDeactivated.AddLambda([&AfterActivation]() { ++AfterActivation; });
    Awaiting->Activate();
    int32 Next = 0;
    auto* Plain = UAsyncAction_WaitForWidgetDeactivation::WaitUntilWidgetDeactivated(World(), Widget, false);
    Plain->OnDeactivated.AddLambda([&Next]() { ++Next; });
    Plain->Activate();

    Widget->ActivateWidget();
    EXPECT_EQ(AfterActivation, 0);
    Widget->DeactivateWidget();
    EXPECT_EQ(AfterActivation, 1);
    EXPECT_EQ(Next, 1);
    // The target is let go once the wait has fired, so activating and closing the same widget
    // again leaves both counts at 1.
    EXPECT_EQ(Awaiting->TargetWidget.Get(), nullptr);
    Widget->ActivateWidget();
    Widget->DeactivateWidget();
    EXPECT_EQ(AfterActivation, 1) << "once only";
    EXPECT_EQ(Next, 1);

    // A target already marked as garbage can never be deactivated, so this wait must not report a
    // deactivation.
    Widget->MarkAsGarbage();
    int32 Gone = 0;
    auto* OnGone = UAsyncAction_WaitForWidgetDeactivation::WaitUntilWidgetDeactivated(World(), Widget, false);
    OnGone->OnDeactivated.AddLambda([&Gone]() { ++Gone; });
    OnGone->Activate();
    Loop.Tick();
    EXPECT_EQ(Gone, 0);
    EXPECT_TRUE(OnGone->IsActive()) << "stays registered until the game instance lets it go";
}

TEST_F(LayerPush, ThePauseMenuGoesOntoTheMenuLayerWithInputHeldWhileItLoads)
{
    // ShowPauseMenu takes no class, so the screen to open is put into the settings' defaults
    // first.
    ChangeDefaults<UVantrelUISettings>()->PauseMenuWidgetClass = TSoftClassPtr<UQSActivatableWidget>(ULayerPushScreen::StaticClass());
    auto* Menu = NewObject<UCommonActivatableWidgetStack>(Frontend->WidgetTree, nullptr, FName("MenuStack"));
    Cast<UOverlay>(Frontend->WidgetTree->RootWidget)->AddChild(Menu);
    // The fixture registers only the GameMenu layer. The Menu layer has to be in place before the
    // call, since a push to a tag without a layer shows nothing.
    Frontend->RegisterLayer(TAG_UI_Layer_Menu, Menu);
    Frontend->ShowPauseMenu();
    EXPECT_TRUE(AllInputFiltered());
    Loop.Tick();
    EXPECT_FALSE(AnyInputFiltered());
    ASSERT_NE(Menu->GetActiveWidget(), nullptr);
    EXPECT_TRUE(Menu->GetActiveWidget()->IsA<ULayerPushScreen>());
    // The menu must not end up on the other layer.
    EXPECT_EQ(GameMenu->GetNumWidgets(), 0);
}

TEST_F(LayerPush, TheFrontEndsVisibilityAndItsHideReasonsShowOrHideItsLayers)
{
    // The fixture's front end has the overlay only as the root of its tree, so the member is set
    // by hand. The two ways of hiding act on different widgets: SetFrontendVisible on the front
    // end's own opacity, hide sources on that of RootOverlay.
    Frontend->RootOverlay = Cast<UOverlay>(Frontend->WidgetTree->RootWidget);
    Frontend->SetFrontendVisible(false);
    EXPECT_FLOAT_EQ(Frontend->GetRenderOpacity(), 0.0f);
    Frontend->ToggleFrontendVisibility();
    EXPECT_FLOAT_EQ(Frontend->GetRenderOpacity(), 1.0f);
    EXPECT_TRUE(Frontend->IsFrontendVisible());
    EXPECT_TRUE(Frontend->GetVisibility() != ESlateVisibility::Collapsed) << "only the opacity changes";

    std::vector<bool> Told;
    Frontend->GameLayersHiddenChanged.AddLambda([&Told](bool bHidden) { Told.push_back(bHidden); });
    // Hide sources form a set, not a count. FadeSource added twice is one entry, and VideoSource
    // makes two. Removing VideoPlayback, which was not added, changes nothing, and removing
    // FadeSource leaves VideoSource, so the layers stay hidden. Only the first entry in and the
    // last one out are told, which gives true, then false.
    Frontend->AddHideSource(FName("FadeSource"));
    EXPECT_FALSE(Frontend->AreGameLayersVisible());
    EXPECT_FLOAT_EQ(Frontend->RootOverlay->GetRenderOpacity(), 0.0f);
    Frontend->AddHideSource(FName("FadeSource"));
    Frontend->AddHideSource(FName("VideoSource"));
    Frontend->RemoveHideSource(FName("VideoPlayback"));
    Frontend->RemoveHideSource(FName("FadeSource"));
    EXPECT_EQ(Told, std::vector<bool>{true}) << "an add or remove that changes nothing tells nothing";
    EXPECT_FALSE(Frontend->AreGameLayersVisible());
    Frontend->RemoveHideSource(FName("VideoSource"));
    EXPECT_EQ(Told, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Frontend->AreGameLayersVisible());
    EXPECT_FLOAT_EQ(Frontend->RootOverlay->GetRenderOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(Frontend->GetRenderOpacity(), 1.0f) << "the front end itself stays shown";
}

// Counts the skips that reach it.
class USkipCountingScreen : public UQSSkippableWidgetBase
{
    QS_CLASS(USkipCountingScreen, UQSSkippableWidgetBase)
public:
    // Replaces the base handler without calling it, so a skip has no effect here beyond the count.
    void HandleSkipAction() override { ++Skips; }
    int32 Skips = 0;
};
QS_IMPLEMENT_CLASS(USkipCountingScreen, "VantrelUITests")

TEST_F(LayerPush, ASkippableScreenRunsItsSkipOnItsSkipAction)
{
    auto* Actions = NewObject<UDataTable>(World());
    Actions->SetRowStruct(FCommonInputActionDataBase::StaticStruct());
    FCommonInputActionDataBase Row;
    Row.DisplayName = FText::FromString("Skip");
    // S is the only key the row is given; the skip below must be found through this row, as the
    // screen itself names no key.
    Row.KeyboardInputTypeInfo.Key = EKeys::S;
    Actions->AddRow(FName("Skip"), Row);

    auto* Screen = NewObject<USkipCountingScreen>(World());
    Screen->SetOwningPlayer(Controller);
    // The handle pairs the table with the row name. It and the owning player are set before
    // activation, so both are there when the screen starts to take its action.
    Screen->SkipActionHandle = FDataTableRowHandle{Actions, FName("Skip")};
    Screen->AddToViewport(10);
    Screen->ActivateWidget();
    FSlateApplication& App = FSlateApplication::Get();
    // The key goes through Slate's own event path instead of a direct call to the handler. Each
    // press is followed by its release, so no key stays down, and the two together must count as
    // one skip.
    App.ProcessKeyDownEvent(FKeyEvent(EKeys::S, App.GetModifierKeys(), 0, false));
    App.ProcessKeyUpEvent(FKeyEvent(EKeys::S, App.GetModifierKeys(), 0));
    EXPECT_EQ(Screen->Skips, 1);
    App.ProcessKeyDownEvent(FKeyEvent(EKeys::P, App.GetModifierKeys(), 0, false));
    App.ProcessKeyUpEvent(FKeyEvent(EKeys::P, App.GetModifierKeys(), 0));
    EXPECT_EQ(Screen->Skips, 1) << "another key does not skip";
}
