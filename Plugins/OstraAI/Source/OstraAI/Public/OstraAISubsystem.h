#pragma once
// The AI world service: registers the agents, ticks them and carries AI events between them and the game. Declared with
// what the game's framework and combat ask of it; the service itself waits until the game AI exists.
#include "OstraAIEvent.h"
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class FGameplayTagQuery;
class APawn;
class UOstraAIAggressionController;
class UOstraAIFactionsController;
class UOstraAICombatController;
class UOstraAIArea;
class UOstraAIStub;
class UObject;

class UOstraAISubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UOstraAISubsystem, UTickableWorldSubsystem)
public:
    // The running AI service, kept process-wide from its initialisation; null when there is none or it is gone.
    static UOstraAISubsystem* Get();

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Whether the pawn runs the stub-based AI: the AI switch is on and the pawn's actor-stub component holds an AI
    // agent that has its AI definition. False for a null pawn.
    static bool BP_IsNewAIEnabledForPawn(const APawn* Pawn);
    // The stub takes part in AI processing: the AI agents are switched on ("ov.ai.Subsystem" 1 or more) and the
    // stub has its logic-tree data.
    static bool IsAIStubActive(const UOstraAIStub* Stub);

    // Events are never handled where they are reported: a report queues a copy (dropped while the AI switch is off),
    // hands it to the event-reported observers at once, and the service's update processes the queue.
    // The copy as it is: its Recipient decides who receives it.
    void ReportEvent(const FOstraAIEvent& Event);
    // A copy addressed to the stub, with time stamp 0.
    virtual void ReportEventToStub(UOstraAIStub* Stub, const FOstraAIEvent& Event);
    // An event of that tag and payload addressed to the stub.
    void SendEvent(UOstraAIStub* Stub, const FGameplayTag& EventTag, const FInstancedStruct& Payload);
    // Called with every queued event as it is queued.
    TMulticastDelegate<void(const FOstraAIEvent&)> OnEventReported;

    // Calls the delegate with the events of exactly that tag that are broadcast or addressed to Stub (any event of
    // the tag when Stub is none); answers the subscription's id, from 1 upward. Removal takes effect at once; an
    // unknown id is ignored.
    int32 SubscribeToStubEvent(UOstraAIStub* Stub, const FGameplayTag& EventTag, FOstraAIEventDelegate Delegate);
    void UnsubscribeEventById(int32 Id);

    // Processes the queued events: up to ten passes, each closing the events queued so far (reports made while a pass
    // runs wait for the next one), stamping them with WorldTime; what is left after the tenth waits for the next call.
    void ProcessEvents(float WorldTime);
    static constexpr int32 MaxEventPasses = 10;
    // World seconds of the last processed death of a civilian whose last hit came from the player; 0 before any.
    float LastTimePlayerKilledCivilian = 0.0f;

    // The player's agent; none before the player's pawn has one.
    virtual UOstraAIStub* GetPlayerStub() const = 0;
    // A synchronous path query with the combat-path filter: true for a complete path (within MaxLength when that is
    // above 0.0001). DebugContext names the caller.
    virtual bool TestCombatPathBetweenActors(UOstraAIStub* From, UOstraAIStub* To, float MaxLength, bool bAllowNavLinks, FName DebugContext) = 0;
    // Re-runs the player agent's aggression update.
    virtual void RequestPlayerAggressionUpdate() = 0;
    // The controllers whose events combat relays; made with the service, never null while it runs.
    UOstraAICombatController* GetCombatController() const { return CombatController; }
    UOstraAIAggressionController* GetAggressionController() const { return AggressionController; }
    UOstraAIFactionsController* GetFactionsController() const { return FactionsController; }

    // While a blocker is registered the AI starts no combat against the player. Kept weakly; adding one twice
    // keeps one entry.
    void AddCombatAgainstPlayerBlocker(UObject* Blocker);
    void RemoveCombatAgainstPlayerBlocker(UObject* Blocker);
    bool IsCombatAgainstPlayerBlocked() const;

    // Simulated violence: the NPC's agent and the player's fight for show while the entry stands (one NPC per
    // player agent). A null NpcStub removes the player's entry. Either way the relation of the two is looked at again.
    void SetSimulatedViolenceWithPlayer(UOstraAIStub* PlayerStub, UOstraAIStub* NpcStub);
    UOstraAIStub* GetSimulatedViolenceWithPlayer(const UOstraAIStub* PlayerStub) const;
    // Re-runs the AI's attitude and combat decisions between the two agents; nothing until the AI decides them.
    virtual void ReevaluateRelation(UOstraAIStub* A, UOstraAIStub* B) {}
    // The agent's board took another combat target; OldTarget is the one it had (may be none).
    virtual void OnStubTargetChanged(UOstraAIStub* Stub, UOstraAIStub* OldTarget) {}

    // Calls back the listener (while it lives) with every processed event whose tag matches the query; answers the
    // registration's handle, which UnregisterTagListener takes (an unknown or invalid handle is ignored).
    virtual FDelegateHandle RegisterTagListener(UObject* Listener, const FGameplayTagQuery& Query, std::function<void(const FOstraAIEvent&)> Callback) = 0;
    virtual void UnregisterTagListener(FDelegateHandle Handle) = 0;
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
    void QueueEventCopy(const FOstraAIEvent& Event);
    void ProcessEvent(FOstraAIEvent& Event, float WorldTime);
    void DropRemovedSubscriptions();
    // The boards' records of the fight: recent attacks and events, and the sub-events an outcome reports.
    void KeepCombatRecords(FOstraAIEvent& Event);

    // Reports go to the buffer CurrentEventBuffer names; a pass swaps the two.
    std::array<std::vector<FOstraAIEvent>, 2> EventBuffers;
    int32 CurrentEventBuffer = 0;
    std::vector<std::shared_ptr<FOstraAIEventsSubscription>> Subscriptions;
    std::unordered_map<FGameplayTag, std::vector<std::shared_ptr<FOstraAIEventsSubscription>>> SubscriptionsByTag;
    std::vector<std::shared_ptr<FOstraAIEventsSubscription>> SubscriptionsToRemove;
    int32 LastSubscriptionId = 0;

    UOstraAICombatController* CombatController = nullptr;
    UOstraAIAggressionController* AggressionController = nullptr;
    std::vector<TWeakObjectPtr<UObject>> CombatAgainstPlayerBlockers;
    std::vector<std::pair<TWeakObjectPtr<UOstraAIStub>, TWeakObjectPtr<UOstraAIStub>>> SimulatedViolence;
};
