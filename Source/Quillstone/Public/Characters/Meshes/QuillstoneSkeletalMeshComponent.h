#pragma once
// The game's skinned mesh: every character mesh ticks on the animation budget, by the significance that
// QuillstoneMeshSignificance gives it.
#include "Animation/SkeletalMeshComponentBudgeted.h"

class UQuillstoneSkeletalMeshComponent : public USkeletalMeshComponentBudgeted
{
    QS_CLASS(UQuillstoneSkeletalMeshComponent, USkeletalMeshComponentBudgeted)
};
