#pragma once
// Plays paired animations with another character: its owner (the instigator) plays one montage while the target
// plays the matching one. Declared with the least of the pair that the blood drink needs (turning the two towards
// each other and starting both montages); the per-frame alignment, the end timer and the camera come with combat.
#include "Framework/ActorComponent.h"

class ACharacter;
class UAnimMontage;

// How Play turns the two characters before the pair starts. FacingEachother keeps its original spelling.
QS_ENUM(ESynchronisedAnimationRotationMode, uint8, Free = 0, FacingEachother = 1, InstigatorBehindTarget = 2)

class USynchronisedAnimationComponent : public UActorComponent
{
    QS_CLASS(USynchronisedAnimationComponent, UActorComponent)
public:
    // Starts the pair: unless Free, the owner turns towards the target, and the target turns the same way
    // (InstigatorBehindTarget) or back at the owner (FacingEachother); both montages play at rate 1 from the start.
    // Answers the seconds until the owner's montage blends out (at least 0); 0, playing nothing, when a montage or
    // the target is missing. A character without an anim instance plays nothing.
    virtual float Play(ACharacter* InTargetCharacter, UAnimMontage* InstigatorAnimation, UAnimMontage* TargetAnimation,
                       ESynchronisedAnimationRotationMode RotationMode);
};
