/*
 * Runs the loading screen as a state machine that goes from Idle through Requested, Loading, Hold
 * and PostLoad back to Idle, skipping Requested when the screen is shown at once. Tick compares
 * the state with what providers, blockers and shader precompiles want, while explicit requests and
 * map loads come in from outside. SetState puts the changes in order and EnterState does the work
 * of each one. Engine-wide settings are saved before they are changed, so a showing has to end
 * through PostLoad and HideLoadingScreen, or through Deinitialize, to put them back.
 */
#include "OstraLoadingSystem.h"
#include "Framework/WorldContextSubsystem.h"
#include "GameplayVisibilitySubsystem.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/ModuleManager.h"
#include "Core/PlatformTime.h"
#include "Core/StringUtils.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/GameViewportClient.h"
#include "Framework/MoviePlayer.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/ShaderPipelineCache.h"
#include "Framework/ThreadHeartBeat.h"
#include "Framework/World.h"
#include "Framework/WorldSettings.h"
#include "Input/InputPreProcessor.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/SlateApplication.h"
#include "UI/UserWidget.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraLoadingSystem)
QS_DEFINE_LOG_CATEGORY(LogOstraLoading, Log);
QS_IMPLEMENT_CLASS(UOstraLoadingSystem, "OstraLoadingSystem", [](auto& C) { C.template Interface<ILoadingScreenBlockerInterface>(); })
QS_IMPLEMENT_CLASS(ULoadingProviderInterface, "OstraLoadingSystem")
QS_IMPLEMENT_CLASS(ULoadingScreenBlockerInterface, "OstraLoadingSystem")
QS_IMPLEMENT_CLASS(UOstraLoadingScreenWidgetInterface, "OstraLoadingSystem")
QS_IMPLEMENT_CLASS(UOstraLoadingSystemSettings, "OstraLoadingSystem", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, LoadingScreenWidget);
    QS_CONFIG_PROPERTY(C, AdditionalLoadingScreenHoldTime);
})
QS_IMPLEMENT_CLASS(UOstraLoadingSystemUserSettings, "OstraLoadingSystem", [](auto& C) {
    C.Config("EditorPerProjectUserSettings");
    QS_CONFIG_PROPERTY(C, bShowLoadingScreenInEditor);
})
QS_IMPLEMENT_STRUCT(FLoadingScreenParams, "OstraLoadingSystem", [](auto& S) {
    QS_PROPERTY(S, bPlayVideo);
    QS_PROPERTY(S, VideoNames);
    QS_PROPERTY(S, bShowDecorations);
})

namespace
{
// Matched as part of the map name and without regard to case, so a longer path that contains it
// also clears the block.
constexpr const char* MainMenuClearingMap = "Rivoruze_Dadivu";
const FName NAME_LoadingScreenReason("LoadingScreen");

// Swallows every device event while the screen is up.
class FLoadingScreenInputSwallower final : public IInputProcessor
{
public:
    // Returning true marks the event as handled, which keeps it from going on to the widgets and
    // the game.
    bool HandleKeyDownEvent(const FKeyEvent&) override { return true; }
    bool HandleKeyUpEvent(const FKeyEvent&) override { return true; }
    bool HandleAnalogInputEvent(const FAnalogInputEvent&) override { return true; }
    bool HandleMouseMoveEvent(const FPointerEvent&) override { return true; }
    bool HandleMouseButtonDownEvent(const FPointerEvent&) override { return true; }
    bool HandleMouseButtonUpEvent(const FPointerEvent&) override { return true; }
    bool HandleMouseButtonDoubleClickEvent(const FPointerEvent&) override { return true; }
    bool HandleMouseWheelOrGestureEvent(const FPointerEvent&) override { return true; }
    bool HandleMotionDetectedEvent(const FMotionEvent&) override { return true; }
    const char* GetDebugName() const override { return "LoadingScreenInputSwallower"; }
};

// Held from start-up, so that a showing looks nothing up by name.
struct FLoadingConsoleVariable
{
    FConsoleVariableHandle Handle;
    const char* Value;
};
// Applied in this order when Loading is entered and restored in reverse at PostLoad.
const FLoadingConsoleVariable LoadingConsoleVariables[] = {
    {FConsoleVariableHandle("s.AsyncLoadingTimeLimit"), "350"},
    {FConsoleVariableHandle("s.AsyncLoadingUseFullTimeLimit"), "1"},
    {FConsoleVariableHandle("s.LevelStreamingActorsUpdateTimeLimit"), "350"},
    {FConsoleVariableHandle("s.PriorityAsyncLoadingExtraTime"), "250"},
    {FConsoleVariableHandle("s.PriorityLevelStreamingActorsUpdateExtraTime"), "250"},
    {FConsoleVariableHandle("s.UnregisterComponentsTimeLimit"), "250"},
    {FConsoleVariableHandle("s.LevelStreamingComponentsRegistrationGranularity"), "250"},
    {FConsoleVariableHandle("s.LevelStreamingComponentsUnregistrationGranularity"), "250"},
    {FConsoleVariableHandle("s.LevelStreamingAddPrimitiveGranularity"), "1500"},
    {FConsoleVariableHandle("s.LevelStreamingRouteActorInitializationGranularity"), "0"},
    {FConsoleVariableHandle("wp.Runtime.MaxLoadingStreamingCells"), "64"},
    {FConsoleVariableHandle("s.UseUnifiedTimeBudgetForStreaming"), "1"},
    {FConsoleVariableHandle("r.Streaming.NumStaticComponentsProcessedPerFrame"), "0"},
    {FConsoleVariableHandle("r.Streaming.FramesForFullUpdate"), "1"},
    {FConsoleVariableHandle("r.Streaming.MinMipForSplitRequest"), "1"},
    {FConsoleVariableHandle("biomes.rt.MaxNumGenerationTask"), "5"},
    {FConsoleVariableHandle("biomes.rt.DesiredMaxInstancesSpawnedPerTick"), "200000"},
    {FConsoleVariableHandle("biomes.rt.DesiredMaxInstancesClearedPerTick"), "200000"},
};
// Kept out of the table above because it is restored later: the table goes back at PostLoad, this
// one in HideLoadingScreen, after the fade-out.
const FConsoleVariableHandle CVarLoadingShadowCache("r.shadow.virtual.cache");

UWorld* LoadingViewportWorld()
{
    return GEngine && GEngine->GameViewport ? GEngine->GameViewport->World : nullptr;
}
} // namespace

