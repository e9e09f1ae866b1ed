/*
 * Sets the audio switches that match the weapon a character holds. The inventory audio component
 * and the combat audio component each wait for two reports, inventory ready and audio cache ready,
 * which may come in either order; the later one runs the first update. After that, a change in a
 * weapon hand runs it again. An update first sets the unequip switches, then those chosen from the
 * data asset for the held weapon, so the order of the calls decides what remains. The end of play
 * drops the subscriptions and clears the flags.
 */
#include "Audio/AudioCacheSubsystem.h"
#include "Audio/AudioCharacterCombatComponentBase.h"
#include "Audio/AudioInventoryComponent.h"
#include "Audio/AudioWeaponDataAsset.h"
#include "Appearance/AppearanceComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Components/CombatComponentBase.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Definitions/VantrelGenericCharacterDefinition.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemWeaponDataAsset.h"
#include "OVVoiceManager.h"
#include "OstraAudioCharacterInterface.h"
#include "Components/OVAudioComponent.h"
#include "Audio/AkAudioType.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FAudioWeaponTypeData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, WeaponType);
    QS_PROPERTY(S, Switch);
})
QS_IMPLEMENT_STRUCT(FAudioWeaponItemData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Item);
    QS_PROPERTY(S, Switch);
})
QS_IMPLEMENT_STRUCT(FAudioWeaponTaggedTypeData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, NPCSoundTag);
    QS_PROPERTY(S, TagEntries);
})
QS_IMPLEMENT_CLASS(UAudioWeaponDataAsset, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Unequips);
    QS_PROPERTY(C, MainCharacterTypeData);
    QS_PROPERTY(C, MainCharacterItemOverrideData);
    QS_PROPERTY(C, NPCDefaultData);
    QS_PROPERTY(C, NPCTypeTaggedData);
    QS_PROPERTY(C, WhooshWeaponSwitches);
    QS_PROPERTY(C, NPCWhooshEvents);
    QS_PROPERTY(C, NPCWhooshEvent);
    QS_PROPERTY(C, MainCharacterWhooshEvent);
    QS_PROPERTY(C, NPCWhooshResetSwitch);
    QS_PROPERTY(C, MainCharacterWhooshResetSwitch);
})
QS_IMPLEMENT_CLASS(UAudioInventoryComponent, "Quillstone", [](auto& C) { QS_PROPERTY(C, InventoryComponent); })
QS_IMPLEMENT_CLASS(UAudioCharacterCombatComponentBase, "Quillstone", [](auto& C) { QS_PROPERTY(C, InventoryComponent); })

namespace
{
// The off hand counts too, although HeldWeapon reads the weapon slot alone: an off-hand change
// reruns the update, which then chooses by whatever the weapon slot holds.
bool IsWeaponHand(EEquipmentSlotType Slot) { return Slot == EEquipmentSlotType::Weapon || Slot == EEquipmentSlotType::OffHand; }

// The weapon in the inventory's weapon slot, or none (an empty slot or an item of another kind).
const UItemWeaponDataAsset* HeldWeapon(const UInventoryComponent& Inventory)
{
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(&Inventory);
    const FItemHandle Handle = Inventory.GetEquippedHandle(EEquipmentSlotType::Weapon, -1, true);
    // The inventory component gives only a handle; the subsystem turns it into the asset. Handle 0
    // is a valid item, and a negative one means there is nothing to look up.
    return Inventories && Handle >= 0 ? Cast<UItemWeaponDataAsset>(Inventories->GetAssetForItem(Handle)) : nullptr;
}

// The reset switches come first on every update, so a weapon of no listed kind leaves the groups reset.
void SetUnequipSwitches(const UAudioWeaponDataAsset& Data, UOVAudioComponent* AudioComponent)
{
    for (const UAkSwitchValue* Switch : Data.Unequips)
    {
        SetSwitchOnComponent(AudioComponent, Switch);
    }
}

// Ready at once when the inventory already is, else when it reports game ready.
void WhenInventoryReady(UInventoryComponent& Inventory, FDelegateHandle& Handle, std::function<void()> OnReady)
{
    if (Inventory.IsReady())
    {
        // Runs inside the caller's own call, so everything OnReady reads must be set beforehand.
        // Handle is left as it was, since nothing was subscribed.
        OnReady();
        return;
    }
    // The callbacks passed in here capture a bare this, so the handle must be kept:
    // ReleaseSubscriptions needs it to remove them at the end of play.
    Handle = Inventory.OnPostGameReadyNative.AddLambda(std::move(OnReady));
}

// Works as WhenInventoryReady does, but accepts a null cache: then OnReady neither runs nor is
// subscribed, the caller's cache flag stays false and its updates stop at their first test.
void WhenCacheReady(UAudioCacheSubsystem* Cache, FDelegateHandle& Handle, std::function<void()> OnReady)
{
    if (!Cache)
    {
        return;
    }
    if (Cache->IsCacheReady())
    {
        OnReady();
        return;
    }
    Handle = Cache->OnCacheReady.AddLambda(std::move(OnReady));
}

// Undoes what the start of either weapon-audio component subscribed to.
void ReleaseSubscriptions(const UObject& Component, UInventoryComponent* Inventory, FDelegateHandle& InventoryReady, FDelegateHandle& SlotChanged,
                          FDelegateHandle& CacheReady)
{
    // The inventory is null when none was found or it is already gone; there is then nothing to
    // unsubscribe from, but the cache's subscription still has to be removed.
    if (Inventory)
    {
        Inventory->OnPostGameReadyNative.Remove(InventoryReady);
        Inventory->OnEquipmentSlotChangedNative.Remove(SlotChanged);
    }
    if (UAudioCacheSubsystem* Cache = UAudioCacheSubsystem::Get(&Component))
    {
        Cache->OnCacheReady.Remove(CacheReady);
    }
    // The reset matters beyond tidiness: UAudioInventoryComponent subscribes to slot changes only
    // while its handle is invalid, so a stale one would keep it from subscribing in a later play.
    InventoryReady = SlotChanged = CacheReady = FDelegateHandle();
}
} // namespace

