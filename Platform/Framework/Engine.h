#pragma once
// The game engine: creates the game instance, viewport client and local player that the configuration
// names, loads maps, and runs one frame at a time.
//
// Engine configuration ("Engine" file):
//   [/Script/Engine.Engine] GameViewportClientClassName, LocalPlayerClassName, GameUserSettingsClassName
//   [/Script/EngineSettings.GameMapsSettings] GameInstanceClass, GameDefaultMap, GlobalDefaultGameMode
#include "Core/Color.h"
#include "Framework/EngineTypes.h"
#include "Framework/SceneView.h"
#include "Framework/Subsystems.h"
#include "Object/SubclassOf.h"

#include <memory>
#include <vector>

class FRDGBuilder;
class ISceneViewExtension;
class UGameInstance;
class UGameUserSettings;
class UGameViewportClient;
class ULocalPlayer;

// What finding the world of a context object does when there is none.
enum class EGetWorldErrorMode : uint8
{
    ReturnNull,
    LogAndReturnNull,
};

class UEngine : public UObject
{
    QS_CLASS(UEngine, UObject)
public:
    UEngine();
    ~UEngine() override;

    // Start-up: engine services, the packages of the "Engine" configuration's [Engine.StartupPackages] section
    // (+Package=/Game/...), the game instance (its services, then Init), the viewport client and the first local
    // player. Answers false with a message when a configured class cannot be made.
    bool Start(FString& OutError);
    // Loads a map ("/Game/Maps/Demo?Option=Value"); the current map ends first. False with a message on failure.
    bool LoadMap(const FURL& URL, FString& OutError);
    // Opens a map at the start of the next frame (so never inside the caller's frame); a later request replaces
    // an earlier one. A map that cannot be loaded raises OnTravelFailure and leaves no world.
    void SetClientTravel(const FString& URL);
    bool HasPendingTravel() const { return !PendingTravelURL.empty(); }
    // One frame of RealDeltaSeconds.
    void Tick(float RealDeltaSeconds);
    // Ends the map and the game instance and releases the engine's objects.
    void Shutdown();
    // Asks for a full garbage collection at the end of the current frame (after the viewports drew); several
    // requests in one frame make one collection.
    void ForceGarbageCollection(bool bFullPurge = false);
    bool IsGarbageCollectionRequested() const { return bGarbageCollectionRequested; }
    // Full collections carried out since the engine started.
    int32 GetNumForcedGarbageCollections() const { return NumForcedGarbageCollections; }

    UWorld* GetGameWorld() const { return GameWorld; }
    UWorld* GetWorldFromContextObject(const UObject* Object) const;
    // The same for script functions: with LogAndReturnNull a null context, or one without a world, is reported.
    static UWorld* GetWorldFromContextObject(const UObject* Object, EGetWorldErrorMode ErrorMode);
    // The user-settings object, created from the configured class on first request.
    UGameUserSettings* GetGameUserSettings();
    template <typename T>
    T* GetEngineSubsystem() const
    {
        return Subsystems ? Subsystems->GetSubsystem<T>() : nullptr;
    }
    USubsystem* GetEngineSubsystemBase(const UClass* Class) const { return Subsystems ? Subsystems->GetSubsystem(Class) : nullptr; }
    const FSubsystemCollectionBase* GetSubsystemCollection() const { return Subsystems.get(); }
    // The default map named by the configuration ("GameDefaultMap").
    FString GetDefaultMap() const;

    UGameInstance* GameInstance = nullptr;
    UGameViewportClient* GameViewport = nullptr;
    TSubclassOf<ULocalPlayer> LocalPlayerClass;
    TSubclassOf<UGameViewportClient> GameViewportClientClass;
    TSubclassOf<UGameInstance> GameInstanceClass;
    TSubclassOf<UGameUserSettings> GameUserSettingsClass;
    // Whether on-screen debug messages are shown (there is no screen here; the flag is kept).
    bool bEnableOnScreenDebugMessages = true;
    // A debug line for the screen: there is none, so the lines are kept for tests and tools to read. A key of -1
    // adds a line; any other key replaces the line of that key.
    struct FOnScreenDebugMessage
    {
        int32 Key = -1;
        float TimeToDisplay = 0.0f;
        FColor Color;
        FString Text;
    };
    void AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor Color, const FString& Text);
    const std::vector<FOnScreenDebugMessage>& GetOnScreenDebugMessages() const { return OnScreenDebugMessages; }
    void ClearOnScreenDebugMessages() { OnScreenDebugMessages.clear(); }
    // The gamma the display is corrected with (kept: nothing is drawn).
    float DisplayGamma = 2.2f;
    float GetDisplayGamma() const { return DisplayGamma; }
    // The frame-rate cap the user settings ask for (0: none); frames here run at the fixed delta whatever it says.
    float MaxFPS = 0.0f;
    // Whether the engine loop has finished its start-up (OnEngineStartupComplete has been raised for this engine).
    bool HasStartupCompleted() const { return bStartupCompleted; }
    // The engine loop's end of start-up: marks it and raises FCoreDelegates::OnEngineStartupComplete.
    void NotifyStartupComplete();

    // The render graph the last frame's view-family step recorded (the registered extensions' passes for each
    // view), kept until the next frame's step; null before the first frame drawn with a world.
    const FRDGBuilder* GetLastRenderGraph() const { return RenderGraph.get(); }
    // The family of the last frame's views: its scene, view mode, show flags and views.
    const FSceneViewFamily& GetViewFamily() const { return ViewFamily; }

    // Raised when a map starts loading, before the current one ends, with the map URL.
    TMulticastDelegate<void(const FString& URL)> OnPreLoadMap;
    // Raised after a map has begun play, and when a map is about to end.
    TMulticastDelegate<void(UWorld*)> OnPostLoadMap;
    TMulticastDelegate<void(UWorld*)> OnPreUnloadMap;
    // Raised when a map opened by SetClientTravel cannot be loaded.
    TMulticastDelegate<void(const FString& URL, const FString& Error)> OnTravelFailure;

private:
    void UnloadMap();
    void TickWorldTravel();
    void DrawViewports();
    // The view-family step: the family's scene and views are filled in and every active extension runs its hooks.
    void RenderViewFamily();

    FString PendingTravelURL;
    bool bStartupCompleted = false;
    bool bGarbageCollectionRequested = false;
    int32 NumForcedGarbageCollections = 0;

    UWorld* GameWorld = nullptr;
    UGameUserSettings* GameUserSettings = nullptr;
    std::unique_ptr<FSubsystemCollectionBase> Subsystems;
    // Each player's view of the frame; kept, so that its views are reused from frame to frame.
    FSceneViewFamily ViewFamily;
    // Kept from frame to frame, so that a steady frame records without allocating.
    std::shared_ptr<FRDGBuilder> RenderGraph;
    std::vector<ISceneViewExtension*> ActiveExtensions;
    std::vector<FOnScreenDebugMessage> OnScreenDebugMessages;
};

extern UEngine* GEngine;
// Engine frames ticked in the process so far: waits that count frames, not time, read it.
extern uint64 GFrameCounter;
