// How a formation marches: the columns follow the marching point like the cars of a train, each passing the turn
// points of the one before; every slot follows its column; each pawn walks to its slot, by path following far away
// and by direct steering close by, with a small sway; pawns nobody sees are teleported.
#include "AI/AIController.h"
#include "AI/PathFollowingComponent.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "Core/Random.h"
#include "Core/VectorInterp.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Navigation/NavigationSystem.h"
#include "OstraCharacterMovement.h"
#include "OstraFormationConsoleVariables.h"
#include "OstraFormationGroup.h"
#include "OstraFormationGroup_PawnData.h"
#include "OstraFormationMoveLocation.h"

#include <algorithm>
#include <cmath>

namespace
{
// Multiplied by a slot's position modifier, so a modifier of 2 lies 120 units from the column's
// centre and -1 lies 60 units to the other side.
constexpr double FormationMoveLateralSpacing = 60.0;
constexpr double FormationMoveColumnSpacing = 180.0;
// A turn point within this distance of the column's next step counts as passed.
constexpr double FormationTurnPassedDistance = 5.0;
// A slot farther than this from where it should be jumps there.
constexpr double FormationSlotSnapDistance = 100.0;
// While regrouping a pawn follows a path from this distance of its helper on.
constexpr double FormationRegroupPathDistance = 100.0;
// Beyond this yaw difference a pawn turns in place before it steers.
constexpr double FormationTurnInPlaceAngle = 60.0;
// The sway's reach: forward and lateral units per unit of ActualSteering.
constexpr double FormationSwayForward = 45.0;
constexpr double FormationSwayLateral = 30.0;
constexpr float FormationSwayInterpSpeed = 0.5f;

// A quarter turn in the ground plane: (1, 0, 0) gives (0, -1, 0). Z is dropped without
// normalising, so a sloped direction gives a shorter vector. Slots and sway both use it and
// therefore agree on the side.
FVector RightOf(const FVector& Direction) { return FVector(Direction.Y, -Direction.X, 0.0); }

// A forced activation counts as marching too; a missing group does not.
bool IsGroupMarching(const UOstraFormationGroup* Group)
{
    return Group && (Group->FormationState == EOstraFormationState::Active || Group->FormationState == EOstraFormationState::ForceActive);
}

AAIController* GetAIController(const APawn* Pawn) { return Pawn ? Cast<AAIController>(Pawn->GetController()) : nullptr; }

UOstraCharacterMovement* GetLocomotion(const APawn* Pawn) { return Pawn ? Pawn->FindComponentByClass<UOstraCharacterMovement>() : nullptr; }

// The AI controller's path following walks to this helper.
bool IsWalkingTo(const AAIController* Controller, const AActor* Helper)
{
    const UPathFollowingComponent* PathFollowing = Controller ? Controller->GetPathFollowingComponent() : nullptr;
    // Any status but idle counts, so a paused move is included. Comparing the goal keeps moves
    // towards other actors from being mistaken for the formation's own.
    return PathFollowing && Helper && PathFollowing->GetStatus() != EPathFollowingStatus::Idle && PathFollowing->GetMoveGoal() == Helper;
}
} // namespace

