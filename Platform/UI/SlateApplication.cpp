/*
 * Turns input events into calls on widgets, action routers and player controllers, and runs the
 * UI's work for each frame. An event passes the pre-processors first, then RouteToPlayer finds its
 * player, input mode and controller; the UI is asked next and the game last, and a true result
 * means the event was consumed. Motion events go to the pre-processors alone. Focus navigation is
 * tried for keys that neither a widget nor the router took, and for the left stick. Tick carries
 * out a requested flush, then ticks the pre-processors, the routers and the active timers, which
 * toolkit widgets register here and give up when destroyed.
 */
#include "UI/SlateApplication.h"
#include "Core/ConsoleManager.h"
#include "Core/PlatformTime.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/GameViewportClient.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Input/CommonInputSubsystem.h"
#include "Input/InputDeviceSubsystem.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "UI/SlateWidget.h"
#include "UI/UILog.h"
#include "UI/UserWidget.h"
#include "UI/Widget.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace
{
TAutoConsoleVariable<bool> CVarSlateEnableGlobalInvalidation("Slate.EnableGlobalInvalidation", false,
                                                             "Whether the UI keeps its widgets' caches between frames (global invalidation).");

bool GeometryContainsPoint(const FGeometry& Geometry, FVector2D Point)
{
    // Points on an edge count as inside, so a point on the border shared by two widgets lies in
    // both; the order of the hit test then decides between them.
    const FVector2D Size = Geometry.GetAbsoluteSize();
    return Point.X >= Geometry.Position.X && Point.Y >= Geometry.Position.Y && Point.X <= Geometry.Position.X + Size.X &&
           Point.Y <= Geometry.Position.Y + Size.Y;
}
} // namespace

// --- the application ---

FSlateApplication::FSlateApplication() : NavigationConfig(std::make_shared<FNavigationConfig>()) { NavigationConfig->OnRegister(); }

FSlateApplication::~FSlateApplication()
{
    for (const std::shared_ptr<FActiveTimerHandle>& Timer : ActiveTimers)
    {
        // The handles are shared with whoever registered the timers and may outlive the
        // application; the cleared flag tells their holders that the timers have ended.
        Timer->bActive = false;
    }
}

FSlateApplication& FSlateApplication::Create()
{
    if (!Instance)
    {
        Instance = new FSlateApplication();
        SetCurrent(Instance);
    }
    return *Instance;
}

void FSlateApplication::Shutdown()
{
    // From here on Get fails its check until Create is called again, which is why SWidget's timer
    // code asks IsInitialized first.
    delete Instance;
    Instance = nullptr;
}

FSlateApplication& FSlateApplication::Get()
{
    QS_CHECK(Instance);
    return *Instance;
}

// The user index serves directly as the index into the game instance's local players. An index
// past the end gives null, as does a missing engine or game instance.
ULocalPlayer* FSlateApplication::FindPlayer(uint32 UserIndex) const
{
    const UGameInstance* GameInstance = GEngine ? GEngine->GameInstance : nullptr;
    if (!GameInstance || UserIndex >= uint32(GameInstance->GetNumLocalPlayers()))
    {
        return nullptr;
    }
    return GameInstance->GetLocalPlayers()[UserIndex];
}

UCommonUIActionRouterBase* FSlateApplication::FindRouter(ULocalPlayer* Player) const { return Player ? Player->GetSubsystem<UCommonUIActionRouterBase>() : nullptr; }

// Finds who may receive an event and reports it on the way: raw input listeners and the device
// subsystem hear of it before any widget or the controller does. An unknown player yields the
// default route. A player without a router is treated as being in input mode All.
FSlateApplication::FPlayerRoute FSlateApplication::RouteToPlayer(uint32 UserIndex, const FKey& Key, EInputEvent Event, float Value, FInputDeviceId DeviceId) const
{
    FPlayerRoute Route;
    ULocalPlayer* Player = FindPlayer(UserIndex);
    if (!Player)
    {
        return Route;
    }
    // The filter comes before the broadcast, so listeners do not hear a filtered event. Callers
    // return true when bReachesPlayer is false: the event counts as consumed and goes no further.
    if (const auto* Common = Player->GetSubsystem<UCommonInputSubsystem>(); Common && Common->GetInputTypeFilter(GetInputTypeOfKey(Key)))
    {
        Route.bReachesPlayer = false;
        return Route;
    }
    Route.Player = Player;
    Player->OnRawInput.Broadcast(Key, Event, Value);
    // A stick resting near its centre is no use of the gamepad.
    const bool bResting = Event == EInputEvent::IE_Axis && Key.IsGamepadKey() && std::abs(Value) < UCommonInputSubsystem::RestingStickThreshold;
    if (auto* Devices = !bResting && GEngine ? GEngine->GetEngineSubsystem<UInputDeviceSubsystem>() : nullptr)
    {
        Devices->NotifyInput(Player->GetPlatformUserId(), DeviceId, Key);
    }
    Route.Router = FindRouter(Player);
    Route.Mode = Route.Router ? Route.Router->GetActiveInputMode() : ECommonInputMode::All;
    Route.PC = Player->PlayerController;
    return Route;
}

