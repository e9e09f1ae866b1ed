/*
 * Keeps a registry of agents by id, ticks the initialised ones and carries events between them.
 * Population signals register an agent, a spawned pawn makes it ready, and losing the pawn undoes
 * just the second step. Each update runs waiting callbacks, then controllers, then agents, then
 * queued events, and unregisters dead agents last. Reports are queued by tag and recipient;
 * processing passes each to the controllers, the tag's subscribers, the combat records and finally
 * the recipient. Lists that handlers may change during a walk are copied, swapped out or marked,
 * and cleaned up once the walk is over.
 */
#include "OstraAISubsystem.h"
#include "ActorStubComponent.h"
#include "CommunityRow.h"
#include "OstraAIActionFragments.h"
#include "OstraAIBlueprintFunctionLibrary.h"
#include "OstraAIBoard.h"
#include "Navigation/NavigationQueryFilter_CombatPathCheck.h"
#include "OstraAICombatStateInterface.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIControllers.h"
#include "OstraAIGenericTrees.h"
#include "OstraAIPayloads.h"
#include "OstraAISettings.h"
#include "OstraAIStub.h"
#include "OstraAIStubEventDelivery.h"
#include "OstraAITags.h"
#include "OstraDebugServiceSubsystem.h"
#include "OstraSpatialLayer.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "PopulationSystemInterface.h"
#include "SaveSystemInterface.h"
#include "Content/AssetRegistry.h"
#include "Core/Log.h"
#include "Framework/Controller.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Object/GarbageCollection.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>

QS_IMPLEMENT_CLASS(UOstraAISubsystem, "OstraAI", [](auto& C) { C.template Interface<ISaveGameInterface>(); })
QS_IMPLEMENT_CLASS(UOstraAICombatStateInterface, "OstraAI")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraAIControllerBase, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAIAggressionController, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAIFactionsController, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAITicketsController, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAICombatController, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAICooldownController, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAICounterController, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAITestController, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAIDebugController, "OstraAI")

namespace
{
// How long an agent that the forcing of combatants in range turned hostile keeps the target forced.
constexpr float ForcedHostilityTargetSeconds = 5.0f;

// Holds the instance that the static Get() answers with. The pointer is weak, so a destroyed
// subsystem reads as null, and a later Initialize overwrites it. Deinitialize clears it only if it
// still names the instance that is shutting down.
TWeakObjectPtr<UOstraAISubsystem>& RunningSubsystem()
{
    static TWeakObjectPtr<UOstraAISubsystem> Subsystem;
    return Subsystem;
}

bool LogsRegistration() { return CVarOstraAIRegistration.GetValueOnGameThread() >= 1; }

// Drops the entries whose object is gone. The first test leaves an unchanged list alone, so memory
// is given back only when something was erased; erasing alone would keep the old capacity.
template <typename T>
void Purge(std::vector<TWeakObjectPtr<T>>& Entries)
{
    if (std::any_of(Entries.begin(), Entries.end(), [](const auto& Entry) { return !Entry.IsValid(); }))
    {
        std::erase_if(Entries, [](const auto& Entry) { return !Entry.IsValid(); });
        Entries.shrink_to_fit();
    }
}
} // namespace

UOstraAISubsystem* UOstraAISubsystem::Get() { return RunningSubsystem().Get(); }

bool UOstraAISubsystem::IsEnabled() { return CVarOstraAISubsystem.GetValueOnGameThread() >= 1; }

// Gives world time in whole seconds, rounded down: 12.9 becomes 12. No world, or a time at or
// below zero, gives 0. The upper clamp comes before the cast because converting a double beyond
// the uint32 range is undefined behaviour.
uint32 UOstraAISubsystem::GetAITime() const
{
    const UWorld* World = GetWorld();
    const double Seconds = World ? World->GetTimeSeconds() : 0.0;
    return Seconds > 0.0 ? uint32(std::min(Seconds, 4294967295.0)) : 0u;
}

void UOstraAISubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    // Set before the rest, so that code called during the set-up already finds this instance
    // through Get().
    RunningSubsystem() = this;
    Super::Initialize(Collection);
    OstraAIGenericTrees::ScanGenericTrees(*this);
    for (const char* Dependency : {"/Script/Population.CommunitySystemImpl", "/Script/Population.PopulationSystemImpl"})
    {
        // Looked up by path, so this code needs no link to the population classes; a class that
        // isn't loaded is skipped. Asking the collection for them here makes them initialise
        // before the work below that binds to them.
        if (UClass* Class = UClass::FindClass(Dependency))
        {
            Collection.InitializeDependency(Class);
        }
    }
    // Through its interface too: the population may be another implementation (a test's).
    PopulationSystem = Cast<UPopulationSystemInterface>(Collection.InitializeDependency(UPopulationSystemInterface::StaticClass()));
    PostGarbageCollectHandle = GetPostGarbageCollectDelegate().AddUObject(this, &UOstraAISubsystem::OnPostGarbageCollect);
    BindPopulation();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
    // Two loops on purpose: all controllers exist before the first one's Initialize runs, so a
    // controller may look up its siblings there, whatever its place in the list.
    CreateControllers();
    for (UOstraAIControllerBase* Controller : Controllers)
    {
        Controller->Initialize();
    }
    const UOstraAISettings* Settings = GetDefault<UOstraAISettings>();
    // The configured class is used only if it loads and derives from the expected base. Otherwise
    // the processor stays null and ReportGameEvent does nothing.
    if (UClass* ProcessorClass = Settings->GameEventProcessorClass.LoadSynchronous(); ProcessorClass && ProcessorClass->IsChildOf(UOstraAIGameEventProcessor::StaticClass()))
    {
        GameEventProcessorClass = ProcessorClass;
        GameEventProcessor = NewObject<UOstraAIGameEventProcessor>(this, ProcessorClass);
    }
    if (UOstraDebugServiceSubsystem* Debug = UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(GetWorld()))
    {
        DebugInfoHandle = Debug->AddDrawCallback("ai.DebugInfo", FOstraDebugServiceDrawHandler::CreateWeakLambda(this, [this](FOstraDebugCanvas& Canvas, const FOstraDebugServiceCategory&) { DrawDebugInfo(Canvas); }));
    }
    // FindBuiltInAction returns pointers into this vector, so it is filled once here and must not
    // grow afterwards. Clearing first keeps a repeated Initialize from doubling the entries.
    BuiltInActions.clear();
    BuiltInActions.emplace_back(TAG_OstraAI_Action_Generic_Wait.GetTag(), FInstancedStruct(FOstraAIActionFragment_Delay::StaticStruct()));
    BuiltInActions.emplace_back(TAG_OstraAI_Action_Move.GetTag(), FInstancedStruct(FOstraAIActionFragment_MoveTo::StaticStruct()));
}

// Fills both the typed member for each controller and the common list. The list's order is the
// order in which controllers are initialised, ticked, told of agents and handed events, so moving
// a line here changes who sees an event first.
void UOstraAISubsystem::CreateControllers()
{
    const auto Add = [this]<typename T>(T*& Slot) {
        Slot = NewObject<T>(this);
        Controllers.push_back(Slot);
    };
    Add(AggressionController);
    const UOstraAISettings* Settings = GetDefault<UOstraAISettings>();
    // Without a configured reactions class no entry is kept: every walk over the controllers may rely on each entry.
    if (UClass* ReactionsClass = Settings->ReactionControllerClass.LoadSynchronous(); ReactionsClass && ReactionsClass->IsChildOf(UOstraAIReactionsController::StaticClass()))
    {
        ReactionsController = NewObject<UOstraAIReactionsController>(this, ReactionsClass);
        Controllers.push_back(ReactionsController);
    }
    // A factions controller that already exists is kept and only listed again; the others made
    // through Add are created anew, replacing what their member held.
    if (!FactionsController)
    {
        FactionsController = NewObject<UOstraAIFactionsController>(this);
    }
    Controllers.push_back(FactionsController);
    Add(TicketsController);
    Add(CombatController);
    Add(CooldownController);
    Add(CounterController);
    Add(TestController);
    Add(DebugController);
}

// Subscribes to three population signals: agent registered, agent unregistered and pawn changed.
// The lambdas are bound weakly to this object, so they don't run once it is gone, and they ignore
// stubs that are not AI stubs. The handles filled in here are what UnbindPopulation needs to undo
// it.
void UOstraAISubsystem::BindPopulation()
{
    if (!PopulationSystem)
    {
        return;
    }
    PopulationSystem->AddStubRegistrationHandlers(
        [this](auto& Registered, auto& Unregistered, FDelegateHandle& OutRegistered, FDelegateHandle& OutUnregistered) {
            OutRegistered = Registered.AddWeakLambda(this, [this](UActorStub* Stub) {
                if (auto* AIStub = Cast<UOstraAIStub>(Stub))
                {
                    RegisterStub(AIStub);
                }
            });
            OutUnregistered = Unregistered.AddWeakLambda(this, [this](UActorStub* Stub) {
                if (auto* AIStub = Cast<UOstraAIStub>(Stub))
                {
                    UnregisterStub(AIStub, false);
                }
            });
            return true;
        },
        StubRegisteredHandle, StubUnregisteredHandle);
    PawnChangedHandle = PopulationSystem->AddSpawnEventHandler([this](UPopulationSystemInterface::FOnSpawnEvent& Event) {
        return Event.AddWeakLambda(this, [this](ESpawnEventType Mode, uint32 StubId) { OnPawnChanged(Mode, StubId); });
    });
}

void UOstraAISubsystem::UnbindPopulation()
{
    if (PopulationSystem)
    {
        PopulationSystem->UnbindStubListeners(StubRegisteredHandle, StubUnregisteredHandle);
        PopulationSystem->RemoveSpawnEventHandler(PawnChangedHandle);
    }
    StubRegisteredHandle.Reset();
    StubUnregisteredHandle.Reset();
    PawnChangedHandle.Reset();
    PopulationSystem = nullptr;
}

// Moves a registered agent in and out of the ready state as its pawn comes and goes. Any mode but
// Spawn deinitialises a ready agent yet leaves it in the registry, so the next spawn can bring it
// back without registering it again. An agent in postponed reveal is not initialised by the spawn
// signal.
void UOstraAISubsystem::OnPawnChanged(ESpawnEventType Mode, uint32 StubId)
{
    UOstraAIStub* Stub = IsEnabled() ? FindStubById(StubId) : nullptr;
    if (!Stub)
    {
        return;
    }
    if (Mode == ESpawnEventType::Spawn)
    {
        if (Stub->GetPawn() && !Stub->IsInPostponedReveal())
        {
            OnStubInitialized(Stub);
        }
    }
    else if (Stub->IsReady())
    {
        DeinitializeStub(*Stub);
    }
}