// --- data ------------------------------------------------------------------------------------------------

const TSoftObjectPtr<UAkSwitchValue>* UAudioWeaponDataAsset::FindWhooshSwitch(const FGameplayTag& WeaponSoundTag) const
{
    // The first entry with an equal tag wins. The result points into WhooshWeaponSwitches, so it
    // holds only while that array is unchanged; null means the tag is not listed.
    for (const FAudioWeaponSoundTagSwitch& Entry : WhooshWeaponSwitches)
    {
        if (Entry.WeaponSoundTag == WeaponSoundTag)
        {
            return &Entry.Switch;
        }
    }
    return nullptr;
}

// Sets at most one switch. With the entries (X, A), (Y, B), (X, C), type X sets A and never
// reaches C, while type Z sets nothing and leaves standing what earlier calls set.
void UAudioWeaponDataAsset::SetFirstWeaponTypeSwitch(const std::vector<FAudioWeaponTypeData>& Entries, EItemWeaponSubtype WeaponType, UOVAudioComponent* AudioComponent)
{
    for (const FAudioWeaponTypeData& Entry : Entries)
    {
        if (Entry.WeaponType == WeaponType)
        {
            SetSwitchOnComponent(AudioComponent, Entry.Switch);
            return;
        }
    }
}


// --- inventory audio ------------------------------------------------------------------------------------------------

void UAudioInventoryComponent::BeginPlay()
{
    Super::BeginPlay();
    AActor* Owner = GetOwner();
    InventoryComponent = Owner ? Owner->FindComponentByClass<UInventoryComponent>() : nullptr;
    // An owner without an inventory of its own may show another's through its appearance
    // component. That inventory is taken now if it is ready, else when the appearance component
    // hands it over.
    if (!InventoryComponent.IsValid() && Owner)
    {
        AppearanceComponent = Owner->FindComponentByClass<UAppearanceComponent>();
        if (UAppearanceComponent* Appearance = AppearanceComponent.Get(); Appearance && Appearance->IsInventoryReady())
        {
            InventoryComponent = Appearance->GetFollowedInventory();
        }
        else if (Appearance)
        {
            AppearanceInventoryHandle = Appearance->OnInventoryReadyNative.AddLambda([this](TWeakObjectPtr<UInventoryComponent> HandedOver) {
                // The pointer must be stored before OnInventoryReady, which may update the
                // switches at once and reads the weapon from it. A handed-over inventory counts as
                // ready without a further check.
                InventoryComponent = HandedOver;
                OnInventoryReady();
            });
        }
    }
    // Still null while the appearance component has not handed one over; the handler above then
    // reports readiness in place of this call.
    if (UInventoryComponent* Inventory = InventoryComponent.Get())
    {
        WhenInventoryReady(*Inventory, InventoryReadyHandle, [this] { OnInventoryReady(); });
    }
    // Waits for the cache even when no inventory is known yet, so that the flag is already set if
    // the inventory arrives later.
    WhenCacheReady(UAudioCacheSubsystem::Get(this), CacheReadyHandle, [this] { OnAudioCacheReady(); });
}

