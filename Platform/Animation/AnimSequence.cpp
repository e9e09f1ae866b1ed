#include "Animation/AnimSequence.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAnimSequenceBase, "Engine", [](auto& C) {
    C.Abstract();
    C.Property("SequenceLength", &UAnimSequenceBase::SequenceLength);
})
QS_IMPLEMENT_CLASS(UAnimSequence, "Engine")
QS_IMPLEMENT_CLASS(UAnimMontage, "Engine", [](auto& C) { C.Property("BlendInTime", &UAnimMontage::BlendInTime); })
