/*
 * Runs a world's life: InitWorld builds the level, settings and subsystems, SetGameMode spawns the
 * game mode, InitializeActorsForPlay finishes the placed actors and BeginPlay starts play; EndPlay
 * and CleanupWorld end it. In between, Tick advances the clocks and drives tick functions, timers,
 * tickable objects and asynchronous overlaps in a fixed order. Actors enter through SpawnActor and
 * leave through DestroyActor, which may run while the actor list is being walked, so removal then
 * only blanks a slot. Tick entries too are blanked at once and compacted at the end of a frame,
 * because buckets refer to them by index.
 */
#include "Framework/World.h"
#include "Core/StringUtils.h"
#include "Framework/NavigationSystem.h"
#include "Framework/WorldPartitionHLOD.h"
#include "Framework/Actor.h"
#include "Framework/DebugDraw.h"
#include "Framework/GameInstance.h"
#include "Framework/GameModeBase.h"
#include "Framework/GameStateBase.h"
#include "Framework/LocalPlayer.h"
#include "Framework/MaterialParameterCollection.h"
#include "Framework/PlayerController.h"
#include "Framework/PostProcessVolume.h"
#include "Framework/WorldSettings.h"
#include "Framework/WorldTickTiming.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <chrono>

QS_DECLARE_LOG_CATEGORY(LogWorld);
QS_DEFINE_LOG_CATEGORY(LogWorld, Log);

QS_IMPLEMENT_CLASS(ULevel, "Engine")
QS_IMPLEMENT_CLASS(UWorld, "Engine")

TMulticastDelegate<void(UWorld*)>& FWorldDelegates::OnWorldBeginTearDown()
{
    // Allocated once and never freed, so the delegate can still be reached while static objects
    // are destroyed at exit. The two accessors below do the same.
    static TMulticastDelegate<void(UWorld*)>* Delegate = new TMulticastDelegate<void(UWorld*)>;
    return *Delegate;
}
TMulticastDelegate<void(UWorld*)>& FWorldDelegates::OnPreWorldInitialization()
{
    static TMulticastDelegate<void(UWorld*)>* Delegate = new TMulticastDelegate<void(UWorld*)>;
    return *Delegate;
}

TMulticastDelegate<void(UWorld*)>& FWorldDelegates::OnWorldInitializedActors()
{
    static TMulticastDelegate<void(UWorld*)>* Delegate = new TMulticastDelegate<void(UWorld*)>;
    return *Delegate;
}

UWorld::UWorld() : LineBatcher(std::make_unique<FWorldLineBatcher>())
{
    // Periodic searches may ask for their first overlap late in a game: the lists have their room from the start.
    PendingOverlaps.reserve(8);
    DueOverlaps.reserve(8);
    OverlapResults.reserve(64);
}
UWorld::~UWorld() = default;

// The order matters: SpawnActor needs the persistent level, ConfigureSettings needs the spawned
// settings, and the subsystems come last so that they start with the settings already configured.
void UWorld::InitWorld(UGameInstance* InGameInstance, UClass* WorldSettingsClass, const std::function<void(AWorldSettings&)>& ConfigureSettings)
{
    OwningGameInstance = InGameInstance;
    PersistentLevel = NewObject<ULevel>(this, ULevel::StaticClass(), FName("PersistentLevel"));
    PersistentLevel->OwningWorld = this;
    FWorldDelegates::OnPreWorldInitialization().Broadcast(this);
    // A null class, or one that does not derive from AWorldSettings, falls back to AWorldSettings
    // itself.
    UClass* SettingsClass = WorldSettingsClass && WorldSettingsClass->IsChildOf(AWorldSettings::StaticClass()) ? WorldSettingsClass
                                                                                                               : AWorldSettings::StaticClass();
    FActorSpawnParameters Params;
    Params.Name = FName("WorldSettings");
    // Construction is deferred so that ConfigureSettings can fill in properties first;
    // InitializeActorsForPlay finishes the spawn.
    Params.bDeferConstruction = true;
    PersistentLevel->WorldSettings = Cast<AWorldSettings>(SpawnActor(SettingsClass, FTransform(), Params));
    if (ConfigureSettings && PersistentLevel->WorldSettings)
    {
        ConfigureSettings(*PersistentLevel->WorldSettings);
    }
    SubsystemCollection = std::make_unique<FSubsystemCollectionBase>(UWorldSubsystem::StaticClass());
    SubsystemCollection->Initialize(this);
    // A second pass, so that PostInitialize runs only after the collection as a whole has been
    // initialised.
    for (USubsystem* Subsystem : SubsystemCollection->GetSubsystems())
    {
        static_cast<UWorldSubsystem*>(Subsystem)->PostInitialize();
    }
}

// Null before InitWorld and after the settings actor has been destroyed, so callers have to test
// it.
AWorldSettings* UWorld::GetWorldSettings() const { return PersistentLevel ? PersistentLevel->WorldSettings : nullptr; }

