#pragma once
// Look-at targets: where a character looks, how long it keeps looking (the tracking part) and how fast it turns
// (the turning part). Polymorphic structures held in instanced structures; the character's look-at list keeps
// them in priority order and its first entry drives the aim and look rotation.
#include "Object/InstancedStruct.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class IQuillstoneLookAtCharacterInterface;
class UQuillstonePasserbyLookAtConfig;
class UQuillstoneRandomLookAtConfig;

QS_ENUM(EQuillstoneLookAtTargetType, uint8, Permanent = 0, Transient = 1)

// A test of a point against the character's facing: horizontal distance strictly between the ranges, yaw off
// the facing and pitch above the horizon strictly between their bounds (degrees).
struct FQuillstoneLookAtLimits
{
    double MinRange = 0.0;
    double MaxRange = 0.0;
    double MinYaw = 0.0;
    double MaxYaw = 0.0;
    double MinPitch = 0.0;
    double MaxPitch = 0.0;
};

// Looks straight ahead (along the character's root component).
struct FQuillstoneLookAtTarget
{
    QS_STRUCT(FQuillstoneLookAtTarget)
    virtual ~FQuillstoneLookAtTarget() = default;
    // Per-frame update while the character is visible; may change Priority (the list then sorts again).
    virtual void Update(const IQuillstoneLookAtCharacterInterface& Character, float DeltaSeconds) {}
    // The rotation the character should look and aim along.
    virtual FRotator GetAimRotation(const IQuillstoneLookAtCharacterInterface& Character) const;
    virtual bool IsWithinLimits(const IQuillstoneLookAtCharacterInterface& Character, const FVector& Point, const FQuillstoneLookAtLimits& Limits) const;

    // Higher comes first in the list.
    int32 Priority = 0;
    // A transient target leaves the list once it has been in it longer than ExpiryTime (seconds).
    EQuillstoneLookAtTargetType Type = EQuillstoneLookAtTargetType::Permanent;
    float ExpiryTime = 0.0f;
    // A FQuillstoneLookAtTargetTracking kind, or empty.
    FInstancedStruct Tracking;
    // A FQuillstoneLookAtTurning kind, or empty.
    FInstancedStruct Turning;
};

// The rotation from Origin towards Point: yaw and pitch by atan2 in degrees (yaw 180 for a point straight behind,
// all zero for the origin itself), no roll.
FRotator QuillstoneLookAtRotationTowards(const FVector& Origin, const FVector& Point);

// Looks at a fixed world point.
struct FQuillstoneStaticLookAtTarget : FQuillstoneLookAtTarget
{
    QS_DERIVED_STRUCT(FQuillstoneStaticLookAtTarget, FQuillstoneLookAtTarget)
    FRotator GetAimRotation(const IQuillstoneLookAtCharacterInterface& Character) const override;

    FVector Location = FVector::ZeroVector();
};

// Looks at random points in front of the character, picking a new one when its time runs out or the character
// turned away from it. Draws come from the shared 15-bit generator.
struct FQuillstoneRandomLookAtTarget : FQuillstoneStaticLookAtTarget
{
    QS_DERIVED_STRUCT(FQuillstoneRandomLookAtTarget, FQuillstoneStaticLookAtTarget)
    void Update(const IQuillstoneLookAtCharacterInterface& Character, float DeltaSeconds) override;

    // Null: the class default object of the config class.
    UQuillstoneRandomLookAtConfig* RandomLookAtConfig = nullptr;

    // Run-time: seconds the current point is still kept.
    float RemainingTime = 0.0f;

private:
    void PickNewPoint(const IQuillstoneLookAtCharacterInterface& Character);
};

// Looks at an actor's look point while the actor lives, else straight ahead.
struct FQuillstoneActorLookAtTarget : FQuillstoneLookAtTarget
{
    QS_DERIVED_STRUCT(FQuillstoneActorLookAtTarget, FQuillstoneLookAtTarget)
    FRotator GetAimRotation(const IQuillstoneLookAtCharacterInterface& Character) const override;

    TWeakObjectPtr<AActor> Actor;
};

// Notices passers-by (the player, or anyone) in front of the character, looks at one for a while, lets go and
// rests before noticing again. Its priority drops to NoTargetPriority while it looks at nobody.
struct FQuillstonePasserbyLookAtTarget : FQuillstoneActorLookAtTarget
{
    QS_DERIVED_STRUCT(FQuillstonePasserbyLookAtTarget, FQuillstoneActorLookAtTarget)
    void Update(const IQuillstoneLookAtCharacterInterface& Character, float DeltaSeconds) override;

    // Null: the class default object of the config class.
    UQuillstonePasserbyLookAtConfig* PasserbyLookAtConfig = nullptr;

    // Run-time state: seconds the current actor has been looked at, seconds before nobody is looked for again,
    // and the actors that may be noticed.
    float LookTime = 0.0f;
    float RecoverCooldown = 0.0f;
    std::vector<TWeakObjectPtr<AActor>> CandidateActors;

private:
    void DropActor(float RecoverMin, float RecoverMax, int32 NoTargetPriority);
};

// Looks along the controller's control rotation, else straight ahead.
struct FQuillstoneControllerLookAtTarget : FQuillstoneLookAtTarget
{
    QS_DERIVED_STRUCT(FQuillstoneControllerLookAtTarget, FQuillstoneLookAtTarget)
    FRotator GetAimRotation(const IQuillstoneLookAtCharacterInterface& Character) const override;

    // The look rotation of a character under a custom gravity (GravityDirection a unit vector, WorldToGravity the
    // movement's turn of the world into its gravity frame). With bUseActorUp (the third-person camera's tilt with the
    // character's up) the control rotation turned by WorldToGravity; otherwise the view direction kept, with the up
    // axis against gravity: the heading in the plane normal to gravity, tilted about its right axis by the view's angle
    // out of that plane.
    static FRotator GetGravityLookRotation(const FRotator& ControlRotation, const FVector& GravityDirection, const FQuat& WorldToGravity, bool bUseActorUp);
};

// The player in combat looks at its combat target, otherwise along the control rotation.
struct FQuillstonePlayerCombatLookAtTarget : FQuillstoneControllerLookAtTarget
{
    QS_DERIVED_STRUCT(FQuillstonePlayerCombatLookAtTarget, FQuillstoneControllerLookAtTarget)
    FRotator GetAimRotation(const IQuillstoneLookAtCharacterInterface& Character) const override;
};

// An entry of a character's look-at list.
struct FQuillstoneLookAtTargetInstance
{
    QS_STRUCT(FQuillstoneLookAtTargetInstance)
    // World seconds when the entry was added.
    float LookAtStartTime = -1.0f;
    int32 LookAtTargetHandle = -1;
    // A FQuillstoneLookAtTarget kind (the list's own copy).
    FInstancedStruct LookAtTarget;
    // The structure the entry was copied from, so that whoever added it can remove it by the same structure
    // (the copy changes as it updates, so its value no longer matches). Only compared, never read.
    const void* AddedFrom = nullptr;
};