const std::vector<std::pair<const char*, const char*>>& UOstraLoadingSystem::GetLoadingConsoleVariables()
{
    // The handles live as long as the process, and their names with them.
    static const std::vector<std::pair<const char*, const char*>> Variables = [] {
        std::vector<std::pair<const char*, const char*>> Made;
        for (const FLoadingConsoleVariable& Variable : LoadingConsoleVariables)
        {
            Made.emplace_back(Variable.Handle.GetName().c_str(), Variable.Value);
        }
        return Made;
    }();
    return Variables;
}

bool UOstraLoadingSystem::HasOutstandingPrecompiles()
{
    // The first count is widened before the addition, so the sum of two large 32-bit counts cannot
    // wrap round to 0.
    return uint64(FShaderPipelineCache::NumPrecompilesRemaining()) + FShaderPipelineCache::NumPrecompilesInFlight() > 0;
}

UOstraLoadingSystem* UOstraLoadingSystem::Get(const UObject* Context)
{
    return GetSubsystem<UOstraLoadingSystem>(Context);
}

void UOstraLoadingSystem::Initialize(FSubsystemCollectionBase&)
{
    // The game starts in the main menu, which no provider may cover; starting a game clears the block.
    bMainMenuBlock = true;
    bShuttingDown = false;
    // The system is a blocker itself, accepted by the cast in AddLoadingScreenBlocker because its
    // class declares the interface. Deinitialize takes it out again.
    AddLoadingScreenBlocker(this);
    if (UEngine* Engine = GetGameInstance() ? GetGameInstance()->GetEngine() : nullptr)
    {
        PreLoadMapHandle = Engine->OnPreLoadMap.AddScopedUObject(this, &UOstraLoadingSystem::HandlePreLoadMap);
        PostLoadMapHandle = Engine->OnPostLoadMap.AddScopedUObject(this, &UOstraLoadingSystem::HandlePostLoadMap);
    }
    ResolveWidgetClass();
}

// The class is loaded at start-up, so a showing does not have to wait for it. With any problem it
// stays null, and the screen then runs on the timed fades in Tick instead of the widget's own.
void UOstraLoadingSystem::ResolveWidgetClass()
{
    LoadingScreenWidgetClass = nullptr;
    const TSoftClassPtr<UCommonActivatableWidget>& Setting = GetDefault<UOstraLoadingSystemSettings>()->LoadingScreenWidget;
    // No widget configured is a valid setup and gives no warning.
    if (Setting.IsNull())
    {
        return;
    }
    const FString Path = Setting.ToSoftObjectPath().ToString();
    UClass* Class = Setting.LoadSynchronous();
    const char* Problem = nullptr;
    if (!Class)
    {
        Problem = "does not load";
    }
    else if (!Class->IsChildOf(UCommonActivatableWidget::StaticClass()))
    {
        Problem = "is not an activatable widget";
    }
    else if (!Class->ImplementsInterface(UOstraLoadingScreenWidgetInterface::StaticClass()))
    {
        Problem = "does not implement the loading-screen widget interface";
    }
    if (Problem)
    {
        QS_LOG(LogOstraLoading, Warning, "LoadingScreenWidget '%s' %s: the loading screen runs without a widget", Path.c_str(), Problem);
        return;
    }
    LoadingScreenWidgetClass = Class;
}

