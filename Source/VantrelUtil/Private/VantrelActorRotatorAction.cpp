/*
 * Turns an actor about the vertical axis towards where another actor stands, at once or over a
 * duration. RotateActor builds and registers the action, Activate captures the start and target
 * rotations, and a looping timer then calls Step until the time is up. The target is read once, so
 * its later movement is not followed.
 */
#include "VantrelActorRotatorAction.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelActorRotatorAction, "VantrelUtil")

namespace
{
constexpr float StepSeconds = 0.01f;

FVector RootLocation(const AActor& Actor) { return Actor.GetRootComponent() ? Actor.GetRootComponent()->GetComponentLocation() : FVector::ZeroVector(); }
FQuat RootRotation(const AActor& Actor) { return Actor.GetRootComponent() ? Actor.GetRootComponent()->GetComponentQuat() : FQuat::Identity(); }
} // namespace

UVantrelActorRotatorAction* UVantrelActorRotatorAction::RotateActor(const UObject* WorldContextObject, AActor* ActorToRotate, AActor* ActorTarget, float Duration)
{
    auto* Action = NewObject<UVantrelActorRotatorAction>(GetTransientPackage());
    Action->ActorToRotate = ActorToRotate;
    Action->ActorTarget = ActorTarget;
    Action->Duration = Duration;
    Action->RegisterWithGameInstance(WorldContextObject);
    return Action;
}

void UVantrelActorRotatorAction::Activate()
{
    AActor* Turning = ActorToRotate.Get();
    AActor* Target = ActorTarget.Get();
    UWorld* World = Turning ? Turning->GetWorld() : nullptr;
    if (!Turning || !Target || !World)
    {
        Finish();
        return;
    }
    const FVector Direction = (RootLocation(*Target) - RootLocation(*Turning)).GetSafeNormal(1.e-8);
    StartRotation = RootRotation(*Turning);
    TargetRotation = Direction.Rotation().Quaternion();
    // A duration of zero or less skips the timer, which also keeps the division in Step away from
    // zero.
    if (Duration > 0.0f)
    {
        StartTime = World->GetTimeSeconds();
        TimerWorld = World;
        World->GetTimerManager().SetTimer(TimerHandle, this, &UVantrelActorRotatorAction::Step, StepSeconds, true);
        return;
    }
    ApplyRotation(*Turning, 1.0f);
    Finish();
}

void UVantrelActorRotatorAction::Step()
{
    AActor* Turning = ActorToRotate.Get();
    UWorld* World = Turning ? Turning->GetWorld() : nullptr;
    // The actor can no longer name its world, so the looping timer is cleared through the world
    // remembered in Activate.
    if (!World)
    {
        if (UWorld* Stepping = TimerWorld.Get())
        {
            Stepping->GetTimerManager().ClearTimer(TimerHandle);
        }
        Finish();
        return;
    }
    // Taken from elapsed time rather than counted steps: 1.5 s into a 2 s turn gives 0.75, and 2.3
    // s gives 1.15, clamped to exactly 1 so that the test below ends the turn.
    const float Alpha = FMath::Clamp(float((World->GetTimeSeconds() - StartTime) / Duration), 0.0f, 1.0f);
    ApplyRotation(*Turning, Alpha);
    if (Alpha == 1.0f)
    {
        World->GetTimerManager().ClearTimer(TimerHandle);
        Finish();
    }
}

void UVantrelActorRotatorAction::ApplyRotation(AActor& Actor, float Alpha) const
{
    const FRotator Turned = FQuat::Slerp(StartRotation, TargetRotation, Alpha).Rotator();
    const FRotator Current = Actor.GetActorRotation();
    // Pitch and roll come from the actor as it is now, so a higher or lower target does not tilt
    // it.
    Actor.SetActorRotation(FRotator(Current.Pitch, Turned.Yaw, Current.Roll));
}

void UVantrelActorRotatorAction::Finish()
{
    if (bFinished)
    {
        return;
    }
    // Set before the broadcast, so a listener that leads back here cannot announce the end twice.
    bFinished = true;
    OnActorRotated.Broadcast();
    // Done: the game instance lets the action go, so that finished actions do not pile up.
    SetReadyToDestroy();
}
