#pragma once
// Quest conditions that work on actor references: the distance between two referenced actors, the trigger
// zone whose time progression counts only for the player, the population area that reports the referenced
// actors, the transport event on a referenced transport actor, hostile actions against and deaths among the
// NPCs of community entries.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"
#include "TimeSystem/TimeSystemTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

QS_ENUM(EBasicConditionCheckType, uint8, EVCT_Less = 0, EVCT_LessOrEqual = 1, EVCT_Equal = 2, EVCT_GreaterOrEqual = 3, EVCT_Greater = 4)

class UQuestConditionDistanceType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionDistanceType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    FActorReference ActorRef1;
    FActorReference ActorRef2;
    EBasicConditionCheckType Condition = EBasicConditionCheckType::EVCT_Less;
    // World units.
    float TestValue = 0.0f;
};

class UQuestConditionDistanceType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionDistanceType_Controller, UQuestNodeController)
public:
    // Where the reference is. A community NPC: its stub's stored location. Any other kind: the root location of
    // CachedActor; a first call only finds and caches the actor and answers false (the location follows from
    // the next call on). False when nothing is found.
    static bool GetActorReferenceLocation(UWorld* World, const FActorReference& Reference, TWeakObjectPtr<AActor>& CachedActor, FVector& OutLocation);

    TWeakObjectPtr<AActor> ObservedActorRef1;
    TWeakObjectPtr<AActor> ObservedActorRef2;
};

class UQuestConditionTriggerType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionTriggerType, UQuestConditionType)
public:
    // An entry or exit, once seen, stays seen.
    bool IsFinal() const override { return true; }
    // The time that passes on entering: only the player's trigger moves time on.
    EQuestTimeProgressionType GetEffectiveTimeProgressionType() const;

    FActorReference ActorRef;
    EQuestTimeProgressionType TimeProgressionType = EQuestTimeProgressionType::None;
};

class UQuestConditionPopulationAreaType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionPopulationAreaType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    // Whether an actor the area reports is one the reference stands for. A static actor reference compares
    // its loaded actor only, so an actor of an unloaded level never matches.
    bool IsReportedActorReferenced(UWorld* World, const AActor* Actor) const;

    FActorReference PopulationAreaRef;
};

class UQuestConditionPopulationAreaType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionPopulationAreaType_Controller, UQuestNodeController)
public:
    // The area reported Actor: a referenced actor marks the quests' record of the condition reached (when
    // the middleman keeps one of that kind) and finishes the condition (result -1), once.
    void HandleActorReported(AActor* Actor);

    bool IsFinished() const { return bFinished; }
    int32 GetResult() const { return Result; }

    TWeakObjectPtr<UQuestConditionPopulationAreaType> Condition;

private:
    bool bFinished = false;
    int32 Result = 0;
};

class UQuestConditionTransportEvent : public UQuestConditionType
{
    QS_CLASS(UQuestConditionTransportEvent, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    FActorReference TransportReference;
};

class UQuestConditionTransportEvent_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionTransportEvent_Controller, UQuestNodeController)
public:
    // Met once the quests' record of the condition is reached; until then it reports a transport reference
    // that finds no actor, and any reference that is not to a placed actor.
    bool Evaluate(UWorld* World);

    TWeakObjectPtr<UQuestConditionTransportEvent> Condition;
};

class UQuestConditionHostileActionType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionHostileActionType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    // The NPCs of community entries whom a hostile action must hit.
    FActorReference ActorRef;
};

class UQuestConditionHostileActionType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionHostileActionType_Controller, UQuestNodeController)
public:
    ~UQuestConditionHostileActionType_Controller() override;
    // Listens to the community service's entry events until Stop.
    void Start();
    void Stop();
    // A hostile action naming an entry of ActorRef's rows latches the condition and wakes the node; other
    // kinds of event, events of other tables or without an entry, and references that are not to community
    // entries are ignored.
    void HandleCommunityEvent(const FCommunityEntryEvent& Event);

    bool IsLatched() const { return bLatched; }

    TWeakObjectPtr<UQuestConditionHostileActionType> Condition;

