/*
 * Turns a character's falls into damage and montages. The component does not tick; it listens to
 * the owner's movement mode instead. Entering falling stores the root height, and a change from
 * falling to the default land mode passes the height difference to Land, which applies the damage
 * effect and then plays a death or a landing montage. DealFallDamage joins the same path with a
 * height chosen by the caller.
 */
#include "Characters/Components/FallDamageComponent.h"
#include "Characters/Components/FallDamageConfig.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Conditions/OstraLocomotionConditionSet.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"
#include "OstraCharacterMovement.h"
#include "VantrelCharacterTags.h"

QS_IMPLEMENT_STRUCT(FFallAnimationSet, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Range);
    QS_PROPERTY(S, LocomotionCondition);
    QS_PROPERTY(S, Animations);
})
QS_IMPLEMENT_CLASS(UFallDamageConfig, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, DamageEffect);
    QS_PROPERTY(C, LandingAnimations);
    QS_PROPERTY(C, DeathAnimation);
})
QS_IMPLEMENT_CLASS(UFallDamageComponent, "Quillstone", [](auto& C) {
    C.Config("Engine");
    QS_PROPERTY(C, FallDamageConfig);
})

namespace
{
double RootHeight(const AActor& Actor)
{
    const USceneComponent* Root = Actor.GetRootComponent();
    return Root ? Root->GetComponentLocation().Z : 0.0;
}

void PlayMontage(const AQuillstoneCharacterBase& Character, UAnimMontage* Montage)
{
    UAnimInstance* AnimInstance = Character.GetCharacterAnimInstance();
    if (AnimInstance && Montage)
    {
        AnimInstance->Montage_Play(Montage, 1.0f);
    }
}
} // namespace

UFallDamageComponent::UFallDamageComponent() { PrimaryComponentTick.bCanEverTick = false; }

void UFallDamageComponent::BeginPlay()
{
    Super::BeginPlay();
    auto* Character = Cast<AQuillstoneCharacterBase>(GetOwner());
    OwnerCharacter = Character;
    if (!Character)
    {
        return;
    }
    MovementModeHandle = Character->MovementModeChangedDelegate.AddUObject(this, &UFallDamageComponent::OnMovementModeChanged);
    // One context is built here and reused for each landing; it names the character itself as
    // instigator and causer.
    DamageEffectContext = UAbilitySystemGlobals::AllocGameplayEffectContext();
    DamageEffectContext.AddInstigator(Character, Character);
    DamageEffectContext.AddSourceObject(Character->GetAbilitySystemComponent());
}

void UFallDamageComponent::EndPlay(EEndPlayReason Reason)
{
    if (AQuillstoneCharacterBase* Character = OwnerCharacter.Get())
    {
        Character->MovementModeChangedDelegate.Remove(MovementModeHandle);
    }
    MovementModeHandle = FDelegateHandle();
    Super::EndPlay(Reason);
}

void UFallDamageComponent::OnMovementModeChanged(ACharacter*, EMovementMode PreviousMovementMode, uint8)
{
    AQuillstoneCharacterBase* Character = OwnerCharacter.Get();
    const UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
    if (!Movement)
    {
        return;
    }
    const EMovementMode Current = Movement->MovementMode;
    // Only this pair of modes counts as a landing. A fall that ends in another mode deals nothing,
    // and the next fall overwrites the stored height.
    if (Current == Movement->DefaultLandMovementMode && PreviousMovementMode == EMovementMode::MOVE_Falling)
    {
        // Start height 900 and landing height 300 give 600. Landing higher than the start gives a
        // negative height.
        Land(*Character, float(FallStartHeight - RootHeight(*Character)));
    }
    else if (Current == EMovementMode::MOVE_Falling && PreviousMovementMode != EMovementMode::MOVE_Falling)
    {
        // This is the height where falling began, not the peak, so a jump on level ground measures
        // about 0.
        FallStartHeight = RootHeight(*Character);
    }
}

void UFallDamageComponent::DealFallDamage(float FallHeight)
{
    if (AQuillstoneCharacterBase* Character = OwnerCharacter.Get())
    {
        Land(*Character, FallHeight);
    }
}

void UFallDamageComponent::Land(AQuillstoneCharacterBase& Character, float FallHeight)
{
    if (!FallDamageConfig)
    {
        return;
    }
    UAbilitySystemComponent* System = Character.GetAbilitySystemComponent();
    if (System)
    {
        if (const UGameplayEffect* Damage = GetDefault<UGameplayEffect>(FallDamageConfig->DamageEffect.Get()))
        {
            // The fall height is passed as the effect's level, so the effect's own scaling by
            // level decides the damage.
            System->ApplyGameplayEffectToSelf(Damage, FallHeight, DamageEffectContext);
        }
        // Tested after the effect is applied, because that damage may be what kills the character.
        // The return keeps a landing montage from replacing the death montage.
        if (System->HasMatchingGameplayTag(TAG_Character_State_Dead))
        {
            PlayMontage(Character, FallDamageConfig->DeathAnimation);
            OnFallDeath.Broadcast();
            return;
        }
    }
    PlayLandingAnimation(Character, FallHeight);
}

void UFallDamageComponent::PlayLandingAnimation(AQuillstoneCharacterBase& Character, float FallHeight) const
{
    const auto* Movement = Cast<UOstraCharacterMovement>(Character.GetCharacterMovement());
    if (Movement && Movement->IsLandingStateBlocked())
    {
        return;
    }
    for (const FFallAnimationSet& Set : FallDamageConfig->LandingAnimations)
    {
        // The first set that matches both height and condition wins, so the order in the config
        // matters. A matching set without animations also ends the search and plays nothing.
        if (!Set.Range.Contains(FallHeight) || (Set.LocomotionCondition && !Character.MatchAnyConditionFromSet(Set.LocomotionCondition, false)))
        {
            continue;
        }
        const int32 Count = int32(Set.Animations.size());
        if (Count > 0)
        {
            // The random factor can be exactly 1, which would give an index of Count. For three
            // animations 0.5 gives index 1, and 1.0 gives 3, which is cut to 2.
            const int32 Index = std::min(int32(float(FMath::Rand()) / float(FMath::RandMax) * float(Count)), Count - 1);
            PlayMontage(Character, Set.Animations[size_t(Index)]);
        }
        return;
    }
}
