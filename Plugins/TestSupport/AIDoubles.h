#pragma once
// The AI service and an agent's board as combat and focus see them: a player agent, path answers by agent, and
// records of the events reported to agents and of the path queries and aggression updates asked of them.
#include "ActorStubDoubles.h"
#include "OstraAIEvent.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIStubEquipmentProxy.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "ServiceDoubles.h"

#include <algorithm>
#include <map>
#include <vector>

// A reactions configuration of the AI plug-in's kind that tests fill by hand (the kind itself is never made).
class UTestReactionsConfig : public UOstraAIStubReactionsConfig
{
    QS_CLASS(UTestReactionsConfig, UOstraAIStubReactionsConfig)
};

class UTestAIBoard : public UOstraAIBoard
{
    QS_CLASS(UTestAIBoard, UOstraAIBoard)
public:
    // The cached answer; a check made while the cache is due at once (-2) is counted as a forced check.
    bool CheckCombatPathToStub(UOstraAIStub* Target) override
    {
        if (Combat.NextPathCheckTime == -2.0)
        {
            ++ForcedChecks;
        }
        return Target && Combat.bHasCombatPathForBram;
    }
    bool HasActiveActionWithTag(const FGameplayTag& Tag) const override { return ActionTags.HasTag(Tag); }
    // ActionTags are the one running action's.
    FGameplayTagContainer GetActiveActionTags(const FGameplayTag& Tag) const override
    {
        return ActionTags.HasTag(Tag) ? ActionTags : FGameplayTagContainer();
    }
    int32 GetNumLiveHostileStubs() const override { return LiveHostileStubs; }
    int32 GetNumEngagedStubs() const override { return EngagedStubs; }
    double GetActiveActionStartTime(const FGameplayTag& Tag) const override { return ActionTags.HasTag(Tag) ? ActionStartTime : -1.0; }
    // Counted, then stored as the board would.
    void SetGuardArea(UObject* Area) override
    {
        ++GuardAreaChanges;
        UOstraAIBoard::SetGuardArea(Area);
    }
    double ActionStartTime = 0.0;
    int32 GuardAreaChanges = 0;

    bool HasAgentEntry(const UOstraAIStub* Agent) const override { return std::find(AgentEntries.begin(), AgentEntries.end(), Agent) != AgentEntries.end(); }
    void AddAgentEntry(UOstraAIStub* Agent) override { AgentEntries.push_back(Agent); }
    // The reaction object's answer for every location.
    bool DoesReactionObjectAcceptLocation(const FVector&) const override { return bReactionObjectAccepts; }
    bool bReactionObjectAccepts = false;
    const UScriptStruct* GetRunningReactionParamsType() const override { return RunningReactionParamsType; }
    // A reaction runs while its parameters' type is set; stopping it clears the type and is counted.
    void StopReaction() override
    {
        RunningReactionParamsType = nullptr;
        ++ReactionStops;
    }
    int32 ReactionStops = 0;
    UOstraAIStub* GetTicketHolder(const FGameplayTag& Ticket) const override
    {
        const auto Found = TicketHolders.find(Ticket);
        return Found != TicketHolders.end() ? Found->second.Get() : nullptr;
    }
    // Recorded as "Give <ticket>" and "Release <ticket>" in TicketCalls.
    void GiveTicket(const FGameplayTag& Ticket, UOstraAIStub* Holder) override
    {
        TicketHolders[Ticket] = Holder;
        TicketCalls.push_back("Give " + Ticket.ToString());
    }
    void ReleaseTicket(const FGameplayTag& Ticket) override
    {
        TicketHolders.erase(Ticket);
        TicketCalls.push_back("Release " + Ticket.ToString());
    }

    FGameplayTagContainer ActionTags;
    int32 LiveHostileStubs = 0;
    int32 EngagedStubs = 0;
    std::vector<const UOstraAIStub*> AgentEntries;
    const UScriptStruct* RunningReactionParamsType = nullptr;
    std::map<FGameplayTag, TWeakObjectPtr<UOstraAIStub>> TicketHolders;
    std::vector<FString> TicketCalls;
    int32 ForcedChecks = 0;
};

// Records every attitude set towards the player.
class UTestAIFactionsController : public UOstraAIFactionsController
{
    QS_CLASS(UTestAIFactionsController, UOstraAIFactionsController)
public:
    void SetAttitudeTowardsPlayer(UOstraAIStub* Stub, EOstraAIAttitude Attitude) override { Calls.emplace_back(Stub, Attitude); }
    std::vector<std::pair<TWeakObjectPtr<UOstraAIStub>, EOstraAIAttitude>> Calls;
};

// Weapon classes by slot, as the equipment would spawn them; the weapon actors are the test's. Inventory classes by
// alias, and the unequip-all calls and hit-window changes counted.
class UTestEquipmentProxy : public UOstraAIStubEquipmentProxy
{
    QS_CLASS(UTestEquipmentProxy, UOstraAIStubEquipmentProxy)
public:
    UClass* GetEquippedWeaponClass(const FGameplayTag& Slot) const override
    {
        const auto Found = Slots.find(Slot);
        return Found != Slots.end() ? Found->second : nullptr;
    }
    void BP_EquipWeaponClass(const FGameplayTag& Slot, UClass* WeaponClass) override { Slots[Slot] = WeaponClass; }
    std::vector<AActor*> GetWeaponActors() const override { return WeaponActors; }
    UClass* BP_GetInventoryWeaponClass(const FGameplayTag& Alias) const override
    {
        const auto Found = Inventory.find(Alias);
        return Found != Inventory.end() ? Found->second : nullptr;
    }
    void BP_UnequipAllWeapons() override
    {
        Slots.clear();
        ++UnequipAllCalls;
    }
    void SetAttackHitboxesEnabled(bool bEnable, bool) override { HitWindowChanges.push_back(bEnable); }
    std::map<FGameplayTag, UClass*> Slots;
    std::map<FGameplayTag, UClass*> Inventory;
    std::vector<AActor*> WeaponActors;
    int32 UnequipAllCalls = 0;
    std::vector<bool> HitWindowChanges;
};