// Picks the class from the first source that yields one: the URL's "game" option, the world
// settings, then the configured global default. AGameModeBase is the last resort. Returns false
// with OutError filled when the actor cannot be spawned.
bool UWorld::SetGameMode(const FURL& InURL, FString& OutError)
{
    URL = InURL;
    UClass* GameModeClass = nullptr;
    const FString FromUrl = InURL.GetOption("game");
    if (!FromUrl.empty())
    {
        // The option is tried as the name of a known class first, then as an object path to load.
        GameModeClass = UClass::FindClass(FromUrl);
        if (!GameModeClass)
        {
            GameModeClass = TSoftClassPtr<AGameModeBase>(FSoftObjectPath(FromUrl)).LoadSynchronous();
        }
    }
    if (!GameModeClass && GetWorldSettings() && GetWorldSettings()->DefaultGameMode)
    {
        GameModeClass = GetWorldSettings()->DefaultGameMode.Get();
    }
    if (!GameModeClass)
    {
        if (const auto Name = FConfigCache::Get().GetString("/Script/EngineSettings.GameMapsSettings", "GlobalDefaultGameMode", "Engine"))
        {
            GameModeClass = TSoftClassPtr<AGameModeBase>(FSoftObjectPath(*Name)).LoadSynchronous();
            if (!GameModeClass)
            {
                QS_LOG(LogWorld, Warning, "GlobalDefaultGameMode %s is not a game mode class", Name->c_str());
            }
        }
    }
    // The base class is checked once, after the choice: a URL option naming a known class of
    // another kind ends here as AGameModeBase, without the world settings or the configuration
    // being asked.
    if (!GameModeClass || !GameModeClass->IsChildOf(AGameModeBase::StaticClass()))
    {
        GameModeClass = AGameModeBase::StaticClass();
    }
    FActorSpawnParameters Params;
    Params.Name = FName("GameMode");
    AuthorityGameMode = Cast<AGameModeBase>(SpawnActor(GameModeClass, FTransform(), Params));
    // SpawnActor returns null for a taken name or a world being torn down, among other cases, so
    // success has to be tested.
    if (!AuthorityGameMode.IsValid())
    {
        OutError = "cannot create the game mode " + GameModeClass->GetName();
        return false;
    }
    return true;
}

// While a walk is open the slot is set to null instead of erased, which keeps the positions of the
// other actors; the last FActorWalk to close removes the nulls. Code that reads the list must
// therefore expect null entries.
void ULevel::RemoveActor(AActor* Actor)
{
    if (ActorWalks == 0)
    {
        std::erase(Actors, Actor);
    }
    else
    {
        std::replace(Actors.begin(), Actors.end(), Actor, static_cast<AActor*>(nullptr));
    }
}

// Count is the list's size as the walk begins; actors spawned meanwhile are appended behind it. A
// null level gives an empty walk.
FActorWalk::FActorWalk(ULevel* InLevel) : Level(InLevel), Count(InLevel ? InLevel->Actors.size() : 0)
{
    if (Level)
    {
        ++Level->ActorWalks;
    }
}

FActorWalk::~FActorWalk()
{
    // Walks can nest. With two open, closing the inner one takes ActorWalks from 2 to 1 and leaves
    // the nulls in place; closing the outer one reaches 0 and compacts the list.
    if (Level && --Level->ActorWalks == 0)
    {
        std::erase(Level->Actors, nullptr);
    }
}

// Works once per world; later calls return at the top. Actors that are already initialised are
// passed over, so those fully spawned earlier are not finished twice.
void UWorld::InitializeActorsForPlay()
{
    if (bActorsInitialized)
    {
        return;
    }
    // Placed actors were made with their properties; now they initialise, the world settings first.
    if (AWorldSettings* Settings = GetWorldSettings(); Settings && !Settings->IsActorInitialized())
    {
        Settings->FinishSpawning(FTransform());
    }
    for (AActor* Actor : GetActors())
    {
        if (IsValid(Actor) && !Actor->IsActorInitialized() && !Actor->IsActorBeingDestroyed())
        {
            // The actor's own transform is handed back to it, so a placed actor stays where it was
            // put.
            Actor->FinishSpawning(Actor->GetActorTransform());
        }
    }
    bActorsInitialized = true;
    FWorldDelegates::OnWorldInitializedActors().Broadcast(this);
}

// Subsystems hear of the start before any game mode does. Without a game mode the world settings
// are told directly, so that play can begin in such a world too.
void UWorld::BeginPlay()
{
    if (SubsystemCollection)
    {
        for (USubsystem* Subsystem : SubsystemCollection->GetSubsystems())
        {
            static_cast<UWorldSubsystem*>(Subsystem)->OnWorldBeginPlay(*this);
        }
    }
    if (AGameModeBase* GameMode = GetAuthGameMode())
    {
        GameMode->StartPlay();
    }
    else if (AWorldSettings* Settings = GetWorldSettings())
    {
        Settings->NotifyBeginPlay();
    }
    if (UNavigationSystemBase* Navigation = NavigationSystem.Get())
    {
        Navigation->OnFrameBoundary();
    }
}