// Undoes a showing from whatever state it is in. With bShuttingDown set first, SetState and
// ShowLoadingScreen do nothing, so the steps that the states would normally take are called
// directly and no listener hears of a change.
void UOstraLoadingSystem::Deinitialize()
{
    bMainMenuBlock = false;
    bShuttingDown = true;
    PreLoadMapHandle.Reset();
    PostLoadMapHandle.Reset();
    // Callers still waiting for the screen are dropped without being called.
    PendingShownCallbacks.clear();
    GetMoviePlayer().OnMoviePlaybackFinished().Remove(MovieFinishedHandle);
    bMoviePlayerScreenActive = false;
    StopSwallowingInput();
    SetVisibilityReason(false);
    SetLoadingMode(false);
    HideLoadingScreen();
    RemoveLoadingScreenBlocker(this);
    LoadingScreenWidgetClass = nullptr;
}

void UOstraLoadingSystem::ShowLoadingScreenIfIdle()
{
    // bShowRequested stays set until Idle is entered, so repeated calls during one showing have no
    // effect.
    if (IsInLoadingState() || bShowRequested || bMainMenuBlock)
    {
        return;
    }
    bShowRequested = true;
    bRequestedForShaderCompilation = true;
    SetState(ELoadingScreenState::Requested);
}

// OnShown runs inside this call if the screen is already in Loading or Hold. Otherwise it waits in
// PendingShownCallbacks until Loading is entered.
void UOstraLoadingSystem::RequestLoadingScreen(const FLoadingScreenParams& Params, TDelegate<void()> OnShown)
{
    // The widget receives parameters when it is shown, so a request during Loading or Hold does
    // not change the screen that is already up.
    CurrentParams = Params;
    switch (State)
    {
    case ELoadingScreenState::PostLoad:
        // Queued before the showing, because ShowLoadingScreen(true) enters Loading, and that is
        // where the waiting callbacks are run. The fade-out under way is cut short and the same
        // widget is used again.
        PendingShownCallbacks.push_back(std::move(OnShown));
        bFadingOut = false;
        ShowLoadingScreen(true);
        break;
    case ELoadingScreenState::Hold:
        // Going back to Loading drops the hold; the next Hold counts its time from the start.
        SetState(ELoadingScreenState::Loading);
        OnShown.ExecuteIfBound();
        break;
    case ELoadingScreenState::Loading:
        OnShown.ExecuteIfBound();
        break;
    case ELoadingScreenState::Idle:
    case ELoadingScreenState::Requested:
        PendingShownCallbacks.push_back(std::move(OnShown));
        // If the state is already Requested, SetState skips the change and the callback just joins
        // those waiting for the fade-in.
        SetState(ELoadingScreenState::Requested);
        break;
    }
}

// Null without a widget, which callers take as the sign to use the timed fades.
IOstraLoadingScreenWidgetInterface* UOstraLoadingSystem::GetWidgetInterface() const
{
    return Cast<IOstraLoadingScreenWidgetInterface>(LoadingWidget.Get());
}

void UOstraLoadingSystem::CreateWidgetIfNeeded()
{
    UGameInstance* GameInstance = GetGameInstance();
    if (LoadingWidget.IsValid() || !LoadingScreenWidgetClass || !GameInstance)
    {
        return;
    }
    UCommonActivatableWidget* Widget = CreateWidget<UCommonActivatableWidget>(GameInstance, LoadingScreenWidgetClass);
    if (!Widget || !Cast<IOstraLoadingScreenWidgetInterface>(Widget))
    {
        QS_LOG(LogOstraLoading, Warning, "LoadingScreenWidget '%s' could not be created: the loading screen runs without a widget",
               LoadingScreenWidgetClass->GetName().c_str());
        // Clearing the class stops later showings from trying, and warning, again.
        LoadingScreenWidgetClass = nullptr;
        if (Widget)
        {
            Widget->MarkAsGarbage();
        }
        return;
    }
    // The widget is drawn but takes no part in hit tests.
    Widget->SetVisibility(ESlateVisibility::HitTestInvisible);
    LoadingWidget = Widget;
}

