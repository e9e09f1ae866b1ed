#include "Characters/QSPlayerMovementComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQSPlayerMovementComponent, "Quillstone")
