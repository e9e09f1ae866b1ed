/*
 * Static helpers that answer questions about agents, tickets, splines and sounds for callers
 * holding only a pawn, stub or component. Ticket and hit queries read the board of a ready stub
 * and come back empty otherwise. The largest part picks the next point for a pawn walking along a
 * spline, in either direction, and projects it to the navigation mesh where asked. Sound and event
 * calls pass on to the sound configuration and the AI subsystem, doing nothing when these are
 * absent.
 */
#include "OstraAIBlueprintFunctionLibrary.h"
#include "ActorStubComponent.h"
#include "Components/OVAudioComponent.h"
#include "LogicTree/Nodes/OstraAILogicNode_Subtree.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIEvent.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAINPCSoundConfig.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Abilities/AttributeSet.h"
#include "AI/AISystemSettings.h"
#include "Animation/AnimMontage.h"
#include "Framework/DebugDraw.h"
#include "Framework/Pawn.h"
#include "Framework/SplineComponent.h"
#include "Framework/World.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagQuery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

QS_IMPLEMENT_CLASS(UOstraAIBlueprintFunctionLibrary, "OstraAI")

// Declared beside the plug-in's other switches in its module.
extern TAutoConsoleVariable<int32> CVarOstraAISplineMovement;

UOstraAIStub* UOstraAIBlueprintFunctionLibrary::GetAIStub(const APawn* Pawn)
{
    const auto* StubComponent = Pawn ? Pawn->FindComponentByClass<UActorStubComponent>() : nullptr;
    return StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr;
}

namespace
{
// A stub that is not ready counts as having no board, so callers need to check only the pointer
// they get back.
const UOstraAIBoard* ReadyBoard(const UOstraAIStub* Stub) { return Stub && Stub->IsReady() ? Stub->GetAIBoard() : nullptr; }
} // namespace

UOstraAIStub* UOstraAIBlueprintFunctionLibrary::GetFirstTicketHolder(const UOstraAIStub* TicketBoardOwner, const FGameplayTag& TicketType)
{
    const UOstraAIBoard* Board = ReadyBoard(TicketBoardOwner);
    return Board ? UOstraAITicketsController::FirstHolderOf(*Board, TicketType) : nullptr;
}

void UOstraAIBlueprintFunctionLibrary::GetTicketCandidates(std::vector<UOstraAIStub*>& OutArray, const UOstraAIStub* Stub)
{
    OutArray.clear();
    if (const UOstraAIBoard* Board = ReadyBoard(Stub))
    {
        OutArray = Board->GetAttackers();
        UOstraAITicketsController::SortTicketCandidates(OutArray);
    }
}

void UOstraAIBlueprintFunctionLibrary::GetTicketCandidatesInFront(std::vector<UOstraAIStub*>& OutArray, const UOstraAIStub* Stub)
{
    // The list arrives cleared and sorted, and the erasure below keeps the order of those that
    // remain.
    GetTicketCandidates(OutArray, Stub);
    const APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    if (!Pawn)
    {
        OutArray.clear();
        return;
    }
    // Where an agent stands: its pawn's location, else its record's.
    const auto Location = [](const UOstraAIStub& Agent) {
        const APawn* AgentPawn = Agent.GetPawn();
        return AgentPawn ? AgentPawn->GetActorLocation() : Agent.GetStubLocation();
    };
    // Height is dropped here and from the direction to the candidate, so an enemy on a ledge is
    // judged by its bearing alone.
    FVector Facing = Pawn->GetActorForwardVector();
    Facing.Z = 0.0;
    const FVector From = Pawn->GetActorLocation();
    std::erase_if(OutArray, [&](const UOstraAIStub* Candidate) {
        FVector Towards = Location(*Candidate) - From;
        Towards.Z = 0.0;
        const double Lengths = Towards.Size() * Facing.Size();
        // Keeps candidates less than 60 degrees off the facing, whose cosine is 0.5. Facing (1,
        // 0), an offset of (100, 100) gives 0.71 and stays, while (100, 200) gives 0.45 and goes.
        // A zero length, as for a candidate at the same flat position, is removed before the
        // division.
        return Lengths <= 0.0 || Towards.Dot(Facing) / Lengths <= 0.5;
    });
}

UOstraAIStub* UOstraAIBlueprintFunctionLibrary::GetRecentHitEnemy(const UOstraAIStub* Stub)
{
    const UOstraAIBoard* Board = ReadyBoard(Stub);
    const auto* Hit = Board ? Board->RecentEvents.MyAttackHitEnemy.Payload.GetPtr<FOstraAI_AttackHit_Payload>() : nullptr;
    UOstraAIStub* Enemy = Hit ? Hit->Target.Get() : nullptr;
    // Board needs no check of its own, since Enemy can only be set if the board was found. An
    // enemy that has since left the attackers is not reported.
    return Enemy && Board->Aggression.Attackers.Find(Enemy->GetStubId()) ? Enemy : nullptr;
}