// Undoes Initialize in an order that matters. Population signals are cut first, so that they can't
// register agents during the teardown. Agents are unregistered next, while the controllers are
// still listed and can hear of it, and only then are the controllers deinitialised and the list
// emptied.
void UOstraAISubsystem::Deinitialize()
{
    StubCallbacks.clear();
    GetPostGarbageCollectDelegate().Remove(PostGarbageCollectHandle);
    PostGarbageCollectHandle.Reset();
    DropRemovedSubscriptions();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    UnbindPopulation();
    HeldBackEvents.clear();
    GameEventProcessor = nullptr;
    GameEventProcessorClass = nullptr;
    // Walks a copy, since UnregisterStub erases from the registry. The flag leaves the faction
    // records of the agents untouched, as this is the end of the service and not of the agents.
    for (UOstraAIStub* Stub : GetRegisteredStubs())
    {
        UnregisterStub(Stub, true);
    }
    for (UOstraAIControllerBase* Controller : Controllers)
    {
        Controller->Deinitialize();
    }
    Controllers.clear();
    if (UOstraDebugServiceSubsystem* Debug = UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(GetWorld()))
    {
        Debug->RemoveFromCategory("ai.DebugInfo", DebugInfoHandle);
    }
    DebugInfoHandle.Reset();
    // A service on its way out is no longer the running one, even before its memory goes.
    if (RunningSubsystem().Get() == this)
    {
        RunningSubsystem().Reset();
    }
    if (GenericTreeScanHandle.IsValid())
    {
        FAssetRegistry::Get().OnFilesLoaded().Remove(GenericTreeScanHandle);
        GenericTreeScanHandle.Reset();
    }
    Super::Deinitialize();
}

ESaveVersion UOstraAISubsystem::GetFirstSaveVersion() const { return ESaveVersion::SavingAIReactionFilters; }

// Writes the reactions block and then the factions block, the order in which Load reads them.
// Neither block is marked here, so a controller that is absent writes nothing and Load skips it by
// the same test: saving and loading need the same set of controllers, and a new block must be
// added to both methods at the same place.
bool UOstraAISubsystem::Save(SaveArchiveBase& Archive)
{
    if (ReactionsController)
    {
        ReactionsController->WritePersistentState(Archive);
    }
    if (FactionsController)
    {
        FactionsController->WritePersistentState(Archive);
    }
    return true;
}

bool UOstraAISubsystem::Load(SaveArchiveBase& Archive)
{
    // The reactions block comes first; a damaged one leaves the archive in error, so the factions after it fail too.
    const bool bReactions = !ReactionsController || ReactionsController->ReadPersistentState(Archive);
    // Read even after the reactions failed, so the result covers both blocks and a failure of
    // either one makes the load fail.
    const bool bFactions = !FactionsController || FactionsController->ReadPersistentState(Archive);
    return bReactions && bFactions;
}

// --- the update ---

void UOstraAISubsystem::Tick(float DeltaTime)
{
    if (!IsEnabled())
    {
        return;
    }
    // Callbacks come before the controllers and agents, so what they change on an agent counts in
    // this same update.
    RunStubCallbacks();
    for (UOstraAIControllerBase* Controller : Controllers)
    {
        Controller->Tick(DeltaTime);
    }
    // Agents to remove are only noted during the walk. They are unregistered after ProcessEvents,
    // so an agent that died in this update can still receive the events queued for it, its own
    // death among them, before its board goes.
    std::vector<UOstraAIStub*> ToUnregister;
    // The agents ticked are those listed when the walk starts: an agent's update may unregister agents (their entries
    // are emptied and skipped) or initialise new ones (appended, ticked from the next update).
    bTickingStubs = true;
    const size_t NumTicked = TickedStubs.size();
    // Walked by index and up to the old size, because an agent initialised during the walk is
    // appended and may reallocate the vector, which would invalidate iterators.
    for (size_t Index = 0; Index < NumTicked; ++Index)
    {
        UOstraAIStub* Stub = TickedStubs[Index].Get();
        if (!Stub)
        {
            continue;
        }
        if (Stub->GetPawn())
        {
            Stub->Tick(DeltaTime);
        }
        const UOstraAIBoard* Board = Stub->GetAIBoard();
        // Catches the ready agents that lost their board or died, and those whose own update made
        // them unready. One that was deinitialised through the subsystem in the meantime has left
        // the list already, and unregistering it a second time finds no registry entry and
        // returns.
        if (!Stub->IsReady() || !Board || Board->bIsDead)
        {
            ToUnregister.push_back(Stub);
        }
    }
    bTickingStubs = false;
    std::erase_if(TickedStubs, [](const TWeakObjectPtr<UOstraAIStub>& Entry) { return !Entry.IsValid(); });
    // Runs before ProcessEvents, so an event held back for an agent that became ready in this
    // update is delivered in this update too.
    ReportHeldBackEvents();
    const UWorld* World = GetWorld();
    ProcessEvents(World ? static_cast<float>(World->GetTimeSeconds()) : 0.0f);
    ForceQueuedCombat();
    for (UOstraAIStub* Stub : ToUnregister)
    {
        UnregisterStub(Stub, false);
    }
    // The cached player agent serves one update at most; the next FindPlayerStub looks it up in
    // the registry again.
    PlayerStubCache.Reset();
}

// Puts queued agents into forced combat: each gets the flag, and every registered agent that the
// factions controller has recorded against it becomes a hostile on its board. The entry is then
// finished, so it isn't applied twice. Agents land in the queue from OnStubInitialized, when the
// factions controller holds entries for them.
void UOstraAISubsystem::ForceQueuedCombat()
{
    // The queue is moved out whole, and anything queued while this runs waits for the next update.
    // The clear after the move is needed because a moved-from vector is only guaranteed to be
    // valid, not empty.
    const std::vector<TWeakObjectPtr<UOstraAIStub>> Queued = std::move(StubsToForceCombat);
    StubsToForceCombat.clear();
    for (const TWeakObjectPtr<UOstraAIStub>& Entry : Queued)
    {
        UOstraAIStub* Stub = Entry.Get();
        UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
        if (!Board)
        {
            continue;
        }
        Board->AddTag(TAG_OstraAI_Flag_ForceCombat);
        if (FactionsController)
        {
            for (uint32 OtherId : FactionsController->GetStubsRecordedAgainst(Stub->GetStubId()))
            {
                if (UOstraAIStub* Other = FindStubById(OtherId))
                {
                    Board->BP_AddHostile(Other);
                }
            }
            FactionsController->FinishForceCombatEntry(Stub->GetStubId());
        }
    }
}

// --- the registry ---

void UOstraAISubsystem::RegisterStub(UOstraAIStub* Stub)
{
    if (!IsEnabled() || !Stub || !Stub->GetAIDefinition() || Registry.contains(Stub->GetStubId()))
    {
        return;
    }
    Registry.emplace(Stub->GetStubId(), Stub);
    if (LogsRegistration())
    {
        QS_LOG(LogOstraAI, Display, "AIStub Registered: %s", Stub->GetName().c_str());
    }
    if (Stub->GetPawn() && !Stub->IsInPostponedReveal())
    {
        OnStubInitialized(Stub);
    }
}

// Second step, run at most once for each spell of readiness, since a ready agent returns early. It
// needs a pawn with a controller. The agent's own Initialize decides whether it becomes ready; if
// it doesn't, it is not ticked, counted or announced to the controllers.
void UOstraAISubsystem::OnStubInitialized(UOstraAIStub* Stub)
{
    const APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    if (!Pawn || Stub->IsReady() || !Pawn->GetController())
    {
        return;
    }
    if (LogsRegistration())
    {
        QS_LOG(LogOstraAI, Display, "AIStub Initialized: %s", Stub->GetName().c_str());
    }
    Stub->Initialize();
    if (Stub->IsReady())
    {
        // An agent without services has nothing to tick and stays off the list, though it still
        // counts as initialised. The search keeps an agent from being ticked twice in one update.
        if (Stub->HasServices() && std::find(TickedStubs.begin(), TickedStubs.end(), TWeakObjectPtr<UOstraAIStub>(Stub)) == TickedStubs.end())
        {
            TickedStubs.emplace_back(Stub);
        }
        for (UOstraAIControllerBase* Controller : Controllers)
        {
            Controller->OnStubInitialized(Stub);
        }
        // Both counters are lowered again in DeinitializeStub by the same tests, so the reactions
        // config must give the same answer there as here.
        ++NumInitializedStubs;
        if (Stub->GetReactionsConfig())
        {
            ++NumReactionStubs;
        }
        // Newest first; a callback may register another.
        for (size_t Index = PendingInitializedCallbacks.size(); Index-- > 0;)
        {
            // The index is tested against the size again because a callback may have shortened the
            // list. Each callback is moved out and erased before it runs: it fires once, and a
            // callback that registers another can't move the function being executed. With entries
            // 0 to 3, one added by the callback of entry 3 lands at or above the index just
            // handled, so this walk does not reach it.
            if (Index < PendingInitializedCallbacks.size() && PendingInitializedCallbacks[Index].first == Stub->GetStubId())
            {
                std::function<void(UOstraAIStub*)> Callback = std::move(PendingInitializedCallbacks[Index].second);
                PendingInitializedCallbacks.erase(PendingInitializedCallbacks.begin() + static_cast<std::ptrdiff_t>(Index));
                Callback(Stub);
            }
        }
    }
    if (FactionsController && FactionsController->HasEntriesFor(Stub->GetStubId()))
    {
        StubsToForceCombat.emplace_back(Stub);
    }
}

// Takes a ready agent out of everything but the registry. Callers test IsReady first, which keeps
// the counters balanced. Whatever needs the agent's config, board or state, meaning the counters,
// the guard area and the controllers, comes before Stub.Deinitialize().
void UOstraAISubsystem::DeinitializeStub(UOstraAIStub& Stub)
{
    --NumInitializedStubs;
    if (Stub.GetReactionsConfig())
    {
        --NumReactionStubs;
    }
    if (const UOstraAIBoard* Board = Stub.GetAIBoard())
    {
        RemoveGuardAreaMember(Board->Combat.GuardArea.Get(), &Stub);
    }
    UnregisterStubFromControllers(&Stub);
    Stub.Deinitialize();
    const TWeakObjectPtr<UOstraAIStub> Weak(&Stub);
    if (bTickingStubs)
    {
        // During the walk in Tick the entry is emptied instead of erased: erasing would shift the
        // agents behind it, so one would be skipped, and the walk would run past the new end. Tick
        // erases the empty entries when it is done.
        std::replace(TickedStubs.begin(), TickedStubs.end(), Weak, TWeakObjectPtr<UOstraAIStub>());
    }
    else
    {
        std::erase(TickedStubs, Weak);
    }
    std::erase(CombatantStubs, Weak);
    std::erase_if(StubPairs, [&Weak](const auto& Pair) { return Pair.first == Weak; });
    std::erase(StubsToForceCombat, Weak);
    if (LogsRegistration())
    {
        QS_LOG(LogOstraAI, Display, "AIStub Deinitialized: %s", Stub.GetName().c_str());
    }
}