// Advances the whole formation to a new marching point. The first call with a definition only
// builds the columns; later calls update them front to back, because each column aims at the
// already updated position of the one before it.
void UOstraFormationGroup::SetMoveLocation(const FVector& Location, const FVector& Direction, float DeltaTime, float PositionInterpSpeed,
                                           float DirectionInterpSpeed)
{
    if (FormationDefinition && ColumnsData.empty())
    {
        BuildColumns(Location, Direction);
    }
    else if (FormationDefinition)
    {
        const FVector& Last = FormationPositionData.LastDirection;
        const bool bDirectionChanged = std::abs(Direction.X - Last.X) > 1.0e-4 || std::abs(Direction.Y - Last.Y) > 1.0e-4 ||
                                       std::abs(Direction.Z - Last.Z) > 1.0e-4;
        // Taken before LastPosition is overwritten below. All columns advance by this same
        // distance while they head for a turn point.
        const double Moved = FVector::Dist(Location, FormationPositionData.LastPosition);
        float SpeedSum = 0.0f;
        for (size_t Index = 0; Index < ColumnsData.size(); ++Index)
        {
            FOstraFormationGroup_ColumnData& Column = ColumnsData[Index];
            const FVector TargetPoint = Index == 0 ? Location : ColumnsData[Index - 1].Position;
            if (bDirectionChanged && Index > 0)
            {
                // Followers must walk to the corner before they turn, otherwise they would cut
                // across it. The first column needs no such point because it sits on the marching
                // point itself.
                Column.Turns.push_back(Location);
            }
            // A zero vector tells UpdateColumn to work out the direction from the column's
            // position to its target.
            const FVector TargetDirection = Index == 0 && bDirectionChanged ? Direction : FVector();
            SpeedSum += UpdateColumn(Column, TargetPoint, TargetDirection, DeltaTime, PositionInterpSpeed, DirectionInterpSpeed, Moved);
        }
        if (!ColumnsData.empty())
        {
            // The group's pace is the average over its columns: factors of 1.0 and 0.6 give 0.8,
            // so one turning column slows everybody a little.
            SetSpeedFactor(SpeedSum / float(ColumnsData.size()));
        }
        bHasMoved = true;
    }
    // Stored even when the columns were only just built, so the next call measures its distance
    // and change of direction from here.
    FormationPositionData.LastPosition = Location;
    FormationPositionData.LastDirection = Direction;
    Position = Location;
    if (AOstraFormationMoveLocation* MoveLocation = GetOrCreateMoveLocation(true))
    {
        MoveLocation->SetActorLocation(Position);
    }
}

// Turns and moves one column, then drags its slots along. The result is the speed factor for the
// turn, measured against the old direction before that is changed.
float UOstraFormationGroup::UpdateColumn(FOstraFormationGroup_ColumnData& Column, const FVector& TargetPoint, FVector TargetDirection, float DeltaTime,
                                         float PositionInterpSpeed, float DirectionInterpSpeed, double MovedDistance)
{
    if (TargetDirection.IsZero())
    {
        // A column practically on its target has no direction to it; the zero vector avoids
        // dividing by a length near zero.
        const FVector Towards = TargetPoint - Column.Position;
        TargetDirection = Towards.SizeSquared() < 1.0e-8 ? FVector() : Towards / Towards.Size();
    }
    const double MaxAngle = double(CVarFormationTurningMaxAngle.GetValueOnGameThread());
    const double MinSpeed = double(CVarFormationTurningMinSpeed.GetValueOnGameThread());
    // Rounding can push the dot product slightly past 1, for which acos would give NaN; hence the
    // clamp.
    const double Angle = FMath::RadiansToDegrees(std::acos(std::clamp(Column.Direction.Dot(TargetDirection), -1.0, 1.0)));
    // Falls linearly from 1 when going straight to MinSpeed at MaxAngle, and stays at MinSpeed for
    // sharper turns.
    const float SpeedFactor = float(Angle > MaxAngle ? MinSpeed : 1.0 - Angle / MaxAngle * (1.0 - MinSpeed));

    if (DirectionInterpSpeed > 0.0f && (TargetDirection - Column.Direction).SizeSquared() >= 1.0e-4)
    {
        // The clamp prevents overshooting in a long frame: 0.1 s at speed 5 goes half way, 0.5 s
        // goes the whole way and no further.
        Column.Direction = Column.Direction + (TargetDirection - Column.Direction) * double(std::clamp(DeltaTime * DirectionInterpSpeed, 0.0f, 1.0f));
    }
    else
    {
        Column.Direction = TargetDirection;
    }

    // Turns are kept in marching order, so the front one is next. A turn 12 units away with 8
    // moved leaves 4, within the limit of 5, and is dropped. The loop lets one long step pass
    // several turns.
    while (!Column.Turns.empty() && FVector::Dist(Column.Position, Column.Turns.front()) - MovedDistance <= FormationTurnPassedDistance)
    {
        Column.Turns.erase(Column.Turns.begin());
    }
    if (!Column.Turns.empty())
    {
        const FVector& Turn = Column.Turns.front();
        const FVector Back = (Column.Position - Turn).GetSafeNormal();
        // Keeps the column on the straight line to the turn point, only closer: 50 units away with
        // 8 moved puts it 42 units away.
        Column.Position = Turn + Back * (FVector::Dist(Turn, Column.Position) - MovedDistance);
    }
    else
    {
        // With no turns pending the column stands a fixed 180 units behind its target, which also
        // removes any spacing error gathered in the turn. Column position 0 stands on the target
        // itself.
        Column.Position = Column.ColumnPosition != 0 ? TargetPoint - TargetDirection * FormationMoveColumnSpacing : TargetPoint;
    }

    // Slots beyond the positions the column had are new and take their wanted position.
    const size_t KnownSlots = Column.RowPositions.size();
    Column.RowPositions.resize(Column.PositionModifiers.size(), FVector());
    const double Alpha = double(std::clamp(DeltaTime * PositionInterpSpeed, 0.0f, 1.0f));
    for (size_t Slot = 0; Slot < Column.PositionModifiers.size(); ++Slot)
    {
        const FVector Wanted = Column.Position + RightOf(Column.Direction) * (double(Column.PositionModifiers[Slot]) * FormationMoveLateralSpacing);
        FVector& Current = Column.RowPositions[Slot];
        const FVector Step = Wanted - Current;
        // With an Alpha of 0.25 a slot 80 units off moves 20 units, while one 120 units off jumps
        // at once.
        if (Slot >= KnownSlots || Step.SizeSquared() > FormationSlotSnapDistance * FormationSlotSnapDistance)
        {
            Current = Wanted;
        }
        else if (PositionInterpSpeed > 0.0f && Step.SizeSquared() >= 1.0e-8)
        {
            Current = Current + Step * Alpha;
        }
        else
        {
            Current = Wanted;
        }
    }
    return SpeedFactor;
}

