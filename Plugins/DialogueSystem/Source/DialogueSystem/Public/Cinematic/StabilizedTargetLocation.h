#pragma once
// A followed point that does not jitter: small moves inside a dead zone are ignored, moderate ones are eased
// towards, a point that leaves the interpolation distance is trailed at that distance, and a jump beyond the snap
// distance is taken at once. The dialogue cameras' focus and the look-at targets keep one each.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Settings/CinematicSettings.h"

#include <tuple>


// Distances in cm, time in seconds.
struct FStabilizationParams
{
    float DeadZone = 0.0f;
    float InterpolationDistance = 0.0f;
    float InterpolationTime = 0.0f;
    float SnapDistance = 0.0f;
};

struct FStabilizedTargetLocation
{
    bool bValid = false;
    FVector Location;
    // World seconds of the last update.
    double LastUpdateTime = 0.0;

    // Takes the new point at world time Time and answers the stabilised location. A time not later than the last
    // update changes nothing; the first update takes the point as it is. At most 0.25 s of easing per update.
    FVector Update(const FVector& Point, double Time, const FStabilizationParams& Params);
};

// Whose look-at target an entry follows: the looking character (its object slot and serial, so a reused slot
// is another character) and the target key.
struct FLookAtTargetID
{
    uint32 LookerIndex = 0;
    int32 LookerSerial = 0;
    FName TargetTag;
    ELookAtActorType Type = ELookAtActorType::Head;
    FName Bone;
    bool operator<(const FLookAtTargetID& Other) const
    {
        return std::tie(LookerIndex, LookerSerial, TargetTag, Type, Bone) < std::tie(Other.LookerIndex, Other.LookerSerial, Other.TargetTag, Other.Type, Other.Bone);
    }
};
