#pragma once
// The UI application: the one input path of the process, on the game thread. The UI makes it when the engine starts
// (UGameViewportSubsystem) and ticks it every frame before the viewport's widgets.
//
// Each device event goes, in this order:
//   1. through the input pre-processors (FSlateApplicationBase), until one swallows it;
//   2. to the user's player (the local player of the event's user index): input of a type its common-input service
//      filters goes no further (UCommonInputSubsystem); then the player's raw input (ULocalPlayer::OnRawInput, which
//      the common-input service follows) and the input-device service (UInputDeviceSubsystem) hear of it;
//   3. in the input modes Menu and All, to the UI: key and analog events to the focused widget, bubbling up through
//      the widgets it is laid out in; then the UI action bindings of the active widget tree (the player's action
//      router, CommonUI/CommonUIActionRouterBase.h); then the navigation config's rules: a direction moves the focus
//      (from the focused widget), Back goes to the router's back handler. Pointer events go to the widget under the
//      pointer (the topmost one laid out there that takes hits), bubbling up the same way; moving the pointer tells
//      the widgets it enters and leaves;
//   4. in the input modes Game and All, unless the UI took it, to the player controller (APlayerController::InputKey
//      and InputAxis), whose input-component stack and enhanced input process it in the frame's tick.
// A second press of the same mouse button within DoubleClickSeconds (platform clock) is a double click. The wheel
// reaches the game as MouseWheelAxis with its turn and as a press and release of MouseScrollUp or MouseScrollDown.
//
// The frame (Tick): a flush asked for since the last frame happens first (FlushPressedKeys); then the pre-processors,
// the routers (holds, scrolling) and the active timers tick, all on the platform clock's delta.
//
// Also here: the navigation config in use, the application's activation (the game window's focus), and the
// global-invalidation switch (console variable "Slate.EnableGlobalInvalidation") with its toggled event.
#include "Core/Delegate.h"
#include "Input/CommonInputTypes.h"
#include "Input/SlateApplicationBase.h"
#include "UI/ActiveTimerHandle.h"
#include "UI/NavigationConfig.h"
#include "UI/Reply.h"

#include <memory>
#include <optional>
#include <vector>

class APlayerController;
class SWidget;
class UCommonUIActionRouterBase;
class ULocalPlayer;
class UWidget;

class FSlateApplication : public FSlateApplicationBase
{
public:
    static constexpr double DoubleClickSeconds = 0.5;

    // Makes the application (once; later calls answer the one made).
    static FSlateApplication& Create();
    static void Shutdown();
    static bool IsInitialized() { return Instance != nullptr; }
    static FSlateApplication& Get();

    bool ProcessKeyDownEvent(const FKeyEvent& InKeyEvent) override;
    bool ProcessKeyUpEvent(const FKeyEvent& InKeyEvent) override;
    bool ProcessAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent) override;
    bool ProcessMouseMoveEvent(const FPointerEvent& MouseEvent) override;
    bool ProcessMouseButtonDownEvent(const FPointerEvent& MouseEvent) override { return ProcessMouseButtonEvent(MouseEvent, true); }
    bool ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent) override { return ProcessMouseButtonEvent(MouseEvent, false); }
    bool ProcessMouseWheelOrGestureEvent(const FPointerEvent& WheelEvent) override;
    bool ProcessMotionDetectedEvent(const FMotionEvent& MotionEvent) override;

    // The frame's update (see above).
    void Tick();

    // --- navigation ---
    // Null keeps the config in use.
    void SetNavigationConfig(std::shared_ptr<FNavigationConfig> Config);
    const std::shared_ptr<FNavigationConfig>& GetNavigationConfig() const { return NavigationConfig; }
    EUINavigationAction GetNavigationActionForKey(const FKey& Key) const { return NavigationConfig->GetNavigationActionForKey(Key); }
    // Moves the keyboard focus from the focused widget in the direction: the widget's navigation reply (its rules by
    // default), else the nearest focusable widget that way in the same tree (for Next and Previous, the following or
    // preceding one in layout order, wrapping around). Answers whether the navigation was handled (moved, or stopped
    // by a rule); false without a focused live widget.
    bool NavigateFocus(EUINavigation Direction, uint32 UserIndex = 0);

    // --- the pointer and the keys ---
    FVector2D GetCursorPos() const override { return CursorPosition; }
    // Sets where the pointer is, without an event (a window gaining the pointer).
    void SetCursorPos(FVector2D Position) { CursorPosition = Position; }
    bool IsKeyDown(const FKey& Key) const;
    FModifierKeysState GetModifierKeys() const { return ModifierKeys; }
    // The topmost widget under the position that takes hits, or null.
    UWidget* FindWidgetUnderPosition(FVector2D ScreenPosition) const;
    // Sends a wheel turn to Widget and the widgets it lies in (the router's scrolling); answers whether one handled it.
    bool SendMouseWheelToWidget(UWidget& Widget, float WheelDelta);
    // At the start of the next frame: every key and button held is forgotten (no release is sent), holds end, and each
    // local player's controller flushes its pressed keys.
    void FlushPressedKeys() { bFlushRequested = true; }

    // --- activation ---
    // The game window gained or lost the focus; OnApplicationActivationStateChanged on a real change.
    void SetApplicationActive(bool bActive);
    bool IsActive() const { return bApplicationActive; }
    TMulticastDelegate<void(bool bIsActive)>& OnApplicationActivationStateChanged() { return ActivationStateChanged; }

    // --- global invalidation ---
    static bool IsGlobalInvalidationEnabled();
    static void SetGlobalInvalidationEnabled(bool bEnabled);
    // Raised by whoever switches global invalidation back on, so that caches built meanwhile are dropped.
    TMulticastDelegate<void(bool bGlobalInvalidationEnabled)>& OnGlobalInvalidationToggled() { return GlobalInvalidationToggled; }

    // --- active timers (SWidget::RegisterActiveTimer) ---
    std::shared_ptr<FActiveTimerHandle> RegisterActiveTimer(float TickPeriod, FWidgetActiveTimerDelegate Delegate);
    void UnRegisterActiveTimer(const std::shared_ptr<FActiveTimerHandle>& Handle);
    int32 GetNumActiveTimers() const;