// Removes an agent for good and is harmless when repeated. The entry found must hold this very
// agent: if another one is registered under the same id, that one stays. A ready agent is
// deinitialised before its registry entry goes, so lookups by id still find it while the
// controllers are told.
void UOstraAISubsystem::UnregisterStub(UOstraAIStub* Stub, bool bSkipFactionCleanup)
{
    const auto Found = Stub ? Registry.find(Stub->GetStubId()) : Registry.end();
    if (Found == Registry.end() || Found->second.Get() != Stub)
    {
        return;
    }
    const FCommunityRow* Row = Stub->GetCommunityRow();
    // Faction records are forgotten only for agents whose community row has a role value of 0 or
    // 1, and not at shutdown. For other roles, and for agents without a row, the records outlive
    // the registration.
    if (!bSkipFactionCleanup && FactionsController && Row && static_cast<uint8>(Row->NPCRole) < 2)
    {
        FactionsController->ForgetStub(Stub->GetStubId());
    }
    if (Stub->IsReady())
    {
        DeinitializeStub(*Stub);
    }
    Registry.erase(Stub->GetStubId());
    std::erase_if(HeldBackEvents, [Stub](const auto& Held) { return Held.first.Get() == Stub; });
    if (LogsRegistration())
    {
        QS_LOG(LogOstraAI, Display, "AIStub Unregistered: %s", Stub->GetName().c_str());
    }
}

void UOstraAISubsystem::UnregisterStubFromControllers(UOstraAIStub* Stub)
{
    if (!Stub)
    {
        return;
    }
    for (UOstraAIControllerBase* Controller : Controllers)
    {
        Controller->OnStubDeinitialized(Stub);
    }
}

// Stores a callback for the next time this agent is initialised; it runs once and is then gone. An
// agent that is ready at this moment does not trigger it, as OnStubInitialized returns early for
// it. For an agent that merely has to be registered, RunForStub is the one to use.
void UOstraAISubsystem::CallWhenStubInitialized(uint32 StubId, std::function<void(UOstraAIStub*)> Callback)
{
    if (Callback)
    {
        PendingInitializedCallbacks.emplace_back(StubId, std::move(Callback));
    }
}

UOstraAIStub* UOstraAISubsystem::FindStubById(uint32 StubId) const
{
    const auto Found = Registry.find(StubId);
    return Found != Registry.end() ? Found->second.Get() : nullptr;
}

// Returns a copy, so a caller may register or unregister agents while walking it. Entries whose
// agent has been destroyed are left out.
std::vector<UOstraAIStub*> UOstraAISubsystem::GetRegisteredStubs() const
{
    std::vector<UOstraAIStub*> Stubs;
    for (const auto& [Id, Stub] : Registry)
    {
        if (Stub.IsValid())
        {
            Stubs.push_back(Stub.Get());
        }
    }
    return Stubs;
}

std::vector<UOstraAIStub*> UOstraAISubsystem::GetTickedStubs() const
{
    std::vector<UOstraAIStub*> Stubs;
    for (const TWeakObjectPtr<UOstraAIStub>& Stub : TickedStubs)
    {
        if (Stub.IsValid())
        {
            Stubs.push_back(Stub.Get());
        }
    }
    return Stubs;
}

void UOstraAISubsystem::SetStubIsCombatant(UOstraAIStub* Stub, bool bCombatant)
{
    const TWeakObjectPtr<UOstraAIStub> Weak(Stub);
    if (!bCombatant)
    {
        std::erase(CombatantStubs, Weak);
    }
    // A combatant keeps its place: the evaluation's order of equals is the set's.
    else if (Stub && !IsStubCombatant(Stub))
    {
        CombatantStubs.push_back(Weak);
    }
}

bool UOstraAISubsystem::IsStubCombatant(const UOstraAIStub* Stub) const
{
    return Stub && std::any_of(CombatantStubs.begin(), CombatantStubs.end(), [Stub](const auto& Entry) { return Entry.Get() == Stub; });
}

// --- lookups ---

bool UOstraAISubsystem::IsLive(const UOstraAIStub* Stub) const { return Stub && IsValid(Stub); }

UOstraAIStub* UOstraAISubsystem::FindStubByController(const AController* Controller) const
{
    for (const auto& [Id, Entry] : Registry)
    {
        const UOstraAIStub* Stub = Entry.Get();
        const APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
        if (Controller && Pawn && Pawn->GetController() == Controller)
        {
            return Entry.Get();
        }
    }
    return nullptr;
}

// Accepts the pawn or its controller. It walks the whole registry, so the cost grows with the
// number of registered agents. A null actor matches nothing, even agents whose pawn has no
// controller.
UOstraAIStub* UOstraAISubsystem::FindStubByActor(const AActor* Actor) const
{
    for (const auto& [Id, Entry] : Registry)
    {
        const UOstraAIStub* Stub = Entry.Get();
        const APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
        if (Actor && Pawn && (Pawn == Actor || Pawn->GetController() == Actor))
        {
            return Entry.Get();
        }
    }
    return nullptr;
}

UOstraAIStub* UOstraAISubsystem::GetAIStubFromActor(const AActor* Actor)
{
    return UOstraAIBlueprintFunctionLibrary::GetAIStub(Cast<APawn>(Actor));
}

UOstraAIStub* UOstraAISubsystem::FindStubWithTag(const FGameplayTag& Tag) const
{
    for (const auto& [Id, Entry] : Registry)
    {
        if (UOstraAIStub* Stub = Entry.Get(); IsLive(Stub) && Stub->HasTag(Tag))
        {
            return Stub;
        }
    }
    return nullptr;
}

void UOstraAISubsystem::FindStubsWithTag(std::vector<UOstraAIStub*>& OutStubs, const FGameplayTag& Tag) const
{
    OutStubs.clear();
    for (const auto& [Id, Entry] : Registry)
    {
        if (UOstraAIStub* Stub = Entry.Get(); IsLive(Stub) && Stub->HasTag(Tag))
        {
            OutStubs.push_back(Stub);
        }
    }
}

// Compares squared distances, which order the same way as the distances and save the square roots:
// 3 and 4 units compare as 9 and 16. At equal distance the agent met first stays. Null if no live
// agent has the tag.
UOstraAIStub* UOstraAISubsystem::FindNearestStubWithTag(const FVector& Location, const FGameplayTag& Tag) const
{
    std::vector<UOstraAIStub*> Tagged;
    FindStubsWithTag(Tagged, Tag);
    UOstraAIStub* Nearest = nullptr;
    double NearestDistance = 0.0;
    for (UOstraAIStub* Stub : Tagged)
    {
        const double Distance = FVector::DistSquared(Stub->GetStubLocation(), Location);
        if (!Nearest || Distance < NearestDistance)
        {
            Nearest = Stub;
            NearestDistance = Distance;
        }
    }
    return Nearest;
}

// The player is the agent with stub id 1. The result is cached in a weak pointer until the end of
// the update or the next garbage collection; while no such agent is registered the cache stays
// empty and each call looks again.
UOstraAIStub* UOstraAISubsystem::FindPlayerStub() const
{
    if (!PlayerStubCache.IsValid())
    {
        PlayerStubCache = FindStubById(1);
    }
    return PlayerStubCache.Get();
}

bool UOstraAISubsystem::IsPlayer(const UOstraAIStub* Stub) { return Stub && Stub->GetStubId() == 1; }

UOstraAIStub* UOstraAISubsystem::GetPlayerPawnStub(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    return UOstraAIBlueprintFunctionLibrary::GetAIStub(Controller ? Controller->GetPawn() : nullptr);
}

// --- range queries ---

template <typename FVisit>
void UOstraAISubsystem::ForEachStubInRange(const FVector& Location, float Radius, FVisit&& Visit) const
{
    const UWorld* World = GetWorld();
    const auto* Spatial = World ? World->GetSubsystem<UOstraSpatialSubsystem>() : nullptr;
    const UOstraSpatialLayer* Layer = Spatial ? Spatial->FindLayer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs) : nullptr;
    if (!Layer)
    {
        return;
    }
    FOstraSpatialQueryRequest Request;
    Request.Center = Location;
    Request.Distance = Radius;
    Layer->ForEachElement(Request, [&](FOstraSpatialElement* Element) {
        if (UOstraAIStub* Stub = Cast<UOstraAIStub>(Element->GetProxyObject()); IsLive(Stub))
        {
            Visit(Stub);
        }
        return true;
    });
}

// Appends to OutStubs without clearing it, as do the other range queries here, whereas
// FindStubsWithTag starts by clearing its output.
void UOstraAISubsystem::GetStubsInRange(const FVector& Location, float Radius, std::vector<UOstraAIStub*>& OutStubs) const
{
    ForEachStubInRange(Location, Radius, [&OutStubs](UOstraAIStub* Stub) { OutStubs.push_back(Stub); });
}

// Asks for a callback at the start of an update in which the agent is registered, the next one at
// the earliest. The agent need not be ready or have a pawn. Until the id is registered, the
// request is put back update after update; Deinitialize drops those left.
void UOstraAISubsystem::RunForStub(uint32 StubId, std::function<void(UOstraAIStub&)> Callback)
{
    if (Callback)
    {
        StubCallbacks.emplace_back(StubId, std::move(Callback));
    }
}

void UOstraAISubsystem::RunStubCallbacks()
{
    if (StubCallbacks.empty())
    {
        return;
    }
    // Taken out first: a callback may ask for more, which wait for the next update.
    std::vector<std::pair<uint32, std::function<void(UOstraAIStub&)>>> Waiting;
    Waiting.swap(StubCallbacks);
    for (auto& [StubId, Callback] : Waiting)
    {
        if (UOstraAIStub* Stub = FindStubById(StubId))
        {
            Callback(*Stub);
        }
        else
        {
            StubCallbacks.emplace_back(StubId, std::move(Callback));
        }
    }
}

// Makes AIStub hostile to Target and forces it as the target for the given time. A forced target
// is also not forgotten when perception loses it, see ProcessPerception_SensingObject.
void UOstraAISubsystem::ForceAggressionTowardsTarget(UOstraAIStub* AIStub, UOstraAIStub* Target, float ForceTargetDuration)
{
    if (!IsLive(AIStub) || !IsLive(Target))
    {
        return;
    }
    if (FactionsController)
    {
        FactionsController->BP_SetAttitude(AIStub, Target, EOstraAIAttitude::Hostile, false);
    }
    if (UOstraAIBoard* Board = AIStub->GetAIBoard())
    {
        Board->SetForcedTarget(Target, ForceTargetDuration);
    }
}

