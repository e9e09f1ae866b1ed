/*
 * Implements the kinds of look-at target and the geometry they share. Random and passerby targets
 * choose what to look at in Update, and GetAimRotation turns a target into a rotation for the
 * character. Actor, controller and combat targets fall back on the character's facing when they
 * have nothing to aim at. QuillstoneLookAtRotationTowards supplies yaw and pitch, and
 * IsWithinLimits decides whether a point is well enough placed to be noticed or kept. Timers are
 * carried between updates, so Update needs the time passed since the last one.
 */
#include "Characters/LookAt/QuillstoneLookAtTargets.h"
#include "Characters/LookAt/QuillstoneLookAtCharacterInterface.h"
#include "Characters/LookAt/QuillstoneLookAtConfigs.h"
#include "Core/Random.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <limits>

QS_IMPLEMENT_STRUCT(FQuillstoneLookAtTarget, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Priority);
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, ExpiryTime);
    QS_PROPERTY(S, Tracking);
    QS_PROPERTY(S, Turning);
})
QS_IMPLEMENT_STRUCT(FQuillstoneStaticLookAtTarget, "Quillstone", [](auto& S) { QS_PROPERTY(S, Location); })
QS_IMPLEMENT_STRUCT(FQuillstoneRandomLookAtTarget, "Quillstone", [](auto& S) { QS_PROPERTY(S, RandomLookAtConfig); })
QS_IMPLEMENT_STRUCT(FQuillstoneActorLookAtTarget, "Quillstone", [](auto& S) { QS_PROPERTY(S, Actor); })
QS_IMPLEMENT_STRUCT(FQuillstonePasserbyLookAtTarget, "Quillstone", [](auto& S) { QS_PROPERTY(S, PasserbyLookAtConfig); })
QS_IMPLEMENT_STRUCT(FQuillstoneControllerLookAtTarget, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstonePlayerCombatLookAtTarget, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneLookAtTargetInstance, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, LookAtStartTime);
    QS_PROPERTY(S, LookAtTargetHandle);
    QS_PROPERTY(S, LookAtTarget);
})

namespace
{
// A value in Min..Max from the shared 15-bit generator (random / 32767).
float DrawInRange(float Min, float Max)
{
    // A draw of 0 gives Min and one of RandMax gives Max; halfway between, a range of 2 to 6
    // yields 4.
    return Min + (Max - Min) * (float(FMath::Rand()) / float(FMath::RandMax));
}

template <typename TConfig>
const TConfig* ConfigOrDefault(const TConfig* Config)
{
    return Config ? Config : GetDefault<TConfig>();
}
} // namespace

// Yaw and pitch are in degrees: from a zero origin to (0, 10, 10) the yaw is 90 and the pitch 45.
// Coinciding points give zero for both.
FRotator QuillstoneLookAtRotationTowards(const FVector& Origin, const FVector& Point)
{
    const FVector V = Point - Origin;
    const double Horizontal = std::sqrt(V.X * V.X + V.Y * V.Y);
    FRotator Result;
    // A zero (or negative zero) Y must not turn "straight behind" into -180.
    Result.Yaw = (V.X == 0.0 && V.Y == 0.0) ? 0.0 : FMath::RadiansToDegrees(std::atan2(V.Y == 0.0 ? 0.0 : V.Y, V.X));
    Result.Pitch = (Horizontal == 0.0 && V.Z == 0.0) ? 0.0 : FMath::RadiansToDegrees(std::atan2(V.Z, Horizontal));
    return Result;
}

FRotator FQuillstoneLookAtTarget::GetAimRotation(const IQuillstoneLookAtCharacterInterface& Character) const
{
    return Character.GetLookAtFacing();
}

bool FQuillstoneLookAtTarget::IsWithinLimits(const IQuillstoneLookAtCharacterInterface& Character, const FVector& Point,
                                             const FQuillstoneLookAtLimits& Limits) const
{
    const FVector Origin = Character.GetLookAtOrigin();
    const FVector Direction = Point - Origin;
    // Normalising keeps the difference right across the half turn: facing 170 with the point at
    // -170 gives -340, which becomes 20.
    const double Yaw = FRotator::NormalizeAxis(QuillstoneLookAtRotationTowards(Origin, Point).Yaw - Character.GetLookAtFacing().Yaw);
    if (!(Yaw > Limits.MinYaw && Yaw < Limits.MaxYaw))
    {
        return false;
    }
    const double Height = Direction.Z;
    const double Distance = std::sqrt(Direction.X * Direction.X + Direction.Y * Direction.Y);
    // Comparing the height with tan(pitch) times the horizontal distance tests the pitch without
    // an arctangent: at distance 100, a MaxPitch of 45 admits heights below about 100. Pitch
    // limits must lie between -90 and 90, where tan rises steadily. The bounds are exclusive, and
    // a point straight above or below fails, since both products are 0 there.
    return Height > std::tan(FMath::DegreesToRadians(Limits.MinPitch)) * Distance && Height < std::tan(FMath::DegreesToRadians(Limits.MaxPitch)) * Distance &&
           Distance < Limits.MaxRange && Distance > Limits.MinRange;
}

