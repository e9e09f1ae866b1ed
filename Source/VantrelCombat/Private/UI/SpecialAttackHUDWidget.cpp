/*
 * Drives a HUD slot that shows which combo item the player can use in a fight, along with the
 * cooldown of that combo. Construction binds to the pawn's inventory, combat component and ability
 * system and to two world subsystems; destruction undoes those bindings. Events from these sources
 * lead to ChooseSpecialAttackHint, which picks hands or weapon, while combat start and end decide
 * visibility. Cooldowns take a separate path: a matching gameplay effect starts a ticker that
 * reports the remaining time until the effect is gone. DisplayedKind, bFrozen and CooldownHandle
 * are the state these paths share.
 */
#include "UI/SpecialAttackHUDWidget.h"

#include "Components/CombatComponentBase.h"
#include "FocusAbilitiesSubsystem.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "QuillstoneInventoryProvider.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Framework/Character.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(USpecialAttackHUDWidget, "VantrelCombat")

namespace
{
// How often the cooldown's remaining time is shown.
constexpr float SpecialAttackCooldownInterval = 0.1f;
} // namespace

bool USpecialAttackHUDWidget::IsComboCooldown(const FGameplayEffectSpec& Spec)
{
    // Instant and infinite effects are rejected here, since neither has an end that could be
    // counted down to.
    if (!Spec.Def || Spec.Def->DurationPolicy != EGameplayEffectDurationType::HasDuration)
    {
        return false;
    }
    // The tag may be added to one spec at runtime or be set on the effect definition, as a granted
    // tag or as an asset tag. One match among the three is enough.
    return Spec.DynamicGrantedTags.HasTag(TAG_Effect_TimedEffect_ComboCooldown) || Spec.Def->GetGrantedTags().HasTag(TAG_Effect_TimedEffect_ComboCooldown) ||
           Spec.Def->GetAssetTags().HasTag(TAG_Effect_TimedEffect_ComboCooldown);
}

void USpecialAttackHUDWidget::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    DisplayedKind = KindNone;
}

// UMG can construct the same widget more than once, so the bindings made here are paired with
// NativeDestruct rather than with one-time initialization.
void USpecialAttackHUDWidget::NativeConstruct()
{
    Super::NativeConstruct();
    SetVisibility(ESlateVisibility::Collapsed);
    APlayerController* Player = GetOwningPlayer();
    auto* Pawn = Player ? Cast<ACharacter>(Player->GetPawn()) : nullptr;
    if (!Pawn)
    {
        return;
    }
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Pawn, true);
    const auto* InventoryProvider = Cast<IQuillstoneInventoryProvider>(Pawn);
    UInventoryComponent* Inventory = InventoryProvider ? InventoryProvider->GetInventoryComponentInterface() : nullptr;
    const auto* CombatProvider = Cast<ICombatComponentGetterInterface>(Pawn);
    UCombatComponentBase* CombatComponent = CombatProvider ? CombatProvider->GetCombatComponent() : nullptr;
    // All three sources are required before anything is stored or bound. If one is missing, the
    // slot stays collapsed and no event reaches it.
    if (!Abilities || !Inventory || !CombatComponent)
    {
        return;
    }
    Owner = Pawn;
    OwnerASC = Abilities;
    OwnerInventory = Inventory;
    OwnerCombatComponent = CombatComponent;
    EquipmentHandle = Inventory->OnEquipmentSlotChangedNative.AddUObject(this, &USpecialAttackHUDWidget::OnEquipmentChanged);
    MainWeaponHandle = CombatComponent->Events.OnMainWeaponSpawned.AddUObject(this, &USpecialAttackHUDWidget::OnMainWeaponSpawned);
    StanceHandle = CombatComponent->Events.OnCombatStanceChanged.AddUObject(this, &USpecialAttackHUDWidget::OnCombatStanceChanged);
    EffectAddedHandle = Abilities->OnActiveGameplayEffectAddedDelegateToSelf.AddUObject(this, &USpecialAttackHUDWidget::OnEffectAdded);
    UWorld* World = Pawn->GetWorld();
    if (UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr)
    {
        CombatSubsystem = Combat;
        // AddUnique keeps a repeated construction from binding the same handler twice. No handle
        // is stored for these two delegates, so NativeDestruct removes them by object instead.
        Combat->OnCombatStarted.AddUnique(TScriptDelegate<void()>::Create(this, FName("OnCombatStarted"), &USpecialAttackHUDWidget::OnCombatStarted));
        Combat->OnCombatEnded.AddUnique(TScriptDelegate<void()>::Create(this, FName("OnCombatEnded"), &USpecialAttackHUDWidget::OnCombatEnded));
    }
    if (UFocusAbilitiesSubsystem* Focus = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr)
    {
        FocusAbilitiesSubsystem = Focus;
        AbilityStartedHandle = Focus->OnCombatFocusAbilityStarted.AddUObject(this, &USpecialAttackHUDWidget::OnCombatAbilityStarted);
        AbilityFinishedHandle = Focus->OnCombatFocusAbilityFinished.AddUObject(this, &USpecialAttackHUDWidget::OnCombatAbilityFinished);
    }
}

