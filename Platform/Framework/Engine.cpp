/*
 * Starts the engine, swaps maps, runs frames and takes everything down again. Start reads the
 * configured classes, then builds the engine subsystems, the game instance, the viewport client
 * and the first local player. Tick opens a requested map, ticks the world, timers and viewport,
 * draws, and then collects garbage if asked. GameWorld is the state they share: LoadMap sets it,
 * UnloadMap clears it, and it is null before the first map and after a failed load, so the frame
 * code tests it before use.
 */
#include "Framework/Engine.h"
#include "Framework/Actor.h"
#include "Framework/BackBuffer.h"
#include "Framework/GameInstance.h"
#include "Framework/GameModeBase.h"
#include "Framework/GameUserSettings.h"
#include "Framework/GameViewportClient.h"
#include "Framework/HUD.h"
#include "Framework/LocalPlayer.h"
#include "Framework/MapLoader.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Framework/WorldSettings.h"
#include "Content/ContentLoader.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Framework/ExponentialHeightFogComponent.h"
#include "Framework/SceneViewExtension.h"
#include "Render/RenderGraph.h"
#include "Core/CoreDelegates.h"
#include "Object/ClassRegistration.h"

QS_DECLARE_LOG_CATEGORY(LogEngine);
QS_DEFINE_LOG_CATEGORY(LogEngine, Log);

QS_IMPLEMENT_CLASS(UEngine, "Engine")

UEngine* GEngine = nullptr;
uint64 GFrameCounter = 0;

// The renderer's shadow-distance variables that the game's lights read (on the significance manager's workers too,
// through the render-thread copies) and its towns set.
TAutoConsoleVariable<float> CVarShadowDistanceScale("r.Shadow.DistanceScale", 1.0f, FConsoleVariableRange{0.0, 100.0},
                                                    "Scalability option to trade shadow distance versus performance",
                                                    uint32(EConsoleVariableFlags::Scalability) | uint32(EConsoleVariableFlags::RenderThreadSafe));
TAutoConsoleVariable<float> CVarShadowDistanceScaleMultiplier("r.Shadow.ov.DistanceScaleMultiplier", 1.0f, FConsoleVariableRange{0.0, 100.0},
                                                              "Shorten the shadow range in dense areas with multiple local lights heavily dragging performance down",
                                                              uint32(EConsoleVariableFlags::Scalability) | uint32(EConsoleVariableFlags::RenderThreadSafe));
// Registered without the Scalability and RenderThreadSafe flags that the two variables above
// carry.
TAutoConsoleVariable<float> CVarShadowDistanceScaleMultiplierEnable("r.Shadow.ov.DistanceScaleMultiplier.Enable", 0.0f, FConsoleVariableRange{-1.0, 1.0},
                                                                    "Shorten the shadow range in dense areas with multiple local lights heavily dragging performance down");

// The streaming and renderer budgets a loading screen raises while it covers the game (nothing streams or draws here:
// they are kept so that the loading mode has them to save, change and put back). Defaults as shipped.
TAutoConsoleVariable<float> CVarAsyncLoadingTimeLimit("s.AsyncLoadingTimeLimit", 5.0f, FConsoleVariableRange{0.0, 1000.0},
                                                      "Milliseconds per frame asynchronous loading may take.");
TAutoConsoleVariable<int32> CVarAsyncLoadingUseFullTimeLimit("s.AsyncLoadingUseFullTimeLimit", 0,
                                                             "Whether asynchronous loading uses its whole time limit even when a frame is late: 0 no, 1 yes.");
TAutoConsoleVariable<float> CVarLevelStreamingActorsUpdateTimeLimit("s.LevelStreamingActorsUpdateTimeLimit", 5.0f, FConsoleVariableRange{0.0, 1000.0},
                                                                    "Milliseconds per frame for updating the actors of streamed levels.");
