#pragma once
// Animation assets: sequences of poses and montages built from them. Nothing is animated here; the assets
// are what the game's data refers to.
#include "Object/Object.h"

class UAnimSequenceBase : public UObject
{
    QS_CLASS(UAnimSequenceBase, UObject)
public:
    // Length in seconds.
    float SequenceLength = 0.0f;
};

class UAnimSequence : public UAnimSequenceBase
{
    QS_CLASS(UAnimSequence, UAnimSequenceBase)
};

class UAnimMontage : public UAnimSequenceBase
{
    QS_CLASS(UAnimMontage, UAnimSequenceBase)
public:
    // Seconds the montage takes to blend in when it starts.
    float BlendInTime = 0.25f;
};
