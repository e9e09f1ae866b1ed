#include "Animation/AnimInstance.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAnimInstance, "Engine")