void UAudioInventoryComponent::EndPlay(EEndPlayReason Reason)
{
    if (UAppearanceComponent* Appearance = AppearanceComponent.Get())
    {
        Appearance->OnInventoryReadyNative.Remove(AppearanceInventoryHandle);
    }
    AppearanceInventoryHandle = FDelegateHandle();
    ReleaseSubscriptions(*this, InventoryComponent.Get(), InventoryReadyHandle, SlotChangedHandle, CacheReadyHandle);
    // With the flags cleared, a late call to UpdateWeaponSwitches does nothing, and a new
    // BeginPlay waits for both reports again.
    bInventoryReady = bAudioCacheReady = bSwitchesApplied = false;
    Super::EndPlay(Reason);
}

void UAudioInventoryComponent::OnInventoryReady()
{
    bInventoryReady = true;
    // If the inventory reports first, the cache flag is still false and nothing happens here;
    // OnAudioCacheReady then runs the update. In the other order it runs from here. Once switches
    // are applied, a repeated report does not run it again.
    if (!bSwitchesApplied && bAudioCacheReady)
    {
        UpdateWeaponSwitches();
    }
}

void UAudioInventoryComponent::OnAudioCacheReady()
{
    bAudioCacheReady = true;
    if (!bSwitchesApplied && bInventoryReady)
    {
        UpdateWeaponSwitches();
    }
}

// The old and new item handles are ignored, because the update reads the weapon slot afresh.
void UAudioInventoryComponent::OnEquipmentSlotChanged(EEquipmentSlotType Slot, FItemHandle, FItemHandle)
{
    if (IsWeaponHand(Slot))
    {
        UpdateWeaponSwitches();
    }
}

UOVAudioComponent* UAudioInventoryComponent::FindAudioComponent() const
{
    return IOstraAudioCharacterInterface::ActorAudioComponentOf(GetOwner());
}

void UAudioInventoryComponent::UpdateWeaponSwitches()
{
    if (!bInventoryReady || !bAudioCacheReady)
    {
        return;
    }
    // Set before the lookups below, so an update that stops at them also counts as the first one;
    // from then on slot changes are what run it again.
    bSwitchesApplied = true;
    UInventoryComponent* Inventory = InventoryComponent.Get();
    // Subscribes on the first update, when both sides are ready. The handle test keeps later
    // updates, which come through this very subscription, from adding a second one.
    if (Inventory && !SlotChangedHandle.IsValid())
    {
        SlotChangedHandle = Inventory->OnEquipmentSlotChangedNative.AddUObject(this, &UAudioInventoryComponent::OnEquipmentSlotChanged);
    }
    const UAudioCacheSubsystem* Cache = UAudioCacheSubsystem::Get(this);
    UOVAudioComponent* AudioComponent = Cache ? FindAudioComponent() : nullptr;
    const UAudioWeaponDataAsset* Data = Cache ? Cache->GetWeaponDataAsset() : nullptr;
    // A missing cache leaves both AudioComponent and Data null, so this one test covers it as
    // well.
    if (!AudioComponent || !Inventory || !Data)
    {
        return;
    }
    SetUnequipSwitches(*Data, AudioComponent);
    const UItemWeaponDataAsset* Weapon = HeldWeapon(*Inventory);
    if (!Weapon)
    {
        return;
    }
    // Having a generic character definition is what makes the owner an NPC here; any other owner
    // takes the main character's tables below.
    if (const auto* Definition = GetNPCDefinitionFromActor<UVantrelGenericCharacterDefinition>(GetOwner()))
    {
        // The defaults go first so that a tagged entry can replace them within a group. A weapon
        // type the tagged entries do not list keeps its default.
        UAudioWeaponDataAsset::SetFirstWeaponTypeSwitch(Data->NPCDefaultData, Weapon->WeaponType, AudioComponent);
        // Every entry of the NPC's exact sound tag applies, in order, so a later one wins within a group.
        for (const FAudioWeaponTaggedTypeData& Tagged : Data->NPCTypeTaggedData)
        {
            if (Tagged.NPCSoundTag == Definition->AudioTag)
            {
                UAudioWeaponDataAsset::SetFirstWeaponTypeSwitch(Tagged.TagEntries, Weapon->WeaponType, AudioComponent);
            }
        }
        return;
    }
    // The switch for the weapon's type comes first and the one for the exact item second, so the
    // override wins where both set the same group. Only the first override listed for the item is
    // used.
    UAudioWeaponDataAsset::SetFirstWeaponTypeSwitch(Data->MainCharacterTypeData, Weapon->WeaponType, AudioComponent);
    for (const FAudioWeaponItemData& Override : Data->MainCharacterItemOverrideData)
    {
        if (Override.Item == Weapon)
        {
            SetSwitchOnComponent(AudioComponent, Override.Switch);
            return;
        }
    }
}

