#pragma once
// Met once the player has looked at a referenced actor for RequiredTime seconds in a row: while the node waits, every
// 0.1 s each resolved actor is tested (within MaxDistance of the player character, seen without obstacles unless they
// are ignored, projected into the central ScreenWidthPercent x ScreenHeightPercent of the viewport); a pass adds
// 0.1 s, a failure starts the count again, a moment when the reference finds no actor (not loaded) keeps the count,
// and no world or an invalid reference resets it. With RequiredTime 0 it is met whenever an actor passes now. The
// node is woken when the condition holds and so does the outermost condition containing it. Game thread only;
// nothing is logged.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Framework/CollisionQueries.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"

class UQuestConditionCameraFocusType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionCameraFocusType, UQuestConditionType)
public:
    // A timed look, once held long enough, stays met; the immediate test follows the view.
    bool IsFinal() const override { return RequiredTime != 0.0f; }
    static constexpr float CheckInterval = 0.1f;

    FActorReference ActorRef;
    float RequiredTime = 10.0f;
    int32 ScreenWidthPercent = 100;
    int32 ScreenHeightPercent = 100;
    // 0: no limit.
    int32 MaxDistance = 0;
    bool bIgnoreObstacles = true;
    ECollisionChannel TraceCollisionChannel = ECollisionChannel::ECC_Visibility;
    FVector TracedActorLocationOffset;

    bool EvaluateCondition() const override;
    // With a required time: set or clear the latch.
    void ForceEvaluatingConditionToTrue() override;
    void ForceEvaluatingConditionToFalse() override;
    // Starts the 0.1 s check (once).
    void BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance) override;
    // Resets the count and the latch and stops the check.
    void EndEvaluation(FQuestRunContext& Context) override;
    // One check of the looping timer.
    void Check();
    // The view test of one actor by the first player controller and its character.
    bool PassesViewTest(const AActor& Actor) const;
    float GetAccumulatedTime() const { return AccumulatedTime; }
    bool IsLatched() const { return bMet; }

private:
    bool AnyActorPasses() const;
    // The world the check runs in, else the quest system's.
    UWorld* FindWorld() const;

    TWeakObjectPtr<UWorld> World;
    bool bMet = false;
    float AccumulatedTime = 0.0f;
    FTimerHandle CheckTimer;
};
