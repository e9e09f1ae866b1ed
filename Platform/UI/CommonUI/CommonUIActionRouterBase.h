#pragma once
// The UI action router of a local player: which input mode holds (who hears the player's input: the menus, the game or
// both), which screen is the topmost, and which UI action bindings the player's keys trigger. Everything runs on the
// game thread, within the UI application's input path (UI/SlateApplication.h).
//
// The active widget tree: walking the player's viewport from the lowest z-order up, and each widget tree in the order
// its widgets are laid out (later children above earlier ones, the shown widget of a stack), every activatable widget
// that is active and whose enclosing activatable widgets are all active counts; an inactive one hides what it holds.
// The last one met is the topmost; it and the activatable widgets enclosing it form the active chain.
//   Input mode: the forced input configuration while one is set, else that of the topmost counted widget that asks for
//   one (GetDesiredInputConfig); All when none does. OnActiveInputModeChanged is raised on every real change of the mode. The router works it out
//   again whenever an activatable widget is activated, deactivated, or comes onto or leaves the viewport, after the
//   widget's own events (a container's change of its shown widget counts once, when it is done); a new topmost widget
//   gets the keyboard focus for its desired focus target.
//   Bindings: a binding triggers while its widget is live and: the activatable widget it lies in (the nearest one
//   around it, or itself) is on the active chain; or, for a persistent binding, that widget counts; or it lies in no
//   activatable widget and either is persistent or no activatable widget counts at all. The chain's innermost widget's
//   bindings go first, then outwards, then the persistent ones, then the others, each in registration order.
//   Back (a key the navigation config makes Back: "Escape", "Gamepad_FaceButton_Right") goes to the innermost back
//   handler of the active chain only; when it answers not handled, nothing else happens with it.
//
// A binding's key: a row's key for each kind of device, or every key the player's mappings give the enhanced-input
// action at the time. A press triggers a press binding at once, or, for a row with a hold time, starts a hold that
// triggers when the key has been held that long on the platform clock (the progress is reported every frame) and
// ends without triggering when the key is let go first or the binding stops being routed. A release triggers a
// release binding. A binding that consumes input ends the key's way there (no later binding, not the game).
// A handler that changes the active tree or the bindings (activating, deactivating, registering, removing) ends the
// routing of the event it handles; the router works itself out again when the event is done.
//
// Scroll recipients: widgets registered by game code receive the gamepad's right stick, held past its dead zone, as
// mouse-wheel turns every frame (UCommonInputSubsystem::ConvertAnalogToWheelDelta) while they are live and visible.
#include "Framework/Subsystems.h"
#include "Input/InputEvents.h"
#include "UI/CommonUI/UIActionBinding.h"
#include "UI/CommonUI/UIInputConfig.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class UCommonActivatableWidget;
class UCommonUserWidget;
class UGameViewportClient;
class UWidget;

// What an action shows on the player's current kind of device: its name and key, and the hold it asks for.
struct FCommonInputActionDisplay
{
    FText DisplayName;
    FKey Key;
    float HoldTime = 0.0f;
};

