#pragma once
// Tracking parts of look-at targets: they turn the rotation the movement wants the character to look along into
// the rotation it tracks. Kept inside a target's Tracking (an instanced structure).
#include "Core/Math.h"
#include "Object/ObjectMacros.h"

class IQuillstoneLookAtCharacterInterface;
class UQuillstoneLookAtTargetTransientTrackingConfig;

// Passes the desired rotation through: the target is followed for as long as it stays first.
struct FQuillstoneLookAtTargetTracking
{
    QS_STRUCT(FQuillstoneLookAtTargetTracking)
    virtual ~FQuillstoneLookAtTargetTracking() = default;
    // TargetDirection is the rotation towards the target as the movement sees it; OutRotation gets the result.
    virtual void UpdateTracking(const IQuillstoneLookAtCharacterInterface& Character, float DeltaSeconds, const FRotator& TargetDirection,
                                const FRotator& DesiredRotation, FRotator& OutRotation);
};

struct FQuillstoneLookAtTargetPermanentTracking : FQuillstoneLookAtTargetTracking
{
    QS_DERIVED_STRUCT(FQuillstoneLookAtTargetPermanentTracking, FQuillstoneLookAtTargetTracking)
};

// Follows a target only while the observer moves slowly enough with it in view, and looks away (the zero
// rotation) while the target stays still inside a small cone for too long.
struct FQuillstoneLookAtTargetTransientTracking : FQuillstoneLookAtTargetTracking
{
    QS_DERIVED_STRUCT(FQuillstoneLookAtTargetTransientTracking, FQuillstoneLookAtTargetTracking)
    void UpdateTracking(const IQuillstoneLookAtCharacterInterface& Character, float DeltaSeconds, const FRotator& TargetDirection,
                        const FRotator& DesiredRotation, FRotator& OutRotation) override;

    // Null: the class default object of the config class.
    UQuillstoneLookAtTargetTransientTrackingConfig* TrackingConfig = nullptr;

    // Run-time state, never saved.
    float InFOVTimer = 0.0f;
    float NotInFOVTimer = 0.0f;
    float InConeTimer = 0.0f;
    float NotInConeTimer = 0.0f;
    double ReferenceYaw = 0.0;
    double ReferencePitch = 0.0;
    bool bTracking = false;
    bool bConeLost = false;
    bool bInsideCone = false;
};
