#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ACharacter, "Engine")