// Puts the screen up. An immediate showing enters Loading at the end of this method; otherwise
// Loading follows when the widget reports its fade-in done or, without a widget, when Tick sees
// that FadeSeconds have passed. While bShown is set a call does nothing, so an immediate one does
// not shorten a running fade-in.
void UOstraLoadingSystem::ShowLoadingScreen(bool bImmediate)
{
    if (bShown || bShuttingDown)
    {
        return;
    }
    // A showing that interrupts a fade-out comes here before HideLoadingScreen has restored the
    // value. Saving again would then record the false set below as the value to go back to.
    if (!bGlobalInvalidationSaved)
    {
        bSavedGlobalInvalidation = FSlateApplication::IsGlobalInvalidationEnabled();
        bGlobalInvalidationSaved = true;
    }
    FSlateApplication::SetGlobalInvalidationEnabled(false);
    StartSwallowingInput();
    CreateWidgetIfNeeded();
    UCommonActivatableWidget* Widget = LoadingWidget.Get();
    // The deactivation handler belongs to the earlier fade-out. Left bound, it would call
    // HideLoadingScreen on the screen that has just come back.
    if (Widget)
    {
        // Shown again during its fade-out: it stops fading and stays.
        Widget->OnDeactivated().Remove(WidgetDeactivatedHandle);
        WidgetDeactivatedHandle = FDelegateHandle();
        Widget->StopAllAnimations();
    }
    bShown = true;
    bFadingOut = false;
    if (IOstraLoadingScreenWidgetInterface* Interface = GetWidgetInterface())
    {
        if (bImmediate)
        {
            Interface->ShowLoadingScreenImmediately(CurrentParams);
        }
        else
        {
            Interface->FadeInLoadingScreen(CurrentParams, TDelegate<void()>::CreateWeakLambda(this, [this] {
                // A fade-in that reports late, after the state has moved on, must not pull it back
                // to Loading.
                if (State == ELoadingScreenState::Requested)
                {
                    SetState(ELoadingScreenState::Loading);
                }
            }));
        }
    }
    else if (!bImmediate)
    {
        // No widget reports the end of the fade here, so Tick times it from FadeStart.
        bFadingIn = true;
        FadeStart = FPlatformTime::Seconds();
    }
    if (Widget)
    {
        if (!Widget->IsActivated())
        {
            Widget->ActivateWidget();
        }
        // ViewportWidget stays set until HideLoadingScreen, so a widget shown again during its
        // fade-out is not added twice.
        if (GEngine && GEngine->GameViewport && !ViewportWidget)
        {
            // On the viewport as a live widget: only then does it tick and play the fade-out that ends the screen.
            Widget->AddToViewport(ViewportZOrder);
            ViewportWidget = Widget->TakeWidget();
        }
    }
    if (bImmediate)
    {
        bFadingIn = false;
        // Comes last because entering Loading runs the waiting callbacks, which count on the
        // screen being up.
        SetState(ELoadingScreenState::Loading);
    }
}

// Ends a showing: called when the widget deactivates after its fade-out, when the timed fade-out
// is over, and from Deinitialize. Each saved setting has a flag, so a call with nothing saved
// restores nothing.
void UOstraLoadingSystem::HideLoadingScreen()
{
    bFadingOut = false;
    if (bShadowCacheSaved)
    {
        if (IConsoleVariable* Variable = CVarLoadingShadowCache.Get())
        {
            Variable->Set(SavedShadowCache, EConsoleSetBy::Code);
        }
        bShadowCacheSaved = false;
    }
    if (ViewportWidget && GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->RemoveViewportWidgetContent(ViewportWidget.get());
    }
    ViewportWidget.reset();
    if (UCommonActivatableWidget* Widget = LoadingWidget.Get())
    {
        // Unbound before the widget is taken down, so that a deactivation caused by the removal
        // cannot call this method again.
        Widget->OnDeactivated().Remove(WidgetDeactivatedHandle);
        Widget->RemoveFromParent();
    }
    WidgetDeactivatedHandle = FDelegateHandle();
    LoadingWidget.Reset();
    if (bGlobalInvalidationSaved)
    {
        bGlobalInvalidationSaved = false;
        FSlateApplication::SetGlobalInvalidationEnabled(bSavedGlobalInvalidation);
        // Listeners are told just when invalidation comes back on; if it was off before the
        // showing, nothing has changed for them.
        if (bSavedGlobalInvalidation && FSlateApplication::IsInitialized())
        {
            FSlateApplication::Get().OnGlobalInvalidationToggled().Broadcast(true);
        }
    }
    StopSwallowingInput();
    // Sets bShowRequested free for the next showing through EnterState. During Deinitialize this
    // call is ignored.
    SetState(ELoadingScreenState::Idle);
}