template <typename F>
bool FSlateApplication::Bubble(UWidget* Widget, F&& Handler)
{
    // Climbs through the layout parents until a handler returns true. The parent is read only
    // after the handler has returned, so a handler that moves its widget in the tree changes the
    // rest of the climb.
    for (UWidget* Each = Widget; Each; Each = Each->GetLayoutParent())
    {
        if (Handler(*Each))
        {
            return true;
        }
    }
    return false;
}

template <typename F>
bool FSlateApplication::BubbleFromFocus(F&& Handler)
{
    UWidget* Focused = UWidget::GetKeyboardFocusedWidget();
    // With no focus, or a focused widget that is no longer live, the result is false and the event
    // passes to the next taker.
    return Focused && Focused->IsLive() && Bubble(Focused, Handler);
}

template <typename F>
bool FSlateApplication::BubbleUnderCursor(F&& Handler)
{
    // The hit test uses the stored cursor position, so the pointer methods must store an event's
    // position before they bubble it.
    UWidget* Under = FindWidgetUnderPosition(CursorPosition);
    return Under && Bubble(Under, Handler);
}

bool FSlateApplication::IsKeyDown(const FKey& Key) const { return std::find(KeysDown.begin(), KeysDown.end(), Key) != KeysDown.end(); }

void FSlateApplication::SetModifierKey(const FKey& Key, bool bDown)
{
    // Caps lock is a state that outlasts the key's release, whereas the other modifiers follow
    // their keys, so it is kept out of SetKeyDown.
    if (Key == EKeys::CapsLock)
    {
        // Each press toggles the lock.
        ModifierKeys.bAreCapsLocked = bDown ? !ModifierKeys.bAreCapsLocked : ModifierKeys.bAreCapsLocked;
        return;
    }
    ModifierKeys.SetKeyDown(Key, bDown);
}

// --- keys ---

bool FSlateApplication::ProcessKeyDownEvent(const FKeyEvent& InOriginalEvent)
{
    // The rewrite comes first, so the held keys, the pre-processors, the UI and the game all deal
    // with the same key.
    const FKeyEvent InKeyEvent = RewriteKeyEvent(InOriginalEvent);
    const FKey& Key = InKeyEvent.GetKey();
    if (!Key.IsValid())
    {
        QS_LOG(LogUMG, Warning, "ProcessKeyDownEvent: unknown key %s", Key.ToString().c_str());
        return false;
    }
    // The press is recorded before anything can consume the event, so a key taken by a
    // pre-processor is still known to be down. The test against the held keys keeps duplicates out
    // of the list and stops a second press without a release from toggling caps lock again.
    if (!InKeyEvent.IsRepeat() && !IsKeyDown(Key))
    {
        KeysDown.push_back(Key);
        SetModifierKey(Key, true);
    }
    if (RunPreProcessors([&](IInputProcessor& Processor) { return Processor.HandleKeyDownEvent(InKeyEvent); }))
    {
        return true;
    }
    const EInputEvent Event = InKeyEvent.IsRepeat() ? EInputEvent::IE_Repeat : EInputEvent::IE_Pressed;
    const FPlayerRoute Route = RouteToPlayer(InKeyEvent.GetUserIndex(), Key, Event, 1.0f, InKeyEvent.GetInputDeviceId());
    if (!Route.bReachesPlayer || (Route.ToUI() && RouteKeyDownToUI(Route.Router, InKeyEvent)))
    {
        return true;
    }
    return Route.ToGame() && Route.PC->InputKey(Key, Event, 1.0f);
}

// Asks the takers in a fixed order: the focused widget and its parents, the router, focus
// navigation, then the back action. Each sees the key only if those before it declined, so a text
// field, say, can keep an arrow key from moving the focus.
bool FSlateApplication::RouteKeyDownToUI(UCommonUIActionRouterBase* Router, const FKeyEvent& InKeyEvent)
{
    if (BubbleFromFocus([&](UWidget& Widget) { return Widget.NativeOnKeyDown(Widget.GetCachedGeometry(), InKeyEvent).IsEventHandled(); }))
    {
        return true;
    }
    if (Router && Router->ProcessKeyDown(InKeyEvent))
    {
        return true;
    }
    if (const std::optional<EUINavigation> Direction = NavigationConfig->GetNavigationDirectionFromKey(InKeyEvent);
        Direction && NavigateFocus(*Direction, InKeyEvent.GetUserIndex()))
    {
        return true;
    }
    // Repeats are shut out, so holding the key goes back once. The navigation step above has no
    // such test of its own.
    if (!InKeyEvent.IsRepeat() && Router && NavigationConfig->GetNavigationActionForKey(InKeyEvent.GetKey()) == EUINavigationAction::Back)
    {
        return Router->HandleBackAction();
    }
    return false;
}