float UOstraAIBlueprintFunctionLibrary::GetGameTimeSecondsFromActor(const AActor* Actor)
{
    const UWorld* World = Actor ? Actor->GetWorld() : nullptr;
    // Narrowing to float coarsens the clock as it grows: past 65536 seconds the steps are about
    // 0.008 seconds.
    return World ? float(World->GetTimeSeconds()) : 0.0f;
}

float UOstraAIBlueprintFunctionLibrary::GetMontageRateScale(const UAnimMontage* Montage) { return Montage ? Montage->RateScale : 0.0f; }

FString UOstraAIBlueprintFunctionLibrary::GetGameplayAttributeName(const FGameplayAttribute& Attribute) { return Attribute.GetName(); }

FName UOstraAIBlueprintFunctionLibrary::GetLinkedAliasName(const FOstraAINodeReference& NodeReference) { return NodeReference.LinkedAlias; }

FString UOstraAIBlueprintFunctionLibrary::GetTagQueryDescription(const FGameplayTagQuery& Query) { return Query.GetDescription(); }

float UOstraAIBlueprintFunctionLibrary::GetDistanceAlongSplineForPawn(const APawn* InActor, const USplineComponent* InFollowedSpline, bool bMoveBackwards)
{
    if (!InActor || !InFollowedSpline)
    {
        return 0.0f;
    }
    const float Along = InFollowedSpline->GetDistanceAlongSplineClosestToWorldLocation(InActor->GetActorLocation());
    // Backwards, the result is the distance covered from the far end: on a spline of 1000, a pawn
    // at 300 gets 700. GetMovementTargetAlongSpline instead measures from the start in both
    // directions, so this value cannot serve as its CurrentSplinePosition when moving backwards.
    return bMoveBackwards ? InFollowedSpline->GetSplineLength() - Along : Along;
}

float UOstraAIBlueprintFunctionLibrary::GetDistanceToSplineForPawn(const APawn* InActor, const USplineComponent* InFollowedSpline)
{
    if (!InActor || !InFollowedSpline)
    {
        // The largest float makes a missing pawn or spline fail any "near enough" test, where 0
        // would pass it.
        return std::numeric_limits<float>::max();
    }
    const FVector Location = InActor->GetActorLocation();
    const FVector Nearest = InFollowedSpline->GetLocationAtSplineInputKey(InFollowedSpline->FindInputKeyClosestToWorldLocation(Location));
    return float(FVector::Dist(Location, Nearest));
}

