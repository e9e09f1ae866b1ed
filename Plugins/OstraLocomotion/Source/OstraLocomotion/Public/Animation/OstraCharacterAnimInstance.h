#pragma once
// The locomotion anim instance of a character. Declared with its stack of linked anim layers with the plain push and
// pop, the hand-IK slots and the ability system whose tags its variables follow; priorities beyond their order, and
// the rest of the instance, come with the locomotion.
#include "Abilities/GameplayTagBlueprintPropertyMap.h"
#include "Animation/AnimInstance.h"

#include <vector>

struct FOstraLinkedAnimLayer
{
    TSubclassOf<UAnimInstance> LayerClass;
    int32 Handle = INDEX_NONE;
};

struct FOstraHandIKTarget
{
    FVector Location = FVector::ZeroVector();
    FRotator Rotation;
};

class UOstraCharacterAnimInstance : public UAnimInstance
{
    QS_CLASS(UOstraCharacterAnimInstance, UAnimInstance)
public:
    // In the order they were pushed.
    const std::vector<FOstraLinkedAnimLayer>& GetLinkedAnimLayers() const { return LinkedAnimLayers; }
    // Links the class and answers its handle (-1 for a class that is not an anim instance class).
    virtual int32 PushLinkedAnimLayers(TSubclassOf<UAnimInstance> LayerClass, uint8 Priority = 0, bool bOverridePriority = false);
    // Unlinks the newest entry of the class; false when it is not on the stack.
    virtual bool PopLinkedAnimLayers(TSubclassOf<UAnimInstance> LayerClass);
    virtual bool PopLinkedAnimLayersByHandle(int32 Handle);
    // Unlinks every class on the stack and forgets them.
    virtual void UnlinkAllAnimLayers();

    // Where a hand's inverse kinematics reaches (world space), overwriting that hand's slot; the anim graph blends
    // the slots in and out.
    void SetHandIKTarget(const FVector& Location, const FRotator& Rotation, bool bLeftHand)
    {
        FOstraHandIKTarget& Slot = bLeftHand ? LeftHandIKTarget : RightHandIKTarget;
        Slot.Location = Location;
        Slot.Rotation = Rotation;
    }
    const FOstraHandIKTarget& GetHandIKTarget(bool bLeftHand) const { return bLeftHand ? LeftHandIKTarget : RightHandIKTarget; }

    // The character's ability system became known (a new pawn avatar): kept, and the tag map follows its tags.
    virtual void InitializeWithAbilitySystem(UAbilitySystemComponent* InAbilitySystemComponent);

    UAbilitySystemComponent* AbilitySystemComponent = nullptr;
    // Tags of the ability system mirrored into this instance's variables.
    FGameplayTagBlueprintPropertyMap GameplayTagPropertyMap;

protected:
    std::vector<FOstraLinkedAnimLayer> LinkedAnimLayers;
    int32 NextLayerHandle = 0;

private:
    FOstraHandIKTarget LeftHandIKTarget;
    FOstraHandIKTarget RightHandIKTarget;
};