// Meant to come on top of s.AsyncLoadingTimeLimit: with both defaults, 5 + 15 = 20 milliseconds a
// frame while high-priority loading is on.
TAutoConsoleVariable<float> CVarPriorityAsyncLoadingExtraTime("s.PriorityAsyncLoadingExtraTime", 15.0f, FConsoleVariableRange{0.0, 1000.0},
                                                              "Extra milliseconds asynchronous loading gets while high-priority loading is on.");
TAutoConsoleVariable<float> CVarPriorityLevelStreamingActorsUpdateExtraTime("s.PriorityLevelStreamingActorsUpdateExtraTime", 5.0f,
                                                                            FConsoleVariableRange{0.0, 1000.0},
                                                                            "Extra milliseconds for streamed actors' updates while high-priority loading is on.");
TAutoConsoleVariable<float> CVarUnregisterComponentsTimeLimit("s.UnregisterComponentsTimeLimit", 1.0f, FConsoleVariableRange{0.0, 1000.0},
                                                              "Milliseconds per frame for unregistering the components of unloaded levels.");
TAutoConsoleVariable<int32> CVarLevelStreamingComponentsRegistrationGranularity("s.LevelStreamingComponentsRegistrationGranularity", 10,
                                                                                "Components registered per step of a streamed level.");
// At the defaults a level of 100 components would take 10 steps to register but 20 to unregister.
TAutoConsoleVariable<int32> CVarLevelStreamingComponentsUnregistrationGranularity("s.LevelStreamingComponentsUnregistrationGranularity", 5,
                                                                                  "Components unregistered per step of an unloaded level.");
TAutoConsoleVariable<int32> CVarLevelStreamingAddPrimitiveGranularity("s.LevelStreamingAddPrimitiveGranularity", 120,
                                                                      "Primitives added to the scene per step of a streamed level.");
TAutoConsoleVariable<int32> CVarLevelStreamingRouteActorInitializationGranularity("s.LevelStreamingRouteActorInitializationGranularity", 10,
                                                                                  "Actors initialised per step of a streamed level (0: all at once).");
TAutoConsoleVariable<int32> CVarMaxLoadingStreamingCells("wp.Runtime.MaxLoadingStreamingCells", 4, "World-partition cells that may load at once.");
TAutoConsoleVariable<int32> CVarUseUnifiedTimeBudgetForStreaming("s.UseUnifiedTimeBudgetForStreaming", 0,
                                                                 "Whether loading and streamed-actor updates share one time budget: 0 no, 1 yes.");
TAutoConsoleVariable<int32> CVarNumStaticComponentsProcessedPerFrame("r.Streaming.NumStaticComponentsProcessedPerFrame", 50,
                                                                     "Static components texture streaming looks at per frame (0: all).");
TAutoConsoleVariable<int32> CVarStreamingFramesForFullUpdate("r.Streaming.FramesForFullUpdate", 5, "Frames over which texture streaming updates every texture.");
TAutoConsoleVariable<int32> CVarStreamingMinMipForSplitRequest("r.Streaming.MinMipForSplitRequest", 0,
                                                               "Lowest mip from which a texture request is split in two (0: never split).");
TAutoConsoleVariable<int32> CVarBiomesMaxNumGenerationTask("biomes.rt.MaxNumGenerationTask", 1, "Biome generation tasks that may run at once.");
TAutoConsoleVariable<int32> CVarBiomesDesiredMaxInstancesSpawnedPerTick("biomes.rt.DesiredMaxInstancesSpawnedPerTick", 10000,
                                                                        "Biome instances spawned per frame at most.");
TAutoConsoleVariable<int32> CVarBiomesDesiredMaxInstancesClearedPerTick("biomes.rt.DesiredMaxInstancesClearedPerTick", 10000,
                                                                        "Biome instances cleared per frame at most.");
TAutoConsoleVariable<int32> CVarShadowVirtualCache("r.shadow.virtual.cache", 1, "Whether virtual shadow maps keep their cached pages: 0 off, 1 on.");