// From here on SpawnActor refuses. EndPlay and CleanupWorld both call this, and whichever comes
// first raises the event; the second flag is set before the broadcast, so a handler that calls
// back in does not raise it again.
void UWorld::BeginTearingDown()
{
    bIsTearingDown = true;
    if (!bBeganTearingDown)
    {
        bBeganTearingDown = true;
        FWorldDelegates::OnWorldBeginTearDown().Broadcast(this);
    }
}

void UWorld::EndPlay(EEndPlayReason Reason)
{
    // Comes before the actors' end of play, so nothing can be spawned in response to it.
    BeginTearingDown();
    for (AActor* Actor : GetActors())
    {
        if (IsValid(Actor))
        {
            Actor->RouteEndPlay(Reason);
        }
    }
    bBegunPlay = false;
}

// Subsystems are shut down while the actors are still valid; only then do the actors lose their
// components' initialisation and become garbage.
void UWorld::CleanupWorld()
{
    BeginTearingDown();
    if (SubsystemCollection)
    {
        SubsystemCollection->Deinitialize();
    }
    for (AActor* Actor : GetActors())
    {
        if (IsValid(Actor))
        {
            Actor->UninitializeComponents();
            Actor->MarkAsGarbage();
        }
    }
    TickEntries.clear();
    // The buckets hold indices into TickEntries, which mean nothing once it is emptied.
    bTickBucketsValid = false;
    PlayerControllers.clear();
    HLODActors.clear();
}

// Returns null, with a log line, for a class that is not an actor, a world being torn down, a
// missing level or a name already taken. With bDeferConstruction the actor comes back unfinished
// and FinishSpawning still has to be called on it.
AActor* UWorld::SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& Params)
{
    if (!Class || !Class->IsChildOf(AActor::StaticClass()))
    {
        QS_LOG(LogWorld, Error, "SpawnActor: %s is not an actor class", Class ? Class->GetName().c_str() : "null");
        return nullptr;
    }
    if (bIsTearingDown)
    {
        QS_LOG(LogWorld, Warning, "SpawnActor: world %s is being torn down; %s not spawned", GetName().c_str(), Class->GetName().c_str());
        return nullptr;
    }
    ULevel* Level = Params.OverrideLevel ? Params.OverrideLevel : PersistentLevel;
    if (!Level)
    {
        QS_LOG(LogWorld, Error, "SpawnActor: world %s has no level", GetName().c_str());
        return nullptr;
    }
    // Only an explicit name is checked; with None the check is skipped.
    if (!Params.Name.IsNone() && StaticFindObject(nullptr, Level, Params.Name))
    {
        QS_LOG(LogWorld, Error, "SpawnActor: an actor named %s already exists", Params.Name.ToString().c_str());
        return nullptr;
    }
    AActor* Actor = NewObject<AActor>(Level, Class, Params.Name, Params.ObjectFlags);
    if (!Actor)
    {
        return nullptr;
    }
    Actor->SetOwner(Params.Owner);
    Actor->SetInstigator(Params.Instigator);
    // The actor is listed before PostActorCreated and FinishSpawning run, so code called from
    // those can already find it through the level.
    Level->Actors.push_back(Actor);
    // Only actors of the persistent level are tracked here; a level given through OverrideLevel
    // does not add to the list unless it is that same level.
    if (auto* HLOD = Level == PersistentLevel ? Cast<AWorldPartitionHLOD>(Actor) : nullptr)
    {
        HLODActors.emplace_back(HLOD);
    }
    if (Actor->GetRootComponent())
    {
        // Placed before PostActorCreated, so that call already sees the final position. An actor
        // without a root component is skipped here.
        Actor->GetRootComponent()->SetWorldTransform(Transform);
    }
    if (!Params.bPlacedFromMap)
    {
        Actor->PostActorCreated();
    }
    if (!Params.bDeferConstruction)
    {
        Actor->FinishSpawning(Transform);
    }
    return Actor;
}

// A local player keeps a plain pointer to its controller and reads it every frame for the view: a destroyed
// controller is let go of at once, so no player reads it after its memory is freed. The game instance's list is
// asked, not the controller, whose own pointer to its player may be stale by now.
namespace
{
void ReleaseLocalPlayersOfController(const UGameInstance* Instance, const AActor* Controller)
{
    // A null instance gives an empty list, so the loop does nothing.
    for (ULocalPlayer* Player : Instance ? Instance->GetLocalPlayers() : std::vector<ULocalPlayer*>())
    {
        if (Player && Player->PlayerController == Controller)
        {
            Player->PlayerController = nullptr;
        }
    }
}
} // namespace

