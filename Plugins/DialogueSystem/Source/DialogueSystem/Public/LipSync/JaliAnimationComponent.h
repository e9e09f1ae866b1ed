#pragma once
// The lip-sync of a speaking character, and the anim instance class that plays its faces. Declared for the
// characters that carry it; speech drives nothing yet.
#include "Animation/AnimInstance.h"
#include "Framework/ActorComponent.h"

class UJaliAnimationComponent : public UActorComponent
{
    QS_CLASS(UJaliAnimationComponent, UActorComponent)
};

// The face-animation instance of the lip-sync: on the head mesh itself or linked into its instance.
class UJaliAnimInstance : public UAnimInstance
{
    QS_CLASS(UJaliAnimInstance, UAnimInstance)
};
