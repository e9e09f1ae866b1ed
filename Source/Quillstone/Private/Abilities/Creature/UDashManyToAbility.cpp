/*
 * Takes a character to a destination in a chain of separate dashes. Activation reads the
 * destination and parameters from the event, draws how many dashes to make and listens for ended
 * abilities. Each step finds a path, picks a dash length towards the next path point and triggers
 * the dash ability by event. When that inner dash ends uncancelled, the listener starts the next
 * step, so the chain advances by callbacks and not by a loop. It stops on arrival within the
 * acceptable radius, or when a step cannot be made.
 */
#include "Abilities/Creature/UDashManyToAbility.h"
#include "AI/AIController.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "BTTaskDashToParameters.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Core/Random.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationPathService.h"
#include "Object/ClassRegistration.h"
#include "VantrelAbilityTags.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UUDashManyToAbility, "Quillstone")

namespace
{
float RandomUnit() { return float(FMath::Rand()) / float(FMath::RandMax); }

// Height is left out, so a slope or a ledge adds nothing to the dash length and does not hinder
// arrival.
double HorizontalDistance(const FVector& A, const FVector& B) { return FVector(A.X - B.X, A.Y - B.Y, 0.0).Size(); }

FPathFindingResult FindPath(const AAIController* Controller, const FVector& From, const FVector& To)
{
    const UNavigationPathService* Paths = UNavigationPathService::Get(Controller);
    if (!Paths)
    {
        return {};
    }
    return Paths->FindPathSync(UNavigationPathService::MakeControllerQuery(Controller, From, To, Controller->GetDefaultNavigationFilterClass()));
}

// The points of the path found; 0 without one.
size_t NumPathPoints(const FPathFindingResult& Found) { return Found.Path ? Found.Path->GetPathPoints().size() : 0; }
} // namespace

UUDashManyToAbility::UUDashManyToAbility()
{
    AbilityTags.AddTag(TAG_Abilities_DashManyTo);
    AbilityTriggers.push_back(FAbilityTriggerData{TAG_Abilities_DashManyTo, EGameplayAbilityTriggerSource::GameplayEvent});
}

// Finds the largest number of dashes, up to InDashesLeft, whose equal share of Length is still at
// least MinDashDistance. With Length 1000, 4 dashes left, minimum 300 and maximum 400, 4 would
// give 250, which is too short, and 3 gives 333.3, so the result is 3 dashes with a step of 333.3.
// With 2 left the share is 500 and the step is cut to 400. On false the outputs are left
// untouched.
bool UUDashManyToAbility::ChooseDashStep(float Length, int32 InDashesLeft, float MinDashDistance, float MaxDashDistance, int32& OutDashes, float& OutStep)
{
    if (Length < MinDashDistance)
    {
        return false;
    }
    for (int32 S = InDashesLeft; S > 0; --S)
    {
        if (Length / float(S) >= MinDashDistance)
        {
            OutDashes = S;
            OutStep = std::min(MaxDashDistance, Length / float(S));
            return true;
        }
    }
    // Reached when no dashes are left: with at least one, the last try is Length itself, which
    // passed the test at the top.
    return false;
}

void UUDashManyToAbility::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo,
                                          const FGameplayEventData* TriggerEventData)
{
    auto* Instigator = Cast<AQuillstoneCharacterBase>(GetAvatarActorFromActorInfo());
    InstigatorCharacter = Instigator;
    UAbilitySystemComponent* Abilities = Instigator ? Instigator->GetAbilitySystemComponent() : nullptr;
    if (!Abilities)
    {
        EndAbility(true);
        return;
    }
    const FGameplayAbilityTargetData* Data = TriggerEventData ? TriggerEventData->TargetData.Get(0) : nullptr;
    Destination = Data && Data->bHasLocation ? Data->Location.GetLocation() : FVector::ZeroVector();
    DashParams = TriggerEventData ? Cast<UBTTaskDashToParameters>(TriggerEventData->OptionalObject.Get()) : nullptr;
    if (!DashParams)
    {
        EndAbility(false);
        return;
    }
    // The cast drops the fraction: with a minimum of 2 and a maximum of 5, a draw of 0.5 gives 3.5
    // and so 3 dashes.
    DashesLeft = int32(RandomUnit() * (DashParams->MaxDashNumbers - DashParams->MinDashNumbers) + DashParams->MinDashNumbers);
    DashCount = 0;
    // Bound before the first dash starts; the end of a dash that finishes at once could otherwise
    // be missed, and the chain would stall.
    AbilityEndedHandle = Abilities->OnAbilityEnded.AddUObject(this, &UUDashManyToAbility::OnInnerDashAbilityEnd);
    StartNextDash();
    Super::ActivateAbility(Handle, ActorInfo, TriggerEventData);
}