void UOstraLoadingSystem::StartSwallowingInput()
{
    if (InputSwallower || !FSlateApplication::IsInitialized())
    {
        return;
    }
    if (UGameInstance* GameInstance = GetGameInstance())
    {
        for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
        {
            if (APlayerController* Controller = Player ? Player->PlayerController : nullptr)
            {
                // Keys held at this moment are released first. Their key-up events will be
                // swallowed, so the game would otherwise go on seeing them as pressed.
                Controller->FlushPressedKeys();
            }
        }
    }
    InputSwallower = std::make_shared<FLoadingScreenInputSwallower>();
    FSlateApplication::Get().RegisterInputPreProcessor(InputSwallower, {EInputPreProcessorType::Engine, 0});
}

void UOstraLoadingSystem::StopSwallowingInput()
{
    if (InputSwallower && FSlateApplication::IsInitialized())
    {
        FSlateApplication::Get().UnregisterInputPreProcessor(InputSwallower);
    }
    // The pointer is dropped even if Slate is already gone and there is nothing to unregister
    // from.
    InputSwallower.reset();
}

// PostLoad is not counted. During the fade-out the blockers are asked again, and precompiles and
// providers that merely hold a screen no longer count.
bool UOstraLoadingSystem::IsScreenUp() const
{
    return State == ELoadingScreenState::Requested || State == ELoadingScreenState::Loading || State == ELoadingScreenState::Hold;
}

bool UOstraLoadingSystem::IsLoadingScreenRequested() const
{
    // Precompiles and holding providers keep a screen up but do not raise one. With 40 precompiles
    // left and no provider loading, Idle gives false and Loading gives true.
    return bForceThisTick || (IsScreenUp() && HasOutstandingPrecompiles()) || IsAnyProviderLoading(IsScreenUp());
}

bool UOstraLoadingSystem::ShouldShowLoadingScreen() const
{
    return !IsLoadingScreenBlocked() && IsLoadingScreenRequested();
}

// Provider is a raw pointer and Object the weak one that tells whether it may still be called, so
// Object has to be the object that implements Provider. Duplicates are kept: a provider added
// twice gives 2 on removal.
void UOstraLoadingSystem::AddLoadingProvider(UObject* Object, ILoadingProviderInterface* Provider)
{
    if (Provider)
    {
        Providers.push_back({TWeakObjectPtr<UObject>(Object), Provider});
    }
}

int32 UOstraLoadingSystem::RemoveLoadingProvider(ILoadingProviderInterface* Provider)
{
    const size_t Before = Providers.size();
    std::erase_if(Providers, [Provider](const FProviderEntry& Entry) { return Entry.Provider == Provider; });
    return int32(Before - Providers.size());
}

bool UOstraLoadingSystem::IsAnyProviderLoading(bool bWithHolding) const
{
    for (const FProviderEntry& Entry : Providers)
    {
        // The validity test has to come first, since Provider dangles once its object is gone.
        // Such entries are skipped here and stay in the list.
        if (Entry.Object.IsValid() && (bWithHolding || !Entry.Provider->OnlyHoldsLoadingScreen()) && Entry.Provider->IsLoading())
        {
            return true;
        }
    }
    return false;
}

void UOstraLoadingSystem::AddLoadingScreenBlocker(UObject* Object)
{
    // An object without the interface, or null, is ignored without a message.
    if (Cast<ILoadingScreenBlockerInterface>(Object))
    {
        Blockers.emplace_back(Object);
    }
}

int32 UOstraLoadingSystem::RemoveLoadingScreenBlocker(UObject* Object)
{
    // A weak pointer whose object is gone compares equal to null, so passing null clears out the
    // stale entries.
    return int32(std::erase_if(Blockers, [Object](const TWeakObjectPtr<UObject>& Weak) { return Weak.Get() == Object; }));
}

// The engine's other screens of its own, the pre-load screens it can show before the first map (splash screens), are
// never set up by this game: nothing registers one, so only the movie player can be up.
bool UOstraLoadingSystem::IsEngineLoadingScreenShown() const
{
    // The flag tells this system's own movie from one the engine started.
    return !bMoviePlayerScreenActive && GetMoviePlayer().IsMovieCurrentlyPlaying();
}

