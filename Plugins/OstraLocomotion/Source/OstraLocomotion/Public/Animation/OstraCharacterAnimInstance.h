#pragma once
// The locomotion anim instance of a character. Declared with its stack of linked anim layers and the ability system
// whose tags its variables follow; pushing and popping layers, and the rest of the instance, come with the locomotion.
#include "Abilities/GameplayTagBlueprintPropertyMap.h"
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

    // The character's ability system became known (a new pawn avatar): kept, and the tag map follows its tags.
    virtual void InitializeWithAbilitySystem(UAbilitySystemComponent* InAbilitySystemComponent);

    UAbilitySystemComponent* AbilitySystemComponent = nullptr;
    // Tags of the ability system mirrored into this instance's variables.
    FGameplayTagBlueprintPropertyMap GameplayTagPropertyMap;

protected:
    std::vector<FOstraLinkedAnimLayer> LinkedAnimLayers;
};