bool FSlateApplication::ProcessKeyUpEvent(const FKeyEvent& InOriginalEvent)
{
    const FKeyEvent InKeyEvent = RewriteKeyEvent(InOriginalEvent);
    const FKey& Key = InKeyEvent.GetKey();
    if (!Key.IsValid())
    {
        QS_LOG(LogUMG, Warning, "ProcessKeyUpEvent: unknown key %s", Key.ToString().c_str());
        return false;
    }
    // Recorded before routing, so a release that something consumes does not leave the key held. A
    // release with no recorded press, as after a flush, is still routed but leaves the modifiers
    // alone.
    if (const auto Held = std::find(KeysDown.begin(), KeysDown.end(), Key); Held != KeysDown.end())
    {
        KeysDown.erase(Held);
        SetModifierKey(Key, false);
    }
    if (RunPreProcessors([&](IInputProcessor& Processor) { return Processor.HandleKeyUpEvent(InKeyEvent); }))
    {
        return true;
    }
    // A release is offered to the widgets and the router but starts no navigation or back action;
    // those belong to the press.
    const FPlayerRoute Route = RouteToPlayer(InKeyEvent.GetUserIndex(), Key, EInputEvent::IE_Released, 0.0f, InKeyEvent.GetInputDeviceId());
    if (!Route.bReachesPlayer ||
        (Route.ToUI() && (BubbleFromFocus([&](UWidget& Widget) { return Widget.NativeOnKeyUp(Widget.GetCachedGeometry(), InKeyEvent).IsEventHandled(); }) ||
                          (Route.Router && Route.Router->ProcessKeyUp(InKeyEvent)))))
    {
        return true;
    }
    return Route.ToGame() && Route.PC->InputKey(Key, EInputEvent::IE_Released, 0.0f);
}

bool FSlateApplication::ProcessAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent)
{
    const FKey& Key = InAnalogInputEvent.GetKey();
    const float Value = InAnalogInputEvent.GetAnalogValue();
    // Refusing non-finite values here keeps them from the listeners, the navigation thresholds and
    // the controller.
    if (!Key.IsAxis1D() || !std::isfinite(Value))
    {
        QS_LOG(LogUMG, Warning, "ProcessAnalogInputEvent: %s with %f is no analog value", Key.ToString().c_str(), Value);
        return false;
    }
    if (RunPreProcessors([&](IInputProcessor& Processor) { return Processor.HandleAnalogInputEvent(InAnalogInputEvent); }))
    {
        return true;
    }
    const FPlayerRoute Route = RouteToPlayer(InAnalogInputEvent.GetUserIndex(), Key, EInputEvent::IE_Axis, Value, InAnalogInputEvent.GetInputDeviceId());
    if (!Route.bReachesPlayer)
    {
        return true;
    }
    if (Route.ToUI())
    {
        if (BubbleFromFocus([&](UWidget& Widget) { return Widget.NativeOnAnalogValueChanged(Widget.GetCachedGeometry(), InAnalogInputEvent).IsEventHandled(); }))
        {
            return true;
        }
        // Neither the router nor navigation consumes the value: in a mode that reaches both UI and
        // game, the controller still gets it below. Only a focused widget, or one of its parents,
        // can stop it here.
        if (Route.Router)
        {
            Route.Router->ProcessAnalog(InAnalogInputEvent);
        }
        RouteAnalogNavigation(InAnalogInputEvent);
    }
    return Route.ToGame() && Route.PC->InputAxis(Key, Value);
}

void FSlateApplication::RouteAnalogNavigation(const FAnalogInputEvent& InAnalogEvent)
{
    // The left stick's X and Y axes map to entries 0 and 1 of AnalogNavigationState; any other key
    // gives 2 and is ignored.
    const size_t Axis = InAnalogEvent.GetKey() == EKeys::Gamepad_LeftX ? 0 : InAnalogEvent.GetKey() == EKeys::Gamepad_LeftY ? 1 : 2;
    if (Axis > 1)
    {
        return;
    }
    const std::optional<EUINavigation> Direction = NavigationConfig->GetNavigationDirectionFromAnalog(InAnalogEvent);
    // The state is 0 while the config reports no direction, otherwise the value's sign. Where it
    // reports one for both, a swing straight from 0.9 to -0.9 goes from 1 to -1 and navigates at
    // once, with no rest in between.
    const int8 State = !Direction ? 0 : InAnalogEvent.GetAnalogValue() > 0.0f ? 1 : -1;
    // Only crossing the threshold navigates; holding the stick there does not repeat.
    if (State != 0 && State != AnalogNavigationState[Axis])
    {
        NavigateFocus(*Direction, InAnalogEvent.GetUserIndex());
    }
    // Stored even when the focus found nowhere to go, so a held stick does not try again on each
    // event.
    AnalogNavigationState[Axis] = State;
}

// --- the pointer ---