// Keeps every game event it is handed (the settings' GameEventProcessorClass names it); tests empty it.
class UTestGameEventProcessor : public UOstraAIGameEventProcessor
{
    QS_CLASS(UTestGameEventProcessor, UOstraAIGameEventProcessor)
public:
    bool ProcessGameEvent(const FOstraAIEvent& Event, int32) override
    {
        Events().push_back(Event);
        return true;
    }
    static std::vector<FOstraAIEvent>& Events()
    {
        static std::vector<FOstraAIEvent> Kept;
        return Kept;
    }
};

class UTestAISubsystem : public UOstraAISubsystem
{
    QS_CLASS(UTestAISubsystem, UOstraAISubsystem)
    QS_SERVICE_DOUBLE()
public:
    void Initialize(FSubsystemCollectionBase& Collection) override
    {
        FactionsController = NewObject<UTestAIFactionsController>(this);
        Super::Initialize(Collection);
    }
    UTestAIFactionsController* Factions() const { return Cast<UTestAIFactionsController>(FactionsController); }
    void ReportEventToStub(UOstraAIStub* Stub, FOstraAIEvent Event) override { Reported.push_back({Stub, std::move(Event)}); }
    UOstraAIStub* FindPlayerStub() const override { return PlayerStub.Get(); }
    // The answer set for the target (To), false without one; every query is recorded.
    bool TestCombatPathBetweenActors(UOstraAIStub* From, UOstraAIStub* To, float MaxLength, bool bAllowNavLinks, FName DebugContext) override
    {
        PathQueries.push_back(To);
        const auto Found = PathAnswers.find(To);
        return Found != PathAnswers.end() && Found->second;
    }
    void RequestPlayerAggressionUpdate() override { ++AggressionUpdates; }
    // Recorded, and then done as the service does.
    void ForceAggressionTowardsTargetForAllCombatantsInRange(UOstraAIStub* Target, float Range) override
    {
        HostilityRequests.emplace_back(Target, Range);
        UOstraAISubsystem::ForceAggressionTowardsTargetForAllCombatantsInRange(Target, Range);
    }
    std::vector<std::pair<UOstraAIStub*, float>> HostilityRequests;
    // The stub ids asked for, in order; the callbacks then wait as the service's do.
    void RunForStub(uint32 StubId, std::function<void(UOstraAIStub&)> Callback) override
    {
        RunForStubIds.push_back(StubId);
        UOstraAISubsystem::RunForStub(StubId, std::move(Callback));
    }
    std::vector<uint32> RunForStubIds;
    void ReevaluateRelation(UOstraAIStub* A, UOstraAIStub* B) override { Reevaluated.emplace_back(A, B); }
    std::vector<std::pair<UOstraAIStub*, UOstraAIStub*>> Reevaluated;
    // (agent, its old target) of every change of a board's combat target.
    void OnStubTargetChanged(UOstraAIStub* Stub, UOstraAIStub* OldTarget) override { TargetChanges.emplace_back(Stub, OldTarget); }
    std::vector<std::pair<UOstraAIStub*, UOstraAIStub*>> TargetChanges;
    // Kept until unregistered; Deliver calls back the registrations of the event's tag.
    FOstraAITagListenerHandle RegisterTagListener(UObject*, const FGameplayTagContainer& Tags, std::function<void(const FOstraAIEvent&)> Callback) override
    {
        FOstraAITagListenerHandle Handle{std::make_shared<FOstraAIEventsSubscription>()};
        Listeners.push_back({Handle, Tags, std::move(Callback)});
        return Handle;
    }
    void UnregisterTagListener(const FOstraAITagListenerHandle& Handle) override
    {
        std::erase_if(Listeners, [&Handle](const FListener& Listener) { return Listener.Handle.Subscription == Handle.Subscription; });
    }
    void Deliver(const FOstraAIEvent& Event)
    {
        const std::vector<FListener> Current = Listeners;
        for (const FListener& Listener : Current)
        {
            if (Listener.Tags.HasTagExact(Event.EventTag))
            {
                Listener.Callback(Event);
            }
        }
    }
    struct FListener
    {
        FOstraAITagListenerHandle Handle;
        FGameplayTagContainer Tags;
        std::function<void(const FOstraAIEvent&)> Callback;
    };
    std::vector<FListener> Listeners;
    // The registrations that hear the tag.
    size_t CountListeners(const FGameplayTag& Tag) const
    {
        return size_t(std::count_if(Listeners.begin(), Listeners.end(), [&Tag](const FListener& Listener) { return Listener.Tags.HasTagExact(Tag); }));
    }

    struct FReported
    {
        TWeakObjectPtr<UOstraAIStub> Stub;
        FOstraAIEvent Event;
    };
    std::vector<FReported> Reported;
    // QueueEvent's events with their source.
    void QueueEvent(UOstraAIStub* Source, const FOstraAIEvent& Event) override { Queued.push_back({Source, Event}); }
    std::vector<FReported> Queued;
    TWeakObjectPtr<UOstraAIStub> PlayerStub;
    std::map<const UOstraAIStub*, bool> PathAnswers;
    std::vector<const UOstraAIStub*> PathQueries;
    int32 AggressionUpdates = 0;
};
