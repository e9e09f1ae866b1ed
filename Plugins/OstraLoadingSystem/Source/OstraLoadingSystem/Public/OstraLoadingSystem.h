#pragma once
// The game instance's loading-screen service: the one full-screen loading screen, its state and the
// requests that raise it.
//
// States:
//
//     Idle --(request)--> Requested --(faded in)--> Loading <--(need back, request)-- Hold
//       ^  \--(need while idle, map load)---------->  |  \--(need gone)------------->  |
//       |                                             ^                                | (hold time and the
//       |                                             |-----(request while fading)---- PostLoad <-- widget's hide time)
//       \------------------------(faded out: cleanup)--------------------------------/
//
// Every state entered is reported once, in order, to LoadingScreenStateChanged and to the widget. While the screen is
// up (Requested to Hold) blockers are not asked: they stop a screen from starting, never take one down. While it is
// Loading the engine is in its loading mode (streaming budgets, shader batch mode, high-priority loading, hang
// multiplier; see OstraLoadingSystem.cpp); from the first show to the cleanup input is swallowed, and everything it
// changed is put back exactly as it was.
//
// The widget is the settings' LoadingScreenWidget, an activatable widget implementing
// IOstraLoadingScreenWidgetInterface. Without a usable one (the headless tools and most tests run without) a fade
// takes FadeSeconds of platform time and there is no earliest hide time; everything else runs as with one.
#include "Core/Delegate.h"
#include "Core/Log.h"
#include "Framework/Subsystems.h"
#include "Framework/Tickable.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <utility>
#include <vector>

class IConsoleVariable;
class IInputProcessor;
class SWidget;
class UCommonActivatableWidget;
class UWorld;

QS_DECLARE_LOG_CATEGORY(LogOstraLoading);

QS_ENUM(ELoadingScreenState, uint8, Idle = 0, Requested = 1, Loading = 2, Hold = 3, PostLoad = 4)

// What the loading-screen widget is told to show.
struct FLoadingScreenParams
{
    QS_STRUCT(FLoadingScreenParams)
    bool bPlayVideo = false;
    // Names of the videos the widget plays, one after another (no path or extension).
    std::vector<FString> VideoNames;
    bool bShowDecorations = true;
};

// Implemented by services whose work keeps the loading screen up: while any provider answers that it is loading the
// screen stays (or comes) up.
class ULoadingProviderInterface : public UInterface
{
    QS_CLASS(ULoadingProviderInterface, UInterface)
};

class ILoadingProviderInterface
{
    QS_INTERFACE(ULoadingProviderInterface)
public:
    virtual ~ILoadingProviderInterface() = default;
    // Game thread; may be asked every frame.
    virtual bool IsLoading() const = 0;
    // A provider that only holds a screen already up (requested, loading or held) and never brings one up.
    virtual bool OnlyHoldsLoadingScreen() const { return false; }
};

// Implemented by services whose work must not be covered: while any blocker answers that it blocks, no loading
// screen comes up (a screen already up is not taken down).
class ULoadingScreenBlockerInterface : public UInterface
{
    QS_CLASS(ULoadingScreenBlockerInterface, UInterface)
};

class ILoadingScreenBlockerInterface
{
    QS_INTERFACE(ULoadingScreenBlockerInterface)
public:
    virtual ~ILoadingScreenBlockerInterface() = default;
    // Game thread; may be asked every frame.
    virtual bool BlocksLoadingScreen() const = 0;
};

// Implemented by the loading-screen widget. Game thread; the system calls it only while the widget exists.
class UOstraLoadingScreenWidgetInterface : public UInterface
{
    QS_CLASS(UOstraLoadingScreenWidgetInterface, UInterface)
};

class IOstraLoadingScreenWidgetInterface
{
    QS_INTERFACE(UOstraLoadingScreenWidgetInterface)
public:
    virtual ~IOstraLoadingScreenWidgetInterface() = default;
    // Show at once, without a fade-in.
    virtual void ShowLoadingScreenImmediately(const FLoadingScreenParams& Params) = 0;
    // Fade in, then run OnFinished once (it may run inside this call).
    virtual void FadeInLoadingScreen(const FLoadingScreenParams& Params, TDelegate<void()> OnFinished) = 0;
    // Told after every state change.
    virtual void OnLoadingScreenStateChanged(ELoadingScreenState NewState) = 0;
    // The screen may not leave Hold before this platform time (videos still playing); 0 for no limit.
    virtual double GetEarliestHideTime() const = 0;
    // Starts the fade-out; the widget deactivates itself when it has faded out.
    virtual void FadeOutLoadingScreen() = 0;
};

class UOstraLoadingSystemSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraLoadingSystemSettings, UDeveloperSettings)
public:
    // The loading-screen widget: an activatable widget implementing IOstraLoadingScreenWidgetInterface. Unset: the
    // screen runs without one (fades of FadeSeconds).
    TSoftClassPtr<UCommonActivatableWidget> LoadingScreenWidget;
    static constexpr float DefaultHoldSeconds = 2.0f;
    // Seconds the screen stays up after the need for it has gone; 0 or less: none. Not finite counts as the default.
    float AdditionalLoadingScreenHoldTime = DefaultHoldSeconds;
};

// Per-user editor setting; the running game does not read it.
class UOstraLoadingSystemUserSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraLoadingSystemUserSettings, UDeveloperSettings)
public:
    bool bShowLoadingScreenInEditor = false;
};

class UOstraLoadingSystem : public UGameInstanceSubsystem, public FTickableGameObject, public ILoadingScreenBlockerInterface
{
    QS_CLASS(UOstraLoadingSystem, UGameInstanceSubsystem)
public:
    // Context object -> world -> owning game instance -> the service, or none.
    static UOstraLoadingSystem* Get(const UObject* Context);
    // Length of a fade in or out without a widget, in real seconds.
    static constexpr double FadeSeconds = 0.25;
    // Where the widget goes on the game viewport: above everything else.
    static constexpr int32 ViewportZOrder = 100000000;
    // The console variables the loading mode sets while the screen is up, with their values then, in the order
    // they are set (they are put back in the reverse order).
    static const std::vector<std::pair<const char*, const char*>>& GetLoadingConsoleVariables();
    // Shader precompiles still to run or in flight.
    static bool HasOutstandingPrecompiles();

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    ELoadingScreenState GetLoadingScreenState() const { return State; }
    // In any of the states in which the screen is being shown or held.
    bool IsInLoadingState() const { return State != ELoadingScreenState::Idle; }
    bool HasShowRequestPending() const { return bShowRequested; }
    // When no loading state is in progress, no show request is pending and the main-menu block is off: asks for the
    // screen for shader compilation. Otherwise nothing.
    void ShowLoadingScreenIfIdle();
    bool WasRequestedForShaderCompilation() const { return bRequestedForShaderCompilation; }

    // Asks for the screen with these parameters; OnShown runs once it is up (at once when it already is).
    void RequestLoadingScreen(const FLoadingScreenParams& Params, TDelegate<void()> OnShown);
    // Shows the screen (at once, or with a fade-in that ends in Loading); nothing while it is shown already.
    void ShowLoadingScreen(bool bImmediate);
    const FLoadingScreenParams& GetCurrentParams() const { return CurrentParams; }

    // While set the system blocks its own screen from starting (a map load still shows one). Set at start-up, where
    // the game is in its main menu; designer-callable: the main menu sets it, starting a game clears it.
    void AddMainMenuLoadingScreenBlock() { bMainMenuBlock = true; }
    void RemoveMainMenuLoadingScreenBlock() { bMainMenuBlock = false; }
    bool HasMainMenuLoadingScreenBlock() const { return bMainMenuBlock; }
    // ILoadingScreenBlockerInterface: the main-menu block.
    bool BlocksLoadingScreen() const override { return bMainMenuBlock; }

    // The engine's map-load events, subscribed from start-up: before a load the screen is shown at once (and a map
    // whose name contains "Rivoruze_Dadivu" clears the main-menu block); after it the load is over.
    void HandlePreLoadMap(const FString& MapName);
    void HandlePostLoadMap(UWorld* LoadedWorld);
    bool IsMapLoadInProgress() const { return bMapLoadInProgress; }
    // While the engine's movie player draws this system's widget through a blocking map load.
    bool IsMoviePlayerScreenActive() const { return bMoviePlayerScreenActive; }

    // Appends the provider with no uniqueness test (one added twice is listed twice). Null is ignored; the object is
    // held weakly and a dead one no longer counts.
    void AddLoadingProvider(UObject* Object, ILoadingProviderInterface* Provider);
    // Removes every entry of the provider; answers how many were removed.
    int32 RemoveLoadingProvider(ILoadingProviderInterface* Provider);
    // Whether a live provider answers that it is loading; with bWithHolding false, leaving out those that only hold
    // a screen already up.
    bool IsAnyProviderLoading(bool bWithHolding = true) const;
    int32 GetNumLoadingProviders() const { return int32(Providers.size()); }

