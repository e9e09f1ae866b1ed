#pragma once
// The lasting injuries of a character, kept on its ability system as effects: wounds are inflicted, mitigated
// and healed by applied effects that carry a type's tags, by direct calls and by the change of vampire form; the
// lasting status effects on the character are listed beside them. Nothing of it is saved: after a load the wounds
// come back through the saved effects and tags. Game thread only.
#include "Abilities/GameplayEffectSpec.h"
#include "Abilities/GameplayEffectTypes.h"
#include "Core/ScriptDelegate.h"
#include "FocusAbilityInterface.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <set>
#include <vector>

class UAbilitySystemComponent;
class UWoundContainerConfig;
class UWoundType;
struct FGameplayEffectRemovalInfo;

// One wound, or one listed status effect.
struct FWound
{
    QS_STRUCT(FWound)
    // None for a listed status effect.
    UWoundType* WoundType = nullptr;
    // The effects this entry keeps on the character.
    std::vector<FActiveGameplayEffectHandle> ActiveEffectHandles;
    bool bIsStatusEffect = false;
    // The wound is in its mitigated form.
    bool bIsMitigated = false;
    // The kind of ability that caused it.
    EFocusAbilityType SourceAbilityType = EFocusAbilityType::None;
    // Unique among all entries of the process, growing with every new entry.
    int32 Handle = -1;
};

class UWoundContainerComponent : public UActorComponent
{
    QS_CLASS(UWoundContainerComponent, UActorComponent)
public:
    UWoundContainerComponent();

    using FWoundDelegate = TScriptMulticastDelegate<void(const FWound& Wound)>;
    // After a wound or status entry is added.
    FWoundDelegate OnWoundInflicted;
    // After a wound took its mitigated form.
    FWoundDelegate OnWoundMitigated;
    // Before a wound's effects are removed.
    FWoundDelegate OnWoundAboutToBeHealed;
    // After they are removed, before the entry goes.
    FWoundDelegate OnWoundHealed;
    // The owner's permanent damage changed (new value, old value).
    TScriptMulticastDelegate<void(float NewValue, float OldValue)> OnPermDamageChanged;

    UWoundContainerConfig* Config = nullptr;

    // False while wounds are off, without a config or an ability system, for a type the config does not list or
    // that is at its maximum stacks; otherwise whether the type can affect the character's current form.
    bool CanBeWoundedBy(const UWoundType* WoundType) const;
    void InflictWound(UWoundType* WoundType);
    // Copies of every entry, wounds and status effects, in ascending handle order.
    std::vector<FWound> GetWounds() const;
    // Status entries are left alone by both.
    void HealAllWounds();
    // Mitigated wounds are mitigated again (their mitigated effects replaced, the event raised again).
    void MitigateAllWounds();
    // While off, no wound is inflicted; the wounds already there stay until healed.
    void SetWoundsEnabled(bool bEnabled) { bWoundsEnabled = bEnabled; }
    bool AreWoundsEnabled() const { return bWoundsEnabled; }

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void OnEffectApplied(UAbilitySystemComponent* Source, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle);
    void OnVampireTagChanged(FGameplayTag Tag, int32 NewCount);
    void ListStatusEffect(const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle);
    void OnStatusEffectRemoved(int32 WoundHandle);
    bool IsAtMaxStacks(const UWoundType* WoundType) const;
    void Inflict(UWoundType* WoundType);
    void Mitigate(int32 WoundHandle);
    void Heal(int32 WoundHandle);
    void MitigateWoundsOfType(const UWoundType* WoundType, bool bAll);
    void HealWoundsOfType(const UWoundType* WoundType, bool bAll);
    std::vector<FActiveGameplayEffectHandle> ApplyEffects(const std::vector<TSubclassOf<UGameplayEffect>>& Effects);
    void RemoveOneStackEach(const std::vector<FActiveGameplayEffectHandle>& Handles);
    EFocusAbilityType GetSourceAbilityType(FActiveGameplayEffectHandle Handle) const;
    std::vector<int32> GetHandles() const;
    void UnbindDelegates();

    std::map<int32, FWound> Wounds;
    TWeakObjectPtr<UAbilitySystemComponent> AbilitySystem;
    FGameplayEffectContextHandle WoundEffectContext;
    bool bWoundsEnabled = true;
    FDelegateHandle EffectAppliedHandle;
    FDelegateHandle VampireTagHandle;
    FDelegateHandle PermDamageHandle;
    // The status effects whose removal removes their entry.
    std::vector<FActiveGameplayEffectHandle> WatchedStatusEffects;
    // Wounds whose healing runs its events now, so that a handler cannot heal one twice.
    std::set<int32> HealingWounds;
};
