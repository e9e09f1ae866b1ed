/*
 * Answers move tests for a pair of characters whose capsules ignore each other, so the mover is
 * blocked or steered here instead of by ordinary collision. The record a test runs on is the
 * obstacle's, and the other record of the pair belongs to the mover. A test goes from the
 * obstacle's request circle to full capsules, then a shrinking capsule and finally a wedge in
 * front of the obstacle. It reads the system's published pair buffer and leaves its results for
 * the system's tick in atomic contact flags, which every copy of the pair shares.
 */
#include "OstraBypassingCharacter.h"
#include "AI/AIController.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraBypassingConsoleVariables.h"
#include "OstraBypassingSystem.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UOstraBypassingCharacter, "OstraBypassing", [](auto& C) { C.template Interface<IOstraCollisionDetectorInterface>(); })

namespace
{
// Both modes of a full-capsule pair collide as plain circles of this radius.
constexpr float BypassFullCapsuleRadius = 30.0f;
// A request circle blocks only movers within this height of it.
constexpr double BypassRequestHeightReach = 200.0;
// Seconds of capsule contact after which a mover passes through, and for how long.
constexpr float BypassContactTimeToPass = 0.5f;
constexpr float BypassPassThroughTime = 0.75f;
// Where the wedge's reported hit lies along the move.
constexpr double BypassWedgeHitTime = 0.35;

bool IsAIControlled(const ACharacter* Character) { return Character && Cast<AAIController>(Character->GetController()) != nullptr; }

// Z is tested too, but callers here pass flattened vectors, so X and Y decide.
bool IsNearlyZero2D(const FVector& V) { return std::abs(V.X) <= 1.0e-4 && std::abs(V.Y) <= 1.0e-4 && std::abs(V.Z) <= 1.0e-4; }

bool IsMostlyVertical(const FVector& Delta) { return Delta.Z * Delta.Z > Delta.X * Delta.X + Delta.Y * Delta.Y; }
} // namespace

// Called by the system on the buffer that is not yet published, so that move tests read this copy
// and never the request map itself. The reset comes first, so a withdrawn request leaves nothing
// behind.
void UOstraBypassingCharacter::UpdateFromRequest(const UOstraBypassingSystem& InSystem, FBypassingRequestCopy& Out) const
{
    const FBypassingRequest* Request = InSystem.FindRequest(Character.Get());
    Out = FBypassingRequestCopy();
    if (Request)
    {
        Out.RequestLocation = Request->Location;
        Out.RequestRadius = Request->Radius;
        Out.RequestIgnoredActor = Request->IgnoredActor;
    }
}