// Blockers can keep a screen from appearing but not take one down. An engine movie blocks in any
// state, so when one plays during Loading, Tick moves on to Hold.
bool UOstraLoadingSystem::IsLoadingScreenBlocked() const
{
    if (IsEngineLoadingScreenShown())
    {
        return true;
    }
    if (IsScreenUp())
    {
        return false;
    }
    bool bBlocked = false;
    for (const TWeakObjectPtr<UObject>& Weak : Blockers)
    {
        const auto* Blocker = Cast<ILoadingScreenBlockerInterface>(Weak.Get());
        // The call stands to the left of ||, so each live blocker is asked even after one has
        // already blocked.
        bBlocked = (Blocker && Blocker->BlocksLoadingScreen()) || bBlocked;
    }
    return bBlocked;
}

// A movie this system did not start is the engine's own screen: the load is left to it.
void UOstraLoadingSystem::HandlePreLoadMap(const FString& MapName)
{
    if (IsEngineLoadingScreenShown())
    {
        return;
    }
    if (QS::FindIgnoreCase(MapName, MainMenuClearingMap) != FString::npos)
    {
        bMainMenuBlock = false;
    }
    bMapLoadInProgress = true;
    // Blockers are not asked, so a map load brings the screen up even under the main menu block.
    // From Idle or PostLoad it goes straight to Loading, since no tick can finish a fade-in while
    // the load blocks the game thread.
    if (State != ELoadingScreenState::Loading)
    {
        ShowLoadingScreen(true);
    }
    StartMoviePlayerScreen();
}

void UOstraLoadingSystem::StartMoviePlayerScreen()
{
    // The load blocks the game thread: the movie player keeps drawing the widget meanwhile.
    FGameMoviePlayer& Player = GetMoviePlayer();
    // The movie player draws the same Slate widget as the viewport, so without a widget there is
    // nothing to hand over. A movie already playing is left alone.
    if (!ViewportWidget || !Player.IsMovieEnabled() || !Player.IsInitialized() || Player.IsMovieCurrentlyPlaying())
    {
        return;
    }
    FLoadingScreenAttributes Attributes;
    Attributes.WidgetLoadingScreen = ViewportWidget;
    Attributes.MinimumLoadingScreenDisplayTime = -1.0f;
    Attributes.bAutoCompleteWhenLoadingCompletes = true;
    Attributes.bMoviesAreSkippable = true;
    Attributes.PlaybackType = EMoviePlaybackType::MT_LoadingLoop;
    Player.SetupLoadingScreen(Attributes);
    // Removing the old binding first keeps repeated map loads from stacking up handlers.
    Player.OnMoviePlaybackFinished().Remove(MovieFinishedHandle);
    MovieFinishedHandle = Player.OnMoviePlaybackFinished().AddUObject(this, &UOstraLoadingSystem::HandleMoviePlaybackFinished);
    // Set before PlayMovie, so that IsEngineLoadingScreenShown does not take this movie for the
    // engine's own and block the screen.
    bMoviePlayerScreenActive = true;
    Player.PlayMovie();
}

void UOstraLoadingSystem::HandleMoviePlaybackFinished()
{
    FGameMoviePlayer& Player = GetMoviePlayer();
    Player.OnMoviePlaybackFinished().Remove(MovieFinishedHandle);
    MovieFinishedHandle = FDelegateHandle();
    // The window goes back to the game if the movie was this system's; Deinitialize clears the
    // flag, and then nothing is handed over.
    if (bMoviePlayerScreenActive)
    {
        Player.PassLoadingScreenWindowBackToGame();
    }
    bMoviePlayerScreenActive = false;
}

void UOstraLoadingSystem::HandlePostLoadMap(UWorld*)
{
    bMapLoadInProgress = false;
}

float UOstraLoadingSystem::GetHoldSeconds() const
{
    const float Hold = GetDefault<UOstraLoadingSystemSettings>()->AdditionalLoadingScreenHoldTime;
    // An infinite or NaN setting would keep the screen up for good or break the comparison in
    // Tick, so the default replaces it. Zero and negative values pass through and mean no hold.
    return std::isfinite(Hold) ? Hold : UOstraLoadingSystemSettings::DefaultHoldSeconds;
}

