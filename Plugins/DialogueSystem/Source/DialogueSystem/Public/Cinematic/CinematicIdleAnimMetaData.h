#pragma once
// Attached to an idle sequence: its quieter variant, which the idle node fades to as the idle's weight drops, and
// the kind of idle it is (the garment offsets' key).
#include "Animation/AnimSequence.h"
#include "Tags/GameplayTagContainer.h"

class UCinematicIdleAnimMetaData : public UAnimMetaData
{
    QS_CLASS(UCinematicIdleAnimMetaData, UAnimMetaData)
public:
    UAnimSequence* LowIntensitySequence = nullptr;
    FGameplayTag AnimationType;
};