FRotator FQuillstoneStaticLookAtTarget::GetAimRotation(const IQuillstoneLookAtCharacterInterface& Character) const
{
    return QuillstoneLookAtRotationTowards(Character.GetLookAtOrigin(), Location);
}

void FQuillstoneRandomLookAtTarget::Update(const IQuillstoneLookAtCharacterInterface& Character, float DeltaSeconds)
{
    const FQuillstoneRandomLookAtParams& Params = ConfigOrDefault(RandomLookAtConfig)->RandomLookAtParams;
    // A spent timer picks a point and returns at once, so the new point keeps its full time.
    if (RemainingTime <= 0.0f)
    {
        PickNewPoint(Character);
        return;
    }
    // Distance is held to the pick range, while yaw and pitch have their own keep limits, measured
    // against the facing the character has now.
    const FQuillstoneLookAtLimits Keep{Params.PickTargetMinRange, Params.PickTargetMaxRange, Params.KeepTargetYawMin,
                                       Params.KeepTargetYawMax,   Params.KeepTargetPitchMin, Params.KeepTargetPitchMax};
    if (!IsWithinLimits(Character, Location, Keep))
    {
        PickNewPoint(Character);
    }
    RemainingTime -= DeltaSeconds;
}

void FQuillstoneRandomLookAtTarget::PickNewPoint(const IQuillstoneLookAtCharacterInterface& Character)
{
    const FQuillstoneRandomLookAtParams& Params = ConfigOrDefault(RandomLookAtConfig)->RandomLookAtParams;
    const double Yaw = Character.GetLookAtFacing().Yaw + DrawInRange(Params.PickTargetYawMin, Params.PickTargetYawMax);
    const double Length = DrawInRange(Params.PickTargetMinRange, Params.PickTargetMaxRange);
    // Length is the horizontal distance, so the pitch limits turn into heights: at Length 100, -45
    // to 45 degrees allows about -100 to 100.
    const double Height = DrawInRange(float(Length * std::tan(FMath::DegreesToRadians(Params.PickTargetPitchMin))),
                                      float(Length * std::tan(FMath::DegreesToRadians(Params.PickTargetPitchMax))));
    const FVector Horizontal = FRotator(0.0, Yaw, 0.0).Vector();
    // The point is fixed in the world, so the character's own turning or walking can carry it out
    // of the keep limits.
    Location = Character.GetLookAtOrigin() + Horizontal * Length + FVector(0.0, 0.0, Height);
    RemainingTime = Params.LookAtTargetMinTime;
}

FRotator FQuillstoneActorLookAtTarget::GetAimRotation(const IQuillstoneLookAtCharacterInterface& Character) const
{
    const AActor* Target = Actor.Get();
    if (!IsValid(Target))
    {
        return FQuillstoneLookAtTarget::GetAimRotation(Character);
    }
    return QuillstoneLookAtRotationTowards(Character.GetLookAtOrigin(), Character.GetLookAtPointOf(Target));
}