void UOstraAISubsystem::ForceAggressionTowardsTargetForAllCombatantsInRange(UOstraAIStub* Target, float Range)
{
    if (!IsLive(Target))
    {
        return;
    }
    // Collected first: turning hostile may move agents in the layer being walked.
    std::vector<UOstraAIStub*> Nearby;
    // Civilians and agents friendly to the target are spared, as is the target itself.
    ForEachStubInRange(Target->GetStubLocation(), Range, [&](UOstraAIStub* Stub) {
        if (Stub != Target && !Stub->HasTag(TAG_OstraAI_Def_IsCivilian) && GetAttitude(Stub, Target) != EOstraAIAttitude::Friendly)
        {
            Nearby.push_back(Stub);
        }
    });
    for (UOstraAIStub* Stub : Nearby)
    {
        if (FactionsController)
        {
            FactionsController->SetAttitudeCore(Target->GetStubId(), Stub->GetStubId(), EOstraAIAttitude::Hostile, Target, Stub, true);
        }
        if (UOstraAIBoard* Board = Stub->GetAIBoard())
        {
            Board->SetForcedTarget(Target, ForcedHostilityTargetSeconds);
        }
    }
}

void UOstraAISubsystem::ResetAggressionBetweenStubs(UOstraAIStub* AIStubA, UOstraAIStub* AIStubB)
{
    if (AIStubA && AIStubB && FactionsController)
    {
        FactionsController->ResetAttitude(AIStubA->GetStubId(), AIStubB->GetStubId(), AIStubA, AIStubB);
    }
}

bool UOstraAISubsystem::DoesPathBetweenStubsExist(UOstraAIStub* AIStubA, UOstraAIStub* AIStubB, float MaxPathLength, bool bAllowNavLinks, FName DebugContext)
{
    return IsLive(AIStubA) && IsLive(AIStubB) && TestCombatPathBetweenActors(AIStubA, AIStubB, MaxPathLength, bAllowNavLinks, DebugContext);
}

void UOstraAISubsystem::AddPlayerInvulnerability(UObject* Source)
{
    if (UOstraAIStub* Player = FindPlayerStub())
    {
        Player->AddInvulnerability(Source);
    }
}

void UOstraAISubsystem::RemovePlayerInvulnerability(UObject* Source)
{
    if (UOstraAIStub* Player = FindPlayerStub())
    {
        Player->RemoveInvulnerability(Source);
    }
}

void UOstraAISubsystem::GetEnemyStubsInRange(UOstraAIStub* Stub, float Radius, std::vector<UOstraAIStub*>& OutStubs) const
{
    if (!Stub)
    {
        return;
    }
    const APawn* Pawn = Stub->GetPawn();
    const FVector Center = Pawn && Pawn->GetRootComponent() ? Pawn->GetActorLocation() : FVector();
    // The caller's earlier entries are kept, and the sort below starts behind them.
    const size_t First = OutStubs.size();
    ForEachStubInRange(Center, Radius, [&](UOstraAIStub* Other) {
        if (Other == Stub)
        {
            return;
        }
        const UOstraAIBoard* OtherBoard = Other->GetAIBoard();
        const UOstraAIStub* OtherTarget = OtherBoard ? OtherBoard->Target.Get() : nullptr;
        if (GetAttitude(Other, Stub) == EOstraAIAttitude::Hostile ||
            (OtherTarget && GetAttitude(OtherTarget, Other) == EOstraAIAttitude::Friendly && GetAttitude(Other, Stub) != EOstraAIAttitude::Friendly))
        {
            OutStubs.push_back(Other);
        }
    });
    if (OutStubs.size() - First >= 2)
    {
        // Sorts by squared distance in the horizontal plane, ignoring height. With the centre at
        // the origin, an agent at (3, 4, 100) scores 25 and one at (6, 0, 0) scores 36, so the
        // first is listed first although it is farther away in space. The sort is stable: equal
        // scores keep the layer's order.
        const auto Horizontal = [&Center](const UOstraAIStub* Of) {
            const FVector Location = Of->GetStubLocation();
            return static_cast<float>((Location.X - Center.X) * (Location.X - Center.X) + (Location.Y - Center.Y) * (Location.Y - Center.Y));
        };
        std::stable_sort(OutStubs.begin() + static_cast<std::ptrdiff_t>(First), OutStubs.end(),
                         [&Horizontal](const UOstraAIStub* A, const UOstraAIStub* B) { return Horizontal(A) < Horizontal(B); });
    }
}

void UOstraAISubsystem::GetCombatantsInRange(const FVector& Location, float Radius, std::vector<UOstraAIStub*>& OutStubs) const
{
    ForEachStubInRange(Location, Radius, [&OutStubs](UOstraAIStub* Stub) {
        if (!Stub->HasTag(TAG_OstraAI_Def_IsCivilian))
        {
            OutStubs.push_back(Stub);
        }
    });
}

void UOstraAISubsystem::GetFactionStubsInRange(const FVector& Location, float Radius, const FGameplayTagContainer& Factions,
                                               std::vector<UOstraAIStub*>& OutStubs, bool) const
{
    // bSort keeps the layer's order: callers rely only on receiving every match.
    ForEachStubInRange(Location, Radius, [&](UOstraAIStub* Stub) {
        if (Factions.HasTag(Stub->GetFactionTag()))
        {
            OutStubs.push_back(Stub);
        }
    });
}

// Call this after the relation between two agents has changed. Each side that is ready sorts the
// agents it senses into its hostiles anew, and an evaluation of aggression is requested. Either
// side may be null.
void UOstraAISubsystem::ReevaluateRelation(UOstraAIStub* A, UOstraAIStub* B)
{
    for (UOstraAIStub* Stub : {A, B})
    {
        if (Stub && Stub->IsReady() && FactionsController)
        {
            FactionsController->SortSensedIntoHostiles(Stub);
        }
    }
    MarkAggressionDirty();
}

void UOstraAISubsystem::OnFactionAttitudeChanged(const FGameplayTag& FactionA, const FGameplayTag& FactionB)
{
    for (UOstraAIStub* Stub : GetRegisteredStubs())
    {
        UOstraAIBoard* Board = Stub && Stub->IsReady() ? Stub->GetAIBoard() : nullptr;
        // Only ready agents of one of the two factions are affected. Their forced target is
        // dropped as well, so that a target forced under the old attitude doesn't outlast it.
        if (Board && (Board->Faction == FactionA || Board->Faction == FactionB))
        {
            FactionsController->SortSensedIntoHostiles(Stub);
            Board->ForcedTarget.Reset();
        }
    }
    MarkAggressionDirty();
}

bool UOstraAISubsystem::TestCombatPathBetweenActors(UOstraAIStub* From, UOstraAIStub* To, float MaxLength, bool bAllowNavLinks, FName DebugContext)
{
    return OstraAICombatPath::TestCombatPathBetweenActors(From, To, MaxLength, bAllowNavLinks);
}

// Sets a flag and evaluates nothing here, so many changes in a row cost the aggression controller
// one request.
void UOstraAISubsystem::MarkAggressionDirty()
{
    if (AggressionController)
    {
        AggressionController->bEvaluationRequested = true;
    }
}

// Neutral is the answer whenever an agent or the factions controller is missing, so callers that
// test for Hostile or Friendly need no null checks of their own.
EOstraAIAttitude UOstraAISubsystem::GetAttitude(const UOstraAIStub* A, const UOstraAIStub* B) const
{
    return A && B && FactionsController ? FactionsController->GetAttitude(A, B) : EOstraAIAttitude::Neutral;
}

EOstraAIAttitude UOstraAISubsystem::GetAttitudeOfStubs(const UOstraAIStub* A, const UOstraAIStub* B)
{
    const UOstraAISubsystem* AI = Get();
    return AI ? AI->GetAttitude(A, B) : EOstraAIAttitude::Neutral;
}

// --- perception ---

void UOstraAISubsystem::ProcessPerception_SensingObject(AActor* SensingActor, AActor* SensedActor, bool bSensed)
{
    UOstraAIStub* Sensing = FindStubByController(Cast<AController>(SensingActor));
    if (!Sensing)
    {
        Sensing = FindStubByActor(SensingActor);
    }
    UOstraAIStub* Sensed = FindStubByActor(SensedActor);
    UOstraAIBoard* Board = Sensing ? Sensing->GetAIBoard() : nullptr;
    const UOstraAIBoard* SensedBoard = Sensed ? Sensed->GetAIBoard() : nullptr;
    // A dead agent can't be newly sensed, but losing one still gets through, so that the dead
    // leave the lists of those who sensed them. A sensing agent that is dead or has perception
    // disabled keeps its lists as they are.
    if (!Board || !Sensed || Board->bIsDead || (bSensed && SensedBoard && SensedBoard->bIsDead) || Board->bPerceptionDisabled)
    {
        return;
    }
    if (const APawn* SensedPawn = Sensed->GetPawn(); SensedPawn && SensedPawn->IsActorBeingDestroyed())
    {
        return;
    }
    if (bSensed)
    {
        Board->AddSensedObject(Sensed);
        if (GetAttitude(Sensed, Sensing) == EOstraAIAttitude::Hostile)
        {
            Board->BP_AddHostile(Sensed);
        }
    }
    else if (Board->ForcedTarget.Get() != Sensed)
    {
        Board->RemoveSensedObject(Sensed);
        Board->RemoveHostile(Sensed);
    }
}

// --- maintenance ---

const FInstancedStruct* UOstraAISubsystem::FindBuiltInAction(const FGameplayTag& ActionTag) const
{
    const auto Found = std::find_if(BuiltInActions.begin(), BuiltInActions.end(), [&ActionTag](const auto& Entry) { return Entry.first == ActionTag; });
    return Found != BuiltInActions.end() ? &Found->second : nullptr;
}

const FOstraAIActionFragment* UOstraAISubsystem::FindRegisteredActionFragment(const FGameplayTag& ActionTag) const
{
    const FInstancedStruct* Entry = FindBuiltInAction(ActionTag);
    return Entry ? Entry->GetPtr<FOstraAIActionFragment>() : nullptr;
}

// Garbage collection empties weak pointers without telling their holders, so the lists keyed by
// objects are swept here. Members are purged before the areas, because an area left without
// members is dropped too. Memory is given back only for lists whose size changed.
void UOstraAISubsystem::OnPostGarbageCollect()
{
    Purge(CombatAgainstPlayerBlockers);
    const size_t AreasBefore = GuardAreaMembers.size();
    for (auto& [Area, Members] : GuardAreaMembers)
    {
        Purge(Members);
    }
    std::erase_if(GuardAreaMembers, [](const auto& Entry) {
        return !Entry.first.IsValid() || Entry.second.empty();
    });
    if (GuardAreaMembers.size() != AreasBefore)
    {
        GuardAreaMembers.shrink_to_fit();
    }
    std::erase_if(GuardAreaComponents, [](const auto& Entry) { return !Entry.first.IsValid() || !Entry.second.IsValid(); });
    const size_t WeakPairsBefore = WeakPairs.size();
    std::erase_if(WeakPairs, [](const auto& Entry) { return !Entry.first.IsValid() || !Entry.second.IsValid(); });
    if (WeakPairs.size() != WeakPairsBefore)
    {
        WeakPairs.shrink_to_fit();
    }
    const size_t PairsBefore = StubPairs.size();
    std::erase_if(StubPairs, [](const auto& Entry) { return !Entry.first.IsValid() || !Entry.second.IsValid(); });
    if (StubPairs.size() != PairsBefore)
    {
        StubPairs.shrink_to_fit();
    }
    PlayerStubCache.Reset();
}

