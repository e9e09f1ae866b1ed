/*
 * Drives a recording screen through activation, deactivation, key input, destruction, input
 * configuration and back handling in a running engine world, and compares what it wrote down.
 * Screens made by the fixture share its Steps list, so the order of events across several screens
 * shows in one vector, while the page sound steps stay in a list on each screen. The fixture puts
 * the audio double in place before the engine starts, and the tests then read the loading system,
 * the UI manager and the player controller for the effects of each call.
 */
#include "EngineTestFixture.h"
#include "LoadingScreenWaiter.h"
#include "OstraLoadingSystem.h"
#include "PresentationDoubles.h"
#include "ServiceDoubles.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "UISystem/Widgets/UITypeInterface.h"
#include "Framework/GameInstance.h"
#include "Framework/InputComponent.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerInput.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/Overlay.h"
#include "UI/WidgetTree.h"

#include <vector>

// A screen of the Inventory page, answering K, that writes down each activation step as it sees it.
class UActivationRecordingScreen : public UQSActivatableWidget, public IUITypeInterface
{
    QS_CLASS(UActivationRecordingScreen, UQSActivatableWidget)
public:
    // Asked for the page sound: what the input step left by then.
    EUIAudioCategory GetPageType() const override
    {
        const APlayerController* Player = GetOwningPlayer();
        // A missing component is tested first, so the stack is not asked about null. The method is
        // const, which is why SoundSteps is mutable.
        SoundSteps.push_back(FString("sound; input ") +
                             (GetInputComponent() && Player->IsInputComponentInStack(GetInputComponent()) ? "on stack" : "none"));
        return EUIAudioCategory::Inventory;
    }
    // Steps is dereferenced unchecked here and in HandleCancelAction, so a screen needs the
    // pointer set before a key or a back request reaches it; MakeScreen does that.
    void OnK() { Steps->push_back(GetName() + " K"); }
    mutable std::vector<FString> SoundSteps;
    bool ShouldBlockLoading() const override { return bBlock; }
    bool HandleCancelAction() override
    {
        Steps->push_back(GetName() + " asked");
        return bHandleCancel;
    }
    std::vector<FString>* Steps = nullptr;
    bool bBlock = true;
    bool bHandleCancel = false;
};
// The binding of K belongs to the class, so an instance gets it without any setup of its own. The
// key test sets this against a plain UQSActivatableWidget, which has no bindings.
QS_IMPLEMENT_CLASS(UActivationRecordingScreen, "VantrelUITests", [](auto& C) {
    C.template Interface<IUITypeInterface>();
    QS_BIND_INPUT_KEY(C, FInputChord(EKeys::K), EInputEvent::IE_Pressed, &UActivationRecordingScreen::OnK);
})

namespace
{
class ActivatableScreen : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Subsystems are created along with their owner, so the replacement has to be installed
        // before the engine fixture starts.
        FServiceDoubles::Install({UTestUIAudio::StaticClass()}, {UVantrelUIAudio::StaticClass()});
        FEngineTest::SetUp();
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        Controller = World()->GetFirstPlayerController();
        ASSERT_NE(Controller, nullptr);
        Loading = UOstraLoadingSystem::Get(World());
        ASSERT_NE(Loading, nullptr);
        // The tests expect the loading screen to be unblocked once their own screen lets go, which
        // can hold only when no other block is left.
        Loading->RemoveMainMenuLoadingScreenBlock(); // the game has started
        Manager = Controller->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>();
        ASSERT_NE(Manager, nullptr);
    }
    void TearDown() override
    {
        // Reverse of SetUp: the engine goes down while the doubles are still installed, and only
        // then are they removed.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Outer is the world unless given; the back test passes the parent's widget tree instead, so
    // that the new screen has an owning screen to climb to. Name matters as well, since the Steps
    // entries begin with it.
    UActivationRecordingScreen* MakeScreen(const char* Name, UObject* Outer = nullptr)
    {
        auto* Screen = NewObject<UActivationRecordingScreen>(Outer ? Outer : World(), nullptr, FName(Name));
        Screen->SetOwningPlayer(Controller);
        Screen->Steps = &Steps;
        Screen->WidgetTree = NewObject<UWidgetTree>(Screen);
        return Screen;
    }
    UTestUIAudio* Sounds() const { return GameInstance()->GetSubsystem<UTestUIAudio>(); }

    APlayerController* Controller = nullptr;
    UOstraLoadingSystem* Loading = nullptr;
    UUIManagerSubsystem* Manager = nullptr;
    std::vector<FString> Steps;
};
} // namespace

