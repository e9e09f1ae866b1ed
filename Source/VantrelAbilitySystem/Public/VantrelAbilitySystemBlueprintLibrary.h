#pragma once
// Questions about abilities and effects that the game's scripts and the synced-montage task ask: of an active effect
// by its handle, of an effect spec or class, a bone's place predicted from a montage, a random montage section and
// the slow-motion compensation. No state; a missing object gives the neutral answer stated per function.
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Core/Math.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

class ACharacter;
class AActor;
class UAbilitySystemComponent;
class UAnimMontage;
class UGameplayAbility;
class UVantrelPersistentGEComponent;

class UVantrelAbilitySystemBlueprintLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UVantrelAbilitySystemBlueprintLibrary, UBlueprintFunctionLibrary)
public:
    // The ability (its class default) recorded in the effect spec's context; null without one.
    static UGameplayAbility* GetAbilityByEffectSpec(const FGameplayEffectSpec& GameplayEffectSpec);
    // The asset tags of the handle's effect; empty without its component or definition.
    static FGameplayTagContainer GetActiveEffectHandleAssetTags(FActiveGameplayEffectHandle ActiveHandle);
    static AActor* GetActiveEffectHandleOwnerActor(FActiveGameplayEffectHandle ActiveHandle);
    // The owner actor's custom time dilation; 1 without an owner actor.
    static float GetActiveEffectHandleOwnerActorTimeDilation(FActiveGameplayEffectHandle ActiveHandle);
    // Seconds left at the context world's time; 0 without component, effect or world.
    static float GetActiveGameplayEffectRemainingDuration(const UObject* WorldContextObject, FActiveGameplayEffectHandle ActiveHandle);
    // The effect's duration in seconds; 0 when missing.
    static float GetActiveGameplayEffectTotalDuration(FActiveGameplayEffectHandle ActiveHandle);
    // Where the character's bone will be at the montage's time: the bone sampled from the montage's first animation,
    // placed at the character's root bone ("root" for none), turned by 90 degrees of yaw. Identity without character,
    // montage, bone, or an animation sequence as the first segment of the first slot.
    static FTransform GetBoneWorldTransformFromMontage(const ACharacter* InCharacter, const UAnimMontage* InMontage, FName InBoneName, double InSequenceTime,
                                                       FName InRootBoneName = FName("root"));
    // Instant for a spec without a definition.
    static EGameplayEffectDurationType GetDurationPolicyByEffectSpec(const FGameplayEffectSpec& GameplayEffectSpec);
    static const UVantrelPersistentGEComponent* GetGameplayEffectPersistentComponent(TSubclassOf<UGameplayEffect> EffectClass);
    // A uniformly drawn section of the montage (the shared generator); none for a null montage or one without
    // sections.
    static FName GetRandomSectionNameFromMontage(const UAnimMontage* InMontage);
    // The target dilation of the current slowdown when it compensates the player's; otherwise 1.
    static float GetTargetSlowMotionForCompensation(const UObject* WorldContext);
    // The effect was applied from exactly EffectClass (a subclass does not count) and, when SourceObject is given,
    // with that source object. False for an unset class.
    static bool DoesActiveEffectMatch(const FActiveGameplayEffect& Effect, TSubclassOf<UGameplayEffect> EffectClass, const UObject* SourceObject = nullptr);
    // False without the component or the active effect.
    static bool IsEffectInhibited(const UAbilitySystemComponent* OwnerASC, const FActiveGameplayEffectHandle& Effect);
};