const std::vector<TWeakObjectPtr<UOstraAIStub>>* UOstraAISubsystem::GetGuardAreaMembers(const UObject* GuardArea) const
{
    const auto Found = std::find_if(GuardAreaMembers.begin(), GuardAreaMembers.end(),
                                    [GuardArea](const auto& Entry) { return GuardArea && Entry.first.Get() == GuardArea; });
    return Found != GuardAreaMembers.end() ? &Found->second : nullptr;
}

// Adds an agent to an area once, creating the area's entry with its first member.
// RemoveGuardAreaMember is the counterpart and drops the entry with the last one, so outside
// garbage collection an entry always has a member slot.
void UOstraAISubsystem::AddGuardAreaMember(UObject* GuardArea, UOstraAIStub* Stub)
{
    if (!GuardArea || !Stub)
    {
        return;
    }
    auto Found = std::find_if(GuardAreaMembers.begin(), GuardAreaMembers.end(), [GuardArea](const auto& Entry) { return Entry.first.Get() == GuardArea; });
    if (Found == GuardAreaMembers.end())
    {
        Found = GuardAreaMembers.insert(GuardAreaMembers.end(), {TWeakObjectPtr<UObject>(GuardArea), {}});
    }
    if (std::find(Found->second.begin(), Found->second.end(), TWeakObjectPtr<UOstraAIStub>(Stub)) == Found->second.end())
    {
        Found->second.emplace_back(Stub);
    }
}

void UOstraAISubsystem::RemoveGuardAreaMember(const UObject* GuardArea, const UOstraAIStub* Stub)
{
    const auto Found = std::find_if(GuardAreaMembers.begin(), GuardAreaMembers.end(),
                                    [GuardArea](const auto& Entry) { return GuardArea && Entry.first.Get() == GuardArea; });
    if (Found == GuardAreaMembers.end())
    {
        return;
    }
    std::erase_if(Found->second, [Stub](const auto& Entry) { return Entry.Get() == Stub; });
    if (Found->second.empty())
    {
        GuardAreaMembers.erase(Found);
    }
}

// Either area may be null, for an agent that had none or gets none. DeinitializeStub removes the
// agent from the area its board names, so that field on the board has to follow the moves made
// here.
void UOstraAISubsystem::MoveGuardAreaMember(UOstraAIStub* Stub, const UObject* OldArea, UObject* NewArea)
{
    RemoveGuardAreaMember(OldArea, Stub);
    AddGuardAreaMember(NewArea, Stub);
}

bool UOstraAISubsystem::IsStubQueuedForCombat(const UOstraAIStub* Stub) const
{
    return Stub && std::any_of(StubsToForceCombat.begin(), StubsToForceCombat.end(), [Stub](const auto& Queued) { return Queued.Get() == Stub; });
}

UObject* UOstraAISubsystem::FindGuardAreaOfComponent(const UPrimitiveComponent* Component) const
{
    const auto Found = std::find_if(GuardAreaComponents.begin(), GuardAreaComponents.end(),
                                    [Component](const auto& Entry) { return Component && Entry.first.Get() == Component; });
    return Found != GuardAreaComponents.end() ? Found->second.Get() : nullptr;
}

// A component belongs to one area at a time: entering another replaces the first. Entries go in
// the sweep after garbage collection, once the component or the area is no longer valid.
void UOstraAISubsystem::EnterGuardAreaComponent(UPrimitiveComponent* Component, UObject* GuardArea)
{
    if (!Component)
    {
        return;
    }
    const auto Found = std::find_if(GuardAreaComponents.begin(), GuardAreaComponents.end(),
                                    [Component](const auto& Entry) { return Entry.first.Get() == Component; });
    if (Found != GuardAreaComponents.end())
    {
        Found->second = GuardArea;
        return;
    }
    GuardAreaComponents.emplace_back(Component, GuardArea);
}

void UOstraAISubsystem::StopReactionsWithParams(const UScriptStruct* ParamsStruct)
{
    for (UOstraAIStub* Stub : GetTickedStubs())
    {
        // The type must match exactly; a reaction whose parameters derive from ParamsStruct keeps
        // running. The walk uses a copy of the ticked agents, so stopping a reaction may change
        // the list itself.
        if (UOstraAIBoard* Board = Stub->GetAIBoard(); Board && ParamsStruct && Board->GetRunningReactionParamsType() == ParamsStruct)
        {
            Board->StopReaction();
        }
    }
}

std::vector<FString> UOstraAISubsystem::GetDebugInfoLines() const
{
    const UOstraAIStub* Player = FindPlayerStub();
    const bool bInCombat = Player && Player->GetAIBoard() && Player->GetAIBoard()->Combat.bInCombat;
    // With three agents registered, two of them initialised and one of those having a reactions
    // config, the last line reads "AIStubs: R:1 S:2 / 3".
    return {"OstraAI: Enabled", QS::Printf("Combat Mode: %s", bInCombat ? "Active" : "Inactive"),
            QS::Printf("AIStubs: R:%d S:%d / %d", NumReactionStubs, NumInitializedStubs, GetNumRegisteredStubs())};
}

bool UOstraAISubsystem::BP_IsNewAIEnabledForPawn(const APawn* Pawn)
{
    return Pawn && IsAIStubActive(UOstraAIBlueprintFunctionLibrary::GetAIStub(Pawn));
}

bool UOstraAISubsystem::IsAIStubActive(const UOstraAIStub* Stub)
{
    return Stub && IsEnabled() && Stub->HasAIDefinition();
}

// Blockers form a set and are not counted: a source that adds itself twice is removed by a single
// call. They are held weakly, so a blocker that is destroyed without removing itself stops
// blocking.
void UOstraAISubsystem::AddCombatAgainstPlayerBlocker(UObject* Blocker)
{
    if (Blocker && std::find(CombatAgainstPlayerBlockers.begin(), CombatAgainstPlayerBlockers.end(), TWeakObjectPtr<UObject>(Blocker)) ==
                       CombatAgainstPlayerBlockers.end())
    {
        CombatAgainstPlayerBlockers.emplace_back(Blocker);
    }
}

void UOstraAISubsystem::RemoveCombatAgainstPlayerBlocker(UObject* Blocker)
{
    std::erase_if(CombatAgainstPlayerBlockers, [Blocker](const TWeakObjectPtr<UObject>& Entry) { return !Entry.IsValid() || Entry.Get() == Blocker; });
}

bool UOstraAISubsystem::IsCombatAgainstPlayerBlocked() const
{
    return std::any_of(CombatAgainstPlayerBlockers.begin(), CombatAgainstPlayerBlockers.end(), [](const auto& Entry) { return Entry.IsValid(); });
}

void UOstraAISubsystem::SetSimulatedViolenceWithPlayer(UOstraAIStub* PlayerStub, UOstraAIStub* NpcStub)
{
    // Read before the erase below: a null NpcStub ends the simulated violence, and the agent it
    // was with is then the one whose relation to the player has to be evaluated again.
    UOstraAIStub* Previous = GetSimulatedViolenceWithPlayer(PlayerStub);
    std::erase_if(SimulatedViolence, [PlayerStub](const auto& Entry) { return !Entry.first.IsValid() || Entry.first.Get() == PlayerStub; });
    if (PlayerStub && NpcStub)
    {
        SimulatedViolence.emplace_back(PlayerStub, NpcStub);
    }
    ReevaluateRelation(PlayerStub, NpcStub ? NpcStub : Previous);
}

void UOstraAISubsystem::SetProvokedStub(UOstraAIStub* Instigator, UOstraAIStub* Stub, bool bStart)
{
    if (!Instigator)
    {
        return;
    }
    // An instigator has at most one provoked agent, so a new one replaces the old. Entries whose
    // instigator is gone are swept out on the way.
    std::erase_if(ProvokedStubs, [Instigator](const auto& Entry) { return !Entry.first.IsValid() || Entry.first.Get() == Instigator; });
    if (bStart && Stub)
    {
        ProvokedStubs.emplace_back(Instigator, Stub);
    }
    if (Stub)
    {
        Stub->SetAttitudeTowards(Instigator, EOstraAIAttitude::Hostile, true);
    }
}

UOstraAIStub* UOstraAISubsystem::GetProvokedStub(const UOstraAIStub* Instigator) const
{
    for (const auto& [Provoker, Provoked] : ProvokedStubs)
    {
        if (Instigator && Provoker.Get() == Instigator)
        {
            return Provoked.Get();
        }
    }
    return nullptr;
}

void UOstraAISubsystem::OnStubTargetChanged(UOstraAIStub* Stub, UOstraAIStub* OldTarget)
{
    // An agent without a pawn is of interest here only while it is still listed as a combatant, so
    // that losing its target can be handled; others are ignored.
    if (!Stub || (!Stub->HasPawn() && !IsStubCombatant(Stub)))
    {
        return;
    }
    if (AggressionController)
    {
        AggressionController->OnTargetChanged(Stub, OldTarget);
    }
}

void UOstraAISubsystem::RequestPlayerAggressionUpdate()
{
    if (AggressionController)
    {
        AggressionController->EngagePlayerIfUnreachable();
    }
}

UOstraAIStub* UOstraAISubsystem::GetSimulatedViolenceWithPlayer(const UOstraAIStub* PlayerStub) const
{
    for (const auto& [Player, Npc] : SimulatedViolence)
    {
        if (PlayerStub && Player.Get() == PlayerStub)
        {
            return Npc.Get();
        }
    }
    return nullptr;
}

void UOstraAISubsystem::ReportEvent(const FOstraAIEvent& Event) { QueueEventCopy(Event); }

void UOstraAISubsystem::ReportEvent(FOstraAIEvent&& Event) { QueueEventCopy(std::move(Event)); }

// Addresses a copy of the event to one agent and queues it; nothing is delivered until
// ProcessEvents runs. Subscribers bound to no agent hear it as well. The time stamp is cleared
// because processing sets it.
void UOstraAISubsystem::ReportEventToStub(UOstraAIStub* Stub, FOstraAIEvent Event)
{
    Event.Recipient = Stub;
    Event.TimeStamp = 0.0f;
    QueueEventCopy(std::move(Event));
}