// Returns false for null or an actor of another world, and true for one whose destruction is
// already under way. The actor becomes garbage only at the very end, so each callback on the way
// still receives a usable object.
bool UWorld::DestroyActor(AActor* Actor)
{
    if (!Actor || Actor->GetWorld() != this)
    {
        return false;
    }
    if (Actor->bActorIsBeingDestroyed)
    {
        return true;
    }
    // Set before any callback, so that destroying the same actor again from its end of play
    // returns early instead of recursing.
    Actor->bActorIsBeingDestroyed = true;
    Actor->RouteEndPlay(EEndPlayReason::Destroyed);
    if (Actor->IsA(APlayerController::StaticClass()))
    {
        ReleaseLocalPlayersOfController(GetGameInstance(), Actor);
    }
    Actor->UninitializeComponents();
    // Walks a copy, because the callbacks may change the actor's own component list.
    for (UActorComponent* Component : std::vector<UActorComponent*>(Actor->GetComponents()))
    {
        Component->UnregisterComponent();
        Component->OnComponentDestroyed(true);
    }
    Actor->Destroyed();
    Actor->OnDestroyed.Broadcast(Actor);
    if (const auto* HLOD = Cast<AWorldPartitionHLOD>(Actor))
    {
        // Entries whose actor is already gone are dropped in the same pass.
        std::erase_if(HLODActors, [HLOD](const TWeakObjectPtr<AWorldPartitionHLOD>& Each) { return !Each.IsValid() || Each.Get() == HLOD; });
    }
    if (ULevel* Level = Actor->GetLevel())
    {
        Level->RemoveActor(Actor);
        if (Level->WorldSettings == Actor)
        {
            // GetWorldSettings returns null from here on, and the effective time dilation falls
            // back to 1.
            Level->WorldSettings = nullptr;
        }
    }
    Actor->MarkAsGarbage();
    return true;
}

// A null Class visits actors of every class. The IsValid test also passes over slots that
// RemoveActor has set to null during a walk.
void UWorld::ForEachActor(const UClass* Class, const std::function<void(AActor*)>& Visit) const
{
    for (AActor* Actor : GetActors())
    {
        if (IsValid(Actor) && !Actor->IsActorBeingDestroyed() && (!Class || Actor->IsA(Class)))
        {
            Visit(Actor);
        }
    }
}


// Unlike ForEachActor, this does not test for an actor being destroyed, so one can still be found
// until DestroyActor takes it off the list.
AActor* UWorld::FindActorByName(FName Name) const
{
    for (AActor* Actor : GetActors())
    {
        if (IsValid(Actor) && Actor->GetFName() == Name)
        {
            return Actor;
        }
    }
    return nullptr;
}

AGameStateBase* UWorld::GetGameState() const { return GameState.Get(); }
void UWorld::SetGameState(AGameStateBase* InGameState) { GameState = InGameState; }

// Null and duplicates are ignored, so adding a controller twice leaves one entry.
void UWorld::AddController(APlayerController* Controller)
{
    if (Controller && std::find(PlayerControllers.begin(), PlayerControllers.end(), Controller) == PlayerControllers.end())
    {
        PlayerControllers.emplace_back(Controller);
    }
}

void UWorld::RemoveController(APlayerController* Controller) { std::erase(PlayerControllers, TWeakObjectPtr<APlayerController>(Controller)); }

// The first still living controller in the order they were added; expired weak pointers are
// stepped over.
APlayerController* UWorld::GetFirstPlayerController() const
{
    for (const auto& Controller : PlayerControllers)
    {
        if (APlayerController* PC = Controller.Get())
        {
            return PC;
        }
    }
    return nullptr;
}

bool UWorld::IsPaused() const { return bPaused; }

float UWorld::GetEffectiveTimeDilation() const
{
    const AWorldSettings* Settings = GetWorldSettings();
    return Settings ? Settings->GetEffectiveTimeDilation() : 1.0f;
}

// Does nothing for null or a function that is already registered, so a function has at most one
// live entry. The world keeps the plain pointer, so the function has to be unregistered before its
// memory goes away.
void UWorld::RegisterTickFunction(UObject* Owner, FTickFunction* Function)
{
    if (!Function || Function->bRegistered)
    {
        return;
    }
    Function->bRegistered = true;
    bTickEntriesChanged = true;
    // Time gathered under an earlier registration is forgotten, so an interval starts from zero.
    Function->TimeSinceLastTick = 0.0f;
    Function->TickGroup.bWatched = true;
    // The kind is worked out once here, which lets RunTickGroup use a static_cast on the owner
    // each frame.
    ETickOwnerKind Kind = ETickOwnerKind::Other;
    if (Cast<AActor>(Owner))
    {
        Kind = ETickOwnerKind::Actor;
    }
    else if (Cast<UActorComponent>(Owner))
    {
        Kind = ETickOwnerKind::Component;
    }
    if (bTickBucketsValid)
    {
        // The size before the push is the new entry's index: with 7 entries the new one is number
        // 7. Being the largest index, it keeps the bucket in ascending order, which the search in
        // RunTickGroup relies on.
        TickBuckets[size_t(ETickingGroup(Function->TickGroup))].push_back(uint32(TickEntries.size()));
    }
    TickEntries.push_back({TWeakObjectPtr<UObject>(Owner), Function, Kind});
}

