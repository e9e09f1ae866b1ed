/*
 * Answers the crowd system's questions from the state of the game: whether the crowd may run, how
 * hard it rains, where a member is heading and which roads lie near. The combat and road
 * subsystems are looked up once in OnWorldBeginPlay and kept, while the others are fetched on each
 * call. Questions about a member go from its stub to its pawn and on to the pawn's AI controller,
 * and a break in that chain gives a negative or default answer.
 */
#include "AI/Crowd/QuillstoneCrowdController.h"
#include "AI/PathFollowingComponent.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "AI/Reactions/QuillstoneAIReactionConditions.h"
#include "ActorStub.h"
#include "Characters/HumanoidNPCBase.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Core/Math.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "GraphFollowing/OstraRoadsFollowingComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraLoadingSystem.h"
#include "OstraRoadsSubsystemInterface.h"
#include "Subsystems/CombatSubsystem.h"
#include "TimeSystem/TimeSystemInterface.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UQuillstoneCrowdController, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, CombatSubsystem, EPropertyFlags::Transient);
    QS_PROPERTY(C, RoadsSubsystem, EPropertyFlags::Transient);
})

namespace
{
// Null both for a stub without a spawned pawn and for a pawn run by another kind of controller,
// such as the player's.
AQuillstoneAIControllerBase* CrowdPawnAIController(const UActorStub& Stub)
{
    const APawn* Pawn = Stub.GetPawn();
    return Pawn ? Cast<AQuillstoneAIControllerBase>(Pawn->GetController()) : nullptr;
}
} // namespace

void UQuillstoneCrowdController::OnWorldBeginPlay()
{
    CombatSubsystem = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    RoadsSubsystem = World ? World->GetSubsystem<UOstraRoadsSubsystemInterface>() : nullptr;
    if (auto* Crowd = World ? World->GetSubsystem<UOstraCrowdSubsystem>() : nullptr)
    {
        // From here on the crowd system can ask this object for rain through the two methods
        // below.
        Crowd->SetRainSource(this);
    }
}

bool UQuillstoneCrowdController::IsRainSourceValid() const
{
    // Tells a missing rain value from dry weather, which GetRainIntensity cannot do, since it
    // gives 0 for both.
    return QuillstoneRainAmount(World ? World->GetGameInstance() : nullptr).has_value();
}

float UQuillstoneCrowdController::GetRainIntensity() const
{
    return QuillstoneRainAmount(World ? World->GetGameInstance() : nullptr).value_or(0.0f);
}

// Combat stops the crowd whatever the loading state is. A missing combat or loading system does
// not hold it back.
bool UQuillstoneCrowdController::IsCrowdActive()
{
    if (CombatSubsystem && CombatSubsystem->GetIsInCombat())
    {
        return false;
    }
    const UOstraLoadingSystem* Loading = GetSubsystem<UOstraLoadingSystem>(World);
    // The state's bits, the one of value 4 (after the load) aside.
    return !Loading || (uint8(Loading->GetLoadingScreenState()) & ~uint8(4)) == 0;
}

bool UQuillstoneCrowdController::IsDayPhase(const APopulationArea* Area)
{
    const UTimeSystemInterface* Time = GetSubsystem<UTimeSystemInterface>(World);
    // Without a time system it counts as day. The area plays no part in the answer.
    return !Time || Time->IsDay();
}

bool UQuillstoneCrowdController::IsCloseProximityDialogueEnabled()
{
    const UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    return Cinematics && Cinematics->IsDialogueActive();
}

// Returns a horizontal unit vector towards the road follower's current target, and falls back to
// the base class when there is no controller, no movement under way or no distance left to cover.
std::optional<FVector> UQuillstoneCrowdController::GetMoveDirection(UActorStub& Stub, const FOstraCrowdStubRecord& Record)
{
    if (const AQuillstoneAIControllerBase* Controller = CrowdPawnAIController(Stub))
    {
        // The road follower's target: a crowd member walks the roads out of combat.
        const UPathFollowingComponent* Following = Controller->OstraRoadsFollowingComponent;
        if (Following && Following->GetStatus() == EPathFollowingStatus::Moving)
        {
            const FVector Target = Following->GetCurrentTargetLocation();
            const FVector From = Stub.GetStubLocation();
            // Height is dropped so that slopes do not shorten the direction: an offset of (30, 40,
            // 7) gives (0.6, 0.8, 0).
            const FVector Flat(Target.X - From.X, Target.Y - From.Y, 0.0);
            const double Size = Flat.Size();
            // Guards the division below when the member already stands on its target.
            if (Size > 1e-4)
            {
                return Flat * (1.0 / Size);
            }
        }
    }
    return Super::GetMoveDirection(Stub, Record);
}