namespace
{
// Sections of the "Engine" configuration. The class settings are split over the first two:
// GameInstanceClass stands in the maps section, beside GameDefaultMap.
constexpr const char* EngineSection = "/Script/Engine.Engine";
constexpr const char* MapsSection = "/Script/EngineSettings.GameMapsSettings";
constexpr const char* StartupPackagesSection = "Engine.StartupPackages";

// Resolves a class setting and falls back to T itself, so a bad setting does not stop the
// start-up. A missing or empty value falls back silently; a name that yields no class of type T is
// logged as an error first.
template <typename T>
UClass* ConfiguredClass(const char* Section, const char* Key)
{
    const auto Name = FConfigCache::Get().GetString(Section, Key, "Engine");
    if (!Name || Name->empty())
    {
        return T::StaticClass();
    }
    UClass* Class = TSoftClassPtr<T>(FSoftObjectPath(*Name)).LoadSynchronous();
    if (!Class)
    {
        QS_LOG(LogEngine, Error, "%s: %s is not a %s class; using %s", Key, Name->c_str(), T::StaticClass()->GetName().c_str(),
               T::StaticClass()->GetName().c_str());
        return T::StaticClass();
    }
    return Class;
}
// Packages that the game instance's services only look up, never load (the configured string tables): in memory
// before the game instance starts, and kept for the engine's life as every loaded package is.
void LoadStartupPackages()
{
    for (const FString& Package : FConfigCache::Get().GetArray(StartupPackagesSection, "Package", "Engine"))
    {
        // A package that fails to load costs only a warning; the rest of the list is still tried
        // and the start-up goes on.
        if (!FContentLoader::LoadPackage(Package))
        {
            QS_LOG(LogEngine, Warning, "The start-up package %s is not loaded", Package.c_str());
        }
    }
}
} // namespace

UEngine::UEngine() = default;
UEngine::~UEngine() = default;

// The order matters: each step uses what the ones before it made. After a false answer Shutdown
// can still be called, as FEngineLoop::Init does through Exit, because it tests the game instance
// and the subsystem collection for null.
bool UEngine::Start(FString& OutError)
{
    // A template object must not take the place of the running engine in the global pointer.
    if (!IsTemplate())
    {
        GEngine = this;
    }
    LocalPlayerClass = ConfiguredClass<ULocalPlayer>(EngineSection, "LocalPlayerClassName");
    GameViewportClientClass = ConfiguredClass<UGameViewportClient>(EngineSection, "GameViewportClientClassName");
    GameUserSettingsClass = ConfiguredClass<UGameUserSettings>(EngineSection, "GameUserSettingsClassName");
    GameInstanceClass = ConfiguredClass<UGameInstance>(MapsSection, "GameInstanceClass");

    // Engine subsystems come up before the game instance exists, so the game instance's own
    // services and Init can use them, but they cannot use the game instance while they initialize.
    Subsystems = std::make_unique<FSubsystemCollectionBase>(UEngineSubsystem::StaticClass());
    Subsystems->Initialize(this);
    LoadStartupPackages();

    GameInstance = NewObject<UGameInstance>(this, GameInstanceClass.Get());
    if (!GameInstance)
    {
        OutError = "cannot create the game instance";
        return false;
    }
    // Made before the game instance's subsystems and Init run, so that code there finds
    // GameViewport already set.
    GameViewport = NewObject<UGameViewportClient>(this, GameViewportClientClass.Get());
    GameViewport->Init(GameInstance);
    GameInstance->InitializeSubsystems();
    GameInstance->Init();
    FString Error;
    // The first player is made last, once the game instance has run Init, and belongs to platform
    // user 0.
    if (!GameInstance->CreateLocalPlayer(FPlatformUserId{0}, Error))
    {
        OutError = Error;
        return false;
    }
    return true;
}

