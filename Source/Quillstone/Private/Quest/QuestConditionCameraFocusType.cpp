/*
 * Decides whether the player has a referenced actor in view, if required for a set time.
 * BeginEvaluation starts a repeating timer whose checks add up the time in view, set bMet and wake
 * the quest node; EndEvaluation stops the timer and clears the count. With RequiredTime at zero
 * the count is not consulted, and each evaluation runs the view test afresh.
 */
#include "Quest/Conditions/QuestConditionCameraFocusType.h"
#include "Framework/LocalPlayer.h"
#include "Framework/GameInstance.h"
#include "Framework/GameViewportClient.h"
#include "Framework/Character.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionCheck.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UQuestConditionCameraFocusType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, RequiredTime);
    QS_PROPERTY(C, ScreenWidthPercent);
    QS_PROPERTY(C, ScreenHeightPercent);
    QS_PROPERTY(C, MaxDistance);
    QS_PROPERTY(C, bIgnoreObstacles);
    QS_PROPERTY(C, TraceCollisionChannel);
    QS_PROPERTY(C, TracedActorLocationOffset);
})

void UQuestConditionCameraFocusType::BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance*)
{
    UWorld* InWorld = Context.World ? Context.World : QuestConditionWorld(*this);
    // A running timer is kept, so a repeated call neither doubles the checks nor restarts the
    // count.
    if (!InWorld || CheckTimer.IsValid())
    {
        return;
    }
    World = InWorld;
    InWorld->GetTimerManager().SetTimer(CheckTimer, this, &ThisClass::Check, CheckInterval, true);
}

void UQuestConditionCameraFocusType::EndEvaluation(FQuestRunContext&)
{
    if (UWorld* Current = World.Get())
    {
        Current->GetTimerManager().ClearTimer(CheckTimer);
    }
    // Invalidated even if the world has gone, because BeginEvaluation refuses to start while the
    // handle is valid.
    CheckTimer.Invalidate();
    AccumulatedTime = 0.0f;
    bMet = false;
}

bool UQuestConditionCameraFocusType::EvaluateCondition() const { return RequiredTime == 0.0f ? AnyActorPasses() : bMet; }

void UQuestConditionCameraFocusType::ForceEvaluatingConditionToTrue()
{
    // At zero EvaluateCondition does not read bMet, so forcing it would have no effect.
    if (RequiredTime != 0.0f)
    {
        bMet = true;
    }
}

void UQuestConditionCameraFocusType::ForceEvaluatingConditionToFalse()
{
    if (RequiredTime != 0.0f)
    {
        bMet = false;
    }
}

UWorld* UQuestConditionCameraFocusType::FindWorld() const
{
    UWorld* Current = World.Get();
    return Current ? Current : QuestConditionWorld(*this);
}

bool UQuestConditionCameraFocusType::AnyActorPasses() const
{
    bool bPassed = false;
    FActorReferenceResolveContext(FindWorld(), ActorRef).ResolveActors([&](AActor* Actor) -> uint8 {
        // Each visited actor overwrites bPassed, so the walk has to end at the first pass; the
        // return value of 1 asks for that.
        bPassed = Actor && PassesViewTest(*Actor);
        return bPassed ? 1 : 0;
    });
    return bPassed;
}

void UQuestConditionCameraFocusType::Check()
{
    UWorld* Current = FindWorld();
    if (!Current || !ActorRef.ReferenceType)
    {
        AccumulatedTime = 0.0f;
        return;
    }
    const EActorReferenceResolveResult Result = FActorReferenceResolveContext(Current, ActorRef).ResolveActors([&](AActor* Actor) -> uint8 {
        AccumulatedTime = Actor && PassesViewTest(*Actor) ? AccumulatedTime + CheckInterval : 0.0f;
        return 0;
    });
    // An actor that is not loaded at the moment keeps the count; a reference that cannot resolve at all resets it.
    if (Result == EActorReferenceResolveResult::Failed)
    {
        AccumulatedTime = 0.0f;
        return;
    }
    if (RequiredTime != 0.0f)
    {
        // With one actor, a CheckInterval of 0.25 and a RequiredTime of 1 would take four passing
        // checks in a row, as one miss puts the count back to 0.
        if (AccumulatedTime < RequiredTime)
        {
            return;
        }
        bMet = true;
    }
    else if (!AnyActorPasses())
    {
        return;
    }
    WakeConditionOwnerWhenOutermostHolds(*this);
}

bool UQuestConditionCameraFocusType::PassesViewTest(const AActor& Actor) const
{
    UWorld* Current = FindWorld();
    const APlayerController* Controller = Current ? Current->GetFirstPlayerController() : nullptr;
    // The looking player is a character.
    const auto* Pawn = Controller ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
    if (!Pawn)
    {
        return false;
    }
    const double Max = double(MaxDistance);
    // A MaxDistance of zero or less means no limit.
    if (MaxDistance > 0 && FVector::DistSquared(Actor.GetActorLocation(), Pawn->GetActorLocation()) > Max * Max)
    {
        return false;
    }
    if (!bIgnoreObstacles)
    {
        const APlayerCameraManager* Camera = Controller->PlayerCameraManager;
        FHitResult Hit;
        const FVector Start = Camera ? Camera->GetCameraLocation() : Pawn->GetActorLocation();
        // The trace must hit this very actor. Hitting nothing fails just as hitting a wall does,
        // so the actor has to respond to the chosen channel.
        if (!Current->LineTraceSingleByChannel(Hit, Start, Actor.GetActorLocation() + TracedActorLocationOffset, TraceCollisionChannel) ||
            Hit.GetActor() != &Actor)
        {
            return false;
        }
    }
    FVector2D Screen;
    FVector2D Size;
    const ULocalPlayer* Player = Controller->GetLocalPlayer();
    if (!Controller->ProjectWorldLocationToScreen(Actor.GetActorLocation(), Screen, true) || !Player || !Player->ViewportClient ||
        !Player->ViewportClient->GetViewportSize(Size))
    {
        return false;
    }
    // The percentages give the full size of a box around the screen centre, and 0.005 divides by
    // 100 and by 2 at once. On a view 1920 wide, 50 percent allows 480 pixels either side of 960,
    // so X from 480 to 1440 passes.
    return std::abs(Screen.X - Size.X / 2.0) <= Size.X * ScreenWidthPercent * 0.005 && std::abs(Screen.Y - Size.Y / 2.0) <= Size.Y * ScreenHeightPercent * 0.005;
}
