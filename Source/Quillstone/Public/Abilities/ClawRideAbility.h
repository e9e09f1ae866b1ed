#pragma once
// The claw ride's gameplay ability (tag "Abilities.ClawRide"; its cost and cooldown are data), the payload of the "Abilities.AntiGrav" event, and the look-ups with which the powers find their
// abilities. Game thread.
#include "Abilities/GameplayAbility.h"

class UAbilitySystemComponent;
class UQSCharacterClawRideComponent;

class UClawRideAbility : public UGameplayAbility
{
    QS_CLASS(UClawRideAbility, UGameplayAbility)
public:
    // The base check, the avatar walking or falling, and no ride running (its claw ride is not Ready).
    bool CanActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayTagContainer* SourceTags = nullptr,
                            const FGameplayTagContainer* TargetTags = nullptr, FGameplayTagContainer* OptionalRelevantTags = nullptr) const override;
    // Commits at once: the cost and cooldown of the data apply when the ride starts.
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    // The ride ends gracefully with its ability.
    void EndAbility(bool bWasCancelled = false) override;
};

// The optional object of the "Abilities.AntiGrav" event: where the character is placed and how it faces.
class UAntigravEventData : public UObject
{
    QS_CLASS(UAntigravEventData, UObject)
public:
    FVector TargetLocation;
    FRotator TargetRotation;
};

// The ability of the one activatable spec whose tags hold the tag, and its handle; null when none or several match.
UGameplayAbility* FindFirstAbilityWithTag(UAbilitySystemComponent* AbilitySystem, const FGameplayTag& Tag, FGameplayAbilitySpecHandle& OutHandle);
// The owner's "Abilities.ClawRide" ability could activate now; false without an ability system or such an ability.
bool CanActivateClawRideAbility(const UQSCharacterClawRideComponent* ClawRide);