private:
    FSlateApplication();
    ~FSlateApplication() override;

    // Where an event goes after the pre-processors (step 2 and the input mode); bReachesPlayer false when the player
    // filters the input's type (the event then ends there).
    struct FPlayerRoute
    {
        bool bReachesPlayer = true;
        ULocalPlayer* Player = nullptr;
        UCommonUIActionRouterBase* Router = nullptr;
        APlayerController* PC = nullptr;
        ECommonInputMode Mode = ECommonInputMode::All;
        bool ToUI() const { return Mode != ECommonInputMode::Game; }
        bool ToGame() const { return Mode != ECommonInputMode::Menu && PC; }
    };
    FPlayerRoute RouteToPlayer(uint32 UserIndex, const FKey& Key, EInputEvent Event, float Value, FInputDeviceId DeviceId) const;
    ULocalPlayer* FindPlayer(uint32 UserIndex) const;
    UCommonUIActionRouterBase* FindRouter(ULocalPlayer* Player) const;
    bool ProcessMouseButtonEvent(const FPointerEvent& MouseEvent, bool bDown);
    // The widget and those it is laid out in, innermost first, until Handler answers handled.
    template <typename F>
    bool Bubble(UWidget* Widget, F&& Handler);
    // The same from the focused widget (when live), and from the widget under the pointer.
    template <typename F>
    bool BubbleFromFocus(F&& Handler);
    template <typename F>
    bool BubbleUnderCursor(F&& Handler);
    bool RouteKeyDownToUI(UCommonUIActionRouterBase* Router, const FKeyEvent& InKeyEvent);
    void RouteAnalogNavigation(const FAnalogInputEvent& InAnalogEvent);
    void UpdateHover(const FPointerEvent& MouseEvent);
    void SetModifierKey(const FKey& Key, bool bDown);
    void TickActiveTimers(double Now);
    void DoFlush();

    static inline FSlateApplication* Instance = nullptr;

    std::shared_ptr<FNavigationConfig> NavigationConfig;
    FVector2D CursorPosition;
    FModifierKeysState ModifierKeys;
    std::vector<FKey> KeysDown;
    // The hovered widgets, innermost first.
    std::vector<TWeakObjectPtr<UWidget>> HoveredPath;
    std::vector<TWeakObjectPtr<UWidget>> HoverScratch;
    FKey LastDownButton;
    double LastDownTime = -1.0e9;
    // Which way each analog navigation axis points past its threshold now (0: none), so that only crossing it navigates.
    int8 AnalogNavigationState[2] = {0, 0};
    bool bFlushRequested = false;
    bool bApplicationActive = true;
    double LastTickTime = -1.0;
    TMulticastDelegate<void(bool)> ActivationStateChanged;
    TMulticastDelegate<void(bool)> GlobalInvalidationToggled;

    std::vector<std::shared_ptr<FActiveTimerHandle>> ActiveTimers;
    bool bTickingTimers = false;
};