void UEngine::NotifyStartupComplete()
{
    // Set before the broadcast, so that a handler asking HasStartupCompleted gets true.
    bStartupCompleted = true;
    // Configuration has been read: the first frame's workers read what it gave.
    FConsoleManager::Get().SyncRenderThreadCopies();
    FCoreDelegates::OnEngineStartupComplete().Broadcast();
}

// Empty when nothing is configured. FEngineLoop::LoadMap puts it in front of a URL that is empty
// or has options only: with "/Game/Maps/Demo" configured, "?Option=Value" becomes
// "/Game/Maps/Demo?Option=Value".
FString UEngine::GetDefaultMap() const
{
    return FConfigCache::Get().GetString(MapsSection, "GameDefaultMap", "Engine").value_or(FString());
}

UWorld* UEngine::GetWorldFromContextObject(const UObject* Object) const { return Object ? Object->GetWorld() : nullptr; }

// Static, so it works without an engine. The two ways to get null, no object and an object without
// a world, log different warnings, and the second names the object's path.
UWorld* UEngine::GetWorldFromContextObject(const UObject* Object, EGetWorldErrorMode ErrorMode)
{
    if (!Object)
    {
        if (ErrorMode == EGetWorldErrorMode::LogAndReturnNull)
        {
            QS_LOG(LogEngine, Warning, "GetWorldFromContextObject: a script function was called with no world-context object");
        }
        return nullptr;
    }
    UWorld* World = Object->GetWorld();
    if (!World && ErrorMode == EGetWorldErrorMode::LogAndReturnNull)
    {
        QS_LOG(LogEngine, Warning, "GetWorldFromContextObject: %s has no world", Object->GetPathName().c_str());
    }
    return World;
}

// Created and loaded once, then returned as it is. The base class stands in while
// GameUserSettingsClass is unset, as it is until Start has read the configuration.
UGameUserSettings* UEngine::GetGameUserSettings()
{
    if (!GameUserSettings)
    {
        GameUserSettings = NewObject<UGameUserSettings>(this, GameUserSettingsClass ? GameUserSettingsClass.Get() : UGameUserSettings::StaticClass());
        if (GameUserSettings)
        {
            GameUserSettings->LoadSettings();
        }
    }
    return GameUserSettings;
}

// Ends the current map, if there is one. LoadMap also calls it to discard a half-built world, so
// the steps here must cope with a world that has not begun play.
void UEngine::UnloadMap()
{
    if (!GameWorld)
    {
        return;
    }
    // Raised first, while the world is still whole and the players still have their controllers.
    OnPreUnloadMap.Broadcast(GameWorld);
    // Local players outlive the map but their controllers belong to it, so the pointers are
    // cleared before the world is collected. Without a game instance the loop runs over an empty
    // list.
    for (ULocalPlayer* Player : GameInstance ? GameInstance->GetLocalPlayers() : std::vector<ULocalPlayer*>())
    {
        Player->PlayerController = nullptr;
    }
    GameWorld->EndPlay(EEndPlayReason::LevelTransition);
    GameWorld->CleanupWorld();
    // LoadMap creates the world inside a package of its own, so the package is marked, not just
    // the world; a world without an outer is marked itself.
    UObject* Package = GameWorld->GetOuter();
    (Package ? Package : GameWorld)->MarkAsGarbage();
    GameWorld = nullptr;
    if (GameViewport)
    {
        GameViewport->World = nullptr;
    }
    // Collects at once instead of waiting for the end of the frame, so the old map's objects are
    // released before LoadMap reads the next one.
    CollectGarbage();
}