// Makes one link of the chain. It either ends the ability or leaves it waiting for the inner dash
// to end, and OnInnerDashAbilityEnd then calls it again from the new position.
void UUDashManyToAbility::StartNextDash()
{
    AQuillstoneCharacterBase* Instigator = InstigatorCharacter.Get();
    const auto* Controller = Instigator ? Cast<AAIController>(Instigator->GetController()) : nullptr;
    UAbilitySystemComponent* Abilities = Instigator ? Instigator->GetAbilitySystemComponent() : nullptr;
    if (!Controller || !Abilities || !DashParams)
    {
        EndAbility(true);
        return;
    }
    const FVector From = Instigator->GetActorLocation();
    if (HorizontalDistance(From, Destination) <= DashParams->AcceptableRadius)
    {
        EndAbility(false);
        return;
    }
    const FPathFindingResult Path = FindPath(Controller, From, Destination);
    // The next path point after the start is where this dash heads.
    if (!Path.IsSuccessful() || NumPathPoints(Path) < 2)
    {
        EndAbility(true);
        return;
    }
    const FVector Goal = Path.Path->GetPathPoints()[1].Location;
    const float Length = float(HorizontalDistance(From, Goal));
    int32 Dashes = 0;
    float Step = 0.0f;
    // This also fails when the drawn dashes are used up, so a chain that runs out before it
    // reaches the radius ends as cancelled.
    if (!ChooseDashStep(Length, DashesLeft, DashParams->MinDashDistance, DashParams->MaxDashDistance, Dashes, Step))
    {
        EndAbility(true);
        return;
    }
    // The count can fall by more than one: with 5 left and room for only 2, this dash leaves 1.
    DashesLeft = Dashes - 1;
    const FVector Direction = FVector(Goal.X - From.X, Goal.Y - From.Y, 0.0).GetSafeNormal();
    FVector DashPoint = From + Direction * Step;
    // The last dash stays undistorted, so its point lies on the straight line to the path point.
    if (DashesLeft > 0)
    {
        DashPoint = DistortDashPoint(DashPoint, Direction);
    }
    ++DashCount;
    const FGameplayTagContainer DashTag(TAG_Abilities_Dash);
    Abilities->CancelAbilities(&DashTag);
    FGameplayEventData Event;
    Event.EventTag = TAG_Abilities_Dash;
    Event.Instigator = Instigator;
    Event.TargetData.Add(FGameplayAbilityTargetData::MakeLocation(FTransform(FQuat::FromXZ(Direction, FVector(0, 0, 1)), DashPoint)));
    Abilities->HandleGameplayEvent(TAG_Abilities_Dash, &Event);
}

