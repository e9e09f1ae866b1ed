/*
 * Works out where a character's hands should go and hands the result to its locomotion anim
 * instance. QuillstoneApplyHandIKTargets finds that instance through the mesh's owner, then asks
 * the target struct of each enabled hand for a transform. The target kinds differ in
 * GetTargetTransform: the base uses the character's own root, while the pet kind looks for a bone
 * on the animal being petted and falls back to the base.
 */
#include "Animation/QuillstoneIKTarget.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/Pet/PetAbility.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/LookAt/QuillstoneLookAtCharacterInterface.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "Object/InstancedStruct.h"

QS_IMPLEMENT_STRUCT(FQuillstoneIKTarget, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneIKTarget_Ledge, "Quillstone", [](auto& S) { QS_PROPERTY(S, RelativeTransform); })
QS_IMPLEMENT_STRUCT(FQuillstoneIKTarget_Pet, "Quillstone", [](auto& S) { QS_PROPERTY(S, BoneName); })

FTransform FQuillstoneIKTarget::GetTargetTransform(const AActor* Character) const
{
    const USceneComponent* Root = Character ? Character->GetRootComponent() : nullptr;
    // Without a character or a root component the result is a default transform, so callers get a
    // value in every case.
    return Root ? Root->GetComponentTransform() : FTransform();
}

FTransform FQuillstoneIKTarget_Pet::GetTargetTransform(const AActor* Character) const
{
    // Each lookup feeds the next and null runs through the chain, so an actor of another class or
    // without an ability system ends at the base transform.
    const auto* Owner = Cast<AQuillstoneCommonCharacterBase>(Character);
    const auto* AbilityOwner = Cast<IAbilitySystemInterface>(Owner);
    const UAbilitySystemComponent* Abilities = AbilityOwner ? AbilityOwner->GetAbilitySystemComponent() : nullptr;
    if (Abilities)
    {
        // The first active pet ability whose target has a mesh decides. A spec that is inactive,
        // of another kind or without a target is passed over and the search goes on.
        for (const FGameplayAbilitySpec& Spec : Abilities->GetActivatableAbilities())
        {
            const auto* Pet = Spec.IsActive() ? Cast<UPetAbility>(Spec.GetPrimaryInstance()) : nullptr;
            const AQuillstoneCommonCharacterBase* Animal = Pet ? Pet->GetPetTarget() : nullptr;
            if (const USkeletalMeshComponent* Mesh = Animal ? Animal->GetMesh() : nullptr)
            {
                return Mesh->GetSocketTransform(BoneName);
            }
        }
    }
    return FQuillstoneIKTarget::GetTargetTransform(Character);
}

void QuillstoneApplyHandIKTargets(USkeletalMeshComponent* MeshComp, bool bUseLeftHandIKTarget, const FInstancedStruct& LeftHandIKTarget,
                                  bool bUseRightHandIKTarget, const FInstancedStruct& RightHandIKTarget)
{
    AActor* Owner = MeshComp ? MeshComp->GetOwner() : nullptr;
    const auto* Character = Cast<IQuillstoneLookAtCharacterInterface>(Owner);
    UOstraCharacterAnimInstance* AnimInstance = Character ? Character->GetLocomotionAnimInstance() : nullptr;
    // Hand targets need an owner with the look-at interface and a locomotion anim instance; for
    // other owners the call does nothing.
    if (!AnimInstance)
    {
        return;
    }
    const auto Apply = [Owner, AnimInstance](const FInstancedStruct& Target, bool bLeftHand) {
        // Read only when it holds memory of an IK target kind.
        const FQuillstoneIKTarget* IKTarget = Target.GetMemory() ? Target.GetPtr<FQuillstoneIKTarget>() : nullptr;
        if (IKTarget)
        {
            const FTransform Transform = IKTarget->GetTargetTransform(Owner);
            // Only location and rotation are passed on; the scale of the target transform is
            // dropped.
            AnimInstance->SetHandIKTarget(Transform.GetLocation(), Transform.Rotator(), bLeftHand);
        }
    };
    if (bUseLeftHandIKTarget)
    {
        Apply(LeftHandIKTarget, true);
    }
    if (bUseRightHandIKTarget)
    {
        Apply(RightHandIKTarget, false);
    }
}
