#pragma once
// UWorld: the running map. It owns its level and actors, its world subsystems, its timers, its time
// (dilated, paused) and the tick of its actors and components by tick group.
#include "Core/Color.h"
#include "Framework/AsyncTrace.h"
#include "Framework/CollisionQueries.h"
#include "Framework/EngineTypes.h"
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <memory>
#include <type_traits>

class AActor;
class AGameModeBase;
class AGameStateBase;
class APlayerController;
class AWorldSettings;
class AWorldPartitionHLOD;
class UActorComponent;
class UGameInstance;
class UMaterialParameterCollection;
class UMaterialParameterCollectionInstance;
class UPrimitiveComponent;
class UNavigationSystemBase;
class UWorld;
struct FSceneView;
class IInterface_PostProcessVolume;
struct FTickFunction;

namespace FWorldDelegates
{
// Raised once per world when it starts tearing down (before its actors end play), with the world.
TMulticastDelegate<void(UWorld*)>& OnWorldBeginTearDown();
// Raised when a world begins its initialisation: its level exists, its subsystems do not yet.
TMulticastDelegate<void(UWorld*)>& OnPreWorldInitialization();
// Raised once per world when the map's placed actors have been initialised for play (before any begins play).
TMulticastDelegate<void(UWorld*)>& OnWorldInitializedActors();
} // namespace FWorldDelegates

class ULevel : public UObject
{
    QS_CLASS(ULevel, UObject)
public:
    // In spawn order. While an actor walk runs, a destroyed actor leaves an empty slot here (see FActorWalk).
    std::vector<AActor*> Actors;
    AWorldSettings* WorldSettings = nullptr;
    UWorld* OwningWorld = nullptr;
    UWorld* GetWorld() const override { return OwningWorld; }
    // Takes the actor out of Actors, or empties its slot while a walk runs so that the walk stays in step.
    void RemoveActor(AActor* Actor);

private:
    friend class FActorWalk;
    int32 ActorWalks = 0;
};

// A walk over a level's actors in place, in spawn order, for a range-for (the walk lasts as long as the loop):
// an actor spawned during the walk waits for the next one, an actor destroyed during it is not visited. The
// slots of destroyed actors are closed up when the level's outermost walk ends.
class FActorWalk
{
public:
    explicit FActorWalk(ULevel* InLevel);
    ~FActorWalk();
    QS_NONCOPYABLE(FActorWalk)

    class FIterator
    {
    public:
        AActor* operator*() const { return (*Actors)[Index]; }
        FIterator& operator++()
        {
            ++Index;
            SkipEmpty();
            return *this;
        }
        bool operator!=(const FIterator& Other) const { return Index != Other.Index; }

    private:
        friend class FActorWalk;
        FIterator(const std::vector<AActor*>* InActors, size_t InIndex, size_t InEnd) : Actors(InActors), Index(InIndex), End(InEnd) { SkipEmpty(); }
        void SkipEmpty()
        {
            while (Index < End && !(*Actors)[Index])
            {
                ++Index;
            }
        }
        const std::vector<AActor*>* Actors;
        size_t Index;
        size_t End;
    };
    FIterator begin() const { return FIterator(Level ? &Level->Actors : nullptr, 0, Count); }
    FIterator end() const { return FIterator(nullptr, Count, Count); }

private:
    ULevel* Level;
    // The actors that existed when the walk began: those spawned meanwhile are appended beyond.
    size_t Count;
};

class FWorldLineBatcher;
class UWorld;

class UWorld : public UObject
{
    QS_CLASS(UWorld, UObject)
public:
    UWorld();
    ~UWorld() override;

    UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }

    // --- set-up, done by the engine's map load ---
    // Creates the level and world subsystems; WorldSettingsClass may be null (plain world settings).
    // Spawns the world settings first and lets ConfigureSettings give them the map's values, so that the world's
    // services see the settings they start under; then creates the services.
    void InitWorld(UGameInstance* InGameInstance, UClass* WorldSettingsClass, const std::function<void(AWorldSettings&)>& ConfigureSettings = {});
    // Game mode, game state: InitGame with the URL options. Answers false with an error message on refusal.
    bool SetGameMode(const FURL& InURL, FString& OutError);
    void InitializeActorsForPlay();
    // Begins play: world subsystems, then the game mode's StartPlay (world settings dispatch actor begin play).
    void BeginPlay();
    // Ends play of every actor and tears the world down (subsystems deinitialised). Both start with BeginTearingDown.
    void EndPlay(EEndPlayReason Reason);
    void CleanupWorld();
    // Marks the world as tearing down and raises FWorldDelegates::OnWorldBeginTearDown, once.
    void BeginTearingDown();
    bool HasBegunPlay() const { return bBegunPlay; }
    bool AreActorsInitialized() const { return bActorsInitialized; }
    void SetBegunPlay(bool bInBegunPlay) { bBegunPlay = bInBegunPlay; }

    // --- actors ---
    AActor* SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& Params = FActorSpawnParameters());
    template <typename T>
    T* SpawnActor(UClass* Class = nullptr, const FTransform& Transform = FTransform(), const FActorSpawnParameters& Params = FActorSpawnParameters())
    {
        return Cast<T>(SpawnActor(Class ? Class : T::StaticClass(), Transform, Params));
    }
    template <typename T>
    T* SpawnActorDeferred(UClass* Class, const FTransform& Transform, AActor* Owner = nullptr)
    {
        FActorSpawnParameters Params;
        Params.Owner = Owner;
        Params.bDeferConstruction = true;
        return Cast<T>(SpawnActor(Class ? Class : T::StaticClass(), Transform, Params));
    }
    // A deferred spawn with its own parameters (a name, a collision rule): the caller finishes it with FinishSpawning.
    template <typename T>
    T* SpawnActorDeferred(UClass* Class, const FTransform& Transform, FActorSpawnParameters Params)
    {
        Params.bDeferConstruction = true;
        return Cast<T>(SpawnActor(Class ? Class : T::StaticClass(), Transform, Params));
    }
    bool DestroyActor(AActor* Actor);
    ULevel* GetCurrentLevel() const { return PersistentLevel; }
    ULevel* PersistentLevel = nullptr;
    // Actors of the class (and subclasses) alive in the world, in spawn order.
    void ForEachActor(const UClass* Class, const std::function<void(AActor*)>& Visit) const;
    // The same for a class known when compiling, visited in place as a T* with no list made and no function object
    // (the walk of GetActors: an actor spawned meanwhile is not visited, one destroyed meanwhile is skipped).
    template <typename T, typename F>
    void ForEachActor(F&& Visit) const
    {
        // The class is asked for once, not once per actor of the world.
        const UClass* Class = T::StaticClass();
        for (AActor* Actor : GetActors())
        {
            if (T* Typed = LiveActorOfClass<T>(Actor, Class))
            {
                Visit(Typed);
            }
        }
    }
    // An actor of the class (T's), alive and not being destroyed; the actor's type is a parameter, so that it is
    // complete where the walk is used.
    template <typename T, typename FActor>
    static T* LiveActorOfClass(FActor* Actor, const UClass* Class)
    {
        static_assert(std::is_base_of_v<FActor, T>, "the walk visits actors of an actor class");
        return Actor && Actor->IsA(Class) && !Actor->IsGarbage() && !Actor->IsActorBeingDestroyed() ? static_cast<T*>(Actor) : nullptr;
    }
    // The persistent level's actors, walked in place: for (AActor* Actor : World->GetActors()).
    FActorWalk GetActors() const { return FActorWalk(PersistentLevel); }
    AActor* FindActorByName(FName Name) const;
    // Raised with each actor of the world once it is spawned and initialised (after its begin play when the world
    // plays). Handlers are removed by the handle they were added with.
    FDelegateHandle AddOnActorSpawnedHandler(TDelegate<void(AActor*)> Handler) { return OnActorSpawned.Add(std::move(Handler)); }
    void RemoveOnActorSpawnedHandler(FDelegateHandle Handle) { OnActorSpawned.Remove(Handle); }
    void BroadcastActorSpawned(AActor* Actor) const { OnActorSpawned.Broadcast(Actor); }

    // --- framework objects ---
    AWorldSettings* GetWorldSettings() const;
    template <typename T = AGameModeBase>
    T* GetAuthGameMode() const
    {
        return Cast<T>(AuthorityGameMode.Get());
    }
    AGameStateBase* GetGameState() const;
    template <typename T>
    T* GetGameState() const
    {
        return Cast<T>(GetGameState());
    }
    void SetGameState(AGameStateBase* InGameState);
    UGameInstance* GetGameInstance() const { return OwningGameInstance; }
    template <typename T>
    T* GetGameInstance() const
    {
        return Cast<T>(OwningGameInstance);
    }
    void AddController(APlayerController* Controller);
    void RemoveController(APlayerController* Controller);
    APlayerController* GetFirstPlayerController() const;
    const std::vector<TWeakObjectPtr<APlayerController>>& GetPlayerControllers() const { return PlayerControllers; }
    // The HLOD actors of the persistent level in actor order, so that code walking them walks no other actor: each
    // joins as it is spawned into the level and leaves as it is destroyed; one gone meanwhile reads invalid.
    const std::vector<TWeakObjectPtr<AWorldPartitionHLOD>>& GetHLODActors() const { return HLODActors; }
    template <typename T>
    T* GetSubsystem() const
    {
        return SubsystemCollection ? SubsystemCollection->GetSubsystem<T>() : nullptr;
    }
    USubsystem* GetSubsystemBase(const UClass* Class) const { return SubsystemCollection ? SubsystemCollection->GetSubsystem(Class) : nullptr; }
    const FSubsystemCollectionBase* GetSubsystemCollection() const { return SubsystemCollection.get(); }

    // The world's navigation system (owned by the world as its outer); null while it has none.
    UNavigationSystemBase* GetNavigationSystem() const { return NavigationSystem.Get(); }
    void SetNavigationSystem(UNavigationSystemBase* System) { NavigationSystem = System; }

    // --- time ---
    FTimerManager& GetTimerManager() { return TimerManager; }
    double GetTimeSeconds() const { return TimeSeconds; }
    double GetRealTimeSeconds() const { return RealTimeSeconds; }
    // The last frame's real (undilated, also while paused) delta.
    float GetDeltaRealTimeSeconds() const { return DeltaRealTimeSeconds; }
    double GetUnpausedTimeSeconds() const { return UnpausedTimeSeconds; }
    float GetDeltaSeconds() const { return DeltaTimeSeconds; }
    // A world where the game is played (Game, PIE, GamePreview), not an editor's.
    bool IsGameWorld() const { return WorldType == EWorldType::Game || WorldType == EWorldType::PIE || WorldType == EWorldType::GamePreview; }
    // The world is paused when a pauser is set (see the game mode's SetPause).
    bool IsPaused() const;
    void SetPaused(bool bInPaused) { bPaused = bInPaused; }
    float GetEffectiveTimeDilation() const;
    // One frame: RealDeltaSeconds of real time.
    void Tick(ELevelTick TickType, float RealDeltaSeconds);
    uint64 GetFrameCounter() const { return FrameCounter; }
    // The debug shapes drawn in this world (Framework/DebugDraw.h), recorded, never rendered.
    FWorldLineBatcher& GetLineBatcher() const { return *LineBatcher; }

    // --- rendering data ---
    // Raised for each view while the view's post-process settings are gathered, with the view location and the
    // view; listeners blend their settings in with FSceneView::OverridePostProcessSettings.
    TMulticastDelegate<void(FVector, FSceneView*)> OnBeginPostProcessSettings;
    // Raised just before OnBeginPostProcessSettings for every view, with the same arguments: the first of the
    // two post-process hooks (the second is OnBeginPostProcessSettings itself).
    TMulticastDelegate<void(FVector, FSceneView*)> FirstPostProcessHook;
    TMulticastDelegate<void(FVector, FSceneView*)>& SecondPostProcessHook() { return OnBeginPostProcessSettings; }
    // This world's values of a parameter collection, made on first request; null for a null collection.
    UMaterialParameterCollectionInstance* GetParameterCollectionInstance(const UMaterialParameterCollection* Collection);
    // The registered post-process volumes, by priority (lowest first; equal priorities in the order they came).
    // A volume registers once (a second insertion changes nothing) and removes itself before it goes.
    void InsertPostProcessVolume(IInterface_PostProcessVolume* Volume);
    void RemovePostProcessVolume(IInterface_PostProcessVolume* Volume);
    const std::vector<IInterface_PostProcessVolume*>& GetPostProcessVolumes() const { return PostProcessVolumes; }

    // --- collision ---
    // The scene collision queries run against; none until the physics layer installs one.
    void SetCollisionScene(std::shared_ptr<ICollisionScene> InScene) { CollisionScene = std::move(InScene); }
    ICollisionScene* GetCollisionScene() const { return CollisionScene.get(); }
    // Every component the shape overlaps on the channel (OutOverlaps replaced); answers whether one of them blocks.
    bool OverlapMultiByChannel(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation, ECollisionChannel Channel,
                               const FCollisionShape& Shape, const FCollisionQueryParams& Params = FCollisionQueryParams());
    // A line trace run on a worker against the collision scene; its data are read with QueryTraceData from the next
    // frame on, and handed to OnDone (with UserData) at the end of this frame's world tick when it is given
    // (AsyncTrace.h).
    FTraceHandle AsyncLineTraceByChannel(EAsyncTraceType TraceType, const FVector& Start, const FVector& End, ECollisionChannel Channel,
                                         const FCollisionQueryParams& Params = FCollisionQueryParams(),
                                         const FCollisionResponseParams& Responses = FCollisionResponseParams(), const FTraceDelegate* OnDone = nullptr,
                                         uint32 UserData = 0);
    bool QueryTraceData(const FTraceHandle& Handle, FTraceDatum& OutData) const { return AsyncTraces.Query(Handle, OutData); }
    // An overlap of the shape on the channel whose overlaps reach the delegate on the game thread at the end of a
    // later frame (never inside this call). Answers its handle; AbortAsyncOverlap drops it undelivered.
    using FOverlapDelegate = std::function<void(const FTraceHandle& Handle, const std::vector<FOverlapResult>& Overlaps)>;
    FTraceHandle AsyncOverlapByChannel(const FVector& Position, const FQuat& Rotation, ECollisionChannel Channel, const FCollisionShape& Shape,
                                       const FCollisionQueryParams& Params, FOverlapDelegate OnDone);
    void AbortAsyncOverlap(const FTraceHandle& Handle);
    bool IsTraceHandleValid(const FTraceHandle& Handle) const { return AsyncTraces.IsValid(Handle); }
    // Traces, sweeps and overlaps by the engine's names (WorldCollision.cpp; the rules are ICollisionScene's). Single
    // forms answer the first blocking hit, Multi forms the touches before it and then it, Test forms whether
    // anything blocks; overlap AnyTest forms whether anything overlaps at all. Any thread may call them.
    bool LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel Channel,
                                  const FCollisionQueryParams& Params = FCollisionQueryParams(), const FCollisionResponseParams& Responses = FCollisionResponseParams()) const;
    bool LineTraceMultiByChannel(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel Channel,
                                 const FCollisionQueryParams& Params = FCollisionQueryParams(), const FCollisionResponseParams& Responses = FCollisionResponseParams()) const;
    bool LineTraceTestByChannel(const FVector& Start, const FVector& End, ECollisionChannel Channel, const FCollisionQueryParams& Params = FCollisionQueryParams(),
                                const FCollisionResponseParams& Responses = FCollisionResponseParams()) const;
    bool LineTraceSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionObjectQueryParams& ObjectTypes,
                                     const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool LineTraceMultiByObjectType(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FCollisionObjectQueryParams& ObjectTypes,
                                    const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool LineTraceTestByObjectType(const FVector& Start, const FVector& End, const FCollisionObjectQueryParams& ObjectTypes,
                                   const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool LineTraceSingleByProfile(FHitResult& OutHit, const FVector& Start, const FVector& End, FName ProfileName,
                                  const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool LineTraceMultiByProfile(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, FName ProfileName,
                                 const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool LineTraceTestByProfile(const FVector& Start, const FVector& End, FName ProfileName, const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rotation, ECollisionChannel Channel,
                              const FCollisionShape& Shape, const FCollisionQueryParams& Params = FCollisionQueryParams(),
                              const FCollisionResponseParams& Responses = FCollisionResponseParams()) const;
    bool SweepMultiByChannel(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rotation, ECollisionChannel Channel,
                             const FCollisionShape& Shape, const FCollisionQueryParams& Params = FCollisionQueryParams(),
                             const FCollisionResponseParams& Responses = FCollisionResponseParams()) const;
    bool SweepTestByChannel(const FVector& Start, const FVector& End, const FQuat& Rotation, ECollisionChannel Channel, const FCollisionShape& Shape,
                            const FCollisionQueryParams& Params = FCollisionQueryParams(), const FCollisionResponseParams& Responses = FCollisionResponseParams()) const;
    bool SweepSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rotation, const FCollisionObjectQueryParams& ObjectTypes,
                                 const FCollisionShape& Shape, const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool SweepMultiByObjectType(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rotation,
                                const FCollisionObjectQueryParams& ObjectTypes, const FCollisionShape& Shape, const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool SweepTestByObjectType(const FVector& Start, const FVector& End, const FQuat& Rotation, const FCollisionObjectQueryParams& ObjectTypes,
                               const FCollisionShape& Shape, const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool SweepSingleByProfile(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rotation, FName ProfileName, const FCollisionShape& Shape,
                              const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool SweepMultiByProfile(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rotation, FName ProfileName,
                             const FCollisionShape& Shape, const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool SweepTestByProfile(const FVector& Start, const FVector& End, const FQuat& Rotation, FName ProfileName, const FCollisionShape& Shape,
                            const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool OverlapBlockingTestByChannel(const FVector& Position, const FQuat& Rotation, ECollisionChannel Channel, const FCollisionShape& Shape,
                                      const FCollisionQueryParams& Params = FCollisionQueryParams(), const FCollisionResponseParams& Responses = FCollisionResponseParams()) const;
    bool OverlapAnyTestByChannel(const FVector& Position, const FQuat& Rotation, ECollisionChannel Channel, const FCollisionShape& Shape,
                                 const FCollisionQueryParams& Params = FCollisionQueryParams(), const FCollisionResponseParams& Responses = FCollisionResponseParams()) const;
    bool OverlapMultiByObjectType(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation, const FCollisionObjectQueryParams& ObjectTypes,
                                  const FCollisionShape& Shape, const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool OverlapAnyTestByObjectType(const FVector& Position, const FQuat& Rotation, const FCollisionObjectQueryParams& ObjectTypes, const FCollisionShape& Shape,
                                    const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool OverlapMultiByProfile(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation, FName ProfileName,
                               const FCollisionShape& Shape, const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool OverlapBlockingTestByProfile(const FVector& Position, const FQuat& Rotation, FName ProfileName, const FCollisionShape& Shape,
                                      const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    bool OverlapAnyTestByProfile(const FVector& Position, const FQuat& Rotation, FName ProfileName, const FCollisionShape& Shape,
                                 const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    // The component's own shape at the pose (see ICollisionScene::ComponentOverlapMulti).
    bool ComponentOverlapMulti(std::vector<FOverlapResult>& OutOverlaps, const UPrimitiveComponent* Component, const FVector& Position, const FQuat& Rotation,
                               const FCollisionQueryParams& Params = FCollisionQueryParams(),
                               const FCollisionObjectQueryParams& ObjectTypes = FCollisionObjectQueryParams()) const;
    // Whether the actor fits at the location with the rotation, the location moved to a free spot nearby if needed.
    bool FindTeleportSpot(const AActor* TestActor, FVector& InOutLocation, const FRotator& Rotation);
    // --- level streaming ---
    // Nothing streams here: streaming completes in the first frame after the world began play, or at once when
    // the engine blocks on it (it does so in the frame after bRequestedBlockOnAsyncLoading is set).
    bool IsStreamingCompleted() const { return bStreamingCompleted; }
    void BlockTillLevelStreamingCompleted();
    bool bRequestedBlockOnAsyncLoading = false;

    // --- on-screen messages ---
    // A line shown for as long as its owner lives (there is no screen: tests and tools read the list).
    struct FPermanentMessage
    {
        FString Text;
        FColor Color;
        TWeakObjectPtr<UObject> Owner;
    };
    void AddPermanentMessage(FString Text, FColor Color, const UObject* Owner);
    // The messages whose owners are alive, in the order they were added.
    std::vector<FPermanentMessage> GetPermanentMessages() const;

    // The standalone game's answer (see ENetMode).
    ENetMode GetNetMode() const { return ENetMode::NM_Standalone; }

    // --- the map ---
    FString GetMapName() const { return MapName; }
    const FURL& GetURL() const { return URL; }
    // Whether the map package holds the object of that name (not an actor), without regard to case.
    bool HasMapObject(std::string_view ObjectName) const;
    EWorldType WorldType = EWorldType::Game;
    FString MapName;
    std::vector<FString> MapObjectNames;
    FURL URL;
    bool bIsTearingDown = false;
    // The camera may move while the game is paused.
    bool bIsCameraMoveableWhenPaused = false;

    // Tick registration of actors and components (done by their begin and end play).
    void RegisterTickFunction(UObject* Owner, FTickFunction* Function);
    void UnregisterTickFunction(FTickFunction* Function);

private:
    TMulticastDelegate<void(AActor*)> OnActorSpawned;
    void RunTickGroup(ETickingGroup Group, float DeltaSeconds, bool bGamePaused);
    bool AreTickBucketsCurrent() const;
    void SortTicksIntoBuckets();

    // What the owner of a tick is, found once at registration (an object's class never changes).
    enum class ETickOwnerKind : uint8
    {
        Other,
        Actor,
        Component,
    };
    struct FTickEntry
    {
        TWeakObjectPtr<UObject> Owner;
        FTickFunction* Function;
        ETickOwnerKind OwnerKind = ETickOwnerKind::Other;
    };
    std::vector<FTickEntry> TickEntries;
    // The indices of TickEntries by the group each tick had when sorted, ascending; a group still reads each tick's
    // group as it reaches it. They stay valid across frames until a tick is dropped or a registered tick changes
    // its group (FTickGroupSetting counts that), and new ticks join their bucket at once.
    static constexpr size_t NumTickGroups = size_t(ETickingGroup::TG_LastDemotable) + 1;
    std::vector<uint32> TickBuckets[NumTickGroups];
    bool bTickBucketsValid = false;
    uint32 TickBucketsGroupChanges = 0;
    // The end of the frame drops dead ticks only after a tick was registered or unregistered, or an object died.
    bool bTickEntriesChanged = false;
    uint64 TickSweepInvalidations = 0;
    // The ticks a group holds back for their prerequisites; kept between groups and frames for its capacity.
    std::vector<size_t> WaitingTicks;
    UGameInstance* OwningGameInstance = nullptr;
    TWeakObjectPtr<AGameModeBase> AuthorityGameMode;
    TWeakObjectPtr<AGameStateBase> GameState;
    std::vector<TWeakObjectPtr<APlayerController>> PlayerControllers;
    std::vector<TWeakObjectPtr<AWorldPartitionHLOD>> HLODActors;
    std::unique_ptr<FSubsystemCollectionBase> SubsystemCollection;
    FTimerManager TimerManager;
    TWeakObjectPtr<UNavigationSystemBase> NavigationSystem;
    double TimeSeconds = 0.0;
    double RealTimeSeconds = 0.0;
    float DeltaRealTimeSeconds = 0.0f;
    double UnpausedTimeSeconds = 0.0;
    float DeltaTimeSeconds = 0.0f;
    uint64 FrameCounter = 0;
    struct FPendingOverlap
    {
        FTraceHandle Handle;
        FVector Position;
        FQuat Rotation;
        ECollisionChannel Channel = ECollisionChannel::ECC_WorldStatic;
        FCollisionShape Shape;
        FCollisionQueryParams Params;
        FOverlapDelegate OnDone;
        uint64 Frame = 0;
    };
    std::vector<FPendingOverlap> PendingOverlaps;
    std::vector<FPendingOverlap> DueOverlaps;
    std::vector<FOverlapResult> OverlapResults;
    uint64 LastOverlapId = 0;
    void DeliverAsyncOverlaps();
    bool bBegunPlay = false;
    bool bActorsInitialized = false;
    bool bStreamingCompleted = false;
    bool bPaused = false;
    bool bBeganTearingDown = false;
    std::vector<UMaterialParameterCollectionInstance*> ParameterCollectionInstances;
    std::vector<FPermanentMessage> PermanentMessages;
    std::vector<IInterface_PostProcessVolume*> PostProcessVolumes;
    std::shared_ptr<ICollisionScene> CollisionScene;
    // After the collision scene, so that running traces end before the scene goes.
    FAsyncTraceQueue AsyncTraces;
    std::unique_ptr<FWorldLineBatcher> LineBatcher;
};
