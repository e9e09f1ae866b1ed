#include "Characters/Components/SynchronisedAnimationComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(USynchronisedAnimationComponent, "Quillstone")

namespace
{
float PlayOn(ACharacter* Character, UAnimMontage* Montage)
{
    USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
    UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr;
    return Anim ? Anim->Montage_Play(Montage, 1.0f) : 0.0f;
}
} // namespace

float USynchronisedAnimationComponent::Play(ACharacter* InTargetCharacter, UAnimMontage* InstigatorAnimation, UAnimMontage* TargetAnimation,
                                            ESynchronisedAnimationRotationMode RotationMode)
{
    auto* Owner = Cast<ACharacter>(GetOwner());
    if (!Owner || !InTargetCharacter || !InstigatorAnimation || !TargetAnimation)
    {
        return 0.0f;
    }
    if (RotationMode != ESynchronisedAnimationRotationMode::Free)
    {
        FVector Towards = InTargetCharacter->GetActorLocation() - Owner->GetActorLocation();
        Towards.Z = 0.0;
        const FRotator Facing = Towards.Rotation();
        Owner->SetActorRotation(Facing);
        InTargetCharacter->SetActorRotation(RotationMode == ESynchronisedAnimationRotationMode::InstigatorBehindTarget ? Facing : (-Towards).Rotation());
    }
    const float Length = PlayOn(Owner, InstigatorAnimation);
    PlayOn(InTargetCharacter, TargetAnimation);
    // The pair ends a little before the owner's montage blends out, as the full pair's end timer does.
    return Length > 0.0f ? std::max(0.0f, Length - InstigatorAnimation->GetDefaultBlendOutTime() - 0.25f) : 0.0f;
}
