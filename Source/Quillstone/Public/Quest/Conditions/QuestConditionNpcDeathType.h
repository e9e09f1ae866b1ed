#pragma once
// Deaths among the NPCs of community entries, judged on their stubs whether the NPCs are spawned or not.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

QS_ENUM(EDeathType, uint8, AtLeastOneDead = 0, AllDead = 1)
QS_ENUM(ECommunityPhaseCheckType, uint8, CurrentPhase = 0, AnyPhase = 1)

// Holds while an NPC of the entries of CommunityStubRef is dead (AtLeastOneDead) or none of them lives (AllDead),
// judged on the stubs whether their NPCs are spawned or not: those of the current phase, or with AnyPhase the deaths
// counted over every phase too. Computed at each evaluation; the controller only decides when the node is woken.
class UQuestConditionNpcDeathType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionNpcDeathType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    // False (with a report) for a reference that is not to community stubs and for an entry not activated yet.
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;

    // The NPCs of community entries whose deaths count.
    FActorReference CommunityStubRef;
    EDeathType CheckDeathType = EDeathType::AtLeastOneDead;
    ECommunityPhaseCheckType CheckPhaseType = ECommunityPhaseCheckType::CurrentPhase;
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
    // The quest system's start and stop: the owning condition's Start and End.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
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
