/*
 * Answers questions about effects, abilities, montages and slow motion from the objects passed in,
 * keeping nothing between calls. Missing input is not an error: the functions fall back to a
 * neutral result such as null, an empty container, the identity transform, 0 for times or 1 for
 * time scales. Queries by effect handle go through the component that owns the handle.
 */
#include "VantrelAbilitySystemBlueprintLibrary.h"
#include "VantrelPersistentGEComponent.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Core/Random.h"
#include "Framework/Actor.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UVantrelAbilitySystemBlueprintLibrary, "VantrelAbilitySystem")

namespace
{
// A handle can outlive its effect or its component, so callers must expect null.
const FActiveGameplayEffect* ActiveEffectOf(FActiveGameplayEffectHandle Handle)
{
    const UAbilitySystemComponent* Owner = Handle.GetOwningAbilitySystemComponent();
    return Owner ? Owner->GetActiveGameplayEffect(Handle) : nullptr;
}
} // namespace

UGameplayAbility* UVantrelAbilitySystemBlueprintLibrary::GetAbilityByEffectSpec(const FGameplayEffectSpec& GameplayEffectSpec)
{
    const FGameplayEffectContext* Context = GameplayEffectSpec.GetContext().Get();
    const UClass* Ability = Context ? Context->AbilityClass : nullptr;
    // This is the default object of the ability class, not the instance that applied the effect,
    // so it carries no state of a running ability.
    return Ability ? Cast<UGameplayAbility>(Ability->GetDefaultObject()) : nullptr;
}

FGameplayTagContainer UVantrelAbilitySystemBlueprintLibrary::GetActiveEffectHandleAssetTags(FActiveGameplayEffectHandle ActiveHandle)
{
    const FActiveGameplayEffect* Active = ActiveEffectOf(ActiveHandle);
    return Active && Active->Spec.Def ? Active->Spec.Def->GetAssetTags() : FGameplayTagContainer();
}

AActor* UVantrelAbilitySystemBlueprintLibrary::GetActiveEffectHandleOwnerActor(FActiveGameplayEffectHandle ActiveHandle)
{
    const UAbilitySystemComponent* Owner = ActiveHandle.GetOwningAbilitySystemComponent();
    return Owner ? Owner->GetOwnerActor() : nullptr;
}

float UVantrelAbilitySystemBlueprintLibrary::GetActiveEffectHandleOwnerActorTimeDilation(FActiveGameplayEffectHandle ActiveHandle)
{
    const AActor* Owner = GetActiveEffectHandleOwnerActor(ActiveHandle);
    // The result is a factor, so 1 changes nothing when the owner is missing.
    return Owner ? Owner->CustomTimeDilation : 1.0f;
}

float UVantrelAbilitySystemBlueprintLibrary::GetActiveGameplayEffectRemainingDuration(const UObject* WorldContextObject, FActiveGameplayEffectHandle ActiveHandle)
{
    const FActiveGameplayEffect* Active = ActiveEffectOf(ActiveHandle);
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    // A 0 can also mean an unknown handle or a missing world, not just an effect that has run out.
    return Active && World ? Active->GetTimeRemaining(World->GetTimeSeconds()) : 0.0f;
}

float UVantrelAbilitySystemBlueprintLibrary::GetActiveGameplayEffectTotalDuration(FActiveGameplayEffectHandle ActiveHandle)
{
    const FActiveGameplayEffect* Active = ActiveEffectOf(ActiveHandle);
    return Active ? Active->GetDuration() : 0.0f;
}

FTransform UVantrelAbilitySystemBlueprintLibrary::GetBoneWorldTransformFromMontage(const ACharacter* InCharacter, const UAnimMontage* InMontage, FName InBoneName,
                                                                                 double InSequenceTime, FName InRootBoneName)
{
    // HasValidSlotSetup has to be checked before the first track and its first segment are indexed
    // below.
    if (!InCharacter || !InMontage || InBoneName.IsNone() || !InMontage->HasValidSlotSetup())
    {
        return FTransform::Identity();
    }
    // Only the first segment of the first slot track is read, so InSequenceTime is a time in that
    // sequence, not in the whole montage.
    const auto* Sequence = Cast<UAnimSequence>(InMontage->SlotAnimTracks[0].AnimSegments[0].AnimReference);
    const USkeletalMeshComponent* Mesh = InCharacter->GetMesh();
    if (!Sequence || !Mesh)
    {
        return FTransform::Identity();
    }
    FTransform Bone;
    Sequence->GetBoneTransform(Mesh->GetSkeleton(), InBoneName, float(InSequenceTime), Bone);
    // The bone comes from the animation at the given time, but the root comes from the mesh as it
    // stands now.
    const FTransform Root = Mesh->GetSocketTransform(InRootBoneName.IsNone() ? FName("root") : InRootBoneName);
    FTransform Result = Bone * Root;
    // The 90 degree yaw is multiplied in on the right, so it turns the result in its own frame and
    // leaves its location alone.
    Result.SetRotation(Result.GetRotation() * FRotator(0.0, 90.0, 0.0).Quaternion());
    return Result;
}