// --- combat audio ---------------------------------------------------------------------------------------------------

void UAudioCharacterCombatComponentBase::BeginPlay()
{
    Super::BeginPlay();
    CastedOwner = Cast<AQuillstoneCharacterBase>(GetOwner());
    CombatComponentBase = GetOwner() ? GetOwner()->FindComponentByClass<UCombatComponentBase>() : nullptr;
    UInventoryComponent* Inventory = InventoryComponent.Get();
    // The inventory is not searched for here, so InventoryComponent must be set by now. Without it
    // nothing is subscribed, not even the targeted state.
    if (!Inventory)
    {
        return;
    }
    if (UCombatComponentBase* Combat = CombatComponentBase.Get())
    {
        TargetedHandle = Combat->Events.OnTargetedStateChanged.AddUObject(this, &UAudioCharacterCombatComponentBase::SetTargeted);
    }
    // Both calls may run their callback at once. If cache and inventory are ready already, the
    // second call performs the first update inside BeginPlay, which is why CastedOwner is set
    // above.
    WhenCacheReady(UAudioCacheSubsystem::Get(this), CacheReadyHandle, [this] { OnAudioCacheReady(); });
    WhenInventoryReady(*Inventory, InventoryReadyHandle, [this] { OnInventoryReady(); });
    // Subscribed without waiting for readiness, unlike the inventory audio component: an early
    // slot change reaches UpdateWeaponSwitches and stops at its flag test.
    SlotChangedHandle = Inventory->OnEquipmentSlotChangedNative.AddLambda([this](EEquipmentSlotType Slot, FItemHandle, FItemHandle) { OnEquipmentSlotChanged(Slot); });
}

void UAudioCharacterCombatComponentBase::EndPlay(EEndPlayReason Reason)
{
    if (UCombatComponentBase* Combat = CombatComponentBase.Get())
    {
        Combat->Events.OnTargetedStateChanged.Remove(TargetedHandle);
    }
    TargetedHandle = FDelegateHandle();
    ReleaseSubscriptions(*this, InventoryComponent.Get(), InventoryReadyHandle, SlotChangedHandle, CacheReadyHandle);
    bInventoryReady = bAudioCacheReady = bWeaponSwitchesApplied = false;
    Super::EndPlay(Reason);
}

void UAudioCharacterCombatComponentBase::OnAudioCacheReady()
{
    bAudioCacheReady = true;
    if (bInventoryReady && !bWeaponSwitchesApplied)
    {
        UpdateWeaponSwitches();
    }
}

void UAudioCharacterCombatComponentBase::OnInventoryReady()
{
    bInventoryReady = true;
    if (bAudioCacheReady && !bWeaponSwitchesApplied)
    {
        UpdateWeaponSwitches();
    }
}

void UAudioCharacterCombatComponentBase::OnEquipmentSlotChanged(EEquipmentSlotType Slot)
{
    if (IsWeaponHand(Slot))
    {
        UpdateWeaponSwitches();
    }
}

void UAudioCharacterCombatComponentBase::UpdateWeaponSwitches()
{
    if (!bInventoryReady || !bAudioCacheReady)
    {
        return;
    }
    bWeaponSwitchesApplied = true;
    const UAudioCacheSubsystem* Cache = UAudioCacheSubsystem::Get(this);
    UOVAudioComponent* AudioComponent = Cache ? IOstraAudioCharacterInterface::RootComponentOf(CastedOwner) : nullptr;
    if (!AudioComponent)
    {
        return;
    }
    const UAudioWeaponDataAsset* Data = Cache->GetWeaponDataAsset();
    // The reset needs only the data asset, so it also happens without an inventory or with an
    // empty weapon slot, and the groups then stay at the unequip switches.
    if (Data)
    {
        SetUnequipSwitches(*Data, AudioComponent);
    }
    const UInventoryComponent* Inventory = InventoryComponent.Get();
    const UItemWeaponDataAsset* Weapon = Inventory ? HeldWeapon(*Inventory) : nullptr;
    if (Weapon && Data)
    {
        // Must follow the reset, which would otherwise overwrite the weapon's switches in any
        // group they share.
        ApplyWeaponSwitches(CastedOwner, Weapon, Data);
    }
}