// Builds the new world in stages: read, create, import settings, place actors, set the game mode,
// log players in, begin play. A failure at any stage returns false with no world left, since the
// old map has ended before the new one is read.
bool UEngine::LoadMap(const FURL& URL, FString& OutError)
{
    OnPreLoadMap.Broadcast(URL.ToString());
    UnloadMap();
    FMapDocument Map;
    if (!FMapLoader::Read(URL.Map, Map, OutError))
    {
        return false;
    }
    UPackage* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName(Map.PackagePath));
    UWorld* World = NewObject<UWorld>(Package, UWorld::StaticClass(), FName(Map.MapName));
    World->MapName = Map.MapName;
    World->MapObjectNames = Map.ObjectNames;
    World->URL = URL;
    // Published before the world is initialised, so that GetGameWorld answers during loading and
    // UnloadMap has a world to discard if a later stage fails.
    GameWorld = World;
    if (GameViewport)
    {
        GameViewport->World = World;
    }
    // The import runs inside InitWorld, through a callback, so its result is carried out in this
    // flag and checked once InitWorld has returned.
    bool bSettingsImported = true;
    World->InitWorld(GameInstance, Map.WorldSettingsClass,
                     [&](AWorldSettings& Settings) { bSettingsImported = FMapLoader::ImportWorldSettings(Map, Settings, OutError); });
    // Evaluated left to right and stopped at the first failure: actors are placed only after the
    // settings were imported, and the game mode is set only after the actors are in place.
    if (!bSettingsImported || !FMapLoader::PopulateWorld(Map, *World, OutError) || !World->SetGameMode(URL, OutError))
    {
        // This raises OnPreUnloadMap for a world that had no OnPostLoadMap, so listeners must not
        // rely on the two coming in pairs.
        UnloadMap();
        return false;
    }
    AGameModeBase* GameMode = World->GetAuthGameMode();
    FString Error;
    // The game mode refuses a map by filling in Error; an empty string means that it accepts.
    GameMode->InitGame(Map.MapName, URL.GetOptionsString(), Error);
    if (!Error.empty())
    {
        OutError = "the game mode refused the map: " + Error;
        UnloadMap();
        return false;
    }
    World->InitializeActorsForPlay();
    // Logins fall between the actors' initialisation and BeginPlay, so the players' controllers
    // exist when the world begins play. One refused login fails the whole map, even if earlier
    // players got in.
    for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
    {
        APlayerController* PC = GameMode->Login(Player, URL.GetOptionsString(), Error);
        if (!PC)
        {
            OutError = "login failed: " + Error;
            UnloadMap();
            return false;
        }
        GameMode->PostLogin(PC);
    }
    World->BeginPlay();
    OnPostLoadMap.Broadcast(World);
    return true;
}

// Passing an empty string withdraws a pending request, because TickWorldTravel takes empty to mean
// none.
void UEngine::SetClientTravel(const FString& URL) { PendingTravelURL = URL; }

void UEngine::TickWorldTravel()
{
    if (PendingTravelURL.empty())
    {
        return;
    }
    // Taken out of the member before loading, so that a travel requested while the map loads stays
    // pending for the next frame. The clear is needed because a moved-from string has no specified
    // content.
    const FString URL = std::move(PendingTravelURL);
    PendingTravelURL.clear();
    QS_LOG(LogEngine, Log, "Travelling to %s", URL.c_str());
    FString Error;
    if (!LoadMap(FURL::Parse(URL), Error))
    {
        QS_LOG(LogEngine, Error, "Travel to %s failed: %s", URL.c_str(), Error.c_str());
        OnTravelFailure.Broadcast(URL, Error);
    }
}