EGameplayEffectDurationType UVantrelAbilitySystemBlueprintLibrary::GetDurationPolicyByEffectSpec(const FGameplayEffectSpec& GameplayEffectSpec)
{
    // A spec without a definition counts as instant.
    return GameplayEffectSpec.Def ? GameplayEffectSpec.Def->DurationPolicy : EGameplayEffectDurationType::Instant;
}

const UVantrelPersistentGEComponent* UVantrelAbilitySystemBlueprintLibrary::GetGameplayEffectPersistentComponent(TSubclassOf<UGameplayEffect> EffectClass)
{
    // The component is looked up on the class default object, so no effect needs to be active; the
    // first match in the list wins.
    const auto* Effect = EffectClass ? Cast<UGameplayEffect>(EffectClass->GetDefaultObject()) : nullptr;
    if (!Effect)
    {
        return nullptr;
    }
    for (const UGameplayEffectComponent* Component : Effect->GEComponents)
    {
        if (const auto* Persistent = Cast<UVantrelPersistentGEComponent>(Component))
        {
            return Persistent;
        }
    }
    return nullptr;
}

FName UVantrelAbilitySystemBlueprintLibrary::GetRandomSectionNameFromMontage(const UAnimMontage* InMontage)
{
    const int32 Count = InMontage ? InMontage->GetNumSections() : 0;
    if (Count <= 0)
    {
        return NAME_None;
    }
    // The mask leaves 0 to 32767, so R runs from 0 to 1 with both ends included.
    const float R = float(FMath::Rand() & 0x7FFF) / 32767.0f;
    // With 4 sections, a draw of 16384 gives about 2.0001 and index 2. A draw of 32767 gives
    // exactly 4, which the limit brings back to 3.
    const int32 Index = std::min(int32(std::trunc(R * float(Count))), Count - 1);
    return InMontage->CompositeSections[size_t(Index)].SectionName;
}

float UVantrelAbilitySystemBlueprintLibrary::GetTargetSlowMotionForCompensation(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const auto* SlowMotion = World ? World->GetSubsystem<USlowMotionSubsystem>() : nullptr;
    // A slowdown that does not ask for player compensation is reported as 1, the same as no
    // slowdown.
    if (!SlowMotion || !SlowMotion->GetAppliedSlowdown().bCompensatePlayerDilation)
    {
        return 1.0f;
    }
    return SlowMotion->GetAppliedSlowdown().TargetTimeDilation;
}

bool UVantrelAbilitySystemBlueprintLibrary::DoesActiveEffectMatch(const FActiveGameplayEffect& Effect, TSubclassOf<UGameplayEffect> EffectClass,
                                                                  const UObject* SourceObject)
{
    const UClass* Wanted = EffectClass.Get();
    // The class must be exactly the wanted one; an effect of a derived class does not match.
    if (!Wanted || !Effect.Spec.Def || Effect.Spec.Def->GetClass() != Wanted)
    {
        return false;
    }
    // A null source object matches an effect from any source.
    return !SourceObject || Effect.Spec.GetContext().GetSourceObject() == SourceObject;
}

bool UVantrelAbilitySystemBlueprintLibrary::IsEffectInhibited(const UAbilitySystemComponent* OwnerASC, const FActiveGameplayEffectHandle& Effect)
{
    // The handle is looked up in the given component, not in its own owner. An effect not found
    // there counts as not inhibited, so false does not show that it is active.
    const FActiveGameplayEffect* Active = OwnerASC ? OwnerASC->GetActiveGameplayEffect(Effect) : nullptr;
    return Active && Active->bIsInhibited;
}
