#pragma once
// Process-wide notifications of the animation system for services that watch every mesh (the animation audio):
// raised on the game thread by the anim instances and skeletal meshes of every world.
#include "Core/Delegate.h"

class UAnimInstance;
class USkeletalMeshComponent;
struct FAnimMontageInstance;

namespace AnimationNotifications
{
// An anim instance started playing a montage; the instance is the new one (valid during the call).
TMulticastDelegate<void(UAnimInstance*, FAnimMontageInstance*)>& OnMontageInstanceStarted();
// A skeletal mesh initialised its animation or had its animation mode set.
TMulticastDelegate<void(USkeletalMeshComponent*)>& OnAnimationInitialized();
} // namespace AnimationNotifications