// Finishes due fades first, then moves the state by what is wanted now. A fade-in that ends with
// nothing left to load therefore goes through Loading to Hold in the same tick.
void UOstraLoadingSystem::Tick(float)
{
    const double Now = FPlatformTime::Seconds();
    // Both fades share FadeStart, as one ends before the other is started.
    const bool bFadeDone = Now >= FadeStart + FadeSeconds;
    if (bFadingIn && bFadeDone)
    {
        bFadingIn = false;
        SetState(ELoadingScreenState::Loading);
    }
    if (bFadingOut && bFadeDone)
    {
        HideLoadingScreen();
    }
    const bool bWanted = ShouldShowLoadingScreen();
    if (State == ELoadingScreenState::Idle && bWanted)
    {
        // This showing comes from a provider or a forced tick, not from a request, so it starts
        // with default parameters.
        CurrentParams = FLoadingScreenParams();
        ShowLoadingScreen(true);
    }
    else if (State == ELoadingScreenState::Hold && bWanted)
    {
        SetState(ELoadingScreenState::Loading);
    }
    else if (State == ELoadingScreenState::Loading && !bWanted)
    {
        SetState(ELoadingScreenState::Hold);
    }
    // With HoldStart at 100.0 and a hold of 2 seconds, PostLoad comes on the first tick after
    // 102.0. If the widget gives 103.5 as its earliest hide time, it comes on the first tick after
    // that.
    if (State == ELoadingScreenState::Hold && bShown && Now > HoldStart + GetHoldSeconds())
    {
        const IOstraLoadingScreenWidgetInterface* Interface = GetWidgetInterface();
        if (!Interface || Now > Interface->GetEarliestHideTime())
        {
            SetState(ELoadingScreenState::PostLoad);
        }
    }
    // Cleared at the end, so a forced showing counts for one tick; after that something else has
    // to want the screen.
    bForceThisTick = false;
}

// Takes all state changes through one queue. With a hold of 0, entering Hold asks for PostLoad
// from inside EnterState: the queue becomes Hold, PostLoad, and listeners hear of Hold before
// PostLoad is entered. The outermost call returns when the queue is empty.
void UOstraLoadingSystem::SetState(ELoadingScreenState NewState)
{
    if (bShuttingDown)
    {
        return;
    }
    QueuedStates.push_back(NewState);
    if (bChangingState)
    {
        // Entered from an entry action or a listener: reported after the change under way, so listeners see every
        // state once and in order.
        return;
    }
    bChangingState = true;
    // Walked by index because entries may be added during the loop, which would invalidate
    // iterators. A listener that shuts the system down stops the rest.
    for (size_t Index = 0; Index < QueuedStates.size() && !bShuttingDown; ++Index)
    {
        const ELoadingScreenState Next = QueuedStates[Index];
        // Compared when its turn comes, not when queued, since earlier entries may have changed
        // the state by then.
        if (Next == State)
        {
            continue;
        }
        // Set before the entry work, so that calls made from there already see the new state.
        State = Next;
        EnterState(Next);
        LoadingScreenStateChanged.Broadcast(Next);
        // Looked up again for each change, since the entry work or a listener may have created or
        // removed the widget.
        if (IOstraLoadingScreenWidgetInterface* Interface = GetWidgetInterface())
        {
            Interface->OnLoadingScreenStateChanged(Next);
        }
    }
    QueuedStates.clear();
    bChangingState = false;
}

void UOstraLoadingSystem::EnterState(ELoadingScreenState NewState)
{
    switch (NewState)
    {
    case ELoadingScreenState::Idle:
        bShowRequested = false;
        break;
    case ELoadingScreenState::Requested:
        ShowLoadingScreen(false);
        break;
    case ELoadingScreenState::Loading:
    {
        SetVisibilityReason(true);
        if (IConsoleVariable* Variable = CVarLoadingShadowCache.Get())
        {
            // Loading can be entered again from Hold or PostLoad before HideLoadingScreen restores
            // the value. A second save would then store the 0 set below.
            if (!bShadowCacheSaved)
            {
                SavedShadowCache = Variable->GetString();
                bShadowCacheSaved = true;
            }
            Variable->Set("0", EConsoleSetBy::Code);
        }
        // The loading mode is on before the callbacks run, so whatever they start loading already
        // gets the larger budgets.
        SetLoadingMode(true);
        // Callbacks may request again: they are taken out first.
        std::vector<TDelegate<void()>> Callbacks = std::move(PendingShownCallbacks);
        PendingShownCallbacks.clear();
        // The state is already Loading here, so a request made by a callback gets its own OnShown
        // at once and does not touch this list.
        for (const TDelegate<void()>& Callback : Callbacks)
        {
            Callback.ExecuteIfBound();
        }
        break;
    }
    case ELoadingScreenState::Hold:
        HoldStart = FPlatformTime::Seconds();
        // The visibility blocker goes at the start of the hold, while input stays swallowed and
        // the loading mode stays on until PostLoad.
        SetVisibilityReason(false);
        if (GetHoldSeconds() <= 0.0f)
        {
            // Queued behind the change under way, so Hold is still reported to the listeners.
            SetState(ELoadingScreenState::PostLoad);
        }
        break;
    case ELoadingScreenState::PostLoad:
        // Input and normal budgets return when the fade-out starts, not when it ends, so the
        // player can act under the fading screen.
        StopSwallowingInput();
        SetLoadingMode(false);
        if (UCommonActivatableWidget* Widget = LoadingWidget.Get(); Widget && GetWidgetInterface())
        {
            Widget->OnDeactivated().Remove(WidgetDeactivatedHandle);
            // Bound before the fade-out starts, so that a widget that deactivates within that call
            // is still heard.
            WidgetDeactivatedHandle = Widget->OnDeactivated().AddWeakLambda(this, [this] { HideLoadingScreen(); });
            GetWidgetInterface()->FadeOutLoadingScreen();
        }
        else
        {
            // Nothing will deactivate here, so Tick calls HideLoadingScreen once FadeSeconds have
            // passed.
            bFadingOut = true;
            FadeStart = FPlatformTime::Seconds();
        }
        CurrentParams = FLoadingScreenParams();
        // Lets ShowLoadingScreen run again while the fade-out is still going.
        bShown = false;
        break;
    }
}