// Travel comes first, so a newly opened map gets its first tick in the same frame. Drawing follows
// all game updates, and garbage is collected after drawing, so what the frame drew is not
// collected under it.
void UEngine::Tick(float RealDeltaSeconds)
{
    TickWorldTravel();
    if (GameWorld && GameWorld->bRequestedBlockOnAsyncLoading)
    {
        GameWorld->BlockTillLevelStreamingCompleted();
        // Cleared after the wait, so a request made while blocking is dropped along with the one
        // being served.
        GameWorld->bRequestedBlockOnAsyncLoading = false;
    }
    if (GameWorld)
    {
        GameWorld->Tick(ELevelTick::LEVELTICK_All, RealDeltaSeconds);
    }
    else
    {
        // With no world, tickable objects still get their tick, with a null world and the real
        // delta.
        FTickableGameObject::TickObjects(nullptr, RealDeltaSeconds, false);
    }
    // Game instance timers stop while the world is paused but run on when there is no world. They
    // follow the world's time dilation: a frame of 0.02 seconds at a dilation of 0.5 advances them
    // by 0.01. Without a world the factor is 1.
    if (GameInstance && !(GameWorld && GameWorld->IsPaused()))
    {
        GameInstance->GetTimerManager().Tick(RealDeltaSeconds * (GameWorld ? GameWorld->GetEffectiveTimeDilation() : 1.0f));
    }
    if (GameViewport)
    {
        GameViewport->Tick(RealDeltaSeconds);
    }
    // The render sync point: what the game frame set reaches the render-thread copies that the view step and the
    // next frame's workers read.
    FConsoleManager::Get().SyncRenderThreadCopies();
    DrawViewports();
    if (bGarbageCollectionRequested)
    {
        // Reset before collecting, so that a request made during the collection is kept for the
        // next frame.
        bGarbageCollectionRequested = false;
        // Counts the requested collections only; those made directly by UnloadMap and Shutdown are
        // not added.
        ++NumForcedGarbageCollections;
        CollectGarbage();
    }
    // Raised last, so code running inside the first frame reads 0 and code after it reads 1.
    ++GFrameCounter;
}

void UEngine::ForceGarbageCollection(bool bFullPurge) { bGarbageCollectionRequested = true; }

// Records each player's view and HUD when there is a world. The window is presented even without
// one.
void UEngine::DrawViewports()
{
    if (GameInstance && GameWorld)
    {
        if (!RenderGraph)
        {
            RenderGraph = std::make_shared<FRDGBuilder>();
        }
        // Reset once a frame, outside the player loop, so the passes of all players gather in one
        // graph that GetLastRenderGraph can still show after the frame.
        RenderGraph->Reset();
        for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
        {
            // The family is started afresh for each player, so RenderViewFamily handles one
            // player's views at a time.
            ViewFamily.ResetViews();
            FVector Location;
            FRotator Rotation;
            // The family is what matters here: RenderViewFamily walks its views next. Location and
            // Rotation only receive values and are not used afterwards.
            Player->CalcSceneView(&ViewFamily, Location, Rotation, nullptr);
            RenderViewFamily();
            if (AHUD* HUD = Player->PlayerController ? Player->PlayerController->GetHUD() : nullptr)
            {
                HUD->PostRender();
            }
        }
    }
    if (FViewportWindow* Window = GameViewport ? GameViewport->GetWindow() : nullptr)
    {
        Window->Present();
    }
}

