#include "Character/OstraCharacterMovementProfile.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraCharacterMovementProfile, "OstraLocomotion", [](auto& C) { QS_PROPERTY(C, Priority); })