bool UQuillstoneCrowdController::IsPawnInitReady(UActorStub& Stub)
{
    const AQuillstoneAIControllerBase* Controller = CrowdPawnAIController(Stub);
    return Controller && Controller->GetAgentState() == 5;
}

bool UQuillstoneCrowdController::QueryPawnAi(UActorStub& Stub)
{
    const AQuillstoneAIControllerBase* Controller = CrowdPawnAIController(Stub);
    return Controller && Controller->QueryOwnPawn();
}

bool UQuillstoneCrowdController::IsPawnInitPending(UActorStub& Stub)
{
    const AQuillstoneAIControllerBase* Controller = CrowdPawnAIController(Stub);
    return Controller && Controller->GetAgentState() == 3;
}

// Level is cast to the enum unchecked, so it must be one of the enum's values. RemoveCrowdTag
// needs the same Tag, because the request is filed under it.
void UQuillstoneCrowdController::SetCrowdTag(UActorStub& Stub, uint8 Level, FName Tag)
{
    if (auto* NPC = Cast<AHumanoidNPCBase>(Stub.GetPawn()))
    {
        NPC->RequestVisAnimTick(Tag, EVisibilityBasedAnimTickOption(Level));
        NPC->bCrowdTagged = true;
    }
}

void UQuillstoneCrowdController::RemoveCrowdTag(UActorStub& Stub, FName Tag)
{
    if (auto* NPC = Cast<AHumanoidNPCBase>(Stub.GetPawn()))
    {
        NPC->ResetVisAnimTick(Tag);
        NPC->bCrowdTagged = false;
    }
}

bool UQuillstoneCrowdController::QueryRoadSegments(const FOstraCrowdRoadQuery& Query, std::vector<int64>& OutSegments)
{
    // Until the player's stub is placed its location is the unplaced mark, far beyond the world: no roads lie
    // around it, and the road network would refuse it as a bad query.
    if (!RoadsSubsystem || !FMath::IsWithinWorld(Query.Center))
    {
        return false;
    }
    // The network is searched around the query's centre; the segments found go to OutSegments.
    return RoadsSubsystem->QueryRoadsInRadius(FOstraRoadsAreaQuery{Query.Center, Query.Radius}, OutSegments);
}

// The outputs are written only when the segment is found. Nothing reports a failure, so callers
// should set them beforehand.
void UQuillstoneCrowdController::GetRoadSegmentInfo(uint32 GraphId, uint32 SegmentIndex, FVector& OutStart, FVector& OutEnd, float& OutWidth)
{
    FOstraRoadsSegmentInfo Info;
    if (RoadsSubsystem && RoadsSubsystem->GetRoadSegmentInfo(GraphId, SegmentIndex, Info))
    {
        OutStart = Info.Start;
        OutEnd = Info.End;
        OutWidth = Info.Width;
    }
}

// A member without a pawn, game controller or road follower has not finished a path, so the answer
// is false.
bool UQuillstoneCrowdController::HasFinishedRoadPath(const UActorStub* Agent)
{
    const APawn* Pawn = Agent ? Agent->GetPawn() : nullptr;
    const auto* Controller = Pawn ? Cast<AQuillstoneAIControllerBase>(Pawn->GetController()) : nullptr;
    const UOstraRoadsFollowingComponent* Roads = Controller ? Controller->OstraRoadsFollowingComponent : nullptr;
    return Roads && Roads->GetFollowerStatus() == EOstraRoadsFollowerStatus::PathFinished;
}

void UQuillstoneCrowdController::GetRoadSegment(uint32 GraphId, uint32 SegmentIndex, FVector& OutStart, FVector& OutEnd, float& OutLength)
{
    FOstraRoadsSegmentInfo Info;
    if (RoadsSubsystem && RoadsSubsystem->GetRoadSegmentInfo(GraphId, SegmentIndex, Info))
    {
        OutStart = Info.Start;
        OutEnd = Info.End;
        // The length is the straight distance between the ends: (0, 0, 0) to (300, 400, 0) gives
        // 500. As above, an unknown segment leaves the outputs unchanged.
        OutLength = float(FVector::Dist(Info.Start, Info.End));
    }
}