// Takes a newly found actor at once, and otherwise holds the present one until its look time runs
// out. Priority changes with having an actor or not, and the target list sorts itself again after
// such a change.
void FQuillstonePasserbyLookAtTarget::Update(const IQuillstoneLookAtCharacterInterface& Character, float DeltaSeconds)
{
    const FQuillstonePasserbyLookAtParams& Params = ConfigOrDefault(PasserbyLookAtConfig)->PasserbyLookAtParams;
    Character.GatherPasserbyCandidates(CandidateActors);

    const FQuillstoneLookAtLimits Notice{0.0, Params.LookAtMaxRange, Params.LookAtMinYaw, Params.LookAtMaxYaw, Params.LookAtMinPitch, Params.LookAtMaxPitch};
    const AActor* Player = Character.GetLookAtPlayerCharacter();
    // The first candidate that qualifies and is well placed is taken.
    AActor* Found = nullptr;
    for (const TWeakObjectPtr<AActor>& Candidate : CandidateActors)
    {
        AActor* CandidateActor = Candidate.Get();
        if (!IsValid(CandidateActor))
        {
            continue;
        }
        const bool bQualifies = Params.bDetectAI || (Params.bDetectPlayer && CandidateActor == Player);
        if (bQualifies && IsWithinLimits(Character, Character.GetLookAtPointOf(CandidateActor), Notice))
        {
            Found = CandidateActor;
            break;
        }
    }

    AActor* const Current = Actor.Get();
    const bool bHadActor = IsValid(Current);
    bool bNewThisFrame = false;
    bool bStillPlaced = false;
    if (Found)
    {
        if (Found == Current)
        {
            LookTime += DeltaSeconds;
        }
        else
        {
            Actor = Found;
            LookTime = 0.0f;
            Priority = Params.DefaultPriority;
            bNewThisFrame = true;
        }
    }
    else if (bHadActor)
    {
        FQuillstoneLookAtLimits Kept = Notice;
        // An actor already looked at may walk beyond LookAtMaxRange and still count as placed
        // while its angles fit.
        Kept.MaxRange = std::numeric_limits<double>::infinity();
        bStillPlaced = IsWithinLimits(Character, Character.GetLookAtPointOf(Current), Kept);
        LookTime += DeltaSeconds;
    }
    else if (RecoverCooldown <= 0.0f)
    {
        DropActor(Params.RecoverTargetMinTimeout, Params.RecoverTargetMaxTimeout, Params.NoTargetPriority);
    }
    else if (Priority != Params.NoTargetPriority)
    {
        // The target went while a look-away ran: nobody is looked at, and the running look-away goes on.
        Actor.Reset();
        LookTime = 0.0f;
        Priority = Params.NoTargetPriority;
    }

    if (RecoverCooldown > 0.0f)
    {
        // Counted down before the drop below, so a cooldown drawn there starts at its full length.
        RecoverCooldown = std::max(0.0f, RecoverCooldown - DeltaSeconds);
    }

    // Past LooseTargetMaxTimeout the actor goes however well it is placed. A switch to another
    // actor in this update has already put LookTime back to 0.
    if (bHadActor &&
        (LookTime > Params.LooseTargetMaxTimeout || (LookTime > Params.LooseTargetMinTimeout && !bNewThisFrame && !bStillPlaced)))
    {
        DropActor(Params.RecoverTargetMinTimeout, Params.RecoverTargetMaxTimeout, Params.NoTargetPriority);
    }
}

void FQuillstonePasserbyLookAtTarget::DropActor(float RecoverMin, float RecoverMax, int32 NoTargetPriority)
{
    Actor.Reset();
    LookTime = 0.0f;
    RecoverCooldown = DrawInRange(RecoverMin, RecoverMax);
    Priority = NoTargetPriority;
}

FRotator FQuillstoneControllerLookAtTarget::GetAimRotation(const IQuillstoneLookAtCharacterInterface& Character) const
{
    FRotator Control;
    return Character.GetLookAtControlRotation(Control) ? Control : FQuillstoneLookAtTarget::GetAimRotation(Character);
}

// GravityDirection must be a unit vector. With bUseActorUp the whole control rotation is carried
// over by WorldToGravity; otherwise only its view direction counts, split into a heading across
// gravity and a tilt towards it, which drops any roll.
FRotator FQuillstoneControllerLookAtTarget::GetGravityLookRotation(const FRotator& ControlRotation, const FVector& GravityDirection, const FQuat& WorldToGravity,
                                                                   bool bUseActorUp)
{
    if (bUseActorUp)
    {
        return (WorldToGravity * ControlRotation.Quaternion()).Rotator();
    }
    const FVector View = ControlRotation.Vector();
    const double Along = View.Dot(GravityDirection);
    FVector Heading = View - GravityDirection * Along;
    const double HeadingSq = Heading.SizeSquared();
    if (HeadingSq < 1e-8)
    {
        Heading = FVector::ZeroVector();
    }
    else if (HeadingSq != 1.0)
    {
        Heading = Heading * (1.0 / std::sqrt(HeadingSq));
    }
    // Looking straight along gravity leaves no heading; the rotation then takes a heading at right angles to it.
    const FQuat Upright = FQuat::FromXZ(Heading, GravityDirection * -1.0);
    // Along is the sine of the angle towards gravity: a view 30 degrees down gives 0.5 and so a
    // tilt of 30 degrees, held in radians. The clamp keeps rounding just past 1 from making asin
    // return NaN.
    const double Tilt = double(float(std::asin(std::clamp(Along, -1.0, 1.0))));
    const FVector Right = Upright.RotateVector(FVector(0.0, 1.0, 0.0));
    // Upright applies first and the tilt then turns about its right axis; swapping the factors
    // would tilt about a different axis.
    return (FQuat::FromAxisAngle(Right, Tilt) * Upright).Rotator();
}

// Tries a valid combat target first, then the control rotation, and last, through the base
// versions, the character's facing.
FRotator FQuillstonePlayerCombatLookAtTarget::GetAimRotation(const IQuillstoneLookAtCharacterInterface& Character) const
{
    if (const AActor* CombatTarget = Character.GetCombatLookAtActor(); IsValid(CombatTarget))
    {
        return QuillstoneLookAtRotationTowards(Character.GetLookAtOrigin(), Character.GetLookAtPointOf(CombatTarget));
    }
    return FQuillstoneControllerLookAtTarget::GetAimRotation(Character);
}
