#include "OstraCharacterMovement.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraCharacterMovement, "OstraLocomotion", [](auto& C) { C.Property("InputSizeOverride", &UOstraCharacterMovement::InputSizeOverride); })