void USpecialAttackHUDWidget::NativeDestruct()
{
    // Each source may be gone before the widget is, so each is looked up again and skipped if
    // null.
    if (UInventoryComponent* Inventory = OwnerInventory.Get())
    {
        Inventory->OnEquipmentSlotChangedNative.Remove(EquipmentHandle);
    }
    if (UCombatComponentBase* CombatComponent = OwnerCombatComponent.Get())
    {
        CombatComponent->Events.OnMainWeaponSpawned.Remove(MainWeaponHandle);
        CombatComponent->Events.OnCombatStanceChanged.Remove(StanceHandle);
    }
    if (UAbilitySystemComponent* Abilities = OwnerASC.Get())
    {
        Abilities->OnActiveGameplayEffectAddedDelegateToSelf.Remove(EffectAddedHandle);
    }
    if (UCombatSubsystem* Combat = CombatSubsystem.Get())
    {
        Combat->OnCombatStarted.RemoveAll(this);
        Combat->OnCombatEnded.RemoveAll(this);
    }
    if (UFocusAbilitiesSubsystem* Focus = FocusAbilitiesSubsystem.Get())
    {
        Focus->OnCombatFocusAbilityStarted.Remove(AbilityStartedHandle);
        Focus->OnCombatFocusAbilityFinished.Remove(AbilityFinishedHandle);
    }
    EquipmentHandle = MainWeaponHandle = StanceHandle = EffectAddedHandle = AbilityStartedHandle = AbilityFinishedHandle = {};
    Owner = nullptr;
    OwnerASC = nullptr;
    OwnerInventory = nullptr;
    OwnerCombatComponent = nullptr;
    FocusAbilitiesSubsystem = nullptr;
    CombatSubsystem = nullptr;
    // The ticker is registered with the core ticker, not with the widget's time on screen, so it
    // has to be removed here or it would go on firing after destruction.
    StopCooldown();
    Super::NativeDestruct();
}

// A change counts only if it hits the slot on display: with the weapon shown, swapping the Hands
// item does nothing.
void USpecialAttackHUDWidget::OnEquipmentChanged(EEquipmentSlotType Slot, FItemHandle Previous, FItemHandle New)
{
    if (DisplayedKind == KindHands && Slot == EEquipmentSlotType::Hands)
    {
        ChooseSpecialAttackHint(KindNone);
    }
    else if (DisplayedKind == KindWeapon && Slot == EEquipmentSlotType::Weapon)
    {
        ChooseSpecialAttackHint(KindWeapon);
    }
}

void USpecialAttackHUDWidget::OnMainWeaponSpawned(AWeaponBase* Weapon)
{
    if (DisplayedKind == KindWeapon)
    {
        // The spawned actor is not read; the item is fetched again from the inventory's Weapon
        // slot.
        ChooseSpecialAttackHint(KindWeapon);
    }
}

void USpecialAttackHUDWidget::OnCombatStanceChanged(EWeaponAnimationType Stance)
{
    // Only a slot that shows something has a choice to refresh; outside a fight the next start chooses anew.
    if (DisplayedKind != KindNone)
    {
        // This repeats the whole choice, so hands are tried first even if the weapon was on
        // display.
        ChooseForFight();
    }
}

// Returns the slot's item only if it has a combo. An empty slot, a negative handle and an item
// without a combo all give null, so callers need a single check.
UItemBaseDataAsset* USpecialAttackHUDWidget::ComboItemIn(EEquipmentSlotType Slot) const
{
    const UInventoryComponent* Inventory = OwnerInventory.Get();
    UInventorySubsystem* Inventories = Inventory ? UInventorySubsystem::Get(Inventory) : nullptr;
    if (!Inventories)
    {
        return nullptr;
    }
    const FItemHandle Handle = Inventory->GetEquippedItem(Slot, -1, true);
    UItemBaseDataAsset* Item = Handle >= 0 ? Inventories->GetAssetForItem(Handle) : nullptr;
    return Item && Item->Combo ? Item : nullptr;
}

void USpecialAttackHUDWidget::ChooseSpecialAttackHint(int32 RequestedKind)
{
    // Resetting first means that a hands request that fails the conditions below leaves KindNone
    // and a null item.
    DisplayedKind = KindNone;
    UItemBaseDataAsset* Item = nullptr;
    const auto* Vampire = Cast<ICharacterVampireStateProvider>(Owner.Get());
    const UAbilitySystemComponent* Abilities = OwnerASC.Get();
    // Hands need a vampire owner without the use-fists tag. A non-vampire asking for KindHands
    // ends with KindNone, after which ChooseForFight can go on to the weapon.
    if (RequestedKind < KindWeapon && Vampire && Vampire->IsVampire() && Abilities && !Abilities->HasMatchingGameplayTag(TAG_Player_UseFistsAsVampire))
    {
        DisplayedKind = KindHands;
        Item = ComboItemIn(EEquipmentSlotType::Hands);
    }
    else if (RequestedKind == KindWeapon)
    {
        DisplayedKind = KindWeapon;
        Item = ComboItemIn(EEquipmentSlotType::Weapon);
    }
    // While frozen, the kind still changes but the displayed item does not.
    // OnCombatAbilityFinished requests the kind again to bring the two back in line.
    if (!bFrozen)
    {
        UpdateDisplayedItem(Item);
    }
}

