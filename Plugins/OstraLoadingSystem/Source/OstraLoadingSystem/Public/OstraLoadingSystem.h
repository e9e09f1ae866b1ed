#pragma once
// The game instance's loading-screen service: the one full-screen loading screen, its state and the
// requests that raise it.
//
// States: Idle -> Requested (asked for, fading in) -> Loading (up and needed) -> Hold (no longer needed,
// kept for the hold time) -> PostLoad (fading out) -> Idle. Without a loading-screen widget (the headless
// game has none) a fade takes FadeSeconds.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/DeveloperSettings.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

QS_ENUM(ELoadingScreenState, uint8, Idle = 0, Requested = 1, Loading = 2, Hold = 3, PostLoad = 4)

// What the loading-screen widget is told to show.
struct FLoadingScreenParams
{
    QS_STRUCT(FLoadingScreenParams)
    bool bPlayVideo = false;
    // Names of the videos the widget plays.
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

class UOstraLoadingSystemSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraLoadingSystemSettings, UDeveloperSettings)
public:
    // Seconds the screen stays up after the need for it has gone.
    float AdditionalLoadingScreenHoldTime = 2.0f;
};

class UOstraLoadingSystem : public UGameInstanceSubsystem, public FTickableGameObject
{
    QS_CLASS(UOstraLoadingSystem, UGameInstanceSubsystem)
public:
    // Context object -> world -> owning game instance -> the service, or none.
    static UOstraLoadingSystem* Get(const UObject* Context);
    // Length of a fade in or out, in real seconds.
    static constexpr double FadeSeconds = 0.25;

    void Deinitialize() override;

    ELoadingScreenState GetLoadingScreenState() const { return State; }
    // In any of the states in which the screen is being shown or held.
    bool IsInLoadingState() const { return State != ELoadingScreenState::Idle; }
    bool HasShowRequestPending() const { return bShowRequested; }
    // When no loading state is in progress and no show request is pending: asks for the screen for
    // shader compilation. Otherwise nothing.
    void ShowLoadingScreenIfIdle();
    bool WasRequestedForShaderCompilation() const { return bRequestedForShaderCompilation; }

    // Asks for the screen with these parameters; OnShown runs once it is up (at once when it already is).
    void RequestLoadingScreen(const FLoadingScreenParams& Params, TDelegate<void()> OnShown);
    // Shows the screen (at once, or with a fade-in that ends in Loading).
    void ShowLoadingScreen(bool bImmediate);
    const FLoadingScreenParams& GetCurrentParams() const { return CurrentParams; }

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
    // Whether a live blocker answers that it blocks.
    bool IsLoadingScreenBlocked() const;

    // Raised after every state change with the state current at that moment.
    TMulticastDelegate<void(ELoadingScreenState)> LoadingScreenStateChanged;

    // FTickableGameObject
    void Tick(float DeltaTime) override;
    ETickableTickType GetTickableTickType() const override { return IsTemplate() ? ETickableTickType::Never : ETickableTickType::Conditional; }
    bool IsTickable() const override { return IsInitialized() && !bShuttingDown; }

protected:
    void SetState(ELoadingScreenState NewState);

private:
    bool IsScreenUp() const;
    bool ShouldShowLoadingScreen() const;
    void HideLoadingScreen();

    struct FProviderEntry
    {
        TWeakObjectPtr<UObject> Object;
        ILoadingProviderInterface* Provider = nullptr;
    };
    std::vector<FProviderEntry> Providers;
    std::vector<TWeakObjectPtr<UObject>> Blockers;
    ELoadingScreenState State = ELoadingScreenState::Idle;
    FLoadingScreenParams CurrentParams;
    std::vector<TDelegate<void()>> PendingShownCallbacks;
    bool bShowRequested = false;
    bool bRequestedForShaderCompilation = false;
    bool bShuttingDown = false;
    bool bShown = false;
    bool bForceThisTick = false;
    double HoldStart = 0.0;
    // Fades without a widget, and when they began (platform seconds).
    bool bFadingIn = false;
    bool bFadingOut = false;
    double FadeStart = 0.0;
};
