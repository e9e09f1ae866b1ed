#include "Cinematic/CinematicAnimInstance.h"
#include "Animation/AnimSequence.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FCinematicIdleParams, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, A);
    QS_PROPERTY(S, B);
})

QS_IMPLEMENT_STRUCT(FLookAtData, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, HeadTargetLocationWS);
    QS_PROPERTY(S, EyesTargetLocationWS);
    QS_PROPERTY(S, HeadRotationOffset);
    QS_PROPERTY(S, EyesRotationOffset);
    QS_PROPERTY(S, NeckRotationOffset);
    QS_PROPERTY(S, UpperBodyRotationOffset);
    QS_PROPERTY(S, Weight);
    QS_PROPERTY(S, Blink);
    QS_PROPERTY(S, EyesModeWeight);
    QS_PROPERTY(S, NeckModeWeight);
    QS_PROPERTY(S, UpperBodyModeWeight);
    QS_PROPERTY(S, HeadInfluence);
    QS_PROPERTY(S, NeckInfluence);
    QS_PROPERTY(S, ChestInfluence);
    QS_PROPERTY(S, ClearHeadAnimation);
    QS_PROPERTY(S, HandIKWeight);
})
QS_IMPLEMENT_CLASS(UCinematicAnimInstanceBase, "DialogueSystem")
QS_IMPLEMENT_CLASS(UCinematicHeadAnimInstance, "DialogueSystem")
QS_IMPLEMENT_CLASS(UCinematicAnimInstance, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, LookAtData); })
