/*
 * Decides on each update whether a look-at rotation is passed on or replaced by zero. The base
 * tracking hands the desired rotation through unchanged. The transient one runs two state machines
 * side by side, one fed by the target's direction and one by its visibility and the observer's
 * speed, and both must agree. Their flags and timers persist in the struct, so a result depends on
 * earlier updates as well as on the arguments.
 */
#include "Characters/LookAt/QuillstoneLookAtTracking.h"
#include "Characters/LookAt/QuillstoneLookAtCharacterInterface.h"
#include "Characters/LookAt/QuillstoneLookAtConfigs.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_STRUCT(FQuillstoneLookAtTargetTracking, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneLookAtTargetPermanentTracking, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneLookAtTargetTransientTracking, "Quillstone", [](auto& S) { QS_PROPERTY(S, TrackingConfig); })

void FQuillstoneLookAtTargetTracking::UpdateTracking(const IQuillstoneLookAtCharacterInterface&, float, const FRotator&, const FRotator& DesiredRotation,
                                                     FRotator& OutRotation)
{
    OutRotation = DesiredRotation;
}

void FQuillstoneLookAtTargetTransientTracking::UpdateTracking(const IQuillstoneLookAtCharacterInterface& Character, float DeltaSeconds,
                                                              const FRotator& TargetDirection, const FRotator& DesiredRotation, FRotator& OutRotation)
{
    const UQuillstoneLookAtTargetTransientTrackingConfig* Config = TrackingConfig ? TrackingConfig : GetDefault<UQuillstoneLookAtTargetTransientTrackingConfig>();
    const FQuillstoneLookAtTargetTransientTrackingParams& Params = Config->TrackingParams;

    // A target that stays still inside the cone for too long is let go until it leaves the cone for a while.
    bInsideCone = std::abs(FRotator::NormalizeAxis(TargetDirection.Yaw - ReferenceYaw)) < Params.LookAtConeAngle &&
                  std::abs(FRotator::NormalizeAxis(TargetDirection.Pitch - ReferencePitch)) < Params.LookAtConeAngle;
    // The normalised difference holds across +-180: reference yaw 175 and target yaw -178 are 7
    // apart, inside a cone angle of 10. While the cone is lost the reference stays put, so the
    // target has to move away from that same direction, without a break, until the timeout passes.
    if (bConeLost)
    {
        if (bInsideCone)
        {
            NotInConeTimer = 0.0f;
        }
        else if ((NotInConeTimer += DeltaSeconds) > Params.TargetNotInConeTimeout)
        {
            NotInConeTimer = 0.0f;
            bConeLost = false;
        }
    }
    else if (bInsideCone)
    {
        if ((InConeTimer += DeltaSeconds) > Params.TargetInConeTimeout)
        {
            InConeTimer = 0.0f;
            bConeLost = true;
        }
    }
    else
    {
        // Re-centring on the present direction restarts the count, so a target that keeps crossing
        // the cone before the timeout is never let go.
        InConeTimer = 0.0f;
        ReferenceYaw = TargetDirection.Yaw;
        ReferencePitch = TargetDirection.Pitch;
    }

    const double Speed = Character.GetLookAtObserverSpeed();
    const bool bInView = Character.IsLookAtTargetInView();
    if (bTracking)
    {
        if (bInView)
        {
            NotInFOVTimer = 0.0f;
        }
        else
        {
            InFOVTimer = 0.0f;
            NotInFOVTimer += DeltaSeconds;
        }
        if (NotInFOVTimer > Params.TargetNotInFOVTimeout)
        {
            bTracking = false;
        }
        // Too much speed ends tracking at once, without a timeout. InFOVTimer is cleared too, so a
        // full spell in view is needed again.
        if (Speed - Params.ObserverMaxSpeed > 1e-4)
        {
            InFOVTimer = 0.0f;
            bTracking = false;
        }
    }
    else if (bInView && Speed - Params.ObserverMaxSpeed < 1e-4)
    {
        if ((InFOVTimer += DeltaSeconds) > Params.TargetInFOVTimeout)
        {
            bTracking = true;
        }
    }

    OutRotation = bTracking && !bConeLost ? DesiredRotation : FRotator::ZeroRotator();
}