// Runs one update for each member that is free to march. In combat the formation leaves its pawns
// alone altogether, and members without a pawn or marked dead are passed over.
void UOstraFormationGroup::UpdateMembers(float DeltaTime)
{
    if (FormationState == EOstraFormationState::InCombat)
    {
        return;
    }
    for (UOstraFormationGroup_PawnData* Data : FormationPawnsData)
    {
        if (!Data || !Data->PawnPtr || Data->PawnState == EOstraFormationPawnState::Dead)
        {
            continue;
        }
        Data->DebugLabel = BuildDebugLabel(*Data);
        if (IsPawnBusy(Data->PawnPtr))
        {
            // Only a walk to the formation's own helper is cancelled, so that it doesn't compete
            // with what keeps the pawn busy. A move to another goal goes on.
            if (AAIController* Controller = GetAIController(Data->PawnPtr); IsWalkingTo(Controller, Data->MovingHelper))
            {
                Controller->StopMovement();
            }
            continue;
        }
        if (IsFighter(*Data))
        {
            continue;
        }
        const bool bTeleport = ShouldTeleport(*Data);
        Data->UpdatePawn(DeltaTime, GetSlotPosition(*Data), GetSlotDirection(*Data), bTeleport);
    }
}

// Lets the pawn drift around its slot: the actual sway glides towards a random target, and a new
// target is drawn once the old one is nearly reached.
void UOstraFormationGroup_PawnData::UpdateSteering(float DeltaTime)
{
    if (!IsGroupMarching(GetGroup()))
    {
        return;
    }
    if ((ActualSteering - TargetSteering).Size() < double(CVarFormationNewSteeringDistance.GetValueOnGameThread()))
    {
        // X first, then Y: the draws of the shared generator come in this order.
        const double SwayX = PawnSpawnData.Sterring.X;
        // Maps a draw from 0 to 1 onto -SwayX to SwayX: with SwayX 4, a draw of 0.75 gives 2.
        TargetSteering.X = double(FMath::FRand()) * 2.0 * SwayX - SwayX;
        const double SwayY = PawnSpawnData.Sterring.Y;
        TargetSteering.Y = double(FMath::FRand()) * 2.0 * SwayY - SwayY;
    }
    ActualSteering = FMath::Vector2DInterpTo(ActualSteering, TargetSteering, DeltaTime, FormationSwayInterpSpeed);
}

