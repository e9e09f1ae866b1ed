/*
 * Keeps a possessed test character walking between waypoint actors picked at random. Possession
 * starts a timer, its callback chooses a waypoint and requests a move, and the end of that move
 * schedules the next choice. The character supplies the switches, the waypoint class and the path
 * settings, and is held weakly, so each use checks it first. The same settings are handed to the
 * navigation code through the request provider methods.
 */
#include "OstraRoadsUnifiedNavigationTestAIController.h"

#include "Core/Random.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsUnifiedNavigationTestCharacter.h"
#include "OstraRoadsUnifiedNavigationTestingActor.h"
#include "OstraRoadsUnifiedPathFollowingComponent.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(AOstraRoadsUnifiedNavigationTestAIController, "OstraRoadsUnifiedNavigation",
                   [](auto& C) { C.template Interface<IOstraRoadsUnifiedNavigationRequestProviderInterface>(); })
// Spelled out: another file's name constants may not be made yet while static registrations run.
const bool bUnifiedTestControllerFollowing = AActor::SetDefaultSubobjectClass(
    AOstraRoadsUnifiedNavigationTestAIController::StaticClass(), FName("PathFollowingComponent"), UOstraRoadsUnifiedPathFollowingComponent::StaticClass());

void AOstraRoadsUnifiedNavigationTestAIController::OnPossess(APawn* InPawn)
{
    AAIController::OnPossess(InPawn);
    TestCharacter = Cast<AOstraRoadsUnifiedNavigationTestCharacter>(InPawn);
    if (TestCharacter.IsValid() && TestCharacter->bEnableRandomWalking && GetWorld())
        TimerHandle = GetWorld()->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateUObject(this, &AOstraRoadsUnifiedNavigationTestAIController::ChooseNextWaypoint));
}

// The timer is cleared last, so a choice scheduled through OnMoveCompleted while the base call
// runs, when TestCharacter is still set, is cancelled too.
void AOstraRoadsUnifiedNavigationTestAIController::OnUnPossess()
{
    AAIController::OnUnPossess();
    TestCharacter.Reset();
    CurrentGoal.Reset();
    LastReachedWaypoint.Reset();
    Waypoints.clear();
    if (UWorld* World = GetWorld())
        World->GetTimerManager().ClearTimer(TimerHandle);
}

void AOstraRoadsUnifiedNavigationTestAIController::ScheduleChoice(float Delay)
{
    if (GetWorld())
        GetWorld()->GetTimerManager().SetTimer(TimerHandle, FTimerDelegate::CreateUObject(this, &AOstraRoadsUnifiedNavigationTestAIController::ChooseNextWaypoint), Delay, false);
}

// Gathers the waypoints afresh each time, so ones spawned or destroyed since the last choice are
// accounted for. If no move starts, it schedules itself again after RetryDelay.
void AOstraRoadsUnifiedNavigationTestAIController::ChooseNextWaypoint()
{
    const AOstraRoadsUnifiedNavigationTestCharacter* Character = TestCharacter.Get();
    UWorld* World = GetWorld();
    if (!Character || !World)
        return;
    Waypoints.clear();
    if (Character->WaypointClass)
        World->ForEachActor(Character->WaypointClass.Get(), [this](AActor* Found) { Waypoints.emplace_back(Found); });

    const FVector From = Character->GetActorLocation();
    const AActor* Last = LastReachedWaypoint.Get();
    AActor* Chosen = nullptr;
    const int32 Count = int32(Waypoints.size());
    if (Count > 0)
    {
        // Random draws may repeat or hit unsuitable waypoints, so there are several per waypoint:
        // 2 waypoints give 12 draws, 5 give 20.
        const int32 Draws = std::max(4 * Count, 12);
        for (int32 Draw = 0; Draw < Draws && !Chosen; ++Draw)
        {
            AActor* Candidate = Waypoints[size_t(FMath::RandRange(0, Count - 1))].Get();
            // A waypoint within three acceptance radii would end the walk almost at once; with a
            // radius of 50, those up to 150 away are passed over.
            if (Candidate && Candidate != CurrentGoal.Get() && Candidate != Last && FVector::Dist(Candidate->GetActorLocation(), From) > 3.0 * AcceptanceRadius)
                Chosen = Candidate;
        }
        // When the draws find nothing, the distance rule is dropped and the first live waypoint
        // other than the last reached is taken. A lone waypoint that was just reached leaves
        // Chosen null.
        for (size_t Index = 0; Index < Waypoints.size() && !Chosen; ++Index)
            if (AActor* Candidate = Waypoints[Index].Get(); Candidate && Candidate != Last)
                Chosen = Candidate;
    }
    CurrentGoal.Reset();
    if (!Chosen)
    {
        ScheduleChoice(RetryDelay);
        return;
    }
    const FPathFollowingRequestResult Request = MoveToLocation(Chosen->GetActorLocation(), AcceptanceRadius, true, true, false, true, nullptr, true);
    if (Request.Code == EPathFollowingRequestResult::RequestSuccessful)
    {
        // The goal is recorded once the request succeeds, because OnMoveCompleted reads it to know
        // which waypoint was reached.
        CurrentGoal = Chosen;
        return;
    }
    // Already standing at the goal counts as reaching it, so the next choice goes elsewhere. A
    // failed request leaves LastReachedWaypoint as it was.
    if (Request.Code == EPathFollowingRequestResult::AlreadyAtGoal)
        LastReachedWaypoint = Chosen;
    ScheduleChoice(RetryDelay);
}

// Success turns the current goal into the last reached waypoint, and failure keeps the earlier
// one. With no live goal, the memory is cleared and any waypoint may be chosen again.
void AOstraRoadsUnifiedNavigationTestAIController::OnMoveCompleted(FAIRequestID RequestID, const FPathFollowingResult& Result)
{
    AAIController::OnMoveCompleted(RequestID, Result);
    if (AActor* Goal = CurrentGoal.Get())
    {
        if (Result.IsSuccess())
            LastReachedWaypoint = Goal;
    }
    else
    {
        LastReachedWaypoint.Reset();
    }
    CurrentGoal.Reset();
    if (TestCharacter.IsValid() && TestCharacter->bEnableRandomWalking)
        ScheduleChoice(RetryDelay);
}

UObject* AOstraRoadsUnifiedNavigationTestAIController::GetUnifiedNavigationRequestOwner() const
{
    return TestCharacter.Get() ? static_cast<UObject*>(TestCharacter.Get()) : _getUObject();
}

// Without a character the Unified preset is used.
FOstraRoadsUnifiedNavigationProfile AOstraRoadsUnifiedNavigationTestAIController::GetNavigationProfile() const
{
    const uint8 Preset = TestCharacter.IsValid() ? uint8(TestCharacter->NavProfilePreset) : uint8(EOstraRoadsUnifiedNavigationTestProfile::Unified);
    return OstraRoadsUnified::MakeNavigationProfile(OstraRoadsUnified::ProfileNameOfPreset(Preset));
}

FOstraRoadsUnifiedRoadOptions AOstraRoadsUnifiedNavigationTestAIController::GetRoadOptions() const
{
    FOstraRoadsUnifiedRoadOptions Options;
    if (const AOstraRoadsUnifiedNavigationTestCharacter* Character = TestCharacter.Get())
    {
        Options.bShouldAvoidUTurns = Character->bShouldAvoidUTurns;
        Options.bUseNavigationZoneConstraint = Character->bUseNavigationZoneConstraint;
        Options.NavigationZoneTransform = Character->NavigationZoneTransform;
        Options.NavigationZoneExtent = Character->NavigationZoneExtent;
    }
    return Options;
}
