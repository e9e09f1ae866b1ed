#pragma once
// The middleman's registrations, kept per key. Each entry keeps the full text of its key, so that two paths or
// stubs whose 32-bit keys collide still reach only their own callbacks. A dispatch gathers the matching entries
// first and calls each one that is still registered when its turn comes; entries added during a dispatch are first
// called by the next one.
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <unordered_set>
#include <vector>

class UQuestMiddlemanSystemImpl : public UQuestMiddlemanSystemInterface
{
    QS_CLASS(UQuestMiddlemanSystemImpl, UQuestMiddlemanSystemInterface)
public:
    UQuestMiddlemanSystemImpl() = default;
    UQuestMiddlemanSystemImpl(const UQuestMiddlemanSystemImpl&) = delete;
    UQuestMiddlemanSystemImpl& operator=(const UQuestMiddlemanSystemImpl&) = delete;

    void Deinitialize() override;

    void OnBeginPlay() override {}
    void OnEndPlay() override;
    void RegisterTriggerActorFunc(const UActorReferenceType* ActorReference, const FQuestNodeKey& Id, ECombinedTriggerConditionType Action,
                                  EQuestTimeProgressionType TimeProgressionType, FQuestTriggerFunc Func) override;
    void UnregisterTriggerActorFunc(const UActorReferenceType* ActorReference, const FQuestNodeKey& Id, ECombinedTriggerConditionType Action) override;
    void ExecuteTriggerAction(AActor* TriggerActor, UObject* Other, ECombinedTriggerConditionType Action) override;
    void TriggerNotifyFunc(AActor* TriggerActor, UObject* Other, ECombinedTriggerConditionType Action) override;
    void UpdateTriggerNotice() override;
    void RegisterInteractionActor(AActor* Actor) override;
    void UnregisterInteractionActor(AActor* Actor) override {}
    void RegisterInteractionActorFunc(const UActorReferenceType* ActorReference, const FQuestNodeKey& Id, EInteractionConditionType Type,
                                      FQuestInteractionActionFunc ActionFunc, FQuestInteractionRegisteredFunc OnRegisteredFunc) override;
    void UnregisterInteractionActorFunc(const UActorReferenceType* ActorReference, const FQuestNodeKey& Id, EInteractionConditionType Type) override;
    void ExecuteInteractionAction(AActor* Actor, EInteractionConditionType Type) override;

    bool IsTriggerNoticeActive() const { return bTriggerNoticeActive; }
    // One line per registration ("trigger path 0x1A2B3C4D Demo:Trigger IsInsideOrEnter Small node 5"), by map and key.
    std::vector<FString> DescribeRegistrations() const;

    // A registration under one key: the key's full text (empty for a tag), the callback and its serial number.
    template <typename TFunc>
    struct TEntry
    {
        FString KeyText;
        uint64 Serial = 0;
        TFunc Func;
    };
    using FTriggerEntry = TEntry<FQuestTriggerActorFunc>;
    using FInteractionEntry = TEntry<FQuestInteractionActorFunc>;

private:
    void UnregisterEntry(uint64 Serial) { LiveSerials.erase(Serial); }
    bool IsLive(uint64 Serial) const { return LiveSerials.contains(Serial); }
    uint64 NextSerial();
    // Whether the actor's trigger entries make the notice active, and with which time progression.
    bool FindNoticeOf(const AActor& Actor, EQuestTimeProgressionType& OutType) const;
    void ClearRegistrations();

    std::map<uint32, std::vector<FTriggerEntry>> TriggerFuncsByPath;
    std::map<FGameplayTag, std::vector<FTriggerEntry>> TriggerFuncsByTag;
    // Trigger actors whose notice zone holds the player's pawn, in the order they were entered.
    std::vector<TWeakObjectPtr<AActor>> ActorsWithActiveTriggerNotice;
    bool bTriggerNoticeActive = false;
    std::map<uint32, std::vector<FInteractionEntry>> InteractionFuncsByPath;
    std::map<FGameplayTag, std::vector<FInteractionEntry>> InteractionFuncsByTag;
    std::map<uint32, std::vector<FInteractionEntry>> InteractionFuncsByStub;
    std::unordered_set<uint64> LiveSerials;
    uint64 LastSerial = 0;
};
