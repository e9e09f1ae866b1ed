/*
 * Registers the ability configuration classes and their properties, and hands the ability system
 * to the animation instance when it gets a new pawn as avatar.
 */
#include "Abilities/CharacterAbilityConfig.h"
#include "Abilities/QuillstoneAbilitySystemComponent.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneAbilitySystemComponent, "Quillstone")
QS_IMPLEMENT_CLASS(UCharacterAbilityConfig, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, DefaultAbilities);
    QS_PROPERTY(C, DefaultAbilitiesWithLevels);
    QS_PROPERTY(C, DefaultEffects);
    QS_PROPERTY(C, DefaultTags);
})
QS_IMPLEMENT_CLASS(UPlayerCharacterAbilityConfig, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, DefaultEquippedFocusAbilities);
    QS_PROPERTY(C, GrantAntiGravEffect);
    QS_PROPERTY(C, GrantShadowstepEffect);
    QS_PROPERTY(C, GrantClawRideEffect);
    QS_PROPERTY(C, GrantFogFormEffect);
})

void UQuillstoneAbilitySystemComponent::InitAbilityActorInfo(AActor* InOwnerActor, AActor* InAvatarActor)
{
    // Must be worked out before the base call, which stores the new avatar; afterwards the two
    // would be equal. Repeating the call with the same pawn therefore leaves the animation
    // instance alone.
    const bool bNewPawnAvatar = InAvatarActor && Cast<APawn>(InAvatarActor) && GetAvatarActor() != InAvatarActor;
    Super::InitAbilityActorInfo(InOwnerActor, InAvatarActor);
    if (!bNewPawnAvatar)
    {
        return;
    }
    // Read after the base call, so that the actor info describes the new avatar.
    if (auto* AnimInstance = Cast<UOstraCharacterAnimInstance>(GetAbilityActorInfo().GetAnimInstance()))
    {
        AnimInstance->InitializeWithAbilitySystem(this);
    }
}