// Keeps pushes and pops in pairs: the flag is set just when a push was really made, so entering
// Loading twice pushes once, and a pop without a push does nothing.
void UOstraLoadingSystem::SetVisibilityReason(bool bPushed)
{
    UGameInstance* GameInstance = GetGameInstance();
    auto* Visibility = GameInstance ? GameInstance->GetSubsystem<UGameplayVisibilitySubsystem>() : nullptr;
    if (bPushed && !bVisibilityReasonPushed && Visibility)
    {
        Visibility->PushVisibilityBlocker(NAME_LoadingScreenReason);
        bVisibilityReasonPushed = true;
    }
    else if (!bPushed && bVisibilityReasonPushed)
    {
        if (Visibility)
        {
            Visibility->PopVisibilityBlocker(NAME_LoadingScreenReason);
        }
        bVisibilityReasonPushed = false;
    }
}

void UOstraLoadingSystem::SetLoadingMode(bool bOn)
{
    // Switching off without having switched on changes nothing, so a shutdown with no load under
    // way leaves the batch mode and heartbeat alone.
    if (!bOn && !bConsoleVariablesApplied)
    {
        return;
    }
    FShaderPipelineCache::SetBatchMode(bOn ? EShaderPipelineBatchMode::Fast : EShaderPipelineBatchMode::Background);
    if (bOn)
    {
        ApplyLoadingConsoleVariables();
    }
    if (UWorld* World = LoadingViewportWorld())
    {
        if (AWorldSettings* Settings = World->GetWorldSettings())
        {
            // Applies to the world in the viewport at the time of the call, which a map load may
            // have replaced since the last one.
            Settings->bHighPriorityLoadingLocal = bOn;
        }
    }
    if (bOn)
    {
        const std::optional<FString> Text = FConfigCache::Get().GetString("Core.System", "LoadingScreenHangDurationMultiplier", "Engine");
        double Multiplier = 1.0;
        if (Text)
        {
            char* End = nullptr;
            const double Parsed = std::strtod(Text->c_str(), &End);
            // A missing or unreadable value leaves 1.0. strtod reads the leading number, so "2.5x"
            // gives 2.5, "abc" leaves End at the start and is refused, and "inf" fails the finite
            // test.
            if (End != Text->c_str() && std::isfinite(Parsed))
            {
                Multiplier = Parsed;
            }
        }
        FThreadHeartBeat::SetDurationMultiplier(Multiplier);
    }
    else
    {
        FThreadHeartBeat::SetDurationMultiplier(1.0);
        RestoreLoadingConsoleVariables();
    }
}

void UOstraLoadingSystem::ApplyLoadingConsoleVariables()
{
    // A second pass would save the loading values as the ones to restore.
    if (bConsoleVariablesApplied)
    {
        return;
    }
    SavedConsoleVariables.clear();
    for (const FLoadingConsoleVariable& Entry : LoadingConsoleVariables)
    {
        // A variable this build does not have is skipped.
        if (IConsoleVariable* Variable = Entry.Handle.Get())
        {
            // Just the variables found here are saved, so the restore touches those and no others.
            SavedConsoleVariables.emplace_back(Variable, Variable->GetString());
            Variable->Set(Entry.Value, EConsoleSetBy::Code);
        }
    }
    bConsoleVariablesApplied = true;
}

void UOstraLoadingSystem::RestoreLoadingConsoleVariables()
{
    // Reverse order means that a variable listed twice would still end at the value it had before
    // the first change.
    for (auto It = SavedConsoleVariables.rbegin(); It != SavedConsoleVariables.rend(); ++It)
    {
        It->first->Set(It->second, EConsoleSetBy::Code);
    }
    SavedConsoleVariables.clear();
    bConsoleVariablesApplied = false;
}