namespace
{
bool HasReadyBoard(const UOstraAIStub* Stub) { return Stub->IsReady() && Stub->GetAIBoard(); }
} // namespace

// For events that must not be lost while an agent is still being set up. A ready agent with a
// board gets the event queued at once; for another it is held until a later update finds it ready.
// Held events go when the agent is unregistered or destroyed.
void UOstraAISubsystem::ReportEventToStubDeferred(UOstraAIStub* Stub, const FOstraAIEvent& Event)
{
    if (!Stub || !IsEnabled())
    {
        return;
    }
    if (HasReadyBoard(Stub))
    {
        ReportEventToStub(Stub, Event);
        return;
    }
    HeldBackEvents.emplace_back(Stub, Event);
}

void UOstraAISubsystem::ReportHeldBackEvents()
{
    if (HeldBackEvents.empty())
    {
        return;
    }
    // Reports made from here may hold back more: they wait for the next update.
    std::vector<std::pair<TWeakObjectPtr<UOstraAIStub>, FOstraAIEvent>> Held;
    Held.swap(HeldBackEvents);
    for (auto& [Weak, Event] : Held)
    {
        UOstraAIStub* Stub = Weak.Get();
        if (!Stub)
        {
            continue;
        }
        if (HasReadyBoard(Stub))
        {
            ReportEventToStub(Stub, Event);
        }
        else
        {
            // Put back in the order they were held in, so the agent later hears its events in the
            // order they were reported.
            HeldBackEvents.emplace_back(Weak, std::move(Event));
        }
    }
}

void UOstraAISubsystem::SendEvent(UOstraAIStub* Stub, const FGameplayTag& EventTag, FInstancedStruct Payload)
{
    FOstraAIEvent Event;
    Event.EventTag = EventTag;
    Event.Payload = std::move(Payload);
    ReportEventToStub(Stub, std::move(Event));
}

void UOstraAISubsystem::ReportEventToAllStubsInRange(const FVector& Location, float Radius, const FOstraAIEvent& Event)
{
    ReportEventToAllStubsInRangeWithSkip(Location, Radius, Event, {});
}

void UOstraAISubsystem::ReportEventToAllStubsInRangeWithSkip(const FVector& Location, float Radius, const FOstraAIEvent& Event,
                                                             const std::vector<UOstraAIStub*>& StubsToSkip)
{
    std::vector<UOstraAIStub*> InRange;
    GetStubsInRange(Location, Radius, InRange);
    // The agents were collected first, and each gets its own copy of the event and payload.
    // Observers of OnEventReported run during these calls, which is outside the walk over the
    // spatial layer.
    for (UOstraAIStub* Stub : InRange)
    {
        if (std::find(StubsToSkip.begin(), StubsToSkip.end(), Stub) == StubsToSkip.end())
        {
            ReportEventToStub(Stub, Event);
        }
    }
}

// Hands the event straight to the configured processor; it does not go into the queue here.
void UOstraAISubsystem::ReportGameEvent(const FOstraAIEvent& Event, int32 ExtraArgument)
{
    if (IsEnabled() && GameEventProcessor)
    {
        GameEventProcessor->ProcessGameEvent(Event, ExtraArgument);
    }
}

FOstraAITagListenerHandle UOstraAISubsystem::RegisterTagListener(UObject* Owner, const FGameplayTagContainer& Tags,
                                                                 std::function<void(const FOstraAIEvent&)> Handler)
{
    FOstraAIEventHandler Native;
    Native.Owner = Owner;
    // Tells a listener registered without an owner, which is called until it is unregistered, from
    // one whose owner has since been destroyed, which must not be called again. The weak pointer
    // alone reads as null in both cases.
    Native.bHasOwner = Owner != nullptr;
    Native.Function = std::move(Handler);
    // An owner that is itself an agent hears addressed events only when they are addressed to it.
    // For an owner of another kind the cast gives null, and the handler hears the tag's events for
    // every recipient.
    return {AddSubscription(Cast<UOstraAIStub>(Owner), Tags, std::move(Native), FOstraAIEventDelegate())};
}

void UOstraAISubsystem::UnregisterTagListener(const FOstraAITagListenerHandle& Handle) { RemoveSubscription(Handle.Subscription); }

// Appends a report to the open buffer. Slots are kept between passes and Num says how many are in
// use, so Num never exceeds Slots.size(), and only when the two are equal does the vector have to
// grow. With reporting switched off the event is dropped, and observers don't hear it either.
template <typename TEvent>
void UOstraAISubsystem::QueueEventCopy(TEvent&& Event)
{
    if (!GOstraAIReportsOn.load(std::memory_order_relaxed))
    {
        return;
    }
    FEventBuffer& Queue = *ReportBuffer;
    FQueuedEvent* const Slot = Queue.Slots.data() + Queue.Num;
    // The common report, no payload into a kept slot, calls nothing on its way but the observers' broadcast, so it
    // saves no registers: a payload's copy and the queue's growth are out of line.
    if (Slot == std::to_address(Queue.Slots.end()) || Event.Payload.GetScriptStruct()) [[unlikely]]
    {
        QueueEventWithCalls(std::forward<TEvent>(Event));
        return;
    }
    // Counted before the broadcast, so an observer that reports an event of its own takes the next
    // slot and does not overwrite this one.
    ++Queue.Num;
    *Slot = {Event.EventTag, Event.Recipient};
    // Nothing was taken from the event.
    OnEventReported.Broadcast(Event);
}

// The slower way for reports that carry a payload or need a new slot. A slot holds tag and
// recipient alone; payloads sit in a list of their own, next to the number of their slot.
template <typename TEvent>
void UOstraAISubsystem::QueueEventWithCalls(TEvent&& Event)
{
    FEventBuffer& Queue = *ReportBuffer;
    const FQueuedEvent Queued{Event.EventTag, Event.Recipient};
    if (Queue.Num < Queue.Slots.size())
    {
        Queue.Slots[Queue.Num] = Queued;
    }
    else
    {
        Queue.Slots.push_back(Queued);
    }
    const bool bHasPayload = Event.Payload.GetScriptStruct() != nullptr;
    if (bHasPayload)
    {
        // The number is the one the report was just stored at, and slots are filled in order, so
        // the payload list is sorted by slot. ProcessEvents relies on that to match payloads with
        // a single cursor. An event passed as an rvalue has its payload moved here, one passed as
        // an lvalue has it copied.
        Queue.Payloads.emplace_back(Queue.Num, std::forward<TEvent>(Event).Payload);
    }
    ++Queue.Num;
    // Only an rvalue event has lost its payload at this point. An lvalue one is intact and goes to
    // the observers as it is.
    if constexpr (!std::is_lvalue_reference_v<TEvent>)
    {
        if (bHasPayload && OnEventReported.IsBound())
        {
            // The payload went into the queue: the observers see the event with a copy of it (not the queued one
            // itself: an observer that reports again may move the queue).
            FOstraAIEvent Reported = Event;
            Reported.Payload = Queue.Payloads.back().second;
            OnEventReported.Broadcast(Reported);
            return;
        }
    }
    OnEventReported.Broadcast(Event);
}

int32 UOstraAISubsystem::SubscribeToStubEvent(UOstraAIStub* Stub, const FGameplayTag& EventTag, FOstraAIEventDelegate Delegate)
{
    return AddSubscription(Stub, FGameplayTagContainer(EventTag), FOstraAIEventHandler(), std::move(Delegate))->Id;
}

void UOstraAISubsystem::UnsubscribeEventById(int32 Id)
{
    const auto Found = std::find_if(Subscriptions.begin(), Subscriptions.end(), [Id](const auto& Entry) { return Entry->Id == Id; });
    if (Found != Subscriptions.end())
    {
        RemoveSubscription(*Found);
    }
}

// Creates a subscription and one dispatch record for each of its tags. The subscription owns the
// delegate and the tags; a record holds a copy of what a call needs, so that the walk over a tag
// rarely has to leave the record. Records point back with a raw pointer, which holds because
// DropRemovedSubscriptions erases them before it releases the subscription.
std::shared_ptr<FOstraAIEventsSubscription> UOstraAISubsystem::AddSubscription(UOstraAIStub* Subscriber, const FGameplayTagContainer& Tags,
                                                                               FOstraAIEventHandler Handler, FOstraAIEventDelegate Delegate)
{
    auto Subscription = std::make_shared<FOstraAIEventsSubscription>();
    Subscription->Id = ++LastSubscriptionId;
    Subscription->Tags = Tags;
    Subscription->Delegate = std::move(Delegate);
    Subscriptions.push_back(Subscription);
    if (Tags.Num() > 1 && Handler.Function)
    {
        // One callable behind every tag's record: the handler keeps one state, as one registration should.
        Handler.Function = [Shared = std::make_shared<std::function<void(const FOstraAIEvent&)>>(std::move(Handler.Function))](const FOstraAIEvent& Event) {
            (*Shared)(Event);
        };
    }
    FEventDispatchRecord Record;
    Record.bHasDelegate = Subscription->Delegate.IsBound();
    Record.Subscriber = Subscriber;
    Record.Function = std::move(Handler.Function);
    Record.bHasOwner = Handler.bHasOwner;
    if (Handler.bHasOwner)
    {
        const FWeakObjectHandle& Owner = Handler.Owner.GetHandle();
        // The slot and serial let the walk test the owner without the weak pointer itself. The
        // serial tells the owner from a later object that took over its slot.
        Record.OwnerSlot = QSPrivate::FindObjectSlot(Owner.Index);
        Record.OwnerSerial = Owner.Serial;
    }
    Record.Subscription = Subscription.get();
    // An owner without a slot (gone already) never lives: its record is of the kind that tests for that.
    Record.Kind = Record.bHasDelegate || !Record.Function || (Record.bHasOwner && !Record.OwnerSlot) ? EEventDispatchKind::Other
                  : Record.bHasOwner                                                                 ? EEventDispatchKind::CallWhileOwnerLives
                                                                                                     : EEventDispatchKind::Call;
    for (const FGameplayTag& Tag : Tags)
    {
        FEventTagEntry& Entry = FindOrAddEventTagEntry(Tag);
        if (bProcessingEvents)
        {
            // While events are processed, a push could reallocate the very records being walked,
            // along with the function now running. The entry's address may be kept because entries
            // are allocated one by one and are not erased during processing.
            PendingDispatchRecords.emplace_back(&Entry, Record);
            bDispatchRecordsPending = true;
        }
        else
        {
            Entry.Records.push_back(Record);
        }
    }
    return Subscription;
}

void UOstraAISubsystem::MarkRemoved(FEventDispatchRecord& Record, const FOstraAIEventsSubscription* Subscription)
{
    if (Record.Subscription == Subscription)
    {
        Record.bRemoved = true;
        // The fast kinds are called without a look at bRemoved, so the kind has to change as well;
        // Other is the one that tests the flag.
        Record.Kind = EEventDispatchKind::Other;
    }
}

