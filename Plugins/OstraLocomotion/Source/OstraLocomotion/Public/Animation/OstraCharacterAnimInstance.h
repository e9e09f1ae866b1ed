#pragma once
// The locomotion anim instance of a character. Declared with its stack of linked anim layers; pushing and popping
// layers, and the rest of the instance, come with the locomotion.
#include "Animation/AnimInstance.h"

#include <vector>

struct FOstraLinkedAnimLayer
{
    TSubclassOf<UAnimInstance> LayerClass;
    int32 Handle = INDEX_NONE;
};

class UOstraCharacterAnimInstance : public UAnimInstance
{
    QS_CLASS(UOstraCharacterAnimInstance, UAnimInstance)
public:
    // In the order they were pushed.
    const std::vector<FOstraLinkedAnimLayer>& GetLinkedAnimLayers() const { return LinkedAnimLayers; }

protected:
    std::vector<FOstraLinkedAnimLayer> LinkedAnimLayers;
};