// Offers two points, mirrored to the right and left of the heading with the same shift along it,
// and tests each with a path from the undistorted point. A path of at most two points means a
// straight way. When neither side has one, the dash point comes back unchanged.
FVector UUDashManyToAbility::DistortDashPoint(const FVector& DashPoint, const FVector& Direction)
{
    const auto* Controller = InstigatorCharacter.IsValid() ? Cast<AAIController>(InstigatorCharacter->GetController()) : nullptr;
    if (!Controller)
    {
        return DashPoint;
    }
    const float Side = RandomUnit() * (DashParams->MaxDistortionLeftRight - DashParams->MinDistortionLeftRight) + DashParams->MinDistortionLeftRight;
    // Runs from MaxDistortionBackward behind to MaxDistortionForward ahead: with 50 back and 100
    // forward, a draw of 0 gives -50, 0.5 gives 25 and 1 gives 100.
    const float Along = RandomUnit() * (DashParams->MaxDistortionForward + DashParams->MaxDistortionBackward) - DashParams->MaxDistortionBackward;
    // Up crossed with the heading: for a heading of (1, 0, 0) this is (0, 1, 0).
    const FVector Right = FVector(0, 0, 1).Cross(Direction).GetSafeNormal();
    const FVector Candidates[2] = {DashPoint + Right * Side + Direction * Along, DashPoint - Right * Side + Direction * Along};
    const FPathFindingResult Paths[2] = {FindPath(Controller, DashPoint, Candidates[0]), FindPath(Controller, DashPoint, Candidates[1])};
    // bLastSide is true after a dash to the right. Without the alternation rule the last side is drawn (1 in 2),
    // so the side between equal answers is random.
    if (!DashParams->bAlwaysTryToChangeDashSides)
    {
        bLastSide = (FMath::Rand() & 1) != 0;
    }
    const auto Direct = [](const FPathFindingResult& Path) { return Path.IsSuccessful() && NumPathPoints(Path) <= 2; };
    const bool bRightOk = Paths[0].IsSuccessful();
    const bool bLeftOk = Paths[1].IsSuccessful();
    if (bRightOk && bLeftOk && (Direct(Paths[0]) || Direct(Paths[1])))
    {
        int32 Pick = 0;
        // One side is direct here, so equal counts mean that both are, and only the alternation
        // can decide.
        if (NumPathPoints(Paths[0]) == NumPathPoints(Paths[1]))
        {
            // The side opposite to the last one, which then becomes the last one.
            Pick = bLastSide ? 1 : 0;
            bLastSide = Pick == 0;
        }
        else
        {
            // The side with the straighter way wins, whichever came last; bLastSide keeps its
            // value.
            Pick = NumPathPoints(Paths[0]) < NumPathPoints(Paths[1]) ? 0 : 1;
        }
        return Candidates[Pick];
    }
    // Both sides cannot be direct at this point, since that case was settled above. A difference
    // means one straight way and no path at all on the other side.
    if (Direct(Paths[0]) != Direct(Paths[1]))
    {
        return Direct(Paths[0]) ? Candidates[0] : Candidates[1];
    }
    return DashPoint;
}

void UUDashManyToAbility::OnInnerDashAbilityEnd(const FAbilityEndedData& AbilityData)
{
    // The delegate reports other abilities of this character too, so the tag picks out the inner
    // dash.
    if (!IsActive() || !AbilityData.AbilityThatEnded || !AbilityData.AbilityThatEnded->AbilityTags.HasTag(TAG_Abilities_Dash))
    {
        return;
    }
    AQuillstoneCharacterBase* Instigator = InstigatorCharacter.Get();
    const auto* Controller = Instigator ? Cast<AAIController>(Instigator->GetController()) : nullptr;
    // The chain goes on only while the AI controller still possesses this character.
    if (!AbilityData.bWasCancelled && Controller && Controller->GetPawn() == Instigator)
    {
        StartNextDash();
        return;
    }
    EndAbility(true);
}

void UUDashManyToAbility::EndAbility(bool bWasCancelled)
{
    if (UAbilitySystemComponent* Abilities = InstigatorCharacter.IsValid() ? InstigatorCharacter->GetAbilitySystemComponent() : nullptr)
    {
        // Removed before the base class ends the ability, so the listener does not hear this
        // ability's own end.
        Abilities->OnAbilityEnded.Remove(AbilityEndedHandle);
    }
    AbilityEndedHandle = FDelegateHandle();
    Super::EndAbility(bWasCancelled);
}