class UCommonUIActionRouterBase : public ULocalPlayerSubsystem
{
    QS_CLASS(UCommonUIActionRouterBase, ULocalPlayerSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // The router of the widget's player; the primary player's for a widget of none; null without a player.
    static UCommonUIActionRouterBase* Get(const UWidget& Widget);

    // --- input mode ---
    ECommonInputMode GetActiveInputMode() const { return ActiveInputMode; }
    // The configuration in force; empty when no counted widget asks for one (the mode is All then).
    const std::optional<FUIInputConfig>& GetActiveInputConfig() const { return ActiveInputConfig; }
    TMulticastDelegate<void(ECommonInputMode)> OnActiveInputModeChanged;
    // What the active widget tree asks for, whether or not a configuration is forced; empty when no counted widget does.
    const std::optional<FUIInputConfig>& GetTreeInputConfig() const { return TreeInputConfig; }

    // --- forced input configuration ---
    // Holds Config in force over what the tree asks for until it is cleared; the mode follows at once (or when the
    // event under way is done). A second call replaces the first.
    void SetForcedInputConfig(const FUIInputConfig& Config);
    // The tree's configuration holds again; nothing when none is forced.
    void ClearForcedInputConfig();
    const std::optional<FUIInputConfig>& GetForcedInputConfig() const { return ForcedInputConfig; }
    // The topmost counted activatable widget, or null.
    UCommonActivatableWidget* GetTopmostActiveWidget() const { return ActiveChain.empty() ? nullptr : ActiveChain.front().Get(); }

    // --- bindings ---
    // The invalid handle (with a warning) for a binding with neither a row that exists nor an action, or no handler.
    FUIActionBindingHandle RegisterUIActionBinding(const UCommonUserWidget& Widget, const FBindUIActionArgs& Args);
    // Answers whether the handle named a binding.
    bool RemoveUIActionBinding(const FUIActionBindingHandle& Handle);
    // The bindings routed now that are shown in the action bar, in routing order.
    std::vector<FUIActionBindingHandle> GetActionBarBindings();
    // Raised when the routed bindings changed.
    TMulticastDelegate<void()> OnBoundActionsUpdated;
    // 0 to 1 of a hold under way; 0 when none is.
    float GetHoldProgress(const FUIActionBindingHandle& Handle) const;
    // One line per routed binding in routing order: "<widget> <action> <keys> <press|release|hold>".
    std::vector<FString> DescribeRoutedBindings();

    // What a row (the first that exists) or, without one, an enhanced-input action shows on the current device.
    FCommonInputActionDisplay GetActionDisplay(const std::vector<FDataTableRowHandle>& Rows, const class UInputAction* Action) const;

    // --- scroll recipients ---
    void RegisterScrollRecipientExternal(const UWidget* Widget);
    void UnregisterScrollRecipientExternal(const UWidget* Widget);
    bool IsScrollRecipient(const UWidget* Widget) const;

    // --- from the UI application's input path ---
    // Each answers whether the event was consumed.
    bool ProcessKeyDown(const FKeyEvent& InKeyEvent);
    bool ProcessKeyUp(const FKeyEvent& InKeyEvent);
    void ProcessAnalog(const FAnalogInputEvent& InAnalogEvent);
    // The back action; answers whether a back handler handled it.
    bool HandleBackAction();
    // Every frame of the application: holds progress and complete, scroll recipients scroll.
    void Tick(double Now, float DeltaTime);
    // Ends every hold without triggering (the keys were flushed).
    void CancelHolds();

    // --- from the widgets ---
    // An activatable widget was activated, deactivated, or came onto or left the viewport.
    static void NotifyActivationChanged();
    // A widget with bindings became live or stopped being live.
    static void NotifyBindingsMayHaveChanged();
    // While one lives, the routers work themselves out once, when the outermost ends.
    class FDeferredRefresh
    {
    public:
        FDeferredRefresh();
        ~FDeferredRefresh();
        QS_NONCOPYABLE(FDeferredRefresh)
    };

private:
    friend class FUIActionBindingHandle;
    struct FBinding;

    FBinding* FindBinding(int32 Id) const;
    // Works out the active tree, the input mode and the routed bindings again (later, when an event is under way).
    void Refresh();
    void RefreshIfNeeded();
    void RebuildRoutes();
    void ResolveKeys(FBinding& Binding) const;
    void Execute(FBinding& Binding);
    // Runs Act on each routed binding of the key in order, until one consumes it or the tree changes; answers whether
    // one consumed it.
    template <typename F>
    bool RouteKey(const FKey& Key, F&& Act);
    void SetHoldProgress(FBinding& Binding, float Progress);
    UGameViewportClient* GetViewport() const;
    static std::vector<UCommonUIActionRouterBase*>& AllRouters();
    static void RefreshAll();

    ECommonInputMode ActiveInputMode = ECommonInputMode::All;
    std::optional<FUIInputConfig> ActiveInputConfig;
    std::optional<FUIInputConfig> TreeInputConfig;
    std::optional<FUIInputConfig> ForcedInputConfig;
    // Innermost first.
    std::vector<TWeakObjectPtr<UCommonActivatableWidget>> ActiveChain;
    // Every counted activatable widget.
    std::vector<const UCommonActivatableWidget*> CountedWidgets;

    std::vector<std::unique_ptr<FBinding>> Bindings;
    std::vector<FBinding*> Routed;
    std::unordered_map<FKey, std::vector<FBinding*>> RoutesByKey;
    int32 NextBindingId = 1;
    uint64 NextBindingOrder = 0;
    uint64 SeenMappingGeneration = 0;
    bool bTreeDirty = true;
    bool bRoutesDirty = true;
    // Bumped by every change of the tree or the bindings: a running event stops routing when it moved.
    uint64 RouteGeneration = 0;
    int32 DispatchDepth = 0;
    bool bHasRemovedBindings = false;

    std::vector<TWeakObjectPtr<const UWidget>> ScrollRecipients;
    float RightStickY = 0.0f;

    static inline int32 DeferDepth = 0;
};