FVector UOstraAIBlueprintFunctionLibrary::GetMovementTargetAlongSpline(const APawn* InActor, const USplineComponent* InFollowedSpline, float& OutGoalDistance,
                                                                      bool bMoveBackwards, float SplineSpacingOffset, float GoalRadius, float CurrentSplinePosition,
                                                                      bool bIgnoreNavmesh)
{
    if (!InActor || !InFollowedSpline)
    {
        // OutGoalDistance is not written here, so the caller's value survives.
        return FVector::ZeroVector();
    }
    const float Length = InFollowedSpline->GetSplineLength();
    const FVector Location = InActor->GetActorLocation();
    const float Nearest = InFollowedSpline->GetDistanceAlongSplineClosestToWorldLocation(Location);
    const float Spacing = SplineSpacingOffset + 100.0f;
    // Only the end being walked towards is clamped: the start when moving backwards, the full
    // length otherwise.
    const auto Clamp = [&](float Distance) { return bMoveBackwards ? std::max(Distance, 0.0f) : std::min(Distance, Length); };
    const auto PointAt = [InFollowedSpline](float Distance) { return InFollowedSpline->GetLocationAtDistanceAlongSpline(Distance, ESplineCoordinateSpace::World); };
    const float Step = bMoveBackwards ? -Spacing : Spacing;

    const float Candidate = Clamp(Nearest + Step);
    const bool bAhead = bMoveBackwards ? CurrentSplinePosition > Candidate : CurrentSplinePosition < Candidate;
    // On the navmesh the goal never falls behind the position already reached. Forwards, with the
    // pawn nearest 300 and a spacing of 150, the candidate is 450: a current position of 400
    // yields 450, but 500 stays 500. Backwards the smaller value wins in the same way.
    const float Goal = bIgnoreNavmesh || bAhead ? Candidate : CurrentSplinePosition;
    const float End = bMoveBackwards ? 0.0f : Length;
    // Even a GoalRadius of 0 leaves the system's acceptance radius as the least distance that
    // counts as arrived.
    const float Radius = std::max(GoalRadius, FAISystemSettings::GetAcceptanceRadius());

    const UWorld* World = InActor->GetWorld();
    // Each point the walk is offered is shown for the frame while "ov.ai.SplineMovement" is exactly 1.
    const bool bShow = CVarOstraAISplineMovement.GetValueOnGameThread() == 1;
    const auto Offer = [&](const FVector& Point) {
        if (bShow)
        {
            DrawDebugSphere(World, Point, 25.0f, FColor{0, 255, 0, 255});
        }
        return Point;
    };
    const UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(World);
    const auto Project = [Navigation](const FVector& Point, FVector& OutPoint) {
        FNavLocation Projected;
        // OutPoint is written only on success, so a failed projection leaves the caller's point as
        // it was.
        if (Navigation && Navigation->ProjectPointToNavigation(Point, Projected))
        {
            OutPoint = Projected.Location;
            return true;
        }
        return false;
    };
    // Close to the end along the spline, the end itself becomes the goal. Target is both input and
    // output of the projection, so the unprojected end is offered if that fails.
    if (std::abs(End - Goal) <= Radius)
    {
        OutGoalDistance = End;
        FVector Target = PointAt(End);
        Project(Target, Target);
        return Offer(Target);
    }
    // Measured in a straight line from the pawn, unlike the check above, which compares distances
    // along the spline.
    if (const FVector EndPoint = PointAt(End); FVector::Dist(EndPoint, Location) <= Radius)
    {
        OutGoalDistance = End;
        return Offer(EndPoint);
    }
    if (bIgnoreNavmesh)
    {
        // The caller walks on from the distance it is given, so it is the goal's here as on every other answer.
        OutGoalDistance = Goal;
        return Offer(PointAt(Goal));
    }
    // The goal, then points further on. Forwards the second that projects is taken, so the walk looks past a point
    // that sits right at the pawn.
    std::array<float, 8> Candidates{Goal};
    // With the pawn nearest 100, a spacing of 100 and a long spline, the goal 200 is followed by
    // 300, 400 and so on up to 900. Near the end the clamp repeats the last distance instead of
    // running past it.
    for (int32 Index = 2; Index <= 8; ++Index)
    {
        Candidates[size_t(Index - 1)] = Clamp(Nearest + float(Index) * Step);
    }
    const int32 Wanted = bMoveBackwards ? 1 : 2;
    int32 Found = 0;
    FVector Taken = FVector::ZeroVector();
    for (const float Distance : Candidates)
    {
        FVector Projected;
        if (Project(PointAt(Distance), Projected))
        {
            // Kept on each success, so forwards a lone projectable point is still returned when no
            // second one turns up.
            Taken = Offer(Projected);
            OutGoalDistance = Distance;
            if (++Found == Wanted)
            {
                break;
            }
        }
    }
    // If nothing projected, this is the zero vector and OutGoalDistance is untouched.
    return Taken;
}

namespace
{
void PlayNPCSound(const APawn& Pawn, UOVAudioComponent& OVAudio, const FGameplayTag& SoundTag)
{
    const UOstraAIStub* Stub = UOstraAIBlueprintFunctionLibrary::GetAIStub(&Pawn);
    // Without a stub the lookup is still made, with a null definition; a null configuration plays
    // nothing.
    if (const UOstraAINPCSoundConfig* Sounds = UOstraAINPCSoundConfig::Of(Stub ? Stub->GetAIDefinition() : nullptr))
    {
        Sounds->Play(SoundTag, &OVAudio);
    }
}
} // namespace

void UOstraAIBlueprintFunctionLibrary::PlaySoundByTagForActor(AActor* Actor, const FGameplayTag& SoundTag)
{
    const APawn* Pawn = Cast<APawn>(Actor);
    if (!Pawn)
    {
        return;
    }
    UOVAudioComponent* OVAudio = Pawn->FindComponentByClass<UOVAudioComponent>();
    if (!OVAudio)
    {
        QS_LOG(LogOstraAI, Warning, "No UOVAudioComponent found for the character - there will be no sound");
        return;
    }
    PlayNPCSound(*Pawn, *OVAudio, SoundTag);
}

void UOstraAIBlueprintFunctionLibrary::PlaySoundByTagForOVAudio(AActor* Actor, UOVAudioComponent* OVAudio, const FGameplayTag& SoundTag)
{
    // The caller chose the emitter: a missing one is the caller's to notice, so this form stays silent.
    if (const APawn* Pawn = Cast<APawn>(Actor); Pawn && OVAudio)
    {
        PlayNPCSound(*Pawn, *OVAudio, SoundTag);
    }
}

void UOstraAIBlueprintFunctionLibrary::ReportEvent(const FOstraAIEvent& Event)
{
    // Without a subsystem the event is dropped, not queued, and the caller is not told.
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        AI->ReportEvent(Event);
    }
}
