#include "Animation/SkeletalMeshComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(USkeletalMeshComponent, "Engine")
