#pragma once
// An asynchronous script node that turns an actor about the vertical axis until it faces another actor, over a
// given time in world time (pausing and time dilation pause and stretch it), and signals when it is done.
//
// Made -> activated -> turning (step timer every 0.01 s) -> done: OnActorRotated raised once, the timer cleared,
// and the action released by the game instance and destroyed.
#include "Core/Math.h"
#include "Framework/BlueprintAsyncActionBase.h"
#include "Framework/TimerManager.h"

class AActor;
class UWorld;

class UVantrelActorRotatorAction : public UBlueprintAsyncActionBase
{
    QS_CLASS(UVantrelActorRotatorAction, UBlueprintAsyncActionBase)
public:
    // Makes the action, kept by the game instance of the context object until it is done; the node then activates it.
    static UVantrelActorRotatorAction* RotateActor(const UObject* WorldContextObject, AActor* ActorToRotate, AActor* ActorTarget, float Duration);

    // Starts the turn. Without the turning actor, the target or a world, it is done at once; so it is with a
    // duration of 0 or less, the actor then facing the target.
    void Activate() override;

    // Raised once, when the turn is complete or cannot be done.
    TMulticastDelegate<void()> OnActorRotated;

private:
    void Step();
    // Sets the actor's yaw from the turn at Alpha (0 to 1); its pitch and roll stay as they are.
    void ApplyRotation(AActor& Actor, float Alpha) const;
    void Finish();

    TWeakObjectPtr<AActor> ActorToRotate;
    TWeakObjectPtr<AActor> ActorTarget;
    // Seconds of the turn.
    float Duration = 0.0f;
    // World time at the start of the turn.
    double StartTime = 0.0;
    FQuat StartRotation;
    FQuat TargetRotation;
    FTimerHandle TimerHandle;
    // The world whose timer steps the turn.
    TWeakObjectPtr<UWorld> TimerWorld;
    bool bFinished = false;
};