// The entry is blanked, not erased, because buckets and the waiting list hold indices that must
// not shift in mid-frame. Tick erases blank entries later.
void UWorld::UnregisterTickFunction(FTickFunction* Function)
{
    for (FTickEntry& Entry : TickEntries)
    {
        if (Entry.Function == Function)
        {
            Entry.Function->bRegistered = false;
            Entry.Function->TickGroup.bWatched = false;
            Entry.Function = nullptr;
            bTickEntriesChanged = true;
        }
    }
}

// Buckets go stale when the entries have been compacted or when a watched function has changed its
// group since the last sort.
bool UWorld::AreTickBucketsCurrent() const { return bTickBucketsValid && TickBucketsGroupChanges == FTickGroupSetting::GetWatchedChanges(); }

// Goes through the entries from first to last, so each bucket lists its indices in registration
// order. Blank entries are left out.
void UWorld::SortTicksIntoBuckets()
{
    for (std::vector<uint32>& Bucket : TickBuckets)
    {
        Bucket.clear();
    }
    TickBucketsGroupChanges = FTickGroupSetting::GetWatchedChanges();
    for (size_t I = 0; I < TickEntries.size(); ++I)
    {
        if (const FTickFunction* Function = TickEntries[I].Function)
        {
            TickBuckets[size_t(ETickingGroup(Function->TickGroup))].push_back(uint32(I));
        }
    }
    bTickBucketsValid = true;
}

