#pragma once
// Process-wide notifications of the animation system for services that watch every mesh (the animation audio):
// raised on the game thread by the anim instances and skeletal meshes of every world.
#include "Core/Delegate.h"
#include "Core/Name.h"

class UAnimInstance;
class USkeletalMeshComponent;
struct FAnimMontageInstance;

namespace AnimationNotifications
{
// An anim instance started playing a montage; the instance is the new one (valid during the call).
TMulticastDelegate<void(UAnimInstance*, FAnimMontageInstance*)>& OnMontageInstanceStarted();
// A montage instance of the anim instance ended, however it ended (raised with the instance's own end events).
TMulticastDelegate<void(UAnimInstance*, int32 /*MontageInstanceID*/)>& OnMontageInstanceEnded();
// Montage_SetPosition moved the instance to the position.
TMulticastDelegate<void(UAnimInstance*, int32 /*MontageInstanceID*/, float /*Position*/)>& OnMontagePositionSet();
// Montage_JumpToSection moved the instance to the start of the section.
TMulticastDelegate<void(UAnimInstance*, int32 /*MontageInstanceID*/, FName /*SectionName*/)>& OnMontageSectionJumped();
// A skeletal mesh initialised its animation or had its animation mode set.
TMulticastDelegate<void(USkeletalMeshComponent*)>& OnAnimationInitialized();
} // namespace AnimationNotifications
