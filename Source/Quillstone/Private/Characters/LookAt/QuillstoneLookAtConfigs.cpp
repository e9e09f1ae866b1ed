/*
 * Registers the parameter structures that tune look-at behaviour, and four config classes that
 * each expose one block of parameters as a property. Random and passerby look-at targets read
 * theirs from an assigned config or, when none is assigned, from the config class's default
 * object.
 */
#include "Characters/LookAt/QuillstoneLookAtConfigs.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FQuillstoneRandomLookAtParams, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, LookAtTargetMinTime);
    QS_PROPERTY(S, LookAtTargetMaxTime);
    QS_PROPERTY(S, PickTargetMinRange);
    QS_PROPERTY(S, PickTargetMaxRange);
    // The Pick yaws bound where a new random point may fall, the Keep yaws how far off the facing
    // it may drift before it is replaced. Keep limits narrower than Pick limits could discard a
    // fresh point on the next update.
    QS_PROPERTY(S, PickTargetYawMin);
    QS_PROPERTY(S, PickTargetYawMax);
    QS_PROPERTY(S, KeepTargetYawMin);
    QS_PROPERTY(S, KeepTargetYawMax);
    QS_PROPERTY(S, PickTargetPitchMin);
    QS_PROPERTY(S, PickTargetPitchMax);
    QS_PROPERTY(S, KeepTargetPitchMin);
    QS_PROPERTY(S, KeepTargetPitchMax);
})
QS_IMPLEMENT_STRUCT(FQuillstonePasserbyLookAtParams, "Quillstone", [](auto& S) {
    // The passerby target takes DefaultPriority when it picks an actor and NoTargetPriority when
    // it has none, which can move it within the target list.
    QS_PROPERTY(S, NoTargetPriority);
    QS_PROPERTY(S, DefaultPriority);
    QS_PROPERTY(S, LooseTargetMinTimeout);
    QS_PROPERTY(S, LooseTargetMaxTimeout);
    QS_PROPERTY(S, RecoverTargetMinTimeout);
    QS_PROPERTY(S, RecoverTargetMaxTimeout);
    QS_PROPERTY(S, LookAtMaxRange);
    QS_PROPERTY(S, LookAtMinYaw);
    QS_PROPERTY(S, LookAtMaxYaw);
    QS_PROPERTY(S, LookAtMinPitch);
    QS_PROPERTY(S, LookAtMaxPitch);
    QS_PROPERTY(S, bDetectPlayer);
    QS_PROPERTY(S, bDetectAI);
})
QS_IMPLEMENT_STRUCT(FQuillstoneLookAtRegularTurnParams, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, MaxTurnSpeed);
    QS_PROPERTY(S, TurnStopAngle);
    QS_PROPERTY(S, TurnSpeedBlendInTime);
    QS_PROPERTY(S, TurnSpeedBlendOutTime);
})
QS_IMPLEMENT_STRUCT(FQuillstoneLookAtTargetTransientTrackingParams, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, TargetNotInFOVTimeout);
    QS_PROPERTY(S, TargetInFOVTimeout);
    QS_PROPERTY(S, LookAtConeAngle);
    QS_PROPERTY(S, TargetNotInConeTimeout);
    QS_PROPERTY(S, TargetInConeTimeout);
    QS_PROPERTY(S, ObserverMaxSpeed);
})

QS_IMPLEMENT_CLASS(UQuillstoneLookAtTurnConfig, "Quillstone", [](auto& C) { QS_PROPERTY(C, TurnParams); })
QS_IMPLEMENT_CLASS(UQuillstoneLookAtTargetTransientTrackingConfig, "Quillstone", [](auto& C) { QS_PROPERTY(C, TrackingParams); })
QS_IMPLEMENT_CLASS(UQuillstoneRandomLookAtConfig, "Quillstone", [](auto& C) { QS_PROPERTY(C, RandomLookAtParams); })
QS_IMPLEMENT_CLASS(UQuillstonePasserbyLookAtConfig, "Quillstone", [](auto& C) { QS_PROPERTY(C, PasserbyLookAtParams); })
