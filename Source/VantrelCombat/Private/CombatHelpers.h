#pragma once
// Small lookups and questions that several combat sources ask in the same words. They live in a named namespace so
// that they never merge with a same-named helper of another module at link time.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Components/CombatComponentBase.h"
#include "Components/PlayerCombatComponent.h"
#include "Core/Random.h"
#include "Framework/World.h"
#include "Object/Object.h"
#include "Tags/GameplayTagContainer.h"
#include "VantrelCombatTypes.h"
#include "VantrelStatsConsoleVariables.h"
#include "VantrelStatsSettings.h"
#include "Weapons/WeaponBase.h"

namespace CombatHelpers
{
// The actor a notify's mesh belongs to; none without a mesh.
inline AActor* OwnerOf(const USkeletalMeshComponent* MeshComp) { return MeshComp ? MeshComp->GetOwner() : nullptr; }

// The actor's ability system: through its interface, or else the component it carries.
inline UAbilitySystemComponent* AbilitySystemOf(const AActor* Actor) { return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true); }

// The actor's ability system through its interface only.
inline UAbilitySystemComponent* InterfaceAbilitySystemOf(const AActor* Actor)
{
    const auto* Interface = Cast<IAbilitySystemInterface>(Actor);
    return Interface ? Interface->GetAbilitySystemComponent() : nullptr;
}

inline UPlayerCombatComponent* PlayerCombatOf(const AActor* Actor) { return Actor ? Actor->FindComponentByClass<UPlayerCombatComponent>() : nullptr; }

// The attribute's current value; Fallback (0 unless given) when the component lacks its set.
inline float AttributeOf(const UAbilitySystemComponent* Abilities, const FGameplayAttribute& Attribute, float Fallback = 0.0f)
{
    return Abilities && Abilities->HasAttributeSetForAttribute(Attribute) ? Abilities->GetNumericAttribute(Attribute) : Fallback;
}

inline bool Carries(const UCombatComponentBase* Component, const FGameplayTag& Tag)
{
    const UAbilitySystemComponent* Abilities = Component ? Component->GetAbilitySystemComponent() : nullptr;
    return Abilities && Abilities->HasMatchingGameplayTag(Tag);
}

inline FGameplayTagContainer OwnedTags(const UCombatComponentBase* Component)
{
    FGameplayTagContainer Tags;
    if (const UAbilitySystemComponent* Abilities = Component ? Component->GetAbilitySystemComponent() : nullptr)
    {
        Abilities->GetOwnedGameplayTags(Tags);
    }
    return Tags;
}

inline bool IsAttackingState(ECombatState State) { return State == ECombatState::Startup || State == ECombatState::Active || State == ECombatState::Recovery; }

inline bool IsAttackingOrDashing(ECombatState State)
{
    return State == ECombatState::Startup || State == ECombatState::Active || State == ECombatState::Recovery || State == ECombatState::Dashing;
}

// The world's time in seconds; 0 without a world.
inline double NowSeconds(const UObject* Object)
{
    const UWorld* World = Object ? Object->GetWorld() : nullptr;
    return World ? World->GetTimeSeconds() : 0.0;
}

// The same time narrowed to float, for the defence timings kept in float.
inline float NowSecondsAsFloat(const UObject* Object)
{
    const UWorld* World = Object ? Object->GetWorld() : nullptr;
    return World ? float(World->GetTimeSeconds()) : 0.0f;
}

inline FGameplayTag SoundTagOf(const AWeaponBase* Weapon) { return Weapon ? Weapon->WeaponSoundTag : FGameplayTag(); }

inline bool PrintsDamageStats() { return UVantrelStatsEditorSettings::ShouldPrintCombatDamageStats() || CVarPrintCombatDamageStats.GetValueOnGameThread(); }

// A chance succeeds when it is greater than the shared generator's draw of 0 to 1 (1.0 can be drawn).
inline bool Roll(float Chance) { return Chance > float(FMath::Rand() & 0x7FFF) / 32767.0f; }
} // namespace CombatHelpers
