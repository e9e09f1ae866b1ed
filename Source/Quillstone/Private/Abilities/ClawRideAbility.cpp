/*
 * Covers the claw ride ability, the stamina cost of anti-gravity movement and a lookup of
 * abilities by tag. The ability starts only from walking or falling, and its end tells the
 * avatar's claw ride component to leave the ride. CanActivateClawRideAbility lets that component
 * ask the same activation check beforehand, going from its owner to the ability system and from
 * there to the tagged ability.
 */
#include "Abilities/ClawRideAbility.h"
#include "Abilities/AntiGravCostCalculation.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Framework/Character.h"
#include "Framework/MovementComponent.h"
#include "Object/ClassRegistration.h"
#include "VantrelAbilityTags.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UClawRideAbility, "Quillstone")
QS_IMPLEMENT_CLASS(UAntiGravCostCalculation, "Quillstone")
QS_IMPLEMENT_CLASS(UAntigravEventData, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TargetLocation);
    QS_PROPERTY(C, TargetRotation);
})

namespace
{
UQSCharacterClawRideComponent* AvatarClawRideOf(const FGameplayAbilityActorInfo* ActorInfo)
{
    AActor* Avatar = ActorInfo ? ActorInfo->AvatarActor.Get() : nullptr;
    return Avatar ? Avatar->FindComponentByClass<UQSCharacterClawRideComponent>() : nullptr;
}
} // namespace

bool UClawRideAbility::CanActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayTagContainer* SourceTags,
                                          const FGameplayTagContainer* TargetTags, FGameplayTagContainer* OptionalRelevantTags) const
{
    // Names UGameplayAbility outright, so an override in a class between it and this one would not
    // run.
    if (!UGameplayAbility::CanActivateAbility(Handle, ActorInfo, SourceTags, TargetTags, OptionalRelevantTags))
    {
        return false;
    }
    const auto* Character = Cast<ACharacter>(ActorInfo->AvatarActor.Get());
    const UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
    // An avatar that isn't an ACharacter, or has no movement component, is refused like one in any
    // other movement mode.
    if (!Movement || (Movement->MovementMode != EMovementMode::MOVE_Walking && Movement->MovementMode != EMovementMode::MOVE_Falling))
    {
        return false;
    }
    const UQSCharacterClawRideComponent* ClawRide = AvatarClawRideOf(ActorInfo);
    return !ClawRide || ClawRide->GetClawRideState() != EQuillstoneClawRideState::Ready;
}

void UClawRideAbility::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData)
{
    UGameplayAbility::ActivateAbility(Handle, ActorInfo, TriggerEventData);
    CommitAbility(Handle, ActorInfo);
}

void UClawRideAbility::EndAbility(bool bWasCancelled)
{
    // Runs for a cancelled ride as well as a finished one. The stored actor info is used because
    // this call isn't given any.
    if (UQSCharacterClawRideComponent* ClawRide = AvatarClawRideOf(&GetCurrentActorInfo()))
    {
        ClawRide->ExitClawRideGracefully();
    }
    UGameplayAbility::EndAbility(bWasCancelled);
}

// The names captured here must match the ones CalculateBaseMagnitude asks Tgt for.
UAntiGravCostCalculation::UAntiGravCostCalculation() { CaptureTarget({"AntiGravStaminaCostMultiplier", "MaxStamina"}); }

float UAntiGravCostCalculation::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const float Base = UMMC_VampireAbilityCost::CalculateBaseMagnitude(Spec);
    const AActor* Instigator = VantrelStatsCalc::GetInstigator(Spec);
    const auto* Movement = Instigator ? Instigator->FindComponentByClass<UMovementComponent>() : nullptr;
    const double Speed = Movement ? Movement->Velocity.Size() : 0.0;
    // The cost grows in line with speed and is full from about 130000 units per second. At 1300
    // the factor is 0.01, so with a MaxStamina of 100 and both other values at 1 the cost is 1.
    // Without an instigator or movement component the speed is 0 and so is the cost.
    const float Factor = float(std::clamp(Speed * 7.692308e-6, 0.0, 1.0));
    return Factor * Tgt(Spec, "MaxStamina") * Base * Tgt(Spec, "AntiGravStaminaCostMultiplier");
}

// Gives an ability only when exactly one carries the tag; a second match makes the result null.
// OutHandle is written only on success, so callers must look at the return value first.
UGameplayAbility* FindFirstAbilityWithTag(UAbilitySystemComponent* AbilitySystem, const FGameplayTag& Tag, FGameplayAbilitySpecHandle& OutHandle)
{
    if (!AbilitySystem)
    {
        return nullptr;
    }
    const FGameplayAbilitySpec* Found = nullptr;
    for (const FGameplayAbilitySpec& Spec : AbilitySystem->GetActivatableAbilities())
    {
        if (Spec.Ability && Spec.Ability->AbilityTags.HasTag(Tag))
        {
            if (Found)
            {
                return nullptr;
            }
            Found = &Spec;
        }
    }
    if (!Found)
    {
        return nullptr;
    }
    OutHandle = Found->Handle;
    return Found->Ability;
}

bool CanActivateClawRideAbility(const UQSCharacterClawRideComponent* ClawRide)
{
    UAbilitySystemComponent* AbilitySystem =
        ClawRide ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(ClawRide->GetOwner(), true) : nullptr;
    FGameplayAbilitySpecHandle Handle;
    const UGameplayAbility* Ability = FindFirstAbilityWithTag(AbilitySystem, TAG_Abilities_ClawRide, Handle);
    // The null test comes first for a reason: a null component or ability system yields a null
    // ability, and AbilitySystem is then never dereferenced. This only asks; nothing is activated.
    return Ability && Ability->CanActivateAbility(Handle, &AbilitySystem->GetAbilityActorInfo());
}