// Runs the ticks of one group in two stages: a walk in registration order that sets aside those
// with an unfinished prerequisite, then repeated passes over the ones set aside. Entries are
// addressed by index throughout, since a tick may register others and make TickEntries reallocate.
void UWorld::RunTickGroup(ETickingGroup Group, float DeltaSeconds, bool bGamePaused)
{
    auto Eligible = [&](const FTickFunction* Function) {
        // The group is compared again although the bucket was chosen by it, as an earlier tick may
        // have moved this one elsewhere.
        return Function && Function->TickGroup == Group && Function->bEnabled && (!bGamePaused || Function->bTickEvenWhenPaused);
    };
    // A tick waits while a prerequisite of its group still has to run this frame.
    auto Waits = [&](const FTickFunction& Function) {
        for (const FTickPrerequisite& Prerequisite : Function.Prerequisites)
        {
            // The function pointer is used only while the object named with it is alive; a
            // prerequisite whose object has gone holds nothing back.
            const FTickFunction* Before = Prerequisite.Object.IsValid() ? Prerequisite.Function : nullptr;
            // Being eligible includes being in this group, so a prerequisite that is in another
            // group, disabled or stopped by the pause does not delay the tick.
            if (Before && Before->bRegistered && Eligible(Before) && Before->LastTickFrame != FrameCounter)
            {
                return true;
            }
        }
        return false;
    };
    // Owner: the entry's owner when the caller has just resolved it, else null to resolve it here.
    auto Run = [&](size_t I, UObject* Owner) {
        FTickFunction* Function = TickEntries[I].Function;
        if (!Eligible(Function))
        {
            return;
        }
        if (!Owner && !(Owner = TickEntries[I].Owner.Get()))
        {
            return;
        }
        // Marked before the interval test, so a prerequisite that skips this frame because of its
        // interval still counts as done and releases the ticks behind it.
        Function->LastTickFrame = FrameCounter;
        const ETickOwnerKind Kind = TickEntries[I].OwnerKind;
        AActor* Actor = Kind == ETickOwnerKind::Actor ? static_cast<AActor*>(Owner) : nullptr;
        UActorComponent* Component = Kind == ETickOwnerKind::Component ? static_cast<UActorComponent*>(Owner) : nullptr;
        AActor* TimeSource = Actor ? Actor : (Component ? Component->GetOwner() : nullptr);
        // A component takes the dilation of its actor; other owners use 1. A delta of 0.02 with a
        // CustomTimeDilation of 0.5 becomes 0.01.
        float Delta = DeltaSeconds * (TimeSource ? TimeSource->CustomTimeDilation : 1.0f);
        if (Function->TickInterval > 0.0f)
        {
            // The interval is counted in the owner's dilated time. With an interval of 0.1 and
            // deltas of 0.04 the sum goes 0.04, 0.08, 0.12: the third frame ticks with 0.12 and
            // the count restarts at zero, carrying no remainder over.
            Function->TimeSinceLastTick += Delta;
            if (Function->TimeSinceLastTick < Function->TickInterval)
            {
                return;
            }
            Delta = Function->TimeSinceLastTick;
            Function->TimeSinceLastTick = 0.0f;
        }
        else if (Function->TimeSinceLastTick > 0.0f)
        {
            // Back to every frame: the first tick takes the time that waited for the interval too.
            Delta += Function->TimeSinceLastTick;
            Function->TimeSinceLastTick = 0.0f;
        }
        const ELevelTick TickType = bGamePaused ? ELevelTick::LEVELTICK_PauseTick : ELevelTick::LEVELTICK_All;
        // A true result means the function has done the work itself, so the owner's own tick
        // method is not called.
        if (Function->ExecuteTick(Delta, TickType))
        {
            return;
        }
        if (Actor)
        {
            Actor->TickActor(Delta, TickType);
        }
        else if (Component && Component->IsRegistered())
        {
            Component->TickComponent(Delta, TickType);
        }
    };

    // The walk goes over the ticks of this group in registration order, as if over every tick: one that joins the
    // group before the walk reaches it runs, one that leaves it does not, and ticks registered meanwhile wait for a
    // later group.
    if (!AreTickBucketsCurrent())
    {
        SortTicksIntoBuckets();
    }
    const std::vector<uint32>& Bucket = TickBuckets[size_t(Group)];
    // Taken before the walk: functions registered by a running tick get indices from Count upward,
    // and the loop stops there.
    const size_t Count = TickEntries.size();
    std::vector<size_t>& Waiting = WaitingTicks;
    Waiting.clear();
    for (size_t Position = 0; Position < Bucket.size() && Bucket[Position] < Count;)
    {
        const size_t I = Bucket[Position];
        const FTickFunction* Function = TickEntries[I].Function;
        // The owner is resolved only for an eligible tick; a dead one gives null and the entry is
        // passed over.
        UObject* Owner = Eligible(Function) ? TickEntries[I].Owner.Get() : nullptr;
        if (Owner)
        {
            if (!Function->Prerequisites.empty() && Waits(*Function))
            {
                Waiting.push_back(I);
            }
            else
            {
                Run(I, Owner);
            }
        }
        if (AreTickBucketsCurrent())
        {
            ++Position;
        }
        else
        {
            SortTicksIntoBuckets();
            // The sort refilled the bucket, so the place is found again from the index just
            // handled. If entry 5 leaves the bucket 2, 5, 9 while it runs, the bucket becomes 2, 9
            // and the search lands on 9. An entry 3 that joined meanwhile lies behind the walk and
            // is not run.
            Position = size_t(std::upper_bound(Bucket.begin(), Bucket.end(), uint32(I)) - Bucket.begin());
        }
    }
    // The held-back ticks, as their prerequisites have run; what a cycle still holds back runs last, in order.
    while (!Waiting.empty())
    {
        const size_t Before = Waiting.size();
        // A tick that runs in this pass can release one further along in the same pass. An entry
        // unregistered in the meantime has a null function; Run ignores it and it leaves the list.
        std::erase_if(Waiting, [&](size_t I) {
            const FTickFunction* Function = TickEntries[I].Function;
            if (Function && Waits(*Function))
            {
                return false;
            }
            // The owner is resolved afresh, since ticks run since the walk may have destroyed it.
            Run(I, nullptr);
            return true;
        });
        // A pass that ran nothing would repeat forever. Besides a cycle, this happens when the
        // prerequisite was registered during the walk and so has no turn in it.
        if (Waiting.size() == Before)
        {
            for (size_t I : Waiting)
            {
                Run(I, nullptr);
            }
            break;
        }
    }
}

namespace
{
// Null while nobody is timing, in which case Tick does not read the clock.
FWorldTickTiming* GWorldTickTiming = nullptr;

// While timing: the seconds since Start, which moves on to now.
double TakeWorldTickSeconds(std::chrono::steady_clock::time_point& Start)
{
    const auto Now = std::chrono::steady_clock::now();
    const double Seconds = std::chrono::duration<double>(Now - Start).count();
    Start = Now;
    return Seconds;
}
} // namespace

// The record stays the caller's: Tick writes through this plain pointer until another record or
// null is set.
void WorldTickTiming::SetRecord(FWorldTickTiming* Record) { GWorldTickTiming = Record; }
FWorldTickTiming* WorldTickTiming::GetRecord() { return GWorldTickTiming; }