// Moves the helper actor to the swayed slot, then brings the pawn to it in one of three ways:
// teleport, path following or direct steering. The helper is placed even when the pawn is busy or
// has no AI controller.
void UOstraFormationGroup_PawnData::UpdatePawn(float DeltaTime, const FVector& InTarget, const FVector& Direction, bool bTeleport)
{
    UOstraFormationGroup* Group = GetGroup();
    FVector Target = InTarget;
    if (IsActive())
    {
        UpdateSteering(DeltaTime);
        // Y sways along the march and X across it: a sway of (1, 0.5) shifts the target 22.5 units
        // forward and 30 to the side.
        Target = Target + Direction * (FormationSwayForward * ActualSteering.Y) + RightOf(Direction) * (FormationSwayLateral * ActualSteering.X);
    }
    if (PawnPtr)
    {
        // Created on the first update with a pawn and reused afterwards. It doubles as the goal of
        // MoveToActor, so it is moved rather than replaced; without a pawn it is destroyed.
        if (!MovingHelper && GetWorld())
        {
            MovingHelper = GetWorld()->SpawnActor<AOstraFormationMoveLocation>(nullptr, FTransform(FRotator(), Target));
        }
        else if (MovingHelper)
        {
            MovingHelper->SetActorLocation(Target);
        }
    }
    else
    {
        if (MovingHelper)
        {
            MovingHelper->Destroy();
        }
        MovingHelper = nullptr;
    }
    if (!PawnPtr || (Group && Group->IsPawnBusy(PawnPtr)))
    {
        return;
    }
    AAIController* Controller = GetAIController(PawnPtr);
    if (!Controller)
    {
        return;
    }
    if (bTeleport)
    {
        FVector Destination = Target;
        if (UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(GetWorld()))
        {
            FNavLocation Projected;
            // Looks for walkable ground up to 200 units away along each axis. If none is found the
            // target is used as it is.
            if (Navigation->ProjectPointToNavigation(Target, Projected, FVector(200.0)))
            {
                Destination = Projected.Location;
            }
        }
        // Both the path and the remaining velocity are ended before the jump, otherwise they would
        // carry the pawn off its new place.
        Controller->StopMovement();
        if (UPawnMovementComponent* Movement = PawnPtr->GetMovementComponent())
        {
            Movement->StopMovementImmediately();
        }
        if (const ACharacter* Character = Cast<ACharacter>(PawnPtr); Character && Character->GetCapsuleComponent())
        {
            // A character's location is the middle of its capsule, so the ground point is raised:
            // a scaled half height of 90 adds 54.
            Destination.Z += 0.6 * Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
        }
        PawnPtr->TeleportTo(Destination, Direction.Rotation());
        EndAnimSpeed();
        return;
    }
    if (!MovingHelper)
    {
        return;
    }
    const UPathFollowingComponent* PathFollowing = Controller->GetPathFollowingComponent();
    const EPathFollowingStatus Status = PathFollowing ? PathFollowing->GetStatus() : EPathFollowingStatus::Idle;
    const double ToHelper = FVector::Dist(MovingHelper->GetActorLocation(), PawnPtr->GetActorLocation());
    const double AutoPath = double(CVarFormationAutoPathDistance.GetValueOnGameThread());
    // Regrouping lowers the threshold from the default 350 to 100, so a pawn 200 units away takes
    // a path then but steers directly otherwise.
    if (ToHelper > AutoPath || (Group && Group->NeedsRegroup() && ToHelper > FormationRegroupPathDistance))
    {
        // Path following must start without the reduced speed and the velocity left from direct
        // steering.
        LeaveCloseMovement();
        EndAnimSpeed();
        // A running move is left alone; requesting it on each update would keep restarting the
        // path.
        if (Status != EPathFollowingStatus::Moving)
        {
            Controller->MoveToActor(MovingHelper);
        }
        return;
    }
    bCloseMovement = true;
    // Path following has to end before direct steering begins, or both would drive the same
    // movement component.
    if (Status == EPathFollowingStatus::Moving)
    {
        Controller->StopMovement();
    }
    MoveClose(Direction);
}

void UOstraFormationGroup_PawnData::LeaveCloseMovement()
{
    bCloseMovement = false;
    CloseMoveVelocity = FVector();
}

