#include "OstraCharacterMovement.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraCharacterMovement, "OstraLocomotion", [](auto& C) { QS_PROPERTY(C, InputSizeOverride); })
