#include "Animation/OstraCharacterAnimInstance.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraCharacterAnimInstance, "OstraLocomotion")