UWidget* FSlateApplication::FindWidgetUnderPosition(FVector2D ScreenPosition) const
{
    const UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport : nullptr;
    if (!Viewport)
    {
        return nullptr;
    }
    // Later children lie above earlier ones: the last hit of a walk in layout order is the topmost.
    const auto HitTest = [&](const auto& Self, UWidget& Widget) -> UWidget* {
        // HitTestInvisible rules out the widget with all beneath it. A widget that is visible in
        // some other way than Visible cannot be hit itself, but its children can.
        const ESlateVisibility Visibility = Widget.GetVisibility();
        if (!Widget.IsLive() || !Widget.HasCachedGeometry() || !Widget.IsVisible() || Visibility == ESlateVisibility::HitTestInvisible)
        {
            return nullptr;
        }
        UWidget* Hit = nullptr;
        // Children are tested without first asking whether the point lies in this widget, so a
        // child that overhangs its parent can still be hit. A child's hit takes precedence over
        // the widget itself.
        Widget.ForEachShownChild([&](UWidget& Child) {
            if (UWidget* ChildHit = Self(Self, Child))
            {
                Hit = ChildHit;
            }
        });
        if (!Hit && Visibility == ESlateVisibility::Visible && GeometryContainsPoint(Widget.GetCachedGeometry(), ScreenPosition))
        {
            Hit = &Widget;
        }
        return Hit;
    };
    const std::vector<FViewportWidgetContent>& Contents = Viewport->GetViewportWidgetContents();
    // Contents are searched from last to first and the first hit ends the search, so a later
    // content takes the pointer before an earlier one.
    for (auto It = Contents.rbegin(); It != Contents.rend(); ++It)
    {
        if (UWidget* Root = It->Widget ? It->Widget->GetOwner() : nullptr)
        {
            if (UWidget* Hit = HitTest(HitTest, *Root))
            {
                return Hit;
            }
        }
    }
    return nullptr;
}

void FSlateApplication::UpdateHover(const FPointerEvent& MouseEvent)
{
    // Builds the path from the widget under the pointer up to its root and compares it with the
    // last one. Moving from one button to another in the same panel sends a leave to the first and
    // an enter to the second; the panel is on both paths and hears nothing.
    HoverScratch.clear();
    for (UWidget* Each = FindWidgetUnderPosition(MouseEvent.GetScreenSpacePosition()); Each; Each = Each->GetLayoutParent())
    {
        HoverScratch.emplace_back(Each);
    }
    const auto Holds = [](const std::vector<TWeakObjectPtr<UWidget>>& Path, const TWeakObjectPtr<UWidget>& Widget) {
        return std::find(Path.begin(), Path.end(), Widget) != Path.end();
    };
    // Leaves run from the innermost widget outwards. Both paths hold weak pointers, so a widget
    // destroyed since the last move, or by a handler during this walk, is skipped.
    for (const TWeakObjectPtr<UWidget>& Was : HoveredPath)
    {
        if (UWidget* Widget = Was.Get(); Widget && !Holds(HoverScratch, Was))
        {
            Widget->NativeOnMouseLeave(MouseEvent);
        }
    }
    // The path is stored innermost first; walking it backwards enters a parent before its child.
    for (auto It = HoverScratch.rbegin(); It != HoverScratch.rend(); ++It)
    {
        if (UWidget* Widget = It->Get(); Widget && !Holds(HoveredPath, *It))
        {
            Widget->NativeOnMouseEnter(Widget->GetCachedGeometry(), MouseEvent);
        }
    }
    // The new path becomes the current one, and the old vector's storage is kept for the next
    // move.
    HoveredPath.swap(HoverScratch);
}

bool FSlateApplication::ProcessMouseMoveEvent(const FPointerEvent& MouseEvent)
{
    // Stored even if a pre-processor takes the event, because later hit tests start from this
    // position.
    CursorPosition = MouseEvent.GetScreenSpacePosition();
    if (RunPreProcessors([&](IInputProcessor& Processor) { return Processor.HandleMouseMoveEvent(MouseEvent); }))
    {
        return true;
    }
    const FVector2D Delta = MouseEvent.GetCursorDelta();
    const FPlayerRoute Route = RouteToPlayer(MouseEvent.GetUserIndex(), EKeys::MouseX, EInputEvent::IE_Axis, float(Delta.X), MouseEvent.GetInputDeviceId());
    if (!Route.bReachesPlayer)
    {
        return true;
    }
    // RouteToPlayer took the move as MouseX and has already broadcast that axis, even for a
    // movement of 0. MouseY is added here, and only when it changed; a move of 5 down the screen
    // is reported as -5.
    if (Route.Player && Delta.Y != 0.0)
    {
        Route.Player->OnRawInput.Broadcast(EKeys::MouseY, EInputEvent::IE_Axis, float(-Delta.Y));
    }
    if (Route.ToUI())
    {
        UpdateHover(MouseEvent);
        if (BubbleUnderCursor([&](UWidget& Widget) { return Widget.NativeOnMouseMove(Widget.GetCachedGeometry(), MouseEvent).IsEventHandled(); }))
        {
            return true;
        }
    }
    if (!Route.ToGame())
    {
        return false;
    }
    // Screen y grows downwards; the mouse's y axis grows upwards.
    const bool bX = Route.PC->InputAxis(EKeys::MouseX, float(Delta.X));
    // Both axes are sent before the results are joined. Calling InputAxis inside the || would skip
    // Y whenever the game took X.
    const bool bY = Route.PC->InputAxis(EKeys::MouseY, float(-Delta.Y));
    return bX || bY;
}