// The recorded strings carry the order: each notes what was already in place when the event or the
// sound came.
TEST_F(ActivatableScreen, ActivationRegistersBlockerEventPopupInputAndSoundInOrderAndDeactivationUndoesThem)
{
    UActivationRecordingScreen* Screen = MakeScreen("Screen");
    Screen->bSupportsLoadingScreenPrevention = true;
    Screen->bRegisterAsPopup = true;
    EXPECT_TRUE(Screen->IsPopup()) << "whatever the activation state";
    // Runs in the middle of ActivateWidget and keeps the state of that moment, which can no longer
    // be read once the call returns.
    Screen->OnWidgetActivated.AddLambda([this, Screen](UQSActivatableWidget* Widget) {
        Steps.push_back(FString("activated; blocked ") + (Loading->IsLoadingScreenBlocked() ? "yes" : "no") + "; popups " +
                        std::to_string(Manager->GetActivePopups().size()) + "; input " + (Screen->GetInputComponent() ? "made" : "none"));
    });
    Screen->ActivateWidget();
    // "blocked yes" puts the blocker before the event, while "popups 0" and "input none" put the
    // popup and the input after it. The sound entry below then finds the input already on the
    // stack, so the sound follows the input.
    EXPECT_EQ(Steps, (std::vector<FString>{"activated; blocked yes; popups 0; input none"}));
    EXPECT_EQ(Screen->SoundSteps, std::vector<FString>{"sound; input on stack"});
    EXPECT_EQ(Manager->GetActivePopups(), std::vector<UQSActivatableWidget*>{Screen});
    EXPECT_EQ(Sounds()->Played, std::vector<FString>{"Inventory Open Open widget Screen"});

    // The answer changes without a new activation, so the blocker asks the screen at each query.
    // The flag goes back to true afterwards, so that the unblocked state after DeactivateWidget
    // comes from the blocker's removal and not from the screen's answer.
    Screen->bBlock = false;
    EXPECT_FALSE(Loading->IsLoadingScreenBlocked()) << "the screen answers ShouldBlockLoading";
    Screen->bBlock = true;

    Screen->DeactivateWidget();
    EXPECT_FALSE(Loading->IsLoadingScreenBlocked());
    EXPECT_TRUE(Manager->GetActivePopups().empty());
    EXPECT_EQ(Sounds()->Played.back(), "Inventory Close Close widget Screen");
    EXPECT_EQ(Screen->SoundSteps.back(), "sound; input on stack") << "the close sound before the input goes";
    // Deactivation takes the component off the stack but does not discard it; the next test finds
    // the same one after a second activation.
    EXPECT_FALSE(Controller->IsInputComponentInStack(Screen->GetInputComponent()));
    EXPECT_TRUE(Screen->IsPopup());
}

TEST_F(ActivatableScreen, ItsClassKeyBindingsGetOneInputComponentThatAnswersOnlyWhileActive)
{
    auto* Plain = NewObject<UQSActivatableWidget>(World(), nullptr, FName("Plain"));
    Plain->SetOwningPlayer(Controller);
    Plain->WidgetTree = NewObject<UWidgetTree>(Plain);
    Plain->ActivateWidget();
    EXPECT_EQ(Plain->GetInputComponent(), nullptr) << "a class without bindings gets none";

    UActivationRecordingScreen* Screen = MakeScreen("Keyed");
    // The key is released each time so that the next press counts as a new one. InputKey only
    // queues the events; ProcessPlayerInput hands them to the bound components.
    const auto PressK = [this] {
        Controller->PlayerInput->InputKey(EKeys::K, EInputEvent::IE_Pressed);
        Controller->PlayerInput->InputKey(EKeys::K, EInputEvent::IE_Released);
        Controller->ProcessPlayerInput(0.0f, false);
    };
    Screen->ActivateWidget();
    UInputComponent* Component = Screen->GetInputComponent();
    ASSERT_NE(Component, nullptr);
    PressK();
    EXPECT_EQ(Steps, std::vector<FString>{"Keyed K"});

    Screen->DeactivateWidget();
    // Three presses in all give two entries: this one falls while the screen is inactive, and the
    // activation after it must not replay it.
    PressK();
    Screen->ActivateWidget();
    EXPECT_EQ(Screen->GetInputComponent(), Component) << "a second activation makes no second one";
    PressK();
    EXPECT_EQ(Steps, (std::vector<FString>{"Keyed K", "Keyed K"})) << "nothing while inactive";
}

TEST_F(ActivatableScreen, AScreenDestroyedWhileActiveLeavesNeitherBlockerNorPopup)
{
    UActivationRecordingScreen* Screen = MakeScreen("Doomed");
    Screen->bSupportsLoadingScreenPrevention = true;
    Screen->bRegisterAsPopup = true;
    Screen->ActivateWidget();
    // Without a blocker in place here, the unblocked state below would prove nothing.
    ASSERT_TRUE(Loading->IsLoadingScreenBlocked());
    // DeactivateWidget is never called: the destruction alone has to take back the blocker and the
    // popup entry. A world tick of zero seconds runs before they are checked.
    Screen->MarkAsGarbage();
    World()->Tick(ELevelTick::LEVELTICK_All, 0.0f);
    EXPECT_FALSE(Loading->IsLoadingScreenBlocked());
    EXPECT_TRUE(Manager->GetActivePopups().empty());
}

