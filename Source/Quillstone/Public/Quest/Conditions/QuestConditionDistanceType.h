#pragma once
// Holds while two referenced actors are nearer (EVCT_Less) or farther (EVCT_Greater) than TestValue. While a node
// waits, the controller polls the two locations on every quest tick and wakes the node on a tick where the condition
// holds, and where the outermost condition containing it (when it is nested in logical conditions) holds as well.
// Not final: the answer follows the actors. Game thread only.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

class UQuestTickSystemInterface;

QS_ENUM(EBasicConditionCheckType, uint8, EVCT_Greater = 0, EVCT_Less = 1)

class UQuestConditionDistanceType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionDistanceType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    // Through the controller's cached actors while the node waits; otherwise by a resolution of its own.
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;
    // The test on two locations: the squared distance (in double) against TestValue squared, compared as float;
    // false for a value of Condition outside the enumeration.
    bool TestDistance(const FVector& A, const FVector& B) const { return TestDistance(Condition, TestValue, A, B); }
    static bool TestDistance(EBasicConditionCheckType Check, float TestValue, const FVector& A, const FVector& B);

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
    ~UQuestConditionDistanceType_Controller() override;
    // Listens to the quest tick until Stop.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // One quest tick: the test over the cached actors; wakes the node when it and the outermost condition hold.
    void OnQuestTick();
    // The test over the cached actors (a first call for a placed or tagged reference only caches, see below).
    bool Evaluate();

    // Where the reference is. A community NPC: its stub's stored location. Any other kind: the root location of
    // CachedActor; a first call only finds and caches the actor and answers false (the location follows from
    // the next call on). False when nothing is found.
    static bool GetActorReferenceLocation(UWorld* World, const FActorReference& Reference, TWeakObjectPtr<AActor>& CachedActor, FVector& OutLocation);

    TWeakObjectPtr<AActor> ObservedActorRef1;
    TWeakObjectPtr<AActor> ObservedActorRef2;

private:
    void StopListening();

    // What a tick needs of the condition, taken at Start: with two cached placed or tagged actors a tick reads only
    // the controller and the actors, so that thousands of waiting conditions stay within the caches.
    EBasicConditionCheckType Check = EBasicConditionCheckType::EVCT_Less;
    float TestValue = 0.0f;
    bool bAnyStubReference = true;

    TWeakObjectPtr<UWorld> World;
    TWeakObjectPtr<UQuestTickSystemInterface> TickSystem;
    FDelegateHandle TickHandle;
};
