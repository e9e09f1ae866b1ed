#pragma once
// The quest runtime's double: the real facts database (not registered as a savable), a journal, and an actor
// observer that tests fill by hand or through Register. It runs while bRunning. The middleman's double records what
// interactables report to it.
#include "FactsDB.h"
#include "Framework/Actor.h"
#include "Journal.h"
#include "QuestActorObserver.h"
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"
#include "QuestSystemInterface.h"
#include "Object/Class.h"
#include "Object/WeakObjectPtr.h"
#include "ServiceDoubles.h"

#include <map>
#include <utility>
#include <vector>

class UQuestComponent;

class UTestQuestSystem : public UQuestSystemInterface
{
    QS_CLASS(UTestQuestSystem, UQuestSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void OnBeginPlay(TSubclassOf<UQuestSketch>) override {}
    void OnEndPlay() override {}
    // Runs no quests: every operation of the runtime answers neutrally; the sketches asked for are recorded.
    void StartSketch(TSubclassOf<UQuestSketch> Sketch, UObject* Owner) override
    {
        StartedSketches.push_back(Sketch);
        SketchOwners.push_back(Owner);
    }
    bool IsRunning() const override { return bRunning; }
    void QueueTask(UQuestTaskBase*) override {}
    bool AddWaitingNode(const FQuestNodeKey&, int32) override { return false; }
    void RemoveWaitingNode(const FQuestNodeKey&) override {}
    bool HasWaitingNode(const FQuestNodeKey&) const override { return false; }
    // Recorded by input, in order, for the tests of what wakes a node.
    void WakeUpNodeAtInput(const FQuestNodeKey&, int32 InputIndex) override { WakeUps.push_back(InputIndex); }
    void WakeUpNodeAtOutput(const FQuestNodeKey&, int32, uint8) override {}
    void ResumeNodeAtInput(const FQuestNodeKey&, int32) override {}
    void ResumeNodeAtOutput(const FQuestNodeKey&, int32) override {}
    void CollectActiveFullPath(const FQuestFullPath&) override {}
    bool CollectPathHashAndFullPath(const FQuestFullPath&) override { return false; }
    void AddInputForWaitingNode(const FQuestNodeKey&, int32) override {}
    const FQuestFullPath* GetFullPath(uint64) const override { return nullptr; }
    FString GetHumanFriendlyPath(const FQuestNodeKey&) const override { return "Error: path not found"; }
    void ForEachInputForWaitingNode(const FQuestNodeKey&, const std::function<void(int32)>&) override {}
    void ForEachWaitingNode(const std::function<void(const FQuestFullPath&, int64, int32)>&) const override {}
    void ForEachWaitingNode(const UQuestGraphInstance*, const std::function<void(UQuestNode*)>&) const override {}
    void RegisterSaveLockingNode(const FQuestNodeKey&) override {}
    void UnregisterSaveLockingNode(const FQuestNodeKey&) override {}
    UQuestGraphInstance* GetRootGraphInstance() const override { return nullptr; }
    UFactsDB* GetFactsDB() const override { return Facts; }
    UJournal* GetJournal() const override { return Journal; }
    UQuestActorObserver* GetActorObserver() const override { return Observer; }
    UQuestMemoryBaseProfiler* GetProfiler() const override { return nullptr; }
    UQuestSavegameManager* GetSavegameManager() const override { return nullptr; }
    // Logged as "Quest.Autosave <source> <location>".
    void ScheduleAutosave(const FString& Source, const FString& Location, bool, EQuestAutosaveType) override;
    UQuestNodeController* CreateWaitController(FQuestRunContext&, UQuestGraphInstance*, IQuestWaitableInterface*) override { return nullptr; }
    bool DestroyWaitController(FQuestRunContext&, const FQuestNodeRuntimeId&) override { return false; }
    // The controllers a test hands in, by the runtime id of their waitable.
    UQuestNodeController* GetWaitController(const FQuestNodeRuntimeId& Id) const override
    {
        for (const auto& [Key, Controller] : WaitControllers)
        {
            if (Key == Id)
            {
                return Controller.Get();
            }
        }
        return nullptr;
    }
    bool HasWaitController(const FQuestNodeRuntimeId& Id) const override { return GetWaitController(Id) != nullptr; }
    std::vector<std::pair<FQuestNodeRuntimeId, TWeakObjectPtr<UQuestNodeController>>> WaitControllers;
    bool WasGameLoadedFromDebugSave() const override { return false; }
    void EnableInfiniteLoopDetection(bool) override {}
    bool IsEnabledInfiniteLoopDetection() const override { return true; }
    UQuest* GetTrackedQuest() const override { return TrackedQuest; }
    // Starts running and runs the ready callbacks.
    void BecomeReady()
    {
        bRunning = true;
        RunReadyCallbacks();
    }
    // Lists the component as the observer does when a component begins play.
    void Register(UQuestComponent* Component);

    UQuestActorObserver* Observer = nullptr;
    UJournal* Journal = nullptr;
    UQuest* TrackedQuest = nullptr;
    UFactsDB* Facts = nullptr;
    bool bRunning = true;
    std::vector<int32> WakeUps;
    std::vector<UClass*> StartedSketches;
    std::vector<UObject*> SketchOwners;
};

class UTestQuestMiddleman : public UQuestMiddlemanSystemInterface
{
    QS_CLASS(UTestQuestMiddleman, UQuestMiddlemanSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    void OnBeginPlay() override {}
    void OnEndPlay() override {}
    void RegisterTriggerActorFunc(const UActorReferenceType*, const FQuestNodeKey&, ECombinedTriggerConditionType, EQuestTimeProgressionType,
                                  FQuestTriggerFunc) override
    {
    }
    void UnregisterTriggerActorFunc(const UActorReferenceType*, const FQuestNodeKey&, ECombinedTriggerConditionType) override {}
    void ExecuteTriggerAction(AActor*, UObject*, ECombinedTriggerConditionType) override {}
    void TriggerNotifyFunc(AActor*, UObject*, ECombinedTriggerConditionType) override {}
    // Counted: how often the notice was asked to be worked out again.
    void UpdateTriggerNotice() override { ++TriggerNoticeUpdates; }
    int32 TriggerNoticeUpdates = 0;
    // "register Name", "unregister Name", "Started Name" (the action's name), in order.
    void RegisterInteractionActor(AActor* Actor) override { InteractionLog.push_back("register " + NameOf(Actor)); }
    void UnregisterInteractionActor(AActor* Actor) override { InteractionLog.push_back("unregister " + NameOf(Actor)); }
    void RegisterInteractionActorFunc(const UActorReferenceType*, const FQuestNodeKey&, EInteractionConditionType, FQuestInteractionActionFunc,
                                      FQuestInteractionRegisteredFunc) override
    {
    }
    void UnregisterInteractionActorFunc(const UActorReferenceType*, const FQuestNodeKey&, EInteractionConditionType) override {}
    void ExecuteInteractionAction(AActor* Actor, EInteractionConditionType Action) override
    {
        InteractionLog.push_back(StaticEnum<EInteractionConditionType>()->GetNameStringByValue(int64(Action)) + " " + NameOf(Actor));
    }
    static FString NameOf(const UObject* Object) { return Object ? Object->GetName() : FString("none"); }
    std::vector<FString> InteractionLog;
};
