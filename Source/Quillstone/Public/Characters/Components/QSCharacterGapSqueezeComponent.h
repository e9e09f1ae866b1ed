#pragma once
// Lets a character squeeze through a narrow gap. Declared so that the characters create it; its power comes with
// traversal.
#include "Framework/ActorComponent.h"

class UQSCharacterGapSqueezeComponent : public UActorComponent
{
    QS_CLASS(UQSCharacterGapSqueezeComponent, UActorComponent)
};