bool FSlateApplication::ProcessMouseButtonEvent(const FPointerEvent& MouseEvent, bool bDown)
{
    const FKey& Button = MouseEvent.GetEffectingButton();
    if (!Button.IsMouseButton())
    {
        QS_LOG(LogUMG, Warning, "ProcessMouseButton%sEvent: %s is no mouse button", bDown ? "Down" : "Up", Button.ToString().c_str());
        return false;
    }
    CursorPosition = MouseEvent.GetScreenSpacePosition();
    bool bDoubleClick = false;
    if (bDown)
    {
        // Mouse buttons share the list of held keys with the keyboard, so IsKeyDown answers for
        // both and a flush clears both.
        if (!IsKeyDown(Button))
        {
            KeysDown.push_back(Button);
        }
        const double Now = FPlatformTime::Seconds();
        // Take presses of one button at 0.0, 0.2 and 0.4 seconds with a limit of at least 0.2: the
        // second is a double click, and the time far in the past stored after it makes the third a
        // plain press. Pressing another button in between breaks the pair, since it replaces
        // LastDownButton.
        bDoubleClick = Button == LastDownButton && Now - LastDownTime <= DoubleClickSeconds;
        LastDownButton = Button;
        // A third press starts counting again.
        LastDownTime = bDoubleClick ? -1.0e9 : Now;
    }
    else
    {
        std::erase(KeysDown, Button);
    }
    // A double click takes the place of the second press for pre-processors and widgets, which get
    // that call alone. Raw input listeners and the game still receive an ordinary press.
    if (RunPreProcessors([&](IInputProcessor& Processor) {
            return !bDown       ? Processor.HandleMouseButtonUpEvent(MouseEvent)
                   : bDoubleClick ? Processor.HandleMouseButtonDoubleClickEvent(MouseEvent)
                                  : Processor.HandleMouseButtonDownEvent(MouseEvent);
        }))
    {
        return true;
    }
    const EInputEvent Event = bDown ? EInputEvent::IE_Pressed : EInputEvent::IE_Released;
    const float Amount = bDown ? 1.0f : 0.0f;
    const FPlayerRoute Route = RouteToPlayer(MouseEvent.GetUserIndex(), Button, Event, Amount, MouseEvent.GetInputDeviceId());
    if (!Route.bReachesPlayer || (Route.ToUI() && BubbleUnderCursor([&](UWidget& Widget) {
                                      const FGeometry Geometry = Widget.GetCachedGeometry();
                                      return (!bDown         ? Widget.NativeOnMouseButtonUp(Geometry, MouseEvent)
                                              : bDoubleClick ? Widget.NativeOnMouseButtonDoubleClick(Geometry, MouseEvent)
                                                             : Widget.NativeOnMouseButtonDown(Geometry, MouseEvent))
                                          .IsEventHandled();
                                  })))
    {
        return true;
    }
    return Route.ToGame() && Route.PC->InputKey(Button, Event, Amount);
}

bool FSlateApplication::ProcessMouseWheelOrGestureEvent(const FPointerEvent& WheelEvent)
{
    const float Delta = WheelEvent.GetWheelDelta();
    if (!std::isfinite(Delta))
    {
        QS_LOG(LogUMG, Warning, "ProcessMouseWheelOrGestureEvent: the wheel's turn %f is not a number", Delta);
        return false;
    }
    CursorPosition = WheelEvent.GetScreenSpacePosition();
    if (RunPreProcessors([&](IInputProcessor& Processor) { return Processor.HandleMouseWheelOrGestureEvent(WheelEvent); }))
    {
        return true;
    }
    const FPlayerRoute Route = RouteToPlayer(WheelEvent.GetUserIndex(), EKeys::MouseWheelAxis, EInputEvent::IE_Axis, Delta, WheelEvent.GetInputDeviceId());
    if (!Route.bReachesPlayer ||
        (Route.ToUI() && BubbleUnderCursor([&](UWidget& Widget) { return Widget.NativeOnMouseWheel(Widget.GetCachedGeometry(), WheelEvent).IsEventHandled(); })))
    {
        return true;
    }
    if (!Route.ToGame())
    {
        return false;
    }
    // The controller's answers are not looked at: once the game is reached, the wheel counts as
    // handled.
    Route.PC->InputAxis(EKeys::MouseWheelAxis, Delta);
    if (Delta != 0.0f)
    {
        // A notch is a press and release of its direction's key within the frame.
        const FKey& Direction = Delta > 0.0f ? EKeys::MouseScrollUp : EKeys::MouseScrollDown;
        // One event gives one press and release whatever its size, so a turn of 3 makes the same
        // single pair as a turn of 1. The full amount reaches the game through the axis above.
        Route.PC->InputKey(Direction, EInputEvent::IE_Pressed, 1.0f);
        Route.PC->InputKey(Direction, EInputEvent::IE_Released, 0.0f);
    }
    return true;
}

bool FSlateApplication::SendMouseWheelToWidget(UWidget& Widget, float WheelDelta)
{
    // Makes up a wheel event at the widget's centre and bubbles it from the widget itself. There
    // is no hit test, pre-processor or player routing, and the stored cursor position stays as it
    // was. A widget at 100 with an absolute size of 40 gets the event at 120.
    FGeometry Geometry = Widget.GetCachedGeometry();
    const FVector2D Centre = Geometry.Position + Geometry.GetAbsoluteSize() * 0.5;
    const FPointerEvent Wheel(Centre, Centre, FKey(), WheelDelta, ModifierKeys);
    return Bubble(&Widget, [&](UWidget& Each) { return Each.NativeOnMouseWheel(Each.GetCachedGeometry(), Wheel).IsEventHandled(); });
}

bool FSlateApplication::ProcessMotionDetectedEvent(const FMotionEvent& MotionEvent)
{
    return RunPreProcessors([&](IInputProcessor& Processor) { return Processor.HandleMotionDetectedEvent(MotionEvent); });
}

