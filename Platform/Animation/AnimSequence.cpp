#include "Animation/AnimSequence.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UAnimSequenceBase, "Engine", [](auto& C) {
    QS_PROPERTY(C, SequenceLength);
})
QS_IMPLEMENT_CLASS(UAnimSequence, "Engine")
QS_IMPLEMENT_CLASS(UAnimMontage, "Engine", [](auto& C) { QS_PROPERTY(C, BlendInTime); })
