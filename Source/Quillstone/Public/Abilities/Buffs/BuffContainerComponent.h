#pragma once
// The player's current buffs and debuffs: it watches the effects that the owner's ability system applies to itself
// and removes, sorts every buff-like effect into a category list and keeps the per-category limits of the stats
// settings (the oldest goes first, or one that changes the same attributes when the category replaces), and announces
// each entry added and removed. Nothing is removed while the ability system restores its saved effects. Actors that
// carry one answer IQuillstoneBuffContainerProvider. Game thread only.
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Core/ScriptDelegate.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <utility>
#include <vector>

class UCharacterBuffCustomTimeProvider;
class UVantrelAbilitySystemComponent;
class UVantrelPersistentGEComponent;

struct FCharacterBuff
{
    QS_STRUCT(FCharacterBuff)
    // The effect spec as applied; the handle identifies the entry.
    FGameplayEffectSpec Spec;
    FActiveGameplayEffectHandle ActiveGameplayEffectHandle;
    const UVantrelPersistentGEComponent* PersistentComponent = nullptr;
    bool bIsDebuff = false;
    bool bShowWarningAnimation = false;
    const UCharacterBuffCustomTimeProvider* CustomTimeProvider = nullptr;
};

// Oldest first.
struct FCharacterBuffs
{
    QS_STRUCT(FCharacterBuffs)
    std::vector<FCharacterBuff> Buffs;
};

class UBuffContainerComponent : public UActorComponent
{
    QS_CLASS(UBuffContainerComponent, UActorComponent)
public:
    UBuffContainerComponent();

    // The debuffs, then every category list in category order.
    void GetBuffs(std::vector<FCharacterBuff>& OutBuffs) const;
    // The list of a category, or null for a tag that is no category.
    const FCharacterBuffs* FindCategory(const FGameplayTag& Category) const;

    TScriptMulticastDelegate<void(FCharacterBuff Buff)> OnBuffAdded;
    TScriptMulticastDelegate<void(FCharacterBuff Buff)> OnBuffRemoved;

    // Categories in the order a buff's tag is matched against them ("Character.Buff" itself after its children).
    std::vector<std::pair<FGameplayTag, FCharacterBuffs>> Buffs;
    FCharacterBuffs Debuffs;
    TWeakObjectPtr<UVantrelAbilitySystemComponent> OwnerASC;

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void OnEffectApplied(UAbilitySystemComponent* Component, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle);
    void OnEffectRemoved(const FActiveGameplayEffect& Effect);
    void AddBuff(const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle, const FGameplayTag& Tag);
    void AddDebuff(const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle);
    // Makes room in the category's list for one more (replace rule first, then the limit).
    void MakeRoom(const FGameplayTag& Category, const UGameplayEffect* Definition);
    int32 GetLimit(const FGameplayTag& Category) const;
    FCharacterBuff MakeEntry(const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle) const;

    FScopedDelegateBinding AppliedHandle;
    FScopedDelegateBinding RemovedHandle;
};