// --- navigation ---

void FSlateApplication::SetNavigationConfig(std::shared_ptr<FNavigationConfig> Config)
{
    // Refusing null keeps NavigationConfig set from construction on, as the routing code relies on
    // when it uses it untested. Setting the same config again must not unregister and register it.
    if (!Config || Config == NavigationConfig)
    {
        return;
    }
    NavigationConfig->OnUnregister();
    NavigationConfig = std::move(Config);
    NavigationConfig->OnRegister();
}

namespace
{
// Does not ask whether the widget is focusable: the search through the tree tests that separately,
// and an explicit target is taken without it.
bool CanTakeKeyboardFocus(const UWidget& Widget)
{
    return Widget.IsLive() && Widget.HasCachedGeometry() && Widget.IsVisible() && Widget.GetIsEnabled();
}

// The widget an explicit rule names: its widget, else the widget of that name in the user widgets around.
UWidget* ExplicitNavigationTarget(const UWidget& From, const FWidgetNavigationData& Data)
{
    if (UWidget* Target = Data.Widget.Get())
    {
        return Target;
    }
    // The search starts at the parent, not at the widget itself, and goes outwards, so a name in
    // an inner user widget hides the same name further out. An empty name ends it at once.
    for (const UWidget* Each = From.GetLayoutParentWidget(); Each && !Data.WidgetToFocus.IsNone(); Each = Each->GetLayoutParentWidget())
    {
        if (const auto* User = Cast<UUserWidget>(Each))
        {
            if (UWidget* Named = User->GetWidgetFromName(Data.WidgetToFocus))
            {
                return Named;
            }
        }
    }
    return nullptr;
}
} // namespace

// True means the request was dealt with, even if the focus stayed: a Stop rule and an explicit
// target that cannot take the focus both return true. False means that no live widget has the
// focus or that none was found that way, and the caller may try something else.
bool FSlateApplication::NavigateFocus(EUINavigation Direction, uint32 UserIndex)
{
    UWidget* From = UWidget::GetKeyboardFocusedWidget();
    if (!From || !From->IsLive())
    {
        return false;
    }
    const FWidgetNavigationData& Data = From->GetNavigation(Direction);
    // The widget's own rule only forms the default reply. NativeOnNavigation may answer
    // differently, and from then on its reply alone counts. Rules other than Explicit and Stop
    // start out as Escape.
    const FNavigationReply Default = Data.Rule == EUINavigationRule::Explicit ? FNavigationReply::Explicit(ExplicitNavigationTarget(*From, Data))
                                     : Data.Rule == EUINavigationRule::Stop   ? FNavigationReply::Stop()
                                                                              : FNavigationReply::Escape();
    const FNavigationReply Reply = From->NativeOnNavigation(From->GetCachedGeometry(), FNavigationEvent(ModifierKeys, UserIndex, Direction), Default);
    if (Reply.GetBoundaryRule() == EUINavigationRule::Stop)
    {
        return true;
    }
    if (Reply.GetBoundaryRule() == EUINavigationRule::Explicit)
    {
        if (UWidget* Target = Reply.GetFocusRecipient(); Target && CanTakeKeyboardFocus(*Target))
        {
            Target->SetKeyboardFocus();
        }
        return true;
    }

    // Escape: the nearest focusable widget that way in the focused widget's tree.
    UWidget* Root = From;
    while (UWidget* Parent = Root->GetLayoutParent())
    {
        Root = Parent;
    }
    std::vector<UWidget*> Order;
    const auto Collect = [&](const auto& Self, UWidget& Widget) -> void {
        // A hidden widget, or one without geometry, cuts off its whole subtree.
        if (!Widget.IsVisible() || !Widget.HasCachedGeometry())
        {
            return;
        }
        // The focused widget is listed even if it is not focusable itself, because Next and
        // Previous count from its place. Parents come before their children.
        if (&Widget == From || (Widget.IsFocusable() && CanTakeKeyboardFocus(Widget)))
        {
            Order.push_back(&Widget);
        }
        Widget.ForEachShownChild([&](UWidget& Child) { Self(Self, Child); });
    };
    Collect(Collect, *Root);
    UWidget* Best = nullptr;
    if (Direction == EUINavigation::Next || Direction == EUINavigation::Previous)
    {
        const auto Here = std::find(Order.begin(), Order.end(), From);
        if (Order.size() > 1 && Here != Order.end())
        {
            const size_t Index = size_t(Here - Order.begin());
            // Wraps round at both ends. With 4 widgets, Next from index 3 gives (3 + 1) % 4 = 0
            // and Previous from index 0 gives (0 + 3) % 4 = 3. Adding the size less one, rather
            // than subtracting one, keeps the unsigned index from wrapping below zero.
            Best = Order[(Index + (Direction == EUINavigation::Next ? 1 : Order.size() - 1)) % Order.size()];
        }
    }
    else
    {
        const FGeometry FromGeometry = From->GetCachedGeometry();
        const FVector2D FromMin = FromGeometry.Position;
        const FVector2D FromMax = FromGeometry.Position + FromGeometry.GetAbsoluteSize();
        // Neighbours whose edges overlap by up to half a unit, as rounding can cause, still count
        // as lying beyond each other.
        constexpr double Slack = 0.5;
        // The leading 2 is worse than the 0 or 1 a candidate can score, so the first one lying in
        // the direction always replaces it.
        std::tuple<int, double, double> BestScore{2, std::numeric_limits<double>::max(), 0.0};
        for (UWidget* Candidate : Order)
        {
            if (Candidate == From)
            {
                continue;
            }
            const FGeometry Geometry = Candidate->GetCachedGeometry();
            const FVector2D Min = Geometry.Position;
            const FVector2D Max = Geometry.Position + Geometry.GetAbsoluteSize();
            const bool bHorizontal = Direction == EUINavigation::Left || Direction == EUINavigation::Right;
            // The distance from this widget's edge to the candidate's facing edge. Going right
            // from an edge at 100, a candidate starting at 120 has a gap of 20; one starting at 60
            // has -40 and is dropped, even if it reaches further right.
            double Gap = 0.0;
            switch (Direction)
            {
            case EUINavigation::Right:
                Gap = Min.X - FromMax.X;
                break;
            case EUINavigation::Left:
                Gap = FromMin.X - Max.X;
                break;
            case EUINavigation::Down:
                Gap = Min.Y - FromMax.Y;
                break;
            default:
                Gap = FromMin.Y - Max.Y;
                break;
            }
            if (Gap < -Slack)
            {
                continue;
            }
            // Widgets level with this one come first, then the nearest, then the best aligned.
            const double OverlapStart = bHorizontal ? std::max(Min.Y, FromMin.Y) : std::max(Min.X, FromMin.X);
            const double OverlapEnd = bHorizontal ? std::min(Max.Y, FromMax.Y) : std::min(Max.X, FromMax.X);
            // Compares the sums of opposite edges, which are twice the centres; leaving out the
            // halving does not change the order.
            const double Offset = bHorizontal ? std::abs((Min.Y + Max.Y) - (FromMin.Y + FromMax.Y)) : std::abs((Min.X + Max.X) - (FromMin.X + FromMax.X));
            // Tuples compare element by element, so a widget level with this one at a gap of 300
            // beats one out of line at a gap of 10.
            const std::tuple<int, double, double> Score{OverlapEnd > OverlapStart ? 0 : 1, std::max(Gap, 0.0), Offset};
            // The comparison is strict, so of two equal scores the widget earlier in layout order
            // stays.
            if (Score < BestScore)
            {
                BestScore = Score;
                Best = Candidate;
            }
        }
    }
    if (!Best)
    {
        return false;
    }
    Best->SetKeyboardFocus();
    return true;
}

