#pragma once
// The HUD slot of the player's special attack: the item whose combo the special attack uses (the claws of a vampire,
// else the weapon), shown in a fight only, with the countdown of the combo's cooldown effect. It lives with the combat
// code because it reads the player's equipment, combat component and focus abilities, which all build on the UI.
// The look is the layout's; these are its events. Game thread only.
#include "Abilities/GameplayEffectTypes.h"
#include "Core/Delegate.h"
#include "Framework/Ticker.h"
#include "InventoryTypes.h"
#include "VantrelCombatTypes.h"
#include "Object/WeakObjectPtr.h"
#include "UI/UserWidget.h"

class ACharacter;
class AWeaponBase;
class UAbilitySystemComponent;
class UCombatComponentBase;
class UCombatSubsystem;
class UFocusAbilitiesSubsystem;
class UFocusAbilityBase;
class UInventoryComponent;
class UItemBaseDataAsset;
struct FGameplayEffectSpec;

class USpecialAttackHUDWidget : public UUserWidget
{
    QS_CLASS(USpecialAttackHUDWidget, UUserWidget)
public:
    // What the slot shows: nothing, the hands item (a vampire's claws) or the weapon.
    static constexpr int32 KindNone = 0;
    static constexpr int32 KindHands = 1;
    static constexpr int32 KindWeapon = 2;

    // The layout's events. Each records what it was told (for the dump and tests).
    virtual void UpdateDisplayedItem(UItemBaseDataAsset* ItemAsset) { DisplayedItem = ItemAsset; }
    virtual void SetupCooldownEffect(float CooldownTime) { ShownCooldown = CooldownTime; }
    virtual void CooldownUpdate(float TimeRemaining) { ShownRemaining = TimeRemaining; }
    virtual void OnCooldownFinished() { ShownCooldown = 0.0f; ShownRemaining = 0.0f; }
    UItemBaseDataAsset* DisplayedItem = nullptr;
    float ShownCooldown = 0.0f;
    float ShownRemaining = 0.0f;

    // The player's fights: the slot shows while the player fights and has something to show.
    void OnCombatStarted();
    void OnCombatEnded();
    // The item stays as it is while a combat focus ability runs; after it the choice is made again.
    void OnCombatAbilityStarted(UFocusAbilityBase* Ability);
    void OnCombatAbilityFinished(UFocusAbilityBase* Ability);
    // Shows the slot (in a fight with something to show) or collapses it; a shown slot without a tracked cooldown
    // looks for a running one among the owner's effects.
    virtual void UpdateCombatVisibility(bool bInCombat);
    // Chooses the item for RequestedKind (hands or weapon): the hands item of a vampire that does not fight with its
    // fists, else (for the weapon) the weapon; only an item with a combo counts.
    void ChooseSpecialAttackHint(int32 RequestedKind);

    int32 GetDisplayedKind() const { return DisplayedKind; }
    FActiveGameplayEffectHandle GetTrackedCooldown() const { return CooldownHandle; }
    bool IsTickerRunning() const { return CooldownTicker.IsValid(); }
    // Whether the effect counts as the combo's cooldown: a timed effect with the cooldown tag among its granted tags
    // or its definition's asset tags.
    static bool IsComboCooldown(const FGameplayEffectSpec& Spec);

protected:
    void NativeOnInitialized() override;
    void NativeConstruct() override;
    void NativeDestruct() override;

private:
    void OnEquipmentChanged(EEquipmentSlotType Slot, FItemHandle Previous, FItemHandle New);
    // The combat component's own refreshes: a new main weapon, and a change of stance (weapon, fists or claws).
    void OnMainWeaponSpawned(AWeaponBase* Weapon);
    void OnCombatStanceChanged(EWeaponAnimationType Stance);
    // The fight's choice: the claws first, the weapon for a fighter without them.
    void ChooseForFight();
    void OnEffectAdded(UAbilitySystemComponent* Target, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle);
    void TrackCooldown(FActiveGameplayEffectHandle Handle);
    bool TickCooldown(float DeltaTime);
    void StopCooldown();
    UItemBaseDataAsset* ComboItemIn(EEquipmentSlotType Slot) const;

    int32 DisplayedKind = KindNone;
    FActiveGameplayEffectHandle CooldownHandle;
    bool bFrozen = false;
    TWeakObjectPtr<ACharacter> Owner;
    TWeakObjectPtr<UAbilitySystemComponent> OwnerASC;
    TWeakObjectPtr<UInventoryComponent> OwnerInventory;
    TWeakObjectPtr<UCombatComponentBase> OwnerCombatComponent;
    TWeakObjectPtr<UFocusAbilitiesSubsystem> FocusAbilitiesSubsystem;
    TWeakObjectPtr<UCombatSubsystem> CombatSubsystem;
    FDelegateHandle EquipmentHandle;
    FDelegateHandle MainWeaponHandle;
    FDelegateHandle StanceHandle;
    FDelegateHandle EffectAddedHandle;
    FDelegateHandle AbilityStartedHandle;
    FDelegateHandle AbilityFinishedHandle;
    FTSTicker::FDelegateHandle CooldownTicker;
};