void UEngine::RenderViewFamily()
{
    const FViewportWindow* Window = GameViewport ? GameViewport->GetWindow() : nullptr;
    // Without a window the extent is 0 by 0, which further down means that no scene textures are
    // registered.
    ViewFamily.SceneTextureExtent = Window ? FIntPoint{Window->GetSizeX(), Window->GetSizeY()} : FIntPoint{};
    ViewFamily.EngineShowFlags = GameViewport ? GameViewport->EngineShowFlags : FEngineShowFlags();
    UExponentialHeightFogComponent::GetWorldFogs(GameWorld, ViewFamily.Scene.ExponentialFogs);
    for (const std::unique_ptr<FSceneView>& View : ViewFamily.Views)
    {
        View->Family = &ViewFamily;
        // Each view covers the whole extent: a window of 1920 by 1080 gives a rectangle from (0,
        // 0) to (1920, 1080).
        View->UnscaledViewRect = {{0, 0}, ViewFamily.SceneTextureExtent};
        if (ViewFamily.Scene.ExponentialFogs.empty())
        {
            // Views are reused between frames, so without this a view would keep the fog state of
            // a fog that has since gone.
            View->Fog = FViewFogState();
        }
        else
        {
            // Only the first fog in the list shapes the view; further ones have no effect here.
            ViewFamily.Scene.ExponentialFogs.front()->ComputeViewFogState(ViewFamily.EngineShowFlags.VolumetricFog, View->Fog);
        }
    }

    FSceneViewExtensions::GatherActiveExtensions(FSceneViewExtensionContext{&ViewFamily}, ActiveExtensions);
    // With no active extension there is nobody to record a pass, so no textures are registered
    // either.
    if (ActiveExtensions.empty())
    {
        return;
    }
    FSceneViewFamilyFlags Flags;
    for (ISceneViewExtension* Extension : ActiveExtensions)
    {
        // One Flags object goes through all the extensions in turn, so each sees what the ones
        // before it set.
        Extension->BeginRenderViewFamily(Flags);
    }
    // The scene's lit colour and its depth, as the passes after lighting find them.
    FRDGTextureDesc ColorDesc;
    ColorDesc.Extent = ViewFamily.SceneTextureExtent;
    ColorDesc.Format = EPixelFormat::PF_FloatRGBA;
    ColorDesc.Flags = ETextureCreateFlags::RenderTargetable | ETextureCreateFlags::ShaderResource | ETextureCreateFlags::FastVRAM;
    // Depth takes over the colour texture's extent and flags; only the format differs.
    FRDGTextureDesc DepthDesc = ColorDesc;
    DepthDesc.Format = EPixelFormat::PF_DepthStencil;
    // Both sides must be positive, so a window of 1920 by 0 has no scene textures. The hooks below
    // still run then, and extensions must expect null for colour and depth.
    const bool bHasSceneTextures = ColorDesc.Extent.X > 0 && ColorDesc.Extent.Y > 0;
    FPostProcessingInputs Inputs;
    Inputs.SceneColor = bHasSceneTextures ? RenderGraph->RegisterExternalTexture(ColorDesc, "SceneColor") : nullptr;
    Inputs.SceneDepth = bHasSceneTextures ? RenderGraph->RegisterExternalTexture(DepthDesc, "SceneDepthZ") : nullptr;
    for (const std::unique_ptr<FSceneView>& View : ViewFamily.Views)
    {
        // Every extension finishes with one view before the next view starts, in the same order
        // for each.
        for (ISceneViewExtension* Extension : ActiveExtensions)
        {
            Extension->PrePostProcessPass_RenderThread(*RenderGraph, *View, Inputs);
        }
    }
}

void UEngine::AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor Color, const FString& Text)
{
    // While messages are off a new one is dropped, not held back; lines already stored stay.
    if (!bEnableOnScreenDebugMessages)
    {
        return;
    }
    if (Key != -1)
    {
        // A keyed message is replaced whole and in place, so it keeps its position in the list.
        // Two messages with key 7 leave one line, the later; two with key -1 leave two.
        for (FOnScreenDebugMessage& Message : OnScreenDebugMessages)
        {
            if (Message.Key == Key)
            {
                Message = {Key, TimeToDisplay, Color, Text};
                return;
            }
        }
    }
    OnScreenDebugMessages.push_back({Key, TimeToDisplay, Color, Text});
}

// Takes things down in the reverse of their making: the map, the game instance, then the engine
// subsystems. The map goes first because UnloadMap still needs the game instance to reach its
// local players.
void UEngine::Shutdown()
{
    UnloadMap();
    if (GameInstance)
    {
        GameInstance->Shutdown();
        GameInstance->MarkAsGarbage();
        GameInstance = nullptr;
    }
    if (Subsystems)
    {
        Subsystems->Deinitialize();
        Subsystems.reset();
    }
    // Another engine may hold the global pointer by now, so it is cleared only if it is this one.
    if (GEngine == this)
    {
        GEngine = nullptr;
    }
    // Must stay last: the engine marks itself, and the collection may destroy it, so no member may
    // be touched afterwards. The caller has to drop its pointer too, as FEngineLoop::Exit does.
    MarkAsGarbage();
    CollectGarbage();
}