// --- activation and global invalidation ---

void FSlateApplication::SetApplicationActive(bool bActive)
{
    if (bActive != bApplicationActive)
    {
        // Set before the broadcast, so listeners that ask the application see the new state.
        bApplicationActive = bActive;
        ActivationStateChanged.Broadcast(bActive);
    }
}

bool FSlateApplication::IsGlobalInvalidationEnabled() { return CVarSlateEnableGlobalInvalidation.GetValueOnGameThread(); }

void FSlateApplication::SetGlobalInvalidationEnabled(bool bEnabled) { CVarSlateEnableGlobalInvalidation->Set(bEnabled ? "1" : "0", EConsoleSetBy::Code); }

// --- the frame ---

void FSlateApplication::DoFlush()
{
    // Cleared first, so a flush requested by something called below is kept for the next tick.
    bFlushRequested = false;
    KeysDown.clear();
    // Caps lock is a toggle rather than a held key, so it survives while the other modifiers are
    // dropped.
    const bool bCapsLocked = ModifierKeys.bAreCapsLocked;
    ModifierKeys = FModifierKeysState();
    ModifierKeys.bAreCapsLocked = bCapsLocked;
    // No mouse button matches the empty key, so a press after the flush cannot complete a double
    // click begun before it.
    LastDownButton = FKey();
    // A stick still pushed over counts as newly crossed at its next event and navigates again.
    AnalogNavigationState[0] = AnalogNavigationState[1] = 0;
    const UGameInstance* GameInstance = GEngine ? GEngine->GameInstance : nullptr;
    if (!GameInstance)
    {
        return;
    }
    // No release events are made up for the forgotten keys; routers and controllers are told
    // directly to let go of what they hold.
    for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
    {
        if (UCommonUIActionRouterBase* Router = FindRouter(Player))
        {
            Router->CancelHolds();
        }
        if (Player && Player->PlayerController)
        {
            Player->PlayerController->FlushPressedKeys();
        }
    }
}

void FSlateApplication::Tick()
{
    const double Now = FPlatformTime::Seconds();
    // A negative last time marks the first tick, which gets a delta of 0, as does a clock that has
    // gone back.
    const float DeltaTime = LastTickTime < 0.0 ? 0.0f : float(std::max(Now - LastTickTime, 0.0));
    LastTickTime = Now;
    // The flush comes before anything is ticked, so pre-processors and routers do not act on keys
    // about to be forgotten.
    if (bFlushRequested)
    {
        DoFlush();
    }
    TickPreProcessors(DeltaTime);
    if (const UGameInstance* GameInstance = GEngine ? GEngine->GameInstance : nullptr)
    {
        // The index is checked against the list's size on each pass, so a router's tick may change
        // the number of players without leaving a stale iterator.
        for (size_t Index = 0; Index < GameInstance->GetLocalPlayers().size(); ++Index)
        {
            if (UCommonUIActionRouterBase* Router = FindRouter(GameInstance->GetLocalPlayers()[Index]))
            {
                Router->Tick(Now, DeltaTime);
            }
        }
    }
    TickActiveTimers(Now);
}