// Silences a subscription at once and leaves its memory for later. Records are only marked, in the
// tag lists and among the pending ones, so a handler may unsubscribe itself or others in the
// middle of a walk. A repeated call returns at the first test.
void UOstraAISubsystem::RemoveSubscription(const std::shared_ptr<FOstraAIEventsSubscription>& Subscription)
{
    if (!Subscription || Subscription->bRemoved)
    {
        return;
    }
    Subscription->bRemoved = true;
    for (const FGameplayTag& Tag : Subscription->Tags)
    {
        if (FEventTagEntry* Entry = FindEventTagEntry(Tag))
        {
            for (FEventDispatchRecord& Record : Entry->Records)
            {
                MarkRemoved(Record, Subscription.get());
            }
        }
    }
    for (auto& [Entry, Record] : PendingDispatchRecords)
    {
        MarkRemoved(Record, Subscription.get());
    }
    SubscriptionsToRemove.push_back(Subscription);
}

void UOstraAISubsystem::AddPendingDispatchRecords()
{
    for (auto& [Entry, Record] : PendingDispatchRecords)
    {
        Entry->Records.push_back(std::move(Record));
    }
    PendingDispatchRecords.clear();
    bDispatchRecordsPending = false;
}

void UOstraAISubsystem::DropRemovedSubscriptions()
{
    // A walk over a tag's records may be running further up the stack.
    if (bProcessingEvents || SubscriptionsToRemove.empty())
    {
        return;
    }
    // Set when an entry lost its last record. Entries that keep combat records stay even when
    // empty, because ProcessEvents enters their tags only once and would not bring them back.
    bool bEntriesEmptied = false;
    for (const std::shared_ptr<FOstraAIEventsSubscription>& Removed : SubscriptionsToRemove)
    {
        for (const FGameplayTag& Tag : Removed->Tags)
        {
            if (FEventTagEntry* Entry = FindEventTagEntry(Tag))
            {
                std::erase_if(Entry->Records, [&Removed](const FEventDispatchRecord& Record) { return Record.Subscription == Removed.get(); });
                bEntriesEmptied = bEntriesEmptied || (Entry->Records.empty() && !Entry->bKeepsCombatRecord);
            }
        }
        std::erase(Subscriptions, Removed);
    }
    SubscriptionsToRemove.clear();
    if (bEntriesEmptied)
    {
        std::erase_if(EventTagEntries, [](const std::unique_ptr<FEventTagEntry>& Entry) { return Entry->Records.empty() && !Entry->bKeepsCombatRecord; });
        // The index and its chains hold raw pointers that may lead to entries just freed, so both
        // are rebuilt from the remaining entries. The index keeps its size, and every link is
        // cleared before its entry is chained again.
        EventTagEntriesByName.assign(EventTagEntriesByName.size(), nullptr);
        for (const std::unique_ptr<FEventTagEntry>& Entry : EventTagEntries)
        {
            Entry->NextOfName = nullptr;
            IndexEventTagEntry(*Entry);
        }
    }
}

// Finds a tag's entry by using its name's comparison index as an array index, with no hashing.
// Names that share an index are chained through NextOfName, hence the comparison of the full tag.
// Null means that nothing was entered for the tag.
UOstraAISubsystem::FEventTagEntry* UOstraAISubsystem::FindEventTagEntry(const FGameplayTag& Tag) const
{
    const size_t NameIndex = Tag.GetTagName().GetComparisonIndex();
    if (NameIndex >= EventTagEntriesByName.size())
    {
        return nullptr;
    }
    FEventTagEntry* Entry = EventTagEntriesByName[NameIndex];
    while (Entry && Entry->Tag != Tag) [[unlikely]]
    {
        Entry = Entry->NextOfName;
    }
    return Entry;
}

UOstraAISubsystem::FEventTagEntry& UOstraAISubsystem::FindOrAddEventTagEntry(const FGameplayTag& Tag)
{
    if (FEventTagEntry* Found = FindEventTagEntry(Tag))
    {
        return *Found;
    }
    EventTagEntries.push_back(std::make_unique<FEventTagEntry>());
    FEventTagEntry& Added = *EventTagEntries.back();
    Added.Tag = Tag;
    IndexEventTagEntry(Added);
    return Added;
}

// Puts the entry at the head of its index's chain. The array grows to the larger of the index
// needed and twice its size: from 100 slots, index 120 gives 200 and index 500 gives 501. Doubling
// keeps a run of slowly rising indices from reallocating each time.
void UOstraAISubsystem::IndexEventTagEntry(FEventTagEntry& Entry)
{
    const size_t NameIndex = Entry.Tag.GetTagName().GetComparisonIndex();
    if (NameIndex >= EventTagEntriesByName.size())
    {
        EventTagEntriesByName.resize(std::max(NameIndex + 1, 2 * EventTagEntriesByName.size()), nullptr);
    }
    Entry.NextOfName = EventTagEntriesByName[NameIndex];
    EventTagEntriesByName[NameIndex] = &Entry;
}

// Calls a tag's records in order. For an addressed event, records tied to another agent are
// skipped and those tied to none are called; an event without a recipient goes to all of them. The
// template argument takes the recipient test out of the loop where it isn't needed.
template <bool bAddressed>
[[gnu::always_inline]] inline void UOstraAISubsystem::DispatchEventToRecordsFor(FEventTagEntry& Entry, const FOstraAIEvent& Event,
                                                                                const TWeakObjectPtr<UOstraAIStub>& Recipient)
{
    // A handler leaves the records where they are: a record that one adds joins after that call and is called in
    // turn; removal waits for a safe point.
    const FEventDispatchRecord* Record = Entry.Records.data();
    const FEventDispatchRecord* End = Record + Entry.Records.size();
    for (; Record != End; ++Record)
    {
        if constexpr (bAddressed)
        {
            // IsExplicitlyNull means that no agent was ever set. A subscriber that has been
            // destroyed does not count as such, so its record is not mistaken for one that listens
            // to everybody.
            if (!Record->Subscriber.IsExplicitlyNull() && Record->Subscriber != Recipient)
            {
                continue;
            }
        }
        if (Record->Kind == EEventDispatchKind::Call)
        {
            Record->Function(Event);
        }
        else if (Record->Kind == EEventDispatchKind::CallWhileOwnerLives)
        {
            if (QSPrivate::ResolveWeakSlot(*Record->OwnerSlot, Record->OwnerSerial, false))
            {
                Record->Function(Event);
            }
        }
        else
        {
            DispatchEventToOtherRecord(*Record, Event);
        }
        if (bDispatchRecordsPending) [[unlikely]]
        {
            // The position is taken before the push, which may move the records. If the third of
            // four records adds one for this tag, Index is 2, the list becomes five long, and the
            // walk goes on with records 3 and 4, the last being the new one.
            const size_t Index = size_t(Record - Entry.Records.data());
            AddPendingDispatchRecords();
            Record = Entry.Records.data() + Index;
            End = Entry.Records.data() + Entry.Records.size();
        }
    }
}

// Inline in the loop of ProcessEvents, like ProcessEvent.
[[gnu::always_inline]] inline void UOstraAISubsystem::DispatchEventToRecords(FEventTagEntry& Entry, FOstraAIEvent& Event)
{
    static_assert(sizeof(FEventDispatchRecord) == 64, "a tag's records are walked one cache line each");
    // Records added since the last walk, by a controller's or an agent's hook or by a handler of another tag.
    if (bDispatchRecordsPending) [[unlikely]]
    {
        AddPendingDispatchRecords();
    }
    if (Event.Recipient.IsExplicitlyNull())
    {
        DispatchEventToRecordsFor<false>(Entry, Event, Event.Recipient);
    }
    else
    {
        // Handlers hear the event as const: its recipient is read once.
        const TWeakObjectPtr<UOstraAIStub> Recipient = Event.Recipient;
        DispatchEventToRecordsFor<true>(Entry, Event, Recipient);
    }
    // After the subscribers and before the recipient: handlers hear the event before the boards
    // are updated, while the recipient finds its board up to date.
    if (Entry.bKeepsCombatRecord)
    {
        KeepCombatRecords(Event);
    }
}

void UOstraAISubsystem::DispatchEventToOtherRecord(const FEventDispatchRecord& Record, const FOstraAIEvent& Event)
{
    if (Record.bRemoved)
    {
        return;
    }
    // A function with an owner runs only while that owner lives. An owner that was already gone at
    // registration has no slot, which this test turns into never calling it.
    if (Record.Function && (!Record.bHasOwner || (Record.OwnerSlot && QSPrivate::ResolveWeakSlot(*Record.OwnerSlot, Record.OwnerSerial, false))))
    {
        Record.Function(Event);
    }
    // The flag is tested again because the function just called may have removed this
    // subscription.
    if (Record.bHasDelegate && !Record.bRemoved && Record.Subscription->Delegate.IsBound())
    {
        Record.Subscription->Delegate.ExecuteIfBound(Event.Recipient.Get(), Event);
    }
}

// The slower delivery, for an agent whose class is not the cached one. If the class keeps the
// agent's own ReceiveEvent, it becomes the cached class, and its agents are then served by a
// direct call. A class that overrides it is not cached and goes through the virtual call here each
// time. The cache holds one class: a change costs this detour, not the result.
void UOstraAISubsystem::DeliverToAgentOfOtherClass(UOstraAIStub& Recipient, const FOstraAIEvent& Event)
{
    if (UOstraAIStub::KeepsOwnReceiveEvent(Recipient.GetClass()))
    {
        AgentClassKeepingReceiveEvent = Recipient.GetClass();
    }
    Recipient.ReceiveEvent(Event);
}

// Inline in the loop of ProcessEvents, which saves its registers once for every event of a pass.
[[gnu::always_inline]] inline void UOstraAISubsystem::ProcessEvent(FOstraAIEvent& Event)
{
    for (UOstraAIControllerBase* Controller : Controllers)
    {
        Controller->OnEvent(Event);
    }
    // Looked up after the controllers have run, since they may have subscribed to this tag and
    // created its entry.
    if (FEventTagEntry* Entry = FindEventTagEntry(Event.EventTag))
    {
        DispatchEventToRecords(*Entry, Event);
    }
    if (UOstraAIStub* Recipient = Event.Recipient.Get())
    {
        if (Recipient->GetClass() == AgentClassKeepingReceiveEvent) [[likely]]
        {
            Recipient->ReceiveEventAsAgent(Event);
        }
        else
        {
            DeliverToAgentOfOtherClass(*Recipient, Event);
        }
    }
}

