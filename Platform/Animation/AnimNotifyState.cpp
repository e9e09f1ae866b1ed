#include "Animation/AnimNotifyState.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAnimNotifyState, "Engine")