private:
    TWeakObjectPtr<UCommunitySystemInterface> BoundCommunities;
    FDelegateHandle CommunityEventHandle;
    bool bLatched = false;
};

QS_ENUM(EDeathType, uint8, AtLeastOneDead = 0, AllDead = 1)

class UQuestConditionNpcDeathType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionNpcDeathType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    // The NPCs of community entries whose deaths count.
    FActorReference CommunityStubRef;
    EDeathType CheckDeathType = EDeathType::AtLeastOneDead;
};

// One community entry watched for the NPC-death condition: it listens to the entry's quantity event from when it is
// made; deaths reach the callback its owner chose by the condition's mode.
class FQuestNpcDeathObserver
{
public:
    using FCallback = std::function<void(int32 Dead, int32 Remaining)>;
    FQuestNpcDeathObserver(UCommunitySystemInterface& Communities, uint32 CommunityId, FName Entry, FCallback Callback);
    // Still registered (the owner was destroyed without ending): unregisters, so no death reaches freed memory.
    ~FQuestNpcDeathObserver();
    FQuestNpcDeathObserver(const FQuestNpcDeathObserver&) = delete;
    FQuestNpcDeathObserver& operator=(const FQuestNpcDeathObserver&) = delete;

    // Whether the community service took the listener.
    bool IsValid() const { return Handle.IsValid(); }
    // Removes the listener under the community the owner finds now (and under the one bound with, when it differs).
    void Unregister(uint32 CommunityIdNow);

private:
    TWeakObjectPtr<UCommunitySystemInterface> Communities;
    uint32 CommunityId = 0;
    FName Entry;
    FDelegateHandle Handle;
};

class UQuestConditionNpcDeathType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionNpcDeathType_Controller, UQuestNodeController)
public:
    ~UQuestConditionNpcDeathType_Controller() override;
    // Watches every entry of CommunityStubRef: at once when its community exists, else from the activation
    // event of one of its entries. A death wakes the node: any death for AtLeastOneDead, the last
    // one of an entry for AllDead.
    void Start();
    // Unregisters every observer under the reference's community and unbinds the community event.
    void End();

    // The watched entries, in the order of the reference's rows.
    const std::vector<std::pair<FName, std::unique_ptr<FQuestNpcDeathObserver>>>& GetObservers() const { return Observers; }
    bool IsWaitingForCommunity() const { return CommunityEventHandle.IsValid(); }

    TWeakObjectPtr<UQuestConditionNpcDeathType> Condition;

private:
    // The community of the reference, and the service; 0 and null when there is none.
    std::pair<uint32, UCommunitySystemInterface*> FindCommunity() const;
    void ObserveEntries(UCommunitySystemInterface& Communities, uint32 CommunityId);
    void HandleCommunityEvent(const FCommunityEntryEvent& Event);

    std::vector<std::pair<FName, std::unique_ptr<FQuestNpcDeathObserver>>> Observers;
    TWeakObjectPtr<UCommunitySystemInterface> BoundCommunities;
    FDelegateHandle CommunityEventHandle;
};

// Whether any actor of Reference passes Check; resolution stops at the first that does.
bool AnyReferencedActor(UWorld* World, const FActorReference& Reference, const std::function<bool(AActor*)>& Check);

// Where the map pin of a placed-actor reference stands: the loaded actor's root location (the origin when it
// has no root component); no location while the actor is not loaded.
std::optional<FVector> GetStaticReferenceMappinLocation(const UStaticBaseReference& Reference);

// Shows the map pin of Key (UMappinSystemInterface::MakeMappinKey) for Reference: a community NPC's pin
// follows its stub; a placed actor's pin is added at, or moved to, the location above. False when nothing was
// shown: no map-pin service, no stub, an actor that is not loaded, or another kind of reference.
bool ShowReferenceMappin(UWorld* World, const FActorReference& Reference, uint32 Key);
