#pragma once
// The quest runtime's double: a facts database kept in a map, a journal, and an actor observer that tests
// fill by hand (Register). It runs while bRunning. The middleman's double answers the records tests put in
// Records.
#include "FactsDB.h"
#include "Framework/Actor.h"
#include "Journal.h"
#include "QuestActorObserver.h"
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"
#include "QuestSystemInterface.h"
#include "Object/Class.h"
#include "ServiceDoubles.h"

#include <map>

class UQuestComponent;

class UTestFacts : public UFactsDB
{
    QS_CLASS(UTestFacts, UFactsDB)
public:
    int32 FactGetInt(const FGameplayTag& Fact) const override;
    bool FactDoesExist(const FGameplayTag& Fact) const override { return Facts.count(Fact.GetTagName()) > 0; }
    void FactSetInt(const FGameplayTag& Fact, int32 Value) override
    {
        Facts[Fact.GetTagName()] = Value;
        NotifyFactObservers(Fact);
    }
    void RemoveFact(const FGameplayTag& Fact) override
    {
        if (Facts.erase(Fact.GetTagName()) > 0)
        {
            NotifyFactObservers(Fact);
        }
    }
    std::map<FName, int32> Facts;
};

class UTestQuestSystem : public UQuestSystemInterface
{
    QS_CLASS(UTestQuestSystem, UQuestSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    UQuestActorObserver* GetActorObserver() const override { return Observer; }
    void OnBeginPlay(TSubclassOf<UQuestSketch>) override {}
    void OnEndPlay() override {}
    bool IsRunning() const override { return bRunning; }
    UFactsDB* GetFactsDB() const override { return Facts; }
    UJournal* GetJournal() const override { return Journal; }
    UQuest* GetTrackedQuest() const override { return TrackedQuest; }
    // Starts running and runs the ready callbacks.
    void BecomeReady()
    {
        bRunning = true;
        RunReadyCallbacks();
    }
    // Lists the component under each of its identity tags, as the observer does when a component begins play.
    void Register(UQuestComponent* Component);

    UQuestActorObserver* Observer = nullptr;
    UJournal* Journal = nullptr;
    UQuest* TrackedQuest = nullptr;
    UTestFacts* Facts = nullptr;
    bool bRunning = true;
};

class UTestQuestMiddleman : public UQuestMiddlemanSystemInterface
{
    QS_CLASS(UTestQuestMiddleman, UQuestMiddlemanSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    UQuestConditionRecord* FindConditionRecord(const UQuestConditionType* Condition) const override
    {
        const auto Found = Records.find(Condition);
        return Found != Records.end() ? Found->second : nullptr;
    }
    // "register Name", "unregister Name", "Started Name" (the action's name), in order.
    void RegisterInteractionActor(AActor* Actor) override { InteractionLog.push_back("register " + NameOf(Actor)); }
    void UnregisterInteractionActor(AActor* Actor) override { InteractionLog.push_back("unregister " + NameOf(Actor)); }
    void ExecuteInteractionAction(AActor* Actor, EInteractionConditionType Action) override
    {
        InteractionLog.push_back(StaticEnum<EInteractionConditionType>()->GetNameStringByValue(int64(Action)) + " " + NameOf(Actor));
    }
    static FString NameOf(const UObject* Object) { return Object ? Object->GetName() : FString("none"); }
    std::map<const UQuestConditionType*, UQuestConditionRecord*> Records;
    std::vector<FString> InteractionLog;
};
