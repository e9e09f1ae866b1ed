#pragma once
// The AI world service: keeps the registry of AI agents, initialises each when its pawn is bound and lets it go when
// the pawn goes, creates and ticks the world's AI controllers, queues AI events and dispatches them, answers range and
// tag queries over the agents and feeds perception into their boards. Nothing runs while "ov.ai.Subsystem" is below 1.
//
// Update, every frame: controllers, then the ticked agents (a snapshot: one unregistered during the walk is skipped),
// then up to ten passes over the queued events, the forced combat, the agents collected for unregistration and the
// player-agent cache. Game thread only.
#include "OstraAIEvent.h"
#include "SaveGameInterface.h"
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class AActor;
class AController;
class APawn;
class UActorStub;
class UOstraAIAggressionController;
class UOstraAIArea;
class FOstraDebugCanvas;
class UOstraAICombatController;
class UOstraAIControllerBase;
class UOstraAICooldownController;
class UOstraAICounterController;
class UOstraAIDebugController;
class UOstraAIFactionsController;
class UOstraAIGameEventProcessor;
class UOstraAIReactionsController;
class UOstraAIStub;
struct FOstraAIActionFragment;
class UOstraAITestController;
class UOstraAITicketsController;
class UObject;
class UPopulationSystemInterface;
class UPrimitiveComponent;
class UScriptStruct;
enum class EOstraAIAttitude : uint8;
enum class ESpawnEventType : uint8;

class UOstraAISubsystem : public UTickableWorldSubsystem, public ISaveGameInterface
{
    QS_CLASS(UOstraAISubsystem, UTickableWorldSubsystem)
public:
    // The running AI service, kept process-wide from its initialisation; null when there is none or it is gone.
    static UOstraAISubsystem* Get();
    // "ov.ai.Subsystem" is 1 or more.
    static bool IsEnabled();

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void Tick(float DeltaTime) override;

