#pragma once
// Met once the player has looked at a referenced actor for RequiredTime seconds in a row: every 0.1 s each resolved
// actor is tested (within MaxDistance of the pawn, seen without obstacles unless they are ignored, projected into the
// central ScreenWidthPercent x ScreenHeightPercent of the viewport); a pass adds 0.1 s, a failure starts the count
// again. With RequiredTime 0 it is met whenever an actor passes now. Game thread only; nothing is logged.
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

    void Start(UWorld* InWorld) override;
    void Stop() override;
    bool IsFulfilled() const override;
    void Check();
    // The view test of one actor by the first local player's controller and pawn.
    bool PassesViewTest(const AActor& Actor) const;
    float GetAccumulatedTime() const { return AccumulatedTime; }

private:
    bool AnyActorPasses() const;

    TWeakObjectPtr<UWorld> World;
    bool bMet = false;
    float AccumulatedTime = 0.0f;
    FTimerHandle CheckTimer;
};