// One frame: the five groups up to TG_PostPhysics, the timers, the tickable objects, the two late
// groups, then the end-of-frame work. The pause state and time dilation are read once near the
// top, so a change made by a tick reaches these steps in the next frame.
void UWorld::Tick(ELevelTick TickType, float RealDeltaSeconds)
{
    // Raised before anything runs: RunTickGroup compares LastTickFrame with it, and overlap
    // requests are stamped with it.
    ++FrameCounter;
    auto Start = GWorldTickTiming ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    if (GWorldTickTiming)
    {
        ++GWorldTickTiming->WorldTicks;
    }
    const bool bGamePaused = IsPaused();
    const float DeltaSeconds = RealDeltaSeconds * GetEffectiveTimeDilation();
    RealTimeSeconds += RealDeltaSeconds;
    DeltaRealTimeSeconds = RealDeltaSeconds;
    UnpausedTimeSeconds += DeltaSeconds;
    DeltaTimeSeconds = DeltaSeconds;
    // Only TimeSeconds stops during a pause; the real, unpaused and delta times above are updated
    // regardless.
    if (!bGamePaused)
    {
        TimeSeconds += DeltaSeconds;
    }
    for (ETickingGroup Group : {ETickingGroup::TG_PrePhysics, ETickingGroup::TG_StartPhysics, ETickingGroup::TG_DuringPhysics,
                                ETickingGroup::TG_EndPhysics, ETickingGroup::TG_PostPhysics})
    {
        RunTickGroup(Group, DeltaSeconds, bGamePaused);
        if (GWorldTickTiming)
        {
            GWorldTickTiming->GroupSeconds[int32(Group)] += TakeWorldTickSeconds(Start);
        }
    }
    // Timers are not ticked during a pause, so their clock stands still and the remaining delays
    // are kept.
    if (!bGamePaused)
    {
        TimerManager.Tick(DeltaSeconds);
    }
    if (GWorldTickTiming)
    {
        GWorldTickTiming->TimerSeconds += TakeWorldTickSeconds(Start);
    }
    FTickableGameObject::TickObjects(this, DeltaSeconds, bGamePaused);
    if (GWorldTickTiming)
    {
        GWorldTickTiming->TickableSeconds += TakeWorldTickSeconds(Start);
    }
    for (ETickingGroup Group : {ETickingGroup::TG_PostUpdateWork, ETickingGroup::TG_LastDemotable})
    {
        RunTickGroup(Group, DeltaSeconds, bGamePaused);
        if (GWorldTickTiming)
        {
            GWorldTickTiming->GroupSeconds[int32(Group)] += TakeWorldTickSeconds(Start);
        }
    }
    // The sweep runs only when a tick function was registered or unregistered, or the invalidation
    // count has moved; otherwise there is no entry to drop. It waits until all groups have run
    // because erasing shifts the indices in the buckets.
    if (const uint64 Invalidations = GetObjectInvalidationCount(); bTickEntriesChanged || Invalidations != TickSweepInvalidations)
    {
        bTickEntriesChanged = false;
        TickSweepInvalidations = Invalidations;
        if (std::erase_if(TickEntries, [](const FTickEntry& Entry) { return !Entry.Function || !Entry.Owner.IsValid(); }) > 0)
        {
            bTickBucketsValid = false;
        }
    }
    AsyncTraces.EndFrame();
    DeliverAsyncOverlaps();
    if (UNavigationSystemBase* Navigation = NavigationSystem.Get())
    {
        Navigation->OnFrameBoundary();
    }
    if (GWorldTickTiming)
    {
        GWorldTickTiming->EndOfTickSeconds += TakeWorldTickSeconds(Start);
    }
    // Streaming therefore counts as completed from the end of the first tick in which play has
    // begun.
    if (bBegunPlay)
    {
        bStreamingCompleted = true;
    }
}

FTraceHandle UWorld::AsyncOverlapByChannel(const FVector& Position, const FQuat& Rotation, ECollisionChannel Channel, const FCollisionShape& Shape,
                                           const FCollisionQueryParams& Params, FOverlapDelegate OnDone)
{
    // Ids of their own, far from the traces' so that a handle never names both.
    const FTraceHandle Handle{(uint64(1) << 63) | ++LastOverlapId};
    // The position, rotation and shape are those of the request, but the query itself runs when
    // DeliverAsyncOverlaps handles it.
    PendingOverlaps.push_back({Handle, Position, Rotation, Channel, Shape, Params, std::move(OnDone), FrameCounter});
    return Handle;
}

void UWorld::AbortAsyncOverlap(const FTraceHandle& Handle)
{
    std::erase_if(PendingOverlaps, [&Handle](const FPendingOverlap& Pending) { return Pending.Handle == Handle; });
}