// Returns true with OutHit filled when the move must be stopped or deflected, false when this
// obstacle lets it through. On false, OutHit may still have been overwritten by a sweep that
// missed, so callers should go by the return value alone.
bool UOstraBypassingCharacter::TestMove(const FVector& Start, const FVector& End, const FQuat&, const FVector& Delta, UOstraCharacterMovement* Movement,
                                        FHitResult& OutHit)
{
    const UOstraBypassingSystem* PinnedSystem = System.Get();
    ACharacter* Obstacle = Character.Get();
    const ACharacter* Mover = Movement ? Cast<ACharacter>(Movement->GetOwner()) : nullptr;
    const UWorld* World = PinnedSystem ? PinnedSystem->GetWorld() : nullptr;
    if (!PinnedSystem || !Obstacle || !Mover || !World)
    {
        return false;
    }
    const FBypassingCharacterPair* Pair = UOstraBypassingSystem::FindPair(PinnedSystem->GetPublishedBuffer(), Obstacle, Mover);
    if (!Pair)
    {
        return false;
    }
    const double Now = World->GetTimeSeconds();
    const UCapsuleComponent* MoverCapsule = Cast<UCapsuleComponent>(Movement->UpdatedComponent);
    const float ShapeRadius = MoverCapsule ? MoverCapsule->GetScaledCapsuleRadius() : 0.0f;
    // This record is the obstacle, so its side of the pair selects the request to use.
    const FBypassingRequestCopy& Request = Pair->First == this ? Pair->FirstRequest : Pair->SecondRequest;
    const bool bMoverIsAI = IsAIControlled(Mover);

    // 2. The obstacle's request circle, for AI movers near its height.
    bool bRequestUse = false;
    if (Request.RequestRadius > 0.0f)
    {
        // An ignored mover skips the capsule and wedge phases too, not just the circle.
        if (Request.RequestIgnoredActor == Mover)
        {
            return false;
        }
        if (bMoverIsAI && std::abs(Start.Z - Request.RequestLocation.Z) <= BypassRequestHeightReach)
        {
            // Set even when the sweep below misses: from here on the circle replaces the
            // obstacle's body, which moves the wedge to it and switches off full capsules,
            // cooldown and the capsule phase.
            bRequestUse = true;
            FHitResult Hit;
            if (SweepCircles(Start, Delta, ShapeRadius, Request.RequestLocation, Request.RequestRadius, Hit))
            {
                const FVector Away = SafeNormal2D(Start - Request.RequestLocation);
                // A mover already inside the circle may leave it or slide sideways; only moves
                // deeper inside are stopped.
                if (Hit.bStartPenetrating && Away.Dot(Delta) >= 0.0)
                {
                    return false;
                }
                // The plain hit is enough unless the move runs within about 26 degrees of straight
                // at the circle, where sliding along the normal would give almost no sideways
                // motion.
                if (SafeNormal2D(Delta).Dot(Hit.Normal) >= -0.9 || IsMostlyVertical(Delta))
                {
                    OutHit = Hit;
                    return true;
                }
                const FVector Heading = SafeNormal2D(UOstraBypassingSystem::GetMoveDirection(Mover));
                // Picks the side of Away towards which the mover wants to go. Adding that
                // perpendicular to Away turns the push by 45 degrees, so a head-on mover is led
                // round the circle.
                const double Side = Away.X * Heading.Y - Away.Y * Heading.X >= 0.0 ? 1.0 : -1.0;
                const FVector Pushed = Away + FVector(-Away.Y, Away.X, 0.0) * Side;
                const FVector New = Pushed.SizeSquared() < 1.0e-8 ? FVector() : Pushed / Pushed.Size();
                const float Cos = float(New.X) * float(Away.X) + float(New.Y) * float(Away.Y);
                OutHit = Hit;
                // Away is zero when the mover stands on the centre, so there is no direction to
                // push in and the plain hit stays. This also keeps the division below from a zero
                // Cos.
                if (Cos <= 1.0e-4f)
                {
                    return true;
                }
                OutHit.bStartPenetrating = true;
                OutHit.Time = 0.0;
                OutHit.Distance = 0.0;
                const double Gap = double(ShapeRadius) + double(Request.RequestRadius) - FVector::Dist2D(Start, Request.RequestLocation);
                // Dividing by Cos makes up for the slanted push: with a gap of 10, a depth of 12 /
                // 0.707, about 17, along New still gains 12 straight away from the centre.
                OutHit.PenetrationDepth = (std::max(0.0, Gap) + 2.0) / double(Cos);
                OutHit.Location = Start;
                OutHit.Normal = OutHit.ImpactNormal = New;
                return true;
            }
        }
    }

    // 3. Modes and the obstacle point.
    const IOstraBypassInterface* ObstacleSide = GetBypassInterface();
    const UOstraBypassingCharacter* MoverRecord = Pair->First == this ? Pair->Second : Pair->First;
    const IOstraBypassInterface* MoverSide = MoverRecord ? MoverRecord->GetBypassInterface() : nullptr;
    const EOstraBypassMode ObstacleMode = ObstacleSide ? ObstacleSide->GetBypassMode() : EOstraBypassMode::None;
    const EOstraBypassMode MoverMode = MoverSide ? MoverSide->GetBypassMode() : EOstraBypassMode::None;
    if (ObstacleMode == EOstraBypassMode::Combat && MoverMode == EOstraBypassMode::Combat)
    {
        return false;
    }
    const FVector X = bRequestUse ? Request.RequestLocation : (Obstacle->GetRootComponent() ? Obstacle->GetActorLocation() : FVector());

    // 4. Full capsules.
    if (!bRequestUse && (ObstacleMode == EOstraBypassMode::FullCapsule || MoverMode == EOstraBypassMode::FullCapsule))
    {
        return SweepCircles(Start, Delta, BypassFullCapsuleRadius, X, BypassFullCapsuleRadius, OutHit);
    }

    // 5. Only moves towards the obstacle.
    const FVector ToX = SafeNormal2D(X - Start);
    const FVector Dir = SafeNormal2D(Delta);
    // Moves that lead away, sideways or mostly up or down are free, so a mover can always back off
    // from the obstacle.
    if (IsNearlyZero2D(ToX) || IsNearlyZero2D(Dir) || !(Dir.Dot(ToX) > 0.0) || IsMostlyVertical(Delta))
    {
        return false;
    }

    // 6., 7. The mover's contact block and its per-frame bookkeeping.
    FBypassingDirectionalContactData& Contact =
        Pair->First && Pair->First->Character == Mover ? Pair->FirstMoverContact() : Pair->SecondMoverContact();
    const bool bDebug = CVarBypassingDebug.GetValueOnAnyThread() == 1;
    if (bDebug)
    {
        DebugData = FBypassingDirectionalDebugData();
        DebugData.FrameCounter = World->GetFrameCounter();
        DebugData.WorldTime = Now;
        DebugData.Start = Start;
        DebugData.ObstacleLocation = X;
        DebugData.Delta = Delta;
    }
    if (!bRequestUse && double(Contact.CooldownEndTime.load(std::memory_order_relaxed)) > Now)
    {
        return false;
    }
    const uint64 Frame = World->GetFrameCounter();
    // Only the first test of a frame to get this far does the bookkeeping: it turns the flag left
    // by earlier tests into contact time and then clears both flags. Later tests in the same frame
    // only set flags, so a move split into several steps isn't counted twice.
    if (Contact.LastFrameCounter.load(std::memory_order_relaxed) != Frame)
    {
        const bool bObstacleIsAI = IsAIControlled(Obstacle);
        if (Contact.bCapsuleContact.load(std::memory_order_relaxed))
        {
            const float ContactTime = Contact.ContactTime.load(std::memory_order_relaxed) + World->GetDeltaSeconds();
            Contact.ContactTime.store(ContactTime, std::memory_order_relaxed);
            // With frames of 0.2 s the sum runs 0.2, 0.4, 0.6, so the third one opens the way. An
            // AI obstacle gives way to another AI at any time, but to a player only while it isn't
            // trying to move.
            if (ContactTime > BypassContactTimeToPass && bObstacleIsAI && (bMoverIsAI || !UOstraBypassingSystem::IsMoving(Obstacle)))
            {
                Contact.ContactTime.store(0.0f, std::memory_order_relaxed);
                Contact.CooldownEndTime.store(float(Now) + BypassPassThroughTime, std::memory_order_relaxed);
                return false;
            }
        }
        else
        {
            Contact.ContactTime.store(0.0f, std::memory_order_relaxed);
        }
        Contact.bCapsuleContact.store(false, std::memory_order_relaxed);
        Contact.bWedgeContact.store(false, std::memory_order_relaxed);
        Contact.LastFrameCounter.store(Frame, std::memory_order_relaxed);
    }

    // 8. Heading: Back points from the obstacle towards the approaching mover.
    const float Rm = ShapeRadius;
    const float Rmin = CVarBypassingMinimalCapsuleRadius.GetValueOnAnyThread();
    const FVector DirM = SafeNormal2D(UOstraBypassingSystem::GetMoveDirection(Mover));
    if (IsNearlyZero2D(DirM))
    {
        return false;
    }
    FVector Back = DirM * -1.0;
    if (bMoverIsAI)
    {
        const USceneComponent* Root = Mover->GetRootComponent();
        FVector V = Root ? SafeNormal2D(Root->GetComponentVelocity()) : FVector();
        // Velocity may still point against the current move; it is flipped so that the blend below
        // can't turn the wedge to the far side.
        if (V.Dot(Dir) < 0.0)
        {
            V = V * -1.0;
        }
        Back = SafeNormal2D(V * 0.7 + DirM * 0.3) * -1.0;
    }

    // 9. The capsule phase: the mover's radius shrinks as it closes in.
    float EffectiveRadius = Rm;
    if (!bRequestUse)
    {
        const double Dist = FVector::Dist2D(Start, X);
        const double Step = Delta.Size2D();
        if (Dist <= double(Rm) + double(Rmin) + Step)
        {
            const double G = double(Rm) - double(Rmin);
            // The radius falls from Rm to Rmin as the gap closes. With Rm 35, Rmin 20, Step 5 and
            // Dist 50, the overlap is 10 of 15, Shrink is 1/3 and the radius 25.
            const double Shrink = G > 1.0e-4 ? std::clamp(1.0 - std::max(0.0, double(Rm) + double(Rmin) + Step - Dist) / G, 0.0, 1.0) : 0.0;
            // The upper bound is never below Rmin, because std::clamp needs an ordered range even
            // when the variable exceeds the mover's own radius.
            EffectiveRadius = std::clamp(float(G * Shrink + double(Rmin)), Rmin, std::max(Rmin, Rm));
            if (IsAIControlled(Obstacle) && Dist <= 2.0 * double(Rmin) + Step)
            {
                Contact.bCapsuleContact.store(true, std::memory_order_relaxed);
                Contact.bWedgeContact.store(true, std::memory_order_relaxed);
                if (SweepCircles(Start, Delta, EffectiveRadius, X, Rmin, OutHit))
                {
                    if (bDebug)
                    {
                        DebugData.bCapsuleSweepHit = true;
                        DebugData.CapsuleHitLocation = OutHit.Location;
                        DebugData.CapsuleHitNormal = OutHit.Normal;
                    }
                    return true;
                }
            }
        }
    }

    // 10. The wedge phase.
    const FVector TraceStart = OutHit.TraceStart;
    const FVector TraceEnd = OutHit.TraceEnd;
    // Clears what a missed capsule sweep wrote, keeping only its trace ends.
    OutHit = FHitResult();
    OutHit.TraceStart = TraceStart;
    OutHit.TraceEnd = TraceEnd;
    float Length = CVarBypassingWedgeLength.GetValueOnAnyThread();
    float Width = CVarBypassingWedgeWidth.GetValueOnAnyThread();
    float Offset = CVarBypassingWedgeOffset.GetValueOnAnyThread();
    if (bRequestUse)
    {
        const float R = Request.RequestRadius;
        // Stretches the wedge over the whole circle. With R 50 and a wedge of 100 by 50 at -10, it
        // becomes 240 by 100 at -60, so its tip lies 180 in front of the centre.
        Offset -= R;
        Length = (Length + 2.0f * R) * 1.2f;
        Width = std::max(2.0f * R, Width);
    }
    const FBypassingWedge Wedge = MakeWedge(X, Back, Length, Width, Offset);
    const FVector EndPoint = Start + Delta;
    // Touching with the full radius only raises the flag that the system reads; a hit needs the
    // shrunken radius to touch as well.
    if (CircleIntersectsTriangle(EndPoint, Rm, Wedge[0], Wedge[1], Wedge[2]))
    {
        Contact.bWedgeContact.store(true, std::memory_order_relaxed);
        if (bDebug)
        {
            DebugData.bWedgeTouchedByFullCapsule = true;
            DebugData.Color = FColor{255, 0, 0, 255};
        }
    }
    if (bDebug)
    {
        DebugData.WedgeTip = Wedge[0];
        DebugData.WedgeFirstCorner = Wedge[1];
        DebugData.WedgeSecondCorner = Wedge[2];
        DebugData.EffectiveRadius = EffectiveRadius;
        DebugData.MinimalRadius = Rmin;
    }
    if (!CircleIntersectsTriangle(EndPoint, EffectiveRadius, Wedge[0], Wedge[1], Wedge[2]))
    {
        return false;
    }
    // The sign tells on which side of the obstacle the move ends, and Perp points to that same
    // side. With Back (-1, 0) and an end point at (-50, 10) from the obstacle, Cross is -10 and
    // Perp (0, 1). On the centre line the move's direction decides.
    float Cross = float(Back.X) * float(EndPoint.Y - X.Y) - float(Back.Y) * float(EndPoint.X - X.X);
    if (std::abs(Cross) <= 1.0e-8f)
    {
        Cross = float(Back.X) * float(Dir.Y) - float(Back.Y) * float(Dir.X);
    }
    const double Side = Cross >= 0.0f ? 1.0 : -1.0;
    const FVector Perp = SafeNormal2D(FVector(-Back.Y, Back.X, 0.0) * Side);
    // Around a body the normal leans forward, so the mover keeps some of its pace; around a
    // request circle it leans back against the move.
    const FVector Raw = bRequestUse ? Perp - Dir * 0.75 : Perp + Dir * 0.5;
    const FVector Normal = Raw.SizeSquared() < 1.0e-8 ? FVector() : Raw / Raw.Size();
    // A request wedge is reported as a blocking hit, a body wedge as a penetration of depth 1.
    OutHit.bBlockingHit = bRequestUse;
    OutHit.bStartPenetrating = !bRequestUse;
    OutHit.PenetrationDepth = bRequestUse ? 0.0 : 1.0;
    OutHit.Time = BypassWedgeHitTime;
    OutHit.Distance = BypassWedgeHitTime * Delta.Size2D();
    OutHit.TraceStart = Start;
    OutHit.TraceEnd = EndPoint;
    OutHit.Location = OutHit.ImpactPoint = Start + Delta * BypassWedgeHitTime;
    OutHit.Normal = OutHit.ImpactNormal = Normal;
    if (bDebug)
    {
        DebugData.bWedgeHitReported = true;
        DebugData.FinalHitNormal = Normal;
    }
    return true;
}