void USpecialAttackHUDWidget::OnCombatStarted()
{
    if (OwnerInventory.IsValid())
    {
        // The choice must come before the visibility update, which shows nothing while
        // DisplayedKind is KindNone.
        ChooseForFight();
    }
    UpdateCombatVisibility(true);
}

void USpecialAttackHUDWidget::ChooseForFight()
{
    // The claws first; a fighter without them shows the weapon's combo.
    ChooseSpecialAttackHint(KindHands);
    // Tests the item rather than the kind, because KindHands is set even when the Hands slot holds
    // no combo item.
    if (!DisplayedItem)
    {
        ChooseSpecialAttackHint(KindWeapon);
    }
}

void USpecialAttackHUDWidget::OnCombatEnded()
{
    // Hiding the slot leaves a running cooldown ticker alone, so the countdown is still current if
    // another fight begins.
    UpdateCombatVisibility(false);
}

void USpecialAttackHUDWidget::OnCombatAbilityStarted(UFocusAbilityBase* Ability)
{
    bFrozen = true;
}

void USpecialAttackHUDWidget::OnCombatAbilityFinished(UFocusAbilityBase* Ability)
{
    // The flag must be cleared before choosing again, or the item update would be skipped once
    // more.
    bFrozen = false;
    if (DisplayedKind == KindHands || DisplayedKind == KindWeapon)
    {
        ChooseSpecialAttackHint(DisplayedKind);
        return;
    }
    DisplayedKind = KindNone;
    SetVisibility(ESlateVisibility::Collapsed);
}

void USpecialAttackHUDWidget::UpdateCombatVisibility(bool bInCombat)
{
    const bool bShow = bInCombat && DisplayedKind != KindNone && OwnerInventory.IsValid();
    SetVisibility(bShow ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
    const UAbilitySystemComponent* Abilities = OwnerASC.Get();
    // A valid CooldownHandle means a cooldown is already being followed, so searching again would
    // only restart its ticker.
    if (!bShow || CooldownHandle.IsValid() || !Abilities)
    {
        return;
    }
    // Catches a cooldown already active on the owner that is not being followed, for example one
    // applied before the added-effect delegate was bound.
    for (const FActiveGameplayEffect* Effect : Abilities->GetActiveGameplayEffects())
    {
        if (Effect && IsComboCooldown(Effect->Spec))
        {
            TrackCooldown(Effect->Handle);
            return;
        }
    }
    // No matching effect is active, so the display is put in its finished state directly; no
    // ticker is running that would do it later.
    OnCooldownFinished();
}

void USpecialAttackHUDWidget::OnEffectAdded(UAbilitySystemComponent* Target, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle)
{
    if (IsComboCooldown(Spec))
    {
        TrackCooldown(Handle);
    }
}

void USpecialAttackHUDWidget::TrackCooldown(FActiveGameplayEffectHandle Handle)
{
    // Dropping the previous ticker first keeps at most one running, so the latest combo cooldown
    // replaces an earlier one.
    StopCooldown();
    CooldownHandle = Handle;
    const UAbilitySystemComponent* Abilities = OwnerASC.Get();
    const FActiveGameplayEffect* Effect = Abilities ? Abilities->GetActiveGameplayEffect(Handle) : nullptr;
    if (!Effect)
    {
        return;
    }
    // Setup receives the full duration, while later ticks pass the time left. For a 2 second
    // effect, setup gets 2.0 and the first tick, 0.1 seconds later, passes about 1.9.
    SetupCooldownEffect(Effect->GetDuration());
    CooldownTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &USpecialAttackHUDWidget::TickCooldown),
                                                          SpecialAttackCooldownInterval);
}

bool USpecialAttackHUDWidget::TickCooldown(float DeltaTime)
{
    const UAbilitySystemComponent* Abilities = OwnerASC.Get();
    // The effect itself is looked up on each tick instead of counting time, so an effect removed
    // early ends the countdown at the next tick.
    if (Abilities && Abilities->GetActiveGameplayEffect(CooldownHandle))
    {
        CooldownUpdate(Abilities->GetActiveEffectRemainingTime(CooldownHandle));
        return true;
    }
    // State is cleared before the finish call, which lets a later combat start search for a new
    // cooldown.
    CooldownHandle = {};
    CooldownTicker.Reset();
    OnCooldownFinished();
    // Returning false makes the core ticker drop this entry, so RemoveTicker is not needed on this
    // path.
    return false;
}

// Can be called with nothing running: the ticker is removed only if valid, and clearing an empty
// handle changes nothing.
void USpecialAttackHUDWidget::StopCooldown()
{
    if (CooldownTicker.IsValid())
    {
        FTSTicker::RemoveTicker(CooldownTicker);
        CooldownTicker.Reset();
    }
    CooldownHandle = {};
}