std::shared_ptr<FActiveTimerHandle> FSlateApplication::RegisterActiveTimer(float TickPeriod, FWidgetActiveTimerDelegate Delegate)
{
    // A negative or non-finite period becomes 0, which makes the timer due on every tick.
    const float Period = std::isfinite(TickPeriod) ? std::max(TickPeriod, 0.0f) : 0.0f;
    auto Handle = std::make_shared<FActiveTimerHandle>(Period, std::move(Delegate), FPlatformTime::Seconds());
    ActiveTimers.push_back(Handle);
    return Handle;
}

void FSlateApplication::UnRegisterActiveTimer(const std::shared_ptr<FActiveTimerHandle>& Handle)
{
    if (!Handle)
    {
        return;
    }
    Handle->bActive = false;
    // While the timers are being walked by index, erasing would shift the later ones and skip one.
    // The cleared flag is enough then, and TickActiveTimers erases the entry after the walk.
    if (!bTickingTimers)
    {
        std::erase(ActiveTimers, Handle);
    }
}

int32 FSlateApplication::GetNumActiveTimers() const
{
    // Entries stopped during a walk stay in the list until it ends, so the flags are counted
    // rather than the size.
    return int32(std::count_if(ActiveTimers.begin(), ActiveTimers.end(), [](const auto& Timer) { return Timer->bActive; }));
}

void FSlateApplication::TickActiveTimers(double Now)
{
    bTickingTimers = true;
    // Timers registered by a callback run from the next frame on.
    const size_t Count = ActiveTimers.size();
    for (size_t Index = 0; Index < Count; ++Index)
    {
        // Held by value, since a callback may register a timer and make the vector move its
        // storage, which would leave a reference dangling.
        const std::shared_ptr<FActiveTimerHandle> Timer = ActiveTimers[Index];
        if (!Timer->bActive || Now < Timer->NextTime)
        {
            continue;
        }
        const float Delta = float(Now - Timer->LastTime);
        Timer->LastTime = Now;
        // Counted from now, not from the time it was due: a timer of period 0.1 due at 1.0 but run
        // at 1.03 is next due at 1.13. Missed runs are not made up.
        Timer->NextTime = Now + Timer->TickPeriod;
        // A timer whose delegate is no longer bound ends just as one that asks to stop.
        if (!Timer->Delegate.IsBound() || Timer->Delegate.Execute(Now, Delta) == EActiveTimerReturnType::Stop)
        {
            Timer->bActive = false;
        }
    }
    bTickingTimers = false;
    std::erase_if(ActiveTimers, [](const auto& Timer) { return !Timer->bActive; });
}

// --- toolkit widgets' timers ---

SWidget::~SWidget()
{
    // A widget's timers end with it, so their callbacks do not run once it is gone. If the
    // application has been shut down first, clearing the flag is all that remains to do.
    for (const std::shared_ptr<FActiveTimerHandle>& Timer : ActiveTimers)
    {
        if (FSlateApplication::IsInitialized())
        {
            FSlateApplication::Get().UnRegisterActiveTimer(Timer);
        }
        Timer->bActive = false;
    }
}

std::shared_ptr<FActiveTimerHandle> SWidget::RegisterActiveTimer(float TickPeriod, FWidgetActiveTimerDelegate Delegate)
{
    // Without an application there is nothing to run the timer, so callers must be ready for a
    // null handle.
    if (!FSlateApplication::IsInitialized())
    {
        return nullptr;
    }
    // The widget is not told when a callback stops its own timer, so finished handles are swept
    // out here, at the next registration.
    std::erase_if(ActiveTimers, [](const auto& Timer) { return !Timer->IsActive(); });
    std::shared_ptr<FActiveTimerHandle> Handle = FSlateApplication::Get().RegisterActiveTimer(TickPeriod, std::move(Delegate));
    ActiveTimers.push_back(Handle);
    return Handle;
}

void SWidget::UnRegisterActiveTimer(const std::shared_ptr<FActiveTimerHandle>& Handle)
{
    // A handle this widget did not register is ignored, so a widget can stop only its own timers.
    if (!Handle || std::find(ActiveTimers.begin(), ActiveTimers.end(), Handle) == ActiveTimers.end())
    {
        return;
    }
    std::erase(ActiveTimers, Handle);
    if (FSlateApplication::IsInitialized())
    {
        FSlateApplication::Get().UnRegisterActiveTimer(Handle);
    }
    Handle->bActive = false;
}

int32 SWidget::GetNumActiveTimers() const
{
    // Timers that stopped by themselves may still be in the list, so they are counted by state and
    // not by the list's size.
    return int32(std::count_if(ActiveTimers.begin(), ActiveTimers.end(), [](const auto& Timer) { return Timer->IsActive(); }));
}