// Default asks for nothing, Menu for the menu mode without mouse capture, GameAndMenu for All, and
// Game for Game. The lock is LockOnCapture for GameAndMenu with permanent capture, and DoNotLock
// for Game with capture during mouse down.
TEST_F(ActivatableScreen, ItsInputModeDecidesTheConfigurationItAsksFor)
{
    UActivationRecordingScreen* Screen = MakeScreen("Modes");
    EXPECT_TRUE(Screen->bIsBackHandler);
    EXPECT_EQ(Screen->GameMouseCaptureMode, EMouseCaptureMode::CapturePermanently);
    EXPECT_FALSE(Screen->GetDesiredInputConfig().has_value()) << "Default keeps the configuration in force";
    Screen->InputConfig = EQSWidgetInputMode::Menu;
    ASSERT_TRUE(Screen->GetDesiredInputConfig().has_value());
    EXPECT_EQ(Screen->GetDesiredInputConfig()->InputMode, ECommonInputMode::Menu);
    EXPECT_EQ(Screen->GetDesiredInputConfig()->MouseCaptureMode, EMouseCaptureMode::NoCapture);
    Screen->InputConfig = EQSWidgetInputMode::GameAndMenu;
    EXPECT_EQ(Screen->GetDesiredInputConfig()->InputMode, ECommonInputMode::All);
    EXPECT_EQ(Screen->GetDesiredInputConfig()->MouseLockMode, EMouseLockMode::LockOnCapture);
    Screen->GameMouseCaptureMode = EMouseCaptureMode::CaptureDuringMouseDown;
    Screen->InputConfig = EQSWidgetInputMode::Game;
    EXPECT_EQ(Screen->GetDesiredInputConfig()->InputMode, ECommonInputMode::Game);
    EXPECT_EQ(Screen->GetDesiredInputConfig()->MouseLockMode, EMouseLockMode::DoNotLock);
}

// The request starts above the asking widget. Each screen on the way is first asked through
// HandleCancelAction; if that returns false, a back handler deactivates itself and ends the climb,
// and any other screen passes the request on.
TEST_F(ActivatableScreen, BackClimbsFromTheInnerScreenUntilOneHandlesIt)
{
    // Outer screen > its tree's overlay > inner screen > its tree's overlay > the widget asking.
    struct FCase
    {
        const char* What;
        bool bInnerHandles;
        bool bBackHandlers;
        std::vector<FString> Asked;
        bool bInnerActive;
    };
    // In the second case Inner answers false but is a back handler, so it closes and Outer is
    // never asked. In the third both are asked, neither acts, and both stay active.
    const FCase Cases[] = {
        {"inner cancel handles it", true, true, {"Inner asked"}, true},
        {"inner back handler closes itself", false, true, {"Inner asked"}, false},
        {"neither handles it", false, false, {"Inner asked", "Outer asked"}, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        Steps.clear();
        UActivationRecordingScreen* Outer = MakeScreen("Outer");
        auto* OuterPanel = Outer->WidgetTree->ConstructWidget<UOverlay>();
        Outer->WidgetTree->RootWidget = OuterPanel;
        UActivationRecordingScreen* Inner = MakeScreen("Inner", Outer->WidgetTree);
        OuterPanel->AddChild(Inner);
        auto* InnerPanel = Inner->WidgetTree->ConstructWidget<UOverlay>();
        Inner->WidgetTree->RootWidget = InnerPanel;
        Outer->ActivateWidget();
        Inner->ActivateWidget();
        Inner->bHandleCancel = Case.bInnerHandles;
        // Back handling is on by default, so Outer has to be switched off too, or it would close
        // in the third case and fail the last check of the loop.
        Inner->bIsBackHandler = Outer->bIsBackHandler = Case.bBackHandlers;
        Steps.clear();

        // This is a recording screen as well, so an "Asking asked" entry would show if the climb
        // wrongly began with the widget itself.
        UQSActivatableWidget* AskingScreen = MakeScreen("Asking", Inner->WidgetTree);
        InnerPanel->AddChild(AskingScreen);
        AskingScreen->TriggerBackActionInParent();
        EXPECT_EQ(Steps, Case.Asked);
        EXPECT_EQ(Inner->IsActivated(), Case.bInnerActive);
        EXPECT_TRUE(Outer->IsActivated());
    }
}