// Works through the queue in passes. Closing a buffer sends new reports to the other one, so the
// buffer being walked stays still. Say A and B are queued and A's handler reports C: the first
// pass handles A and B, the second C. After MaxEventPasses the rest stays queued for the next
// call, so handlers that keep answering each other can't hang the update.
void UOstraAISubsystem::ProcessEvents(float WorldTime)
{
    // Called from a handler, it processes nothing: what was reported meanwhile is the running processing's next pass,
    // and the buffer that processing walks is its own.
    if (bProcessingEvents)
    {
        return;
    }
    if (!bCombatRecordTagsEntered)
    {
        bCombatRecordTagsEntered = true;
        // These are the tags KeepCombatRecords has a branch for. A branch for a new tag is reached
        // only if the tag is listed here too, since the flag on its entry is what triggers the
        // call.
        for (const FGameplayTag Tag : {FGameplayTag(TAG_OstraAI_Event_AttackStarted), FGameplayTag(TAG_OstraAI_Event_AttackHit),
                                       FGameplayTag(TAG_OstraAI_Event_AttackDefended), FGameplayTag(TAG_OstraAI_Event_AttackSucceeded),
                                       FGameplayTag(TAG_OstraAI_Event_ExitedVats), FGameplayTag(TAG_OstraAI_Event_HitFromWorldDirection),
                                       FGameplayTag(TAG_OstraAI_Event_Death)})
        {
            FindOrAddEventTagEntry(Tag).bKeepsCombatRecord = true;
        }
    }
    DropRemovedSubscriptions();
    bProcessingEvents = true;
    for (int32 Pass = 0; Pass < MaxEventPasses && ReportBuffer->Num > 0; ++Pass)
    {
        FEventBuffer& Closed = *ReportBuffer;
        ReportBuffer = OtherEventBuffer(ReportBuffer);
        // Each report becomes the event its handlers hear, in this one place, with its payload moved in from the
        // buffer and let go right after it.
        FOstraAIEvent Event;
        // Handlers hear the event as const: one time stamp serves the pass.
        Event.TimeStamp = WorldTime;
        // The slot of the next report with a payload; none once they are all taken.
        size_t NextPayload = 0;
        // Payloads are sorted by slot, so one cursor is enough. With payloads at slots 1 and 3
        // this runs through 1, 3 and SIZE_MAX, a value no index reaches.
        size_t NextPayloadSlot = Closed.Payloads.empty() ? SIZE_MAX : Closed.Payloads[0].first;
        for (size_t Index = 0; Index < Closed.Num; ++Index)
        {
            const FQueuedEvent& Queued = Closed.Slots[Index];
            Event.EventTag = Queued.EventTag;
            Event.Recipient = Queued.Recipient;
            if (Index == NextPayloadSlot) [[unlikely]]
            {
                Event.Payload = std::move(Closed.Payloads[NextPayload].second);
                NextPayloadSlot = ++NextPayload < Closed.Payloads.size() ? Closed.Payloads[NextPayload].first : SIZE_MAX;
                // A payload whose validity test fails is dropped with its event.
                if (const FOstraAI_Payload* Payload = Event.Payload.GetPtr<FOstraAI_Payload>(); !Payload || Payload->IsValid())
                {
                    ProcessEvent(Event);
                }
                // One event object serves the whole pass, so the payload must go before the next
                // slot, or an event without one would carry it along.
                Event.Payload.Reset();
                continue;
            }
            // Handlers hear the event as const, so an event without a payload keeps none.
            ProcessEvent(Event);
        }
        Closed.Payloads.clear();
        // Only the count goes back to zero. The slots stay allocated, so later reports overwrite
        // them without growing the vector.
        Closed.Num = 0;
        // With nothing reported meanwhile, the next reports go to the buffer just walked, still in the cache: one
        // buffer serves a steady stream of reports rather than two in turn.
        if (ReportBuffer->Num == 0)
        {
            ReportBuffer = &Closed;
        }
    }
    bProcessingEvents = false;
    if (bDispatchRecordsPending)
    {
        // Must come before the drop below: pending records hold pointers to tag entries, and
        // dropping may free entries that have no records.
        AddPendingDispatchRecords();
    }
    DropRemovedSubscriptions();
}

namespace
{
UOstraAIBoard* BoardOf(const TWeakObjectPtr<UOstraAIStub>& Stub) { return Stub.IsValid() ? Stub->GetAIBoard() : nullptr; }

// Copies the event with its payload under another tag and recipient. The original is still being
// processed and must stay as it is.
FOstraAIEvent Readdressed(const FOstraAIEvent& Event, const FGameplayTag& Tag, UOstraAIStub* Recipient)
{
    FOstraAIEvent Result = Event;
    Result.EventTag = Tag;
    Result.Recipient = Recipient;
    Result.TimeStamp = 0.0f;
    return Result;
}
} // namespace

// Notes combat events on the boards of the agents involved and, for defended and succeeded
// attacks, queues follow-ups addressed to each side. Follow-ups go to the other buffer and so wait
// for a later pass. Their tags have no branch here, so they don't raise further ones.
void UOstraAISubsystem::KeepCombatRecords(FOstraAIEvent& Event)
{
    const FGameplayTag& Tag = Event.EventTag;
    if (Tag == TAG_OstraAI_Event_AttackStarted)
    {
        FOstraAI_Attack_Payload* Attack = Event.Payload.GetMutablePtr<FOstraAI_Attack_Payload>();
        UOstraAIBoard* AttackerBoard = Attack ? BoardOf(Attack->Attacker) : nullptr;
        if (!AttackerBoard)
        {
            return;
        }
        // Written into the payload before it is copied, so that the attacker's record, the
        // defenders' boards and the event they receive carry the same start time.
        Attack->StartTime = Event.TimeStamp;
        AttackerBoard->RecordRecentAttack(*Attack, AttackerBoard->CharacterPose);
        // The agents engaged with the attacker hear it, and its target when it is not one of them.
        const auto Tell = [&Event, Attack](UOstraAIStub* Defender) {
            UOstraAIBoard* DefenderBoard = Defender ? Defender->GetAIBoard() : nullptr;
            if (!DefenderBoard)
            {
                return;
            }
            DefenderBoard->Combat.RecentAttacker = Attack->Attacker;
            DefenderBoard->RecentEvents.AttackStartedAgainstMe = Event;
            Defender->ReceiveEvent(Event);
        };
        UOstraAIStub* Target = AttackerBoard->Target.Get();
        bool bTargetTold = false;
        TOstraAIInlineArray<UOstraAIStub*, FOstraAIBoardFragment_Aggression::InlineAttackers> EngagedStubs;
        AttackerBoard->GetAttackers(EngagedStubs);
        for (UOstraAIStub* Engaged : EngagedStubs)
        {
            // The target may be among the engaged agents or not. Remembering whether it was told
            // makes sure it hears of the attack once.
            bTargetTold = bTargetTold || Engaged == Target;
            Tell(Engaged);
        }
        if (!bTargetTold)
        {
            Tell(Target);
        }
    }
    else if (Tag == TAG_OstraAI_Event_AttackHit)
    {
        const FOstraAI_AttackHit_Payload* Hit = Event.Payload.GetPtr<FOstraAI_AttackHit_Payload>();
        if (!Hit)
        {
            return;
        }
        if (UOstraAIBoard* TargetBoard = BoardOf(Hit->Target))
        {
            TargetBoard->Combat.RecentAttacker = Hit->Attacker;
            TargetBoard->Combat.RecentDamager = Hit->Attacker;
            TargetBoard->RecentEvents.AttackHitMe = Event;
        }
        if (UOstraAIBoard* AttackerBoard = BoardOf(Hit->Attacker))
        {
            AttackerBoard->RecentEvents.MyAttackHitEnemy = Event;
        }
    }
    else if (Tag == TAG_OstraAI_Event_AttackDefended)
    {
        const FOstraAI_AttackDefended_Payload* Defended = Event.Payload.GetPtr<FOstraAI_AttackDefended_Payload>();
        if (!Defended)
        {
            return;
        }
        if (UOstraAIBoard* AttackerBoard = BoardOf(Defended->Attacker))
        {
            AttackerBoard->RecentEvents.MyAttackWasDefended = Event;
        }
        // The follow-ups come from the report whose recipient is the attacker. A report addressed
        // to the defender updates the attacker's board above and raises nothing, so reporting to
        // both sides doesn't double them.
        if (Defended->Attacker == Event.Recipient)
        {
            QueueEventCopy(Readdressed(Event, TAG_OstraAI_Event_Combat_MyAttackDefended, Defended->Attacker.Get()));
            if (Defended->Defender.IsValid())
            {
                QueueEventCopy(Readdressed(Event, TAG_OstraAI_Event_Combat_AttackOnMeDefended, Defended->Defender.Get()));
            }
        }
    }
    else if (Tag == TAG_OstraAI_Event_AttackSucceeded)
    {
        const FOstraAI_AttackHit_Payload* Hit = Event.Payload.GetPtr<FOstraAI_AttackHit_Payload>();
        // As with defended attacks, the report addressed to the attacker raises the follow-ups.
        // The board records of the hit itself come from the AttackHit branch.
        if (Hit && Hit->Attacker.IsValid() && Hit->Attacker == Event.Recipient)
        {
            QueueEventCopy(Readdressed(Event, TAG_OstraAI_Event_Combat_MyAttackSucceeded, Hit->Attacker.Get()));
            if (Hit->Target.IsValid())
            {
                QueueEventCopy(Readdressed(Event, TAG_OstraAI_Event_Combat_AttackOnMeSucceeded, Hit->Target.Get()));
            }
        }
    }
    else if (Tag == TAG_OstraAI_Event_ExitedVats || Tag == TAG_OstraAI_Event_HitFromWorldDirection)
    {
        if (UOstraAIBoard* RecipientBoard = BoardOf(Event.Recipient))
        {
            (Tag == TAG_OstraAI_Event_ExitedVats ? RecipientBoard->RecentEvents.ExitedVats : RecipientBoard->RecentEvents.HitFromWorldDirection) = Event;
        }
    }
    else if (Tag == TAG_OstraAI_Event_Death)
    {
        const UOstraAIBoard* RecipientBoard = BoardOf(Event.Recipient);
        const FOstraAI_AttackHit_Payload* LastHit = RecipientBoard ? RecipientBoard->RecentEvents.AttackHitMe.Payload.GetPtr<FOstraAI_AttackHit_Payload>() : nullptr;
        // The killer is taken from the last hit noted on the victim's board. If the player, stub
        // id 1, hit a civilian and somebody else hit it after that, the later attacker counts and
        // no time is noted. A recipient without a board has no last hit, which also guards the
        // dereference of the recipient here.
        if (LastHit && Event.Recipient->HasTag(TAG_OstraAI_Def_IsCivilian) && LastHit->Attacker.IsValid() && LastHit->Attacker->GetStubId() == 1)
        {
            LastTimePlayerKilledCivilian = Event.TimeStamp;
        }
    }
}