void UWorld::DeliverAsyncOverlaps()
{
    // Asked during this frame: delivered at the end of the next one. Handlers may ask again. The due list and the
    // results are kept across frames, so that a periodic search allocates nothing once they have grown.
    std::vector<FPendingOverlap>& Due = DueOverlaps;
    Due.clear();
    for (auto It = PendingOverlaps.begin(); It != PendingOverlaps.end();)
    {
        // A request made in frame 10 fails this test at the end of frame 10 and passes at the end
        // of frame 11. One made by a handler during that delivery carries 11 and waits for frame
        // 12.
        if (It->Frame < FrameCounter)
        {
            Due.push_back(std::move(*It));
            It = PendingOverlaps.erase(It);
        }
        else
        {
            ++It;
        }
    }
    // The due requests were moved out first because a handler may add to PendingOverlaps, which
    // would upset a loop over that list.
    for (FPendingOverlap& Pending : Due)
    {
        OverlapResults.clear();
        OverlapMultiByChannel(OverlapResults, Pending.Position, Pending.Rotation, Pending.Channel, Pending.Shape, Pending.Params);
        // The handler is called even when nothing overlaps; it then gets an empty list.
        if (Pending.OnDone)
        {
            Pending.OnDone(Pending.Handle, OverlapResults);
        }
    }
    Due.clear();
}

// Does nothing before play has begun; afterwards it sets the flag without waiting for the end of
// the tick.
void UWorld::BlockTillLevelStreamingCompleted()
{
    if (bBegunPlay)
    {
        bStreamingCompleted = true;
    }
}

// Each collection gets one instance per world, made on the first request and found again by a
// linear search. Null in gives null out.
UMaterialParameterCollectionInstance* UWorld::GetParameterCollectionInstance(const UMaterialParameterCollection* Collection)
{
    if (!Collection)
    {
        return nullptr;
    }
    for (UMaterialParameterCollectionInstance* Instance : ParameterCollectionInstances)
    {
        if (Instance->GetCollection() == Collection)
        {
            return Instance;
        }
    }
    auto* Instance = NewObject<UMaterialParameterCollectionInstance>(this);
    Instance->SetCollection(Collection);
    ParameterCollectionInstances.push_back(Instance);
    return Instance;
}

void UWorld::InsertPostProcessVolume(IInterface_PostProcessVolume* Volume)
{
    if (!Volume || std::find(PostProcessVolumes.begin(), PostProcessVolumes.end(), Volume) != PostProcessVolumes.end())
    {
        return;
    }
    const float Priority = Volume->GetProperties().Priority;
    // Keeps the list in ascending priority. A volume goes before the first one with a greater
    // priority, so equals stay in insertion order: adding 1 to 0, 1, 5 gives 0, 1, 1, 5 with the
    // new one third. Priority is read on insertion only, so a later change does not move the
    // volume.
    const auto After = std::find_if(PostProcessVolumes.begin(), PostProcessVolumes.end(),
                                    [Priority](const IInterface_PostProcessVolume* Other) { return Other->GetProperties().Priority > Priority; });
    PostProcessVolumes.insert(After, Volume);
}

// The list holds plain pointers, so a volume must be taken out before it is destroyed.
void UWorld::RemovePostProcessVolume(IInterface_PostProcessVolume* Volume) { std::erase(PostProcessVolumes, Volume); }

bool UWorld::OverlapMultiByChannel(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation, ECollisionChannel Channel,
                                   const FCollisionShape& Shape, const FCollisionQueryParams& Params)
{
    // Without a collision scene the result is false and OutOverlaps is left as it was passed in.
    return CollisionScene && CollisionScene->OverlapMultiByChannel(OutOverlaps, Position, Rotation, Channel, Shape, Params);
}

bool UWorld::FindTeleportSpot(const AActor* TestActor, FVector& InOutLocation, const FRotator& Rotation)
{
    // Without a collision scene there is nothing to collide with: the answer is true and the
    // location is unchanged.
    return !CollisionScene || CollisionScene->FindTeleportSpot(TestActor, InOutLocation, Rotation);
}

void UWorld::AddPermanentMessage(FString Text, FColor Color, const UObject* Owner)
{
    // Messages of dead owners are cleared on each addition, which keeps the list from growing with
    // them.
    std::erase_if(PermanentMessages, [](const FPermanentMessage& Message) { return !Message.Owner.IsValid(); });
    PermanentMessages.push_back({std::move(Text), Color, Owner});
}

std::vector<UWorld::FPermanentMessage> UWorld::GetPermanentMessages() const
{
    std::vector<FPermanentMessage> Alive;
    // Being const, this filters into a copy instead of erasing, so a message disappears from the
    // result as soon as its owner dies.
    for (const FPermanentMessage& Message : PermanentMessages)
    {
        if (Message.Owner.IsValid())
        {
            Alive.push_back(Message);
        }
    }
    return Alive;
}

// Compares without regard to case and looks through the whole list of names in the worst case.
bool UWorld::HasMapObject(std::string_view ObjectName) const
{
    return std::any_of(MapObjectNames.begin(), MapObjectNames.end(), [ObjectName](const FString& Name) { return QS::EqualsIgnoreCase(Name, ObjectName); });
}