    // Appends an object that implements the blocker interface (others are ignored), held weakly; removing takes
    // every entry of it and answers how many.
    void AddLoadingScreenBlocker(UObject* Object);
    int32 RemoveLoadingScreenBlocker(UObject* Object);
    // Whether a new screen may not start now: never while one is up (Requested, Loading, Hold); otherwise whether a
    // live blocker answers that it blocks.
    bool IsLoadingScreenBlocked() const;
    // Whether the screen is wanted this frame (not blocked, and asked for by a request, the shader cache or a provider).
    bool ShouldShowLoadingScreen() const;

    // The widget while it exists (null without a usable widget class).
    UCommonActivatableWidget* GetLoadingWidget() const { return LoadingWidget.Get(); }
    UClass* GetLoadingScreenWidgetClass() const { return LoadingScreenWidgetClass; }
    bool IsSwallowingInput() const { return InputSwallower != nullptr; }
    bool IsLoadingModeApplied() const { return bConsoleVariablesApplied; }

    // Raised after every state change with the state entered.
    TMulticastDelegate<void(ELoadingScreenState)> LoadingScreenStateChanged;

    // FTickableGameObject
    void Tick(float DeltaTime) override;
    ETickableTickType GetTickableTickType() const override { return IsTemplate() ? ETickableTickType::Never : ETickableTickType::Conditional; }
    bool IsTickable() const override { return IsInitialized() && !bShuttingDown; }

protected:
    void SetState(ELoadingScreenState NewState);

private:
    bool IsScreenUp() const;
    bool IsLoadingScreenRequested() const;
    IOstraLoadingScreenWidgetInterface* GetWidgetInterface() const;
    void ResolveWidgetClass();
    void CreateWidgetIfNeeded();
    void EnterState(ELoadingScreenState NewState);
    void HideLoadingScreen();
    void StartSwallowingInput();
    void StopSwallowingInput();
    void SetLoadingMode(bool bOn);
    void ApplyLoadingConsoleVariables();
    void RestoreLoadingConsoleVariables();
    void SetVisibilityReason(bool bPushed);
    float GetHoldSeconds() const;
    // The engine's own screen is up: a movie playing that this system did not start.
    bool IsEngineLoadingScreenShown() const;
    void StartMoviePlayerScreen();
    void HandleMoviePlaybackFinished();

    struct FProviderEntry
    {
        TWeakObjectPtr<UObject> Object;
        ILoadingProviderInterface* Provider = nullptr;
    };
    std::vector<FProviderEntry> Providers;
    std::vector<TWeakObjectPtr<UObject>> Blockers;
    ELoadingScreenState State = ELoadingScreenState::Idle;
    // States entered from inside a change: reported after it, in order.
    std::vector<ELoadingScreenState> QueuedStates;
    bool bChangingState = false;
    FLoadingScreenParams CurrentParams;
    std::vector<TDelegate<void()>> PendingShownCallbacks;
    bool bMainMenuBlock = false;
    bool bShowRequested = false;
    bool bRequestedForShaderCompilation = false;
    bool bShuttingDown = false;
    bool bShown = false;
    bool bForceThisTick = false;
    bool bMapLoadInProgress = false;
    bool bMoviePlayerScreenActive = false;
    FDelegateHandle MovieFinishedHandle;
    double HoldStart = 0.0;
    // Fades without a widget, and when they began (platform seconds).
    bool bFadingIn = false;
    bool bFadingOut = false;
    double FadeStart = 0.0;

    UClass* LoadingScreenWidgetClass = nullptr;
    TWeakObjectPtr<UCommonActivatableWidget> LoadingWidget;
    FDelegateHandle WidgetDeactivatedHandle;
    std::shared_ptr<SWidget> ViewportWidget;
    std::shared_ptr<IInputProcessor> InputSwallower;
    FScopedDelegateBinding PreLoadMapHandle;
    FScopedDelegateBinding PostLoadMapHandle;

    bool bVisibilityReasonPushed = false;
    // What the loading mode changed, for putting back.
    std::vector<std::pair<IConsoleVariable*, FString>> SavedConsoleVariables;
    bool bConsoleVariablesApplied = false;
    // The virtual shadow cache's value before the screen switched it off, while it is off.
    bool bShadowCacheSaved = false;
    FString SavedShadowCache;
    // The UI's global invalidation before the screen was shown, while it is shown.
    bool bGlobalInvalidationSaved = false;
    bool bSavedGlobalInvalidation = false;
};
