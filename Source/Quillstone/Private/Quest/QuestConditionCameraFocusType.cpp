#include "Quest/Conditions/QuestConditionCameraFocusType.h"
#include "Framework/LocalPlayer.h"
#include "Framework/GameInstance.h"
#include "Framework/GameViewportClient.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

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

void UQuestConditionCameraFocusType::Start(UWorld* InWorld)
{
    World = InWorld;
    if (RequiredTime != 0.0f && InWorld)
    {
        InWorld->GetTimerManager().SetTimer(CheckTimer, this, &ThisClass::Check, CheckInterval, true);
    }
}

void UQuestConditionCameraFocusType::Stop()
{
    if (UWorld* Current = World.Get())
    {
        Current->GetTimerManager().ClearTimer(CheckTimer);
    }
    AccumulatedTime = 0.0f;
    bMet = false;
}

bool UQuestConditionCameraFocusType::IsFulfilled() const { return RequiredTime == 0.0f ? AnyActorPasses() : bMet; }

bool UQuestConditionCameraFocusType::AnyActorPasses() const
{
    bool bPassed = false;
    FActorReferenceResolveContext(World.Get(), ActorRef).ResolveActors([&](AActor* Actor) -> uint8 {
        bPassed = Actor && PassesViewTest(*Actor);
        return bPassed ? 1 : 0;
    });
    return bPassed;
}

void UQuestConditionCameraFocusType::Check()
{
    bool bAny = false;
    FActorReferenceResolveContext(World.Get(), ActorRef).ResolveActors([&](AActor* Actor) -> uint8 {
        bAny = true;
        AccumulatedTime = Actor && PassesViewTest(*Actor) ? AccumulatedTime + CheckInterval : 0.0f;
        return 0;
    });
    if (!bAny)
    {
        AccumulatedTime = 0.0f;
    }
    // Without a required time the condition is the immediate test, which IsFulfilled runs itself.
    const bool bComplete = RequiredTime != 0.0f ? AccumulatedTime >= RequiredTime : AnyActorPasses();
    if (bComplete)
    {
        bMet = bMet || RequiredTime != 0.0f;
        RequestEvaluation();
    }
}

bool UQuestConditionCameraFocusType::PassesViewTest(const AActor& Actor) const
{
    UWorld* Current = World.Get();
    UGameInstance* GameInstance = Current ? Current->GetGameInstance() : nullptr;
    const APlayerController* Controller = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    if (!Pawn)
    {
        return false;
    }
    const double Max = double(MaxDistance);
    if (MaxDistance > 0 && FVector::DistSquared(Actor.GetActorLocation(), Pawn->GetActorLocation()) > Max * Max)
    {
        return false;
    }
    if (!bIgnoreObstacles)
    {
        const APlayerCameraManager* Camera = Controller->PlayerCameraManager;
        FHitResult Hit;
        const FVector Start = Camera ? Camera->GetCameraLocation() : Pawn->GetActorLocation();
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
    return std::abs(Screen.X - Size.X / 2.0) <= Size.X * ScreenWidthPercent * 0.005 && std::abs(Screen.Y - Size.Y / 2.0) <= Size.Y * ScreenHeightPercent * 0.005;
}
