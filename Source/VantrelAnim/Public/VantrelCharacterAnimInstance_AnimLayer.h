#pragma once
// The base of the game's character anim layers: the mirrored locomotion state. The guard state of the combat
// layer (blocking, guard poses, the guard aim offset) comes with the combat component's thread-safe snapshot.
#include "Animation/OstraCharacterAnimInstance_AnimLayer.h"

class UVantrelCharacterAnimInstance_AnimLayer : public UOstraCharacterAnimInstance_AnimLayer
{
    QS_CLASS(UVantrelCharacterAnimInstance_AnimLayer, UOstraCharacterAnimInstance_AnimLayer)
};
