#include "LipSync/JaliAnimationComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UJaliAnimationComponent, "JaliAnimation")
QS_IMPLEMENT_CLASS(UJaliAnimInstance, "JaliAnimation")