    // --- save: the controllers' blocks; the service writes no byte of its own ---
    UObject* _getUObject() const override { return const_cast<UOstraAISubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override;
    // The reactions controller's block, then the factions controller's; Load answers whether the factions block read.
    bool Save(SaveArchiveBase& Archive) override;
    bool Load(SaveArchiveBase& Archive) override;

    // --- the AI clock: whole game seconds, what timed AI state (a transport's defeat) is stamped with ---
    // Until the AI's own time source exists it is the world's game time; without a world it is not valid.
    bool IsAITimeValid() const { return GetWorld() != nullptr; }
    // 0 while not valid.
    uint32 GetAITime() const;

    // --- the registry ---
    // Registers an agent that has its AI definition and an id not registered yet (while the AI is on); initialises it
    // at once when its pawn is there and not held hidden for a reveal.
    void RegisterStub(UOstraAIStub* Stub);
    // Initialises a registered agent whose pawn has its controller; nothing for one already initialised.
    void OnStubInitialized(UOstraAIStub* Stub);
    // Deinitialises the agent when it is initialised and takes it out of the registry; nothing for an unregistered
    // one. bSkipFactionCleanup keeps what the factions controller recorded for its id.
    void UnregisterStub(UOstraAIStub* Stub, bool bSkipFactionCleanup);
    // Every controller drops what it keeps of the agent (its deinitialisation and its death); nothing for none.
    void UnregisterStubFromControllers(UOstraAIStub* Stub);
    // Runs the callback with the agent once the agent of that id finishes initialising (newest first).
    void CallWhenStubInitialized(uint32 StubId, std::function<void(UOstraAIStub*)> Callback);
    UOstraAIStub* FindStubById(uint32 StubId) const;
    int32 GetNumRegisteredStubs() const { return static_cast<int32>(Registry.size()); }
    int32 GetNumInitializedStubs() const { return NumInitializedStubs; }
    int32 GetNumReactionStubs() const { return NumReactionStubs; }
    // The registered agents in id order, and the ticked ones in ticking order.
    std::vector<UOstraAIStub*> GetRegisteredStubs() const;
    std::vector<UOstraAIStub*> GetTickedStubs() const;
    // The agents that take part in combat (subsystem 17's combatant set); an agent leaves it when unregistered.
    void SetStubIsCombatant(UOstraAIStub* Stub, bool bCombatant);
    bool IsStubCombatant(const UOstraAIStub* Stub) const;
    // Gone ones may stay until a reader drops them.
    const std::vector<TWeakObjectPtr<UOstraAIStub>>& GetCombatantStubs() const { return CombatantStubs; }

    // --- lookups ---
    UOstraAIStub* FindStubByActor(const AActor* Actor) const;
    UOstraAIStub* FindStubByController(const AController* Controller) const;
    static UOstraAIStub* GetAIStubFromActor(const AActor* Actor);
    UOstraAIStub* FindStubWithTag(const FGameplayTag& Tag) const;
    void FindStubsWithTag(std::vector<UOstraAIStub*>& OutStubs, const FGameplayTag& Tag) const;
    // Smallest squared 3D distance; the first met in the registry wins a tie.
    UOstraAIStub* FindNearestStubWithTag(const FVector& Location, const FGameplayTag& Tag) const;
    // The player's agent (id 1): the cached one while valid, else the registry's.
    virtual UOstraAIStub* FindPlayerStub() const;
    static bool IsPlayer(const UOstraAIStub* Stub);
    // The agent of the world's first player's pawn; none when a step is missing.
    static UOstraAIStub* GetPlayerPawnStub(const UObject* WorldContext);

    // --- range queries over the spatial layer of the agents; nothing without the layer ---
    void GetStubsInRange(const FVector& Location, float Radius, std::vector<UOstraAIStub*>& OutStubs) const;
    // Never the asking agent; nearest first by horizontal distance.
    void GetEnemyStubsInRange(UOstraAIStub* Stub, float Radius, std::vector<UOstraAIStub*>& OutStubs) const;
    // Calls the callback with the agent of the stub id at the first update at which that agent is registered (a
    // freshly made stub's agent comes later); the waiting callbacks are dropped at Deinitialize.
    virtual void RunForStub(uint32 StubId, std::function<void(UOstraAIStub&)> Callback);
    // Without the civilians.
    void GetCombatantsInRange(const FVector& Location, float Radius, std::vector<UOstraAIStub*>& OutStubs) const;
    // Whose faction is one of Factions; the layer's order with and without bSort.
    void GetFactionStubsInRange(const FVector& Location, float Radius, const FGameplayTagContainer& Factions, std::vector<UOstraAIStub*>& OutStubs,
                                bool bSort) const;
    // Every initialised agent of either faction sorts its sensed agents into hostiles again and drops its forced
    // target; the aggression chooses targets again.
    void OnFactionAttitudeChanged(const FGameplayTag& FactionA, const FGameplayTag& FactionB);
    // The aggression controller chooses targets again at its next update.
    void MarkAggressionDirty();
    // A of B by the factions controller; Neutral with a side missing.
    EOstraAIAttitude GetAttitude(const UOstraAIStub* A, const UOstraAIStub* B) const;
    // The same through the running AI world service; Neutral without one.
    static EOstraAIAttitude GetAttitudeOfStubs(const UOstraAIStub* A, const UOstraAIStub* B);

    // --- perception ---
    // The agent of SensingActor's controller now senses (or lost) the agent of SensedActor.
    void ProcessPerception_SensingObject(AActor* SensingActor, AActor* SensedActor, bool bSensed);

    // --- controllers ---
    const std::vector<UOstraAIControllerBase*>& GetControllers() const { return Controllers; }
    UOstraAIReactionsController* GetReactionsController() const { return ReactionsController; }
    UOstraAITicketsController* GetTicketsController() const { return TicketsController; }
    UOstraAICooldownController* GetCooldownController() const { return CooldownController; }
    UOstraAICounterController* GetCounterController() const { return CounterController; }
    UOstraAITestController* GetTestController() const { return TestController; }
    UOstraAIGameEventProcessor* GetGameEventProcessor() const { return GameEventProcessor; }
    // The actions the AI gives without authored data, by action tag.
    const FInstancedStruct* FindBuiltInAction(const FGameplayTag& ActionTag) const;
    // The fragment registered under the action tag, which fills an action whose build found none; null for an unknown
    // tag or an entry that holds no action fragment.
    const FOstraAIActionFragment* FindRegisteredActionFragment(const FGameplayTag& ActionTag) const;

    // --- maintenance ---
    // Purges the weak containers of stale entries (compacting only those that lost some) and the player cache.
    void OnPostGarbageCollect();
    // The agents whose boards name the guard area; none for a null area or one without members.
    const std::vector<TWeakObjectPtr<UOstraAIStub>>* GetGuardAreaMembers(const UObject* GuardArea) const;
    void AddGuardAreaMember(UObject* GuardArea, UOstraAIStub* Stub);
    void RemoveGuardAreaMember(const UObject* GuardArea, const UOstraAIStub* Stub);
    // The agent leaves the old area's members and joins the new one's (either may be none).
    void MoveGuardAreaMember(UOstraAIStub* Stub, const UObject* OldArea, UObject* NewArea);
    // The guard area whose overlap volume the component is; none for a null component, one not entered, or an area
    // that is gone. Entering a component replaces the area it had.
    UObject* FindGuardAreaOfComponent(const UPrimitiveComponent* Component) const;
    void EnterGuardAreaComponent(UPrimitiveComponent* Component, UObject* GuardArea);
    // Stops the reaction of every ticked agent whose running reaction's parameters are exactly of that type.
    void StopReactionsWithParams(const UScriptStruct* ParamsStruct);
    // The three lines the "ai.DebugInfo" overlay draws, from the counters.
    std::vector<FString> GetDebugInfoLines() const;
    // Those lines in the screen's lower right corner, while "ov.ai.Subsystem" is above 0.
    void DrawDebugInfo(FOstraDebugCanvas& Canvas) const;

    // Whether the pawn runs the stub-based AI: the AI switch is on and the pawn's actor-stub component holds an AI
    // agent that has its AI definition. False for a null pawn.
    static bool BP_IsNewAIEnabledForPawn(const APawn* Pawn);
    // The stub takes part in AI processing: the AI agents are switched on ("ov.ai.Subsystem" 1 or more) and the
    // stub has its logic-tree data.
    static bool IsAIStubActive(const UOstraAIStub* Stub);

    // --- events ---
    // Events are never handled where they are reported: a report queues a copy (dropped while the AI switch is off),
    // hands it to the event-reported observers at once, and the service's update processes the queue.
    // The copy as it is: its Recipient decides who receives it. A moved event is queued itself, payload and all.
    void ReportEvent(const FOstraAIEvent& Event);
    void ReportEvent(FOstraAIEvent&& Event);
    // The event addressed to the stub, with time stamp 0. Taken by value: an event made to be sent is moved in,
    // payload and all, instead of copied.
    virtual void ReportEventToStub(UOstraAIStub* Stub, FOstraAIEvent Event);
    // Addressed to the stub at once while it is ready with its board; otherwise held back and addressed at the first
    // update that finds it ready (dropped with the stub, and while the AI switch is off).
    void ReportEventToStubDeferred(UOstraAIStub* Stub, const FOstraAIEvent& Event);
    // An event of that tag and payload addressed to the stub.
    void SendEvent(UOstraAIStub* Stub, const FGameplayTag& EventTag, FInstancedStruct Payload);
    // Called with every queued event as it is queued.
    TMulticastDelegate<void(const FOstraAIEvent&)> OnEventReported;
    // Every reaction start: the processor's situation and the reacting agent.
    TMulticastDelegate<void(const FGameplayTag&, UOstraAIStub*)> OnReactionStarted;

    // Calls the delegate with the events of exactly that tag that are broadcast or addressed to Stub (any event of
    // the tag when Stub is none); answers the subscription's id, from 1 upward. Removal takes effect at once; an
    // unknown id is ignored.
    int32 SubscribeToStubEvent(UOstraAIStub* Stub, const FGameplayTag& EventTag, FOstraAIEventDelegate Delegate);
    void UnsubscribeEventById(int32 Id);

    // One copy addressed to each agent in range (leaving out those Skip answers true for).
    void ReportEventToAllStubsInRange(const FVector& Location, float Radius, const FOstraAIEvent& Event);
    void ReportEventToAllStubsInRangeWithSkip(const FVector& Location, float Radius, const FOstraAIEvent& Event,
                                              const std::vector<UOstraAIStub*>& StubsToSkip);
    // To the game-event processor at once, unqueued; dropped while the AI is off.
    void ReportGameEvent(const FOstraAIEvent& Event, int32 ExtraArgument = 0);
    // Processes the queued events: up to ten passes, each closing the events queued so far (reports made while a pass
    // runs wait for the next one), stamping them with WorldTime; what is left after the tenth waits for the next call.
    // Does nothing when called from a handler of the processing running.
    void ProcessEvents(float WorldTime);
    static constexpr int32 MaxEventPasses = 10;
    // World seconds of the last processed death of a civilian whose last hit came from the player; the lowest
    // value before any.
    double LastTimePlayerKilledCivilian = -3.4028234663852886e38;

    // A synchronous path search with the combat-path filter: true for a complete path of two points or more, through
    // no custom link unless bAllowNavLinks, within MaxLength when that is above 0.0001. DebugContext names the caller.
    virtual bool TestCombatPathBetweenActors(UOstraAIStub* From, UOstraAIStub* To, float MaxLength, bool bAllowNavLinks, FName DebugContext);
    // The agent waits among the forced-combat requests that the next update applies.
    bool IsStubQueuedForCombat(const UOstraAIStub* Stub) const;
    // Runs the aggression controller's player fallback now.
    virtual void RequestPlayerAggressionUpdate();
    // The controllers whose events combat relays; made with the service, never null while it runs.
    UOstraAICombatController* GetCombatController() const { return CombatController; }
    UOstraAIAggressionController* GetAggressionController() const { return AggressionController; }
    UOstraAIFactionsController* GetFactionsController() const { return FactionsController; }

    // --- combat operations ---
    // AIStub turns hostile towards Target (announced; a temporary attitude against the player) and takes it as forced
    // target for ForceTargetDuration seconds. Nothing unless both agents are valid.
    virtual void ForceAggressionTowardsTarget(UOstraAIStub* AIStub, UOstraAIStub* Target, float ForceTargetDuration);
    // Every live agent within Range of Target but Target, the civilians and those friendly towards it: Target turns
    // hostile towards it for good, and it takes Target as forced target for 5 seconds. Nothing for a missing or
    // invalid Target, or without the layer.
    virtual void ForceAggressionTowardsTargetForAllCombatantsInRange(UOstraAIStub* Target, float Range);
    // Removes the attitude overrides between the two; nothing with one missing.
    void ResetAggressionBetweenStubs(UOstraAIStub* AIStubA, UOstraAIStub* AIStubB);
    // The combat-path test between the two agents' actors; false with one missing.
    bool DoesPathBetweenStubsExist(UOstraAIStub* AIStubA, UOstraAIStub* AIStubB, float MaxPathLength, bool bAllowNavLinks, FName DebugContext);
    // One invulnerability source more (less) on the player's agent; nothing without it.
    void AddPlayerInvulnerability(UObject* Source);
    void RemovePlayerInvulnerability(UObject* Source);

    // While a blocker is registered the AI starts no combat against the player. Kept weakly; adding one twice
    // keeps one entry.
    void AddCombatAgainstPlayerBlocker(UObject* Blocker);
    void RemoveCombatAgainstPlayerBlocker(UObject* Blocker);
    bool IsCombatAgainstPlayerBlocked() const;

    // Simulated violence: the NPC's agent and the player's fight for show while the entry stands (one NPC per
    // player agent). A null NpcStub removes the player's entry. Either way the relation of the two is looked at again.
    void SetSimulatedViolenceWithPlayer(UOstraAIStub* PlayerStub, UOstraAIStub* NpcStub);
    UOstraAIStub* GetSimulatedViolenceWithPlayer(const UOstraAIStub* PlayerStub) const;
    // Looks at the two agents' relation again: each sorts its sensed agents into hostiles by the attitudes now in
    // force, and the aggression chooses targets again at its next update. Either may be null.
    virtual void ReevaluateRelation(UOstraAIStub* A, UOstraAIStub* B);
    // The agent's board took another combat target; OldTarget is the one it had (may be none). The aggression
    // controller's attacker lists follow, unless the agent has no pawn and is no combatant.
    virtual void OnStubTargetChanged(UOstraAIStub* Stub, UOstraAIStub* OldTarget);
    // The stub provoked by the instigator (one per instigator), and forgetting it; either way the stub turns hostile
    // towards the instigator for good.
    void SetProvokedStub(UOstraAIStub* Instigator, UOstraAIStub* Stub, bool bStart);
    UOstraAIStub* GetProvokedStub(const UOstraAIStub* Instigator) const;

    // Calls back the handler (while its owner lives) with every processed event of one of the tags, exactly; an owner
    // that is an agent hears only broadcasts and the events addressed to it. Unregistering takes effect at once; a
    // null handle is ignored.
    virtual FOstraAITagListenerHandle RegisterTagListener(UObject* Owner, const FGameplayTagContainer& Tags, std::function<void(const FOstraAIEvent&)> Handler);
    virtual void UnregisterTagListener(const FOstraAITagListenerHandle& Handle);
    // The witnesses of the current theft (who saw it), set by whoever reports the theft together with it; none while
    // no reporter knows them. Nothing in the game fills it until a reporter of theft witnesses exists.
    std::optional<std::vector<TWeakObjectPtr<AActor>>> TheftWitnessData;

    // Queues an event from the source agent (ReportEvent).
    virtual void QueueEvent(UOstraAIStub* Source, const FOstraAIEvent& Event) { ReportEvent(Event); }

    // The area of that name: the registered one, else one made from the first actor of the world of that object name
    // that has a spline component (its points offset by the actor's location), registered for later calls; none
    // without such an actor.
    UOstraAIArea* GetArea(FName AreaId);
    // The areas handed out so far, by name.
    std::map<FName, UOstraAIArea*> RegisteredAreas;

    // The generic-tree scan's wait for the asset registry's files-loaded notification; invalid when not waiting.
    FDelegateHandle GenericTreeScanHandle;

protected:
    // Enters a subscription in the records and the by-tag index and answers it.
    std::shared_ptr<FOstraAIEventsSubscription> AddSubscription(UOstraAIStub* Subscriber, const FGameplayTagContainer& Tags,
                                                                 FOstraAIEventHandler Handler, FOstraAIEventDelegate Delegate);
    // Marks the subscription removed at once and queues it, once, for leaving at the next safe point.
    void RemoveSubscription(const std::shared_ptr<FOstraAIEventsSubscription>& Subscription);

    // Made in Initialize; a service of another kind may put its own in place.
    UOstraAIFactionsController* FactionsController = nullptr;

private:
    void CreateControllers();
    void BindPopulation();
    void UnbindPopulation();
    void OnPawnChanged(ESpawnEventType Mode, uint32 StubId);
    void DeinitializeStub(UOstraAIStub& Stub);
    void ForceQueuedCombat();
    template <typename FVisit>
    void ForEachStubInRange(const FVector& Location, float Radius, FVisit&& Visit) const;
    bool IsLive(const UOstraAIStub* Stub) const;

    // Queues the event (copied or moved) unless the AI switch is off, and shows it to the event-reported observers.
    template <typename TEvent>
    void QueueEventCopy(TEvent&& Event);
    template <typename TEvent>
    [[gnu::noinline]] void QueueEventWithCalls(TEvent&& Event);
    // The held-back events whose stubs are ready now, addressed in the order they were held.
    void ReportHeldBackEvents();
    std::vector<std::pair<TWeakObjectPtr<UOstraAIStub>, FOstraAIEvent>> HeldBackEvents;
    void ProcessEvent(FOstraAIEvent& Event);
    // The last agent class found to keep the agent's own ReceiveEvent: its agents hear events without the virtual
    // call. An agent of another class goes through DeliverToAgentOfOtherClass, which looks its class up.
    const UClass* AgentClassKeepingReceiveEvent = nullptr;
    [[gnu::noinline]] void DeliverToAgentOfOtherClass(UOstraAIStub& Recipient, const FOstraAIEvent& Event);
    struct FEventTagEntry;
    // Hands the event to the tag's subscriptions, then to the boards' records when the tag has them.
    void DispatchEventToRecords(FEventTagEntry& Entry, FOstraAIEvent& Event);
    struct FEventDispatchRecord;
    // The walk over the records, for an event with (bAddressed) or without a recipient.
    template <bool bAddressed>
    void DispatchEventToRecordsFor(FEventTagEntry& Entry, const FOstraAIEvent& Event, const TWeakObjectPtr<UOstraAIStub>& Recipient);
    // A record of the kind Other: its handler while valid, then its delegate with its own copy of the event. Out of
    // line, so that the dispatch of the other records keeps no room for that copy.
    [[gnu::noinline]] void DispatchEventToOtherRecord(const FEventDispatchRecord& Record, const FOstraAIEvent& Event);
    void DropRemovedSubscriptions();
    // The boards' records of the fight: recent attacks and events, and the sub-events an outcome reports.
    void KeepCombatRecords(FOstraAIEvent& Event);

    // A queued report: what its handlers hear but the payload and the time, which processing stamps. A small slot
    // keeps a busy frame's queue in the cache.
    struct FQueuedEvent
    {
        FGameplayTag EventTag;
        TWeakObjectPtr<UOstraAIStub> Recipient;
    };
    // One of the two report buffers: its first Num slots are queued reports (the slots after them are kept for later
    // ones: a warm queue allocates nothing per event) and Payloads the payloads of those that have one, by slot, in
    // queue order.
    struct FEventBuffer
    {
        std::vector<FQueuedEvent> Slots;
        size_t Num = 0;
        std::vector<std::pair<size_t, FInstancedStruct>> Payloads;
    };
    // Reports go to the buffer ReportBuffer points at (no index arithmetic per report); a pass swaps the two.
    std::array<FEventBuffer, 2> EventBuffers;
    FEventBuffer* ReportBuffer = &EventBuffers[0];
    FEventBuffer* OtherEventBuffer(const FEventBuffer* Buffer) { return Buffer == &EventBuffers[0] ? &EventBuffers[1] : &EventBuffers[0]; }
    std::vector<std::shared_ptr<FOstraAIEventsSubscription>> Subscriptions;
    // How a record's dispatch goes: the two kinds nearly every record is are decided by this one byte.
    enum class EEventDispatchKind : uint8
    {
        // A handler without owner: calling it is the whole dispatch.
        Call,
        // A handler whose owner must still live.
        CallWhileOwnerLives,
        // Removed, made with a delegate, or without a function: out of line.
        Other,
    };
    // One subscription's dispatch under one of its tags: what the dispatch reads, so that the records of a tag are
    // read one after the other rather than each from its own subscription. One cache line each.
    struct alignas(64) FEventDispatchRecord
    {
        // The handler's function (its owner below).
        std::function<void(const FOstraAIEvent&)> Function;
        TWeakObjectPtr<UOstraAIStub> Subscriber;
        // The owner's object slot, which never moves, and the serial the owner had there: the owner lives while
        // they still match and it is not garbage. Testing it skips the look-up of the slot a weak pointer makes.
        const QSPrivate::FObjectSlot* OwnerSlot = nullptr;
        int32 OwnerSerial = 0;
        EEventDispatchKind Kind = EEventDispatchKind::Other;
        // Set together with the subscription's own flag.
        bool bRemoved = false;
        // The subscription was made with a bound delegate (none can be bound later).
        bool bHasDelegate = false;
        // The handler is valid only while its owner lives.
        bool bHasOwner = false;
        // Kept alive by Subscriptions: both leave together at a safe point.
        FOstraAIEventsSubscription* Subscription = nullptr;
    };
    // Per event tag: its records, in subscription order, and whether the boards keep a record of it.
    struct FEventTagEntry
    {
        FGameplayTag Tag;
        // The next entry whose tag's name has the same index (names that differ only in their number).
        FEventTagEntry* NextOfName = nullptr;
        bool bKeepsCombatRecord = false;
        std::vector<FEventDispatchRecord> Records;
    };
    std::vector<std::unique_ptr<FEventTagEntry>> EventTagEntries;
    // The entries by the index of their tag's name, a direct table (names are numbered densely from 0): an event's
    // lookup is a bounds test, one load and mostly one comparison. The entries stay where they are when it changes.
    std::vector<FEventTagEntry*> EventTagEntriesByName;
    FEventTagEntry* FindEventTagEntry(const FGameplayTag& Tag) const;
    FEventTagEntry& FindOrAddEventTagEntry(const FGameplayTag& Tag);
    void IndexEventTagEntry(FEventTagEntry& Entry);
    // Events are being processed (one processing at a time): removed records leave only after it, and records added
    // meanwhile wait in PendingDispatchRecords while no handler runs (a handler's own record must not move under
    // it), joining their entries before a walk over a tag's records, between two of its calls and at the end.
    bool bProcessingEvents = false;
    std::vector<std::pair<FEventTagEntry*, FEventDispatchRecord>> PendingDispatchRecords;
    // PendingDispatchRecords is not empty: one flag read after each handler.
    bool bDispatchRecordsPending = false;
    void AddPendingDispatchRecords();
    // Marks a record of the subscription removed.
    static void MarkRemoved(FEventDispatchRecord& Record, const FOstraAIEventsSubscription* Subscription);
    bool bCombatRecordTagsEntered = false;
    std::vector<std::shared_ptr<FOstraAIEventsSubscription>> SubscriptionsToRemove;
    int32 LastSubscriptionId = 0;

    int32 NumInitializedStubs = 0;
    int32 NumReactionStubs = 0;
    UPopulationSystemInterface* PopulationSystem = nullptr;
    FDelegateHandle StubRegisteredHandle;
    FDelegateHandle StubUnregisteredHandle;
    FDelegateHandle PawnChangedHandle;
    FDelegateHandle PostGarbageCollectHandle;
    FDelegateHandle DebugInfoHandle;
    // Keyed by id; iteration in id order is the registry order.
    std::map<uint32, TWeakObjectPtr<UOstraAIStub>> Registry;
    std::vector<TWeakObjectPtr<UOstraAIStub>> TickedStubs;
    // While the tick walks TickedStubs, an unregistered agent's entry is emptied instead of erased; the tick compacts.
    bool bTickingStubs = false;
    std::vector<TWeakObjectPtr<UOstraAIStub>> CombatantStubs;
    // Stub pairs kept by the controllers, keyed by the first.
    std::vector<std::pair<TWeakObjectPtr<UOstraAIStub>, TWeakObjectPtr<UOstraAIStub>>> StubPairs;
    std::vector<std::pair<TWeakObjectPtr<UObject>, std::vector<TWeakObjectPtr<UOstraAIStub>>>> GuardAreaMembers;
    std::vector<std::pair<TWeakObjectPtr<UPrimitiveComponent>, TWeakObjectPtr<UObject>>> GuardAreaComponents;
    std::vector<std::pair<TWeakObjectPtr<UObject>, TWeakObjectPtr<UObject>>> WeakPairs;
    std::vector<std::pair<FGameplayTag, FInstancedStruct>> BuiltInActions;
    std::vector<TWeakObjectPtr<UOstraAIStub>> StubsToForceCombat;
    std::vector<UOstraAIControllerBase*> Controllers;
    UOstraAIAggressionController* AggressionController = nullptr;
    UOstraAIReactionsController* ReactionsController = nullptr;
    std::vector<std::pair<uint32, std::function<void(UOstraAIStub&)>>> StubCallbacks;
    void RunStubCallbacks();
    UOstraAITicketsController* TicketsController = nullptr;
    UOstraAICombatController* CombatController = nullptr;
    UOstraAICooldownController* CooldownController = nullptr;
    UOstraAICounterController* CounterController = nullptr;
    UOstraAITestController* TestController = nullptr;
    UOstraAIDebugController* DebugController = nullptr;
    mutable TWeakObjectPtr<UOstraAIStub> PlayerStubCache;
    UOstraAIGameEventProcessor* GameEventProcessor = nullptr;
    UClass* GameEventProcessorClass = nullptr;
    std::vector<std::pair<uint32, std::function<void(UOstraAIStub*)>>> PendingInitializedCallbacks;
    std::vector<TWeakObjectPtr<UObject>> CombatAgainstPlayerBlockers;
    std::vector<std::pair<TWeakObjectPtr<UOstraAIStub>, TWeakObjectPtr<UOstraAIStub>>> SimulatedViolence;
    // (instigator, the stub it provoked).
    std::vector<std::pair<TWeakObjectPtr<UOstraAIStub>, TWeakObjectPtr<UOstraAIStub>>> ProvokedStubs;
};