// Steers straight at the helper, slowing down on approach and stopping once the speed would be too
// low to look like walking.
void UOstraFormationGroup_PawnData::MoveClose(const FVector& Direction)
{
    UCharacterMovementComponent* Movement = PawnPtr ? Cast<UCharacterMovementComponent>(PawnPtr->GetMovementComponent()) : nullptr;
    if (!Movement || !MovingHelper)
    {
        return;
    }
    // Measured from the feet and in the ground plane, so capsule height and slopes don't count as
    // distance still to go.
    FVector ToTarget = MovingHelper->GetActorLocation() - Movement->GetActorFeetLocation();
    ToTarget.Z = 0.0;
    const double Distance = ToTarget.Size();
    const double SlowDown = double(CVarFormationSlowDownDistance.GetValueOnGameThread());
    // The helper lies just behind the pawn, which has overrun its slot. No new move is requested,
    // so the pawn doesn't turn round and the slot can catch up.
    if (ToTarget.Dot(Direction) < 0.0 && Distance < SlowDown)
    {
        return;
    }
    const double MaxSpeed = double(Movement->MaxWalkSpeed);
    // With 100 as the slow-down distance, a pawn 40 units away gets 40 percent of its walk speed.
    const double Speed = Distance < SlowDown ? MaxSpeed * (Distance / SlowDown) : MaxSpeed;
    const double Ratio = MaxSpeed > 0.0 ? Speed / MaxSpeed : 0.0;
    if (Ratio > double(CVarFormationMinSpeed.GetValueOnGameThread()))
    {
        FVector Velocity = ToTarget / Distance * Speed;
        if (IsGroupMarching(GetGroup()))
        {
            // Normalising keeps the difference within half a turn: yaws of 350 and 10 differ by
            // -20 degrees, not 340.
            const double YawDifference = FRotator::NormalizeAxis(PawnPtr->GetActorRotation().Yaw - ToTarget.Rotation().Yaw);
            if (std::abs(YawDifference) > FormationTurnInPlaceAngle)
            {
                EndAnimSpeed();
                // The zero velocity holds the pawn on the spot while the focal point set below
                // turns it towards its target.
                Velocity = FVector();
            }
            if (AAIController* Controller = GetAIController(PawnPtr))
            {
                Controller->SetFocalPoint(PawnPtr->GetActorLocation() + ToTarget * 100.0, EAIFocusPriority::Gameplay);
            }
        }
        SetAnimSpeed(float(Ratio));
        Movement->RequestDirectMove(Velocity, false);
        CloseMoveVelocity = Velocity;
    }
    else if (AnimSpeed < 1.0f)
    {
        Movement->StopMovementImmediately();
        EndAnimSpeed();
        CloseMoveVelocity = FVector();
    }
}

// Applies a speed scale to the pawn's locomotion and to the member's movement profile, remembering
// what EndAnimSpeed must restore.
void UOstraFormationGroup_PawnData::SetAnimSpeed(float Value)
{
    AnimSpeed = Value;
    UOstraCharacterMovement* Locomotion = GetLocomotion(PawnPtr);
    if (!Locomotion)
    {
        return;
    }
    // The old scale is saved on the first call of an override only; later calls would save the
    // already reduced value instead.
    if (!bAnimSpeedOverridden)
    {
        SavedAnimSpeed = Locomotion->GetCombatSpeedScales().CombatMovementSpeedScale;
        bAnimSpeedOverridden = true;
    }
    Locomotion->SetCombatSpeedScales(Value, Value);
    if (MovementProfile)
    {
        // Other code may push its own profile on top. Both profile and handle must match, since
        // the same profile could have been pushed by somebody else.
        const bool bOnTop = !Locomotion->MovementProfileStack.empty() && Locomotion->MovementProfileStack.front().MovementProfile == MovementProfile &&
                            Locomotion->MovementProfileStack.front().MovementProfileHandle == PushedProfileHandle;
        if (PushedProfileHandle < 0 || !bOnTop)
        {
            if (PushedProfileHandle >= 0)
            {
                // The buried entry is removed before pushing again, so this member never leaves a
                // second one on the stack.
                Locomotion->PopMovementProfile(PushedProfileHandle);
            }
            PushedProfileHandle = Locomotion->PushMovementProfile(MovementProfile);
        }
        MovementProfile->MovementConfig.RootSpeedScale = Value;
    }
}

// Undoes SetAnimSpeed. Without an active override it does nothing, so callers may call it on each
// change of movement without checking first.
void UOstraFormationGroup_PawnData::EndAnimSpeed()
{
    if (!bAnimSpeedOverridden)
    {
        return;
    }
    bAnimSpeedOverridden = false;
    AnimSpeed = SavedAnimSpeed;
    if (UOstraCharacterMovement* Locomotion = GetLocomotion(PawnPtr))
    {
        Locomotion->SetCombatSpeedScales(SavedAnimSpeed, SavedAnimSpeed);
        if (MovementProfile)
        {
            MovementProfile->MovementConfig.RootSpeedScale = SavedAnimSpeed;
        }
        if (PushedProfileHandle >= 0)
        {
            Locomotion->PopMovementProfile(PushedProfileHandle);
        }
    }
    // Forgotten even when the pawn or its locomotion is gone, so a stale handle isn't used on the
    // next pawn.
    PushedProfileHandle = -1;
}
