/*
 * Puts weapon actors on the sockets of an AI pawn's mesh and turns their overlaps during an attack
 * into hit events. Equipping resolves a slot alias, finds the slot's mapping in the AI definition,
 * clears the slot, then spawns, attaches and announces one weapon per existing socket.
 * SpawnedWeapons, keyed by socket name, is the shared state: EquipClassInSlot fills it,
 * RemoveWeaponOfSocket empties it and the slot queries read it through the mapping.
 * InitializeLogic has to run first, because inventory lookups, the sheathed weapon display and the
 * attacking slot rest on pointers it caches. Both overlap entry points end in EvaluateHit.
 */
#include "VantrelAIStubEquipmentProxy.h"
#include "VantrelAITagQueries.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "Components/CombatComponentBase.h"
#include "Data/EnemyConfig.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "Items/ItemWeaponDataAsset.h"
#include "OstraAIBoard.h"
#include "OstraAIDef.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Params/OstraAIParams.h"
#include "VantrelAICombatTypes.h"
#include "VantrelAICoreTags.h"
#include "VantrelAISettings.h"
#include "VantrelAITags.h"
#include "Weapons/WeaponBase.h"
#include "Framework/Character.h"
#include "Framework/CollisionQueries.h"
#include "Framework/ShapeComponent.h"
#include "Framework/World.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelAIStubEquipmentProxy, "VantrelAI")

namespace
{
// Expects a slot that went through ResolveSlot, since aliases are not looked up here. The result
// points into the definition's own array, so it must not be kept beyond the call that uses it.
const FOstraAIEquipmentSlotMapping* FindMapping(const UOstraAIStub* Stub, const FGameplayTag& CharacterSlot)
{
    const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr;
    if (!Definition)
    {
        return nullptr;
    }
    for (const FOstraAIEquipmentSlotMapping& Mapping : Definition->EquipmentSlotMapping)
    {
        if (Mapping.CharacterSlot == CharacterSlot)
        {
            return &Mapping;
        }
    }
    return nullptr;
}

// The running action tagged "OstraAI.Action.Attack" whose parameters are an attack's; none otherwise.
const UOstraAIActionExecutionContext* FindAttackAction(const UOstraAIBoard& Board)
{
    for (const UOstraAIActionExecutionContext* Action : Board.ActiveActions)
    {
        // The attack tag may be the action's own or sit in its tag container. The parameter type
        // is checked as well, so an action that merely carries the tag is passed over.
        if (Action && (Action->MatchesActionTag(TAG_OstraAI_Action_Attack) || Action->GetTags().HasTag(TAG_OstraAI_Action_Attack)) &&
            Action->GetActionDesc().Params.GetPtr<FOstraAIParams_Attack>())
        {
            return Action;
        }
    }
    return nullptr;
}

} // namespace

// Follows one alias step only: with A to B and B to C, slot A gives B. EquipClassInSlot passes an
// already resolved slot to methods that resolve it again, so an alias target must not be an alias
// itself. A slot without an alias comes back unchanged.
FGameplayTag UVantrelAIStubEquipmentProxy::ResolveSlot(const FGameplayTag& Slot) const
{
    if (const UOstraAIDef* Definition = GetAIStub() ? GetAIStub()->GetAIDefinition() : nullptr)
    {
        for (const FOstraAIEquipmentSlotAlias& Alias : Definition->EquipmentSlotAliases)
        {
            if (Alias.SlotAlias == Slot)
            {
                return Alias.Slot;
            }
        }
    }
    return Slot;
}

void UVantrelAIStubEquipmentProxy::DeinitializeLogic() { BP_UnequipAllWeapons(); }

void UVantrelAIStubEquipmentProxy::InitializeLogic()
{
    UOstraAIStubEquipmentProxy::InitializeLogic();
    UOstraAIStub* Stub = GetAIStub();
    APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    if (!IsValid(Pawn) || Pawn->IsActorBeingDestroyed())
    {
        // Leaves the cached pointers as they were; the methods that use them check for null.
        return;
    }
    Inventory = Pawn->FindComponentByClass<UInventoryComponent>();
    // The pawn is kept only if it implements the interface, so RefreshSheathedWeapons does nothing
    // for other pawns.
    SheathedWeaponHolder = Cast<ISheathedWeaponHolder>(Pawn) ? Pawn : nullptr;
    // Stub needs no check of its own here, because a valid pawn can only have come from a non-null
    // stub.
    UOstraAIBoard* Board = Stub->GetAIBoard();
    // Points into the board, not at a copy, so GetAttackingSlot sees the current combat state.
    CombatFragment = Board ? &Board->Combat : nullptr;
}

void UVantrelAIStubEquipmentProxy::BP_EquipWeaponClass(const FGameplayTag& CharacterSlot, UClass* WeaponClass)
{
    // A null class is ignored and does not clear the slot, so a failed lookup in
    // BP_EquipInventoryWeapon leaves the present weapon in the pawn's hand.
    if (WeaponClass)
    {
        EquipClassInSlot(CharacterSlot, WeaponClass);
    }
}

void UVantrelAIStubEquipmentProxy::BP_EquipInventoryWeapon(const FGameplayTag& CharacterSlot, const FGameplayTag& InventorySlot)
{
    BP_EquipWeaponClass(CharacterSlot, BP_GetInventoryWeaponClass(InventorySlot));
}

void UVantrelAIStubEquipmentProxy::BP_EquipWeaponClassInAllSlots(UClass* WeaponClass)
{
    const UOstraAIDef* Definition = GetAIStub() ? GetAIStub()->GetAIDefinition() : nullptr;
    if (!Definition)
    {
        return;
    }
    for (const FOstraAIEquipmentSlotMapping& Mapping : Definition->EquipmentSlotMapping)
    {
        BP_EquipWeaponClass(Mapping.CharacterSlot, WeaponClass);
    }
}

void UVantrelAIStubEquipmentProxy::BP_UnequipWeapon(const FGameplayTag& CharacterSlot)
{
    if (const FOstraAIEquipmentSlotMapping* Mapping = FindMapping(GetAIStub(), ResolveSlot(CharacterSlot)))
    {
        // Goes through all sockets of the mapping, filled or not; RemoveWeaponOfSocket ignores
        // those without an entry.
        for (FName Socket : Mapping->CharacterSocketNames)
        {
            RemoveWeaponOfSocket(Socket);
        }
    }
}

void UVantrelAIStubEquipmentProxy::BP_UnequipAllWeapons()
{
    // The keys are copied first because RemoveWeaponOfSocket erases from SpawnedWeapons, which
    // would invalidate the iterator of a loop running over the map itself.
    std::vector<FName> Sockets;
    for (const auto& [Socket, Weapon] : SpawnedWeapons)
    {
        Sockets.push_back(Socket);
    }
    for (FName Socket : Sockets)
    {
        RemoveWeaponOfSocket(Socket);
    }
}

// Appends without clearing OutWeapons, in the order of the mapping's sockets. That order matters:
// GetEquippedWeaponClass takes the first entry and ProcessAttackOverlap the last. Sockets without
// a live weapon are skipped.
void UVantrelAIStubEquipmentProxy::GetWeaponsInSlot(const FGameplayTag& Slot, std::vector<AWeaponBase*>& OutWeapons) const
{
    const FOstraAIEquipmentSlotMapping* Mapping = FindMapping(GetAIStub(), ResolveSlot(Slot));
    if (!Mapping)
    {
        return;
    }
    for (FName Socket : Mapping->CharacterSocketNames)
    {
        const auto Found = SpawnedWeapons.find(Socket);
        if (AWeaponBase* Weapon = Found != SpawnedWeapons.end() ? Found->second.Get() : nullptr)
        {
            OutWeapons.push_back(Weapon);
        }
    }
}

UClass* UVantrelAIStubEquipmentProxy::GetEquippedWeaponClass(const FGameplayTag& Slot) const
{
    std::vector<AWeaponBase*> Weapons;
    GetWeaponsInSlot(Slot, Weapons);
    // The first live weapon speaks for the whole slot, and null means the slot holds none.
    return Weapons.empty() ? nullptr : Weapons.front()->GetClass();
}

void UVantrelAIStubEquipmentProxy::GetSpawnedWeapons(std::map<FName, AWeaponBase*>& OutWeapons) const
{
    for (const auto& [Socket, Weapon] : SpawnedWeapons)
    {
        // Unlike GetWeaponActors this keeps entries whose weapon is gone, so callers must expect
        // null values. Entries already in OutWeapons under other sockets stay.
        OutWeapons[Socket] = Weapon.Get();
    }
}

std::vector<AActor*> UVantrelAIStubEquipmentProxy::GetWeaponActors() const
{
    std::vector<AActor*> Actors;
    for (const auto& [Socket, Weapon] : SpawnedWeapons)
    {
        if (AWeaponBase* Live = Weapon.Get())
        {
            Actors.push_back(Live);
        }
    }
    return Actors;
}

void UVantrelAIStubEquipmentProxy::GetAttackingWeapons(std::vector<AWeaponBase*>& OutWeapons) const { GetWeaponsInSlot(GetAttackingSlot(), OutWeapons); }

void UVantrelAIStubEquipmentProxy::SetWeaponsHidden(bool bHidden)
{
    for (AActor* Weapon : GetWeaponActors())
    {
        Weapon->SetActorHiddenInGame(bHidden);
    }
}

FGameplayTag UVantrelAIStubEquipmentProxy::GetAttackingSlot() const
{
    // The slot of the hit window the combat service opened last: the attack the pawn performs now.
    const FOstraAIBoardFragment_Combat* Combat = CombatFragment;
    const auto* State = Combat ? Combat->CombatState.GetPtr<FVantrelAICombatState>() : nullptr;
    if (!State)
    {
        return FGameplayTag();
    }
    const auto& Table = UVantrelAISettings::Get()->WeaponSlotToGenericCharacterSlotTag;
    const auto Found = Table.find(State->LastStartedCombatNotifyData.WeaponSlot);
    // An unmapped weapon slot gives the empty tag, just as a missing combat state does, so callers
    // cannot tell the two apart.
    return Found != Table.end() ? Found->second : FGameplayTag();
}

// Enabling reaches only the weapons of the attacking slot; bAll has an effect only together with a
// false bEnable.
void UVantrelAIStubEquipmentProxy::SetAttackHitboxesEnabled(bool bEnable, bool bAll)
{
    std::vector<AWeaponBase*> Weapons;
    GetAttackingWeapons(Weapons);
    for (AWeaponBase* Weapon : Weapons)
    {
        if (!Weapon->HitCollider)
        {
            continue;
        }
        if (bEnable)
        {
            // Comes before the collider goes live, so an overlap raised by enabling the collision
            // already counts towards the new swing.
            Weapon->ResetSwingHistory();
        }
        Weapon->HitCollider->SetCollisionEnabled(bEnable ? ECollisionEnabled::QueryAndProbe : ECollisionEnabled::NoCollision);
    }
    // The attacking slot follows the last hit window and may have changed since the colliders were
    // enabled. This pass switches off the collider of each live weapon, whatever its slot.
    if (!bEnable && bAll)
    {
        for (AActor* Actor : GetWeaponActors())
        {
            if (auto* Weapon = Cast<AWeaponBase>(Actor); Weapon && Weapon->HitCollider)
            {
                Weapon->HitCollider->SetCollisionEnabled(ECollisionEnabled::NoCollision);
            }
        }
    }
}

// Goes from the slot tag through the settings table to an equipment slot type, then to the
// equipped item and its data asset. The result is null without an inventory, without a table entry
// or when the asset is not a weapon's.
const UItemWeaponDataAsset* UVantrelAIStubEquipmentProxy::GetWeaponItemData(const FGameplayTag& InventorySlot) const
{
    const auto& Table = UVantrelAISettings::Get()->VantrelAIInventorySlotTagToEquipmentSlotType;
    const auto Found = Table.find(ResolveSlot(InventorySlot));
    UInventoryComponent* Held = Inventory.Get();
    UInventorySubsystem* Items = Held ? UInventorySubsystem::Get(Held) : nullptr;
    if (Found == Table.end() || !Items)
    {
        return nullptr;
    }
    return Cast<UItemWeaponDataAsset>(Items->GetAssetForItem(Held->GetEquippedItem(Found->second, 0, false)));
}

UClass* UVantrelAIStubEquipmentProxy::BP_GetInventoryWeaponClass(const FGameplayTag& InventorySlot) const
{
    const UItemWeaponDataAsset* Item = GetWeaponItemData(InventorySlot);
    // LoadSynchronous blocks until the class is loaded, so the first request for a weapon can cost
    // time on the calling thread.
    return Item ? Cast<UClass>(Item->WeaponBlueprint.LoadSynchronous()) : nullptr;
}

std::vector<FGameplayTag> UVantrelAIStubEquipmentProxy::BP_GetItemSourceSlotsArray(const FGameplayTag& ItemSource) const
{
    std::vector<FGameplayTag> Slots;
    const UEnemyConfig* Config = GetEnemyConfig();
    // The inventory source has no configured weapon list, so it gives no slots here, although
    // BP_GetWeaponClass does serve it.
    if (!Config || ItemSource == TAG_OstraAI_ItemSource_Inventory)
    {
        return Slots;
    }
    const bool bHandToHand = ItemSource == TAG_OstraAI_ItemSource_Character_Hand2Hand;
    if (!bHandToHand && ItemSource != TAG_OstraAI_ItemSource_Character_FistFight)
    {
        return Slots;
    }
    const auto& Table = UVantrelAISettings::Get()->WeaponSlotToGenericCharacterSlotTag;
    for (const auto& [Slot, Weapon] : bHandToHand ? Config->HandToHandWeapons : Config->FistfightWeapons)
    {
        const auto Found = Table.find(Slot);
        // A weapon slot missing from the table still adds an empty tag, so the length equals the
        // number of configured weapons: three weapons with one unmapped give three entries, one of
        // them empty.
        Slots.push_back(Found != Table.end() ? Found->second : FGameplayTag());
    }
    return Slots;
}

UClass* UVantrelAIStubEquipmentProxy::BP_GetWeaponClass(const FGameplayTag& ItemSource, const FGameplayTag& Slot) const
{
    if (ItemSource == TAG_OstraAI_ItemSource_Inventory)
    {
        return BP_GetInventoryWeaponClass(Slot);
    }
    const bool bHandToHand = ItemSource == TAG_OstraAI_ItemSource_Character_Hand2Hand;
    const UEnemyConfig* Config = GetEnemyConfig();
    if (!Config || (!bHandToHand && ItemSource != TAG_OstraAI_ItemSource_Character_FistFight))
    {
        return nullptr;
    }
    const auto& SlotTable = UVantrelAISettings::Get()->CharacterSlotTagToWeaponSlot;
    const auto SlotFound = SlotTable.find(ResolveSlot(Slot));
    // A slot without a table entry falls back to Head, so the caller gets whatever the config
    // holds for Head, or null.
    const EWeaponSlot WeaponSlot = SlotFound != SlotTable.end() ? SlotFound->second : EWeaponSlot::Head;
    const auto& Weapons = bHandToHand ? Config->HandToHandWeapons : Config->FistfightWeapons;
    const auto Found = Weapons.find(WeaponSlot);
    return Found != Weapons.end() ? Found->second.LoadSynchronous() : nullptr;
}

void UVantrelAIStubEquipmentProxy::EquipClassInSlot(const FGameplayTag& Slot, UClass* WeaponClass)
{
    const FGameplayTag Resolved = ResolveSlot(Slot);
    UOstraAIStub* Stub = GetAIStub();
    const FOstraAIEquipmentSlotMapping* Mapping = FindMapping(Stub, Resolved);
    // A slot whose first live weapon already has this class is left alone: nothing is respawned
    // and no event is sent.
    if (!Mapping || GetEquippedWeaponClass(Resolved) == WeaponClass)
    {
        return;
    }
    // The old weapons go first, because the new ones are stored under the same socket names and
    // would overwrite their entries. From here on, a failure leaves the slot empty.
    BP_UnequipWeapon(Resolved);
    auto* Character = Cast<ACharacter>(Stub->GetPawn());
    USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
    UWorld* World = Character ? Character->GetWorld() : nullptr;
    if (!Mesh || !World)
    {
        return;
    }
    // Taken from the inventory slot paired with this mapping, wherever WeaponClass came from.
    // Without an item the weapon keeps its own appearance.
    const UItemWeaponDataAsset* Item = GetWeaponItemData(Mapping->InventorySlot);
    for (FName Socket : Mapping->CharacterSocketNames)
    {
        if (!Mesh->DoesSocketExist(Socket))
        {
            continue;
        }
        FActorSpawnParameters Params;
        Params.Owner = Character;
        Params.Instigator = Character;
        // The weapon is spawned at the identity transform and moved to its socket afterwards, so a
        // collision at the spawn point must not prevent it.
        Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
        auto* Weapon = Cast<AWeaponBase>(World->SpawnActor(WeaponClass, FTransform(), Params));
        if (!Weapon)
        {
            continue;
        }
        // Stored before attaching, so that RemoveWeaponOfSocket can find and destroy the weapon if
        // the attachment fails.
        SpawnedWeapons[Socket] = Weapon;
        const FAttachmentTransformRules Snap{EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget};
        if (!Weapon->AttachToComponent(Mesh, Snap, Socket))
        {
            RemoveWeaponOfSocket(Socket);
            continue;
        }
        Weapon->SetOwningPawn(Character);
        if (Weapon->HitCollider)
        {
            // RemoveWeaponOfSocket takes this binding off again; the two must stay paired.
            Weapon->HitCollider->OnComponentBeginOverlap.AddUObject(this, &UVantrelAIStubEquipmentProxy::Temp_OnHitboxOverlap);
        }
        if (Item)
        {
            Weapon->SetWeaponAppearance(Item);
        }
        if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
        {
            FOstraAI_WeaponEquipped_Payload Payload;
            Payload.Stub = Stub;
            // The weapon's own kind: listeners are told fists or claws when those were drawn.
            Payload.Weapon = Weapon->GetWeaponKindTag();
            FOstraAIEvent Event;
            Event.EventTag = TAG_OstraAI_Event_WeaponEquipped;
            Event.Payload = FInstancedStruct::Make(Payload);
            // Sent once per socket, so a slot with two sockets reports two equipped weapons.
            AI->ReportEvent(std::move(Event));
        }
        RefreshSheathedWeapons(false);
    }
}

void UVantrelAIStubEquipmentProxy::RemoveWeaponOfSocket(FName Socket)
{
    const auto Found = SpawnedWeapons.find(Socket);
    if (Found == SpawnedWeapons.end())
    {
        return;
    }
    // The entry is erased below even when the weapon is already gone, so a stale socket does not
    // linger in the map.
    if (AWeaponBase* Weapon = Found->second.Get())
    {
        if (Weapon->HitCollider)
        {
            // The binding and the owner links are cut before Destroy, so no overlap raised during
            // destruction reaches EvaluateHit through this weapon.
            Weapon->HitCollider->OnComponentBeginOverlap.RemoveAll(this);
        }
        Weapon->OwningCombatComponent = nullptr;
        Weapon->SetOwningPawn(nullptr);
        Weapon->Destroy();
    }
    SpawnedWeapons.erase(Found);
    // A dead pawn does not get its sheathed weapon shown again when its drawn weapons are cleared
    // away.
    if (const UOstraAIStub* Stub = GetAIStub(); Stub && Stub->IsAlive())
    {
        RefreshSheathedWeapons(true);
    }
}

void UVantrelAIStubEquipmentProxy::RefreshSheathedWeapons(bool bRemoved) const
{
    if (auto* Holder = Cast<ISheathedWeaponHolder>(SheathedWeaponHolder.Get()))
    {
        // Removing a drawn weapon shows the sheathed one, and equipping hides it. A weapon swap
        // therefore shows it briefly in BP_UnequipWeapon and hides it again after the new weapon
        // is attached.
        Holder->SetSheathedWeaponVisible(bRemoved);
    }
}

void UVantrelAIStubEquipmentProxy::Temp_OnHitboxOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent*, int32, bool,
                                                        const FHitResult& SweepResult)
{
    EvaluateHit(OverlappedComponent, OtherActor, SweepResult);
}

void UVantrelAIStubEquipmentProxy::ProcessAttackOverlap(AActor* OtherActor, UPrimitiveComponent*, int32, const FHitResult& SweepResult)
{
    std::vector<AWeaponBase*> Weapons;
    GetAttackingWeapons(Weapons);
    // The caller's component is not used here, so the last attacking weapon in socket order stands
    // for the collider. Null is allowed and only leaves the payload without a weapon actor.
    UPrimitiveComponent* Colliding = Weapons.empty() ? nullptr : Weapons.back()->HitCollider;
    EvaluateHit(Colliding, OtherActor, SweepResult);
}

// Reports a hit only if the other actor is a different pawn with a living, targetable stub that is
// not friendly, and only while this stub runs an attack action. Earlier hits are not remembered
// here, so each overlap that passes sends its own event.
void UVantrelAIStubEquipmentProxy::EvaluateHit(UPrimitiveComponent* CollidingComponent, AActor* OtherActor, const FHitResult& SweepResult)
{
    UOstraAIStub* Stub = GetAIStub();
    auto* OtherPawn = Cast<APawn>(OtherActor);
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (!Stub || !OtherPawn || OtherPawn == Stub->GetPawn() || !AI)
    {
        return;
    }
    UOstraAIStub* Other = UOstraAISubsystem::GetAIStubFromActor(OtherPawn);
    // The block on combat against the player drops hits on player stubs only; other targets are
    // still reported.
    if (!IsValid(Other) || !Other->IsAlive() || !Other->IsTargetable() || (Other->IsPlayer() && AI->IsCombatAgainstPlayerBlocked()))
    {
        return;
    }
    const UOstraAIBoard* Board = Stub->GetAIBoard();
    const UOstraAIActionExecutionContext* Attack = Board ? FindAttackAction(*Board) : nullptr;
    if (!Attack || Stub->IsFriendlyTowards(Other))
    {
        return;
    }
    const FGameplayTagContainer& Tags = Attack->GetTags();
    FOstraAI_AttackHit_Payload Payload;
    Payload.Attacker = Stub;
    Payload.Target = Other;
    Payload.AttackActionId = Attack->GetActionDesc().Id;
    Payload.HitLocation = SweepResult.ImpactPoint;
    Payload.OverlappingWeaponActor = CollidingComponent ? CollidingComponent->GetOwner() : nullptr;
    // Weapon, strength and direction come from the tags of the attack action, not from the weapon
    // actor. Each is the first tag below its parent, or empty if the action has none.
    Payload.Weapon = VantrelAI::FirstTagUnder(Tags, TAG_OstraAI_Weapon);
    Payload.AttackStrength = VantrelAI::FirstTagUnder(Tags, TAG_OstraAI_Strength);
    Payload.AttackDirection = VantrelAI::FirstTagUnder(Tags, TAG_OstraAI_Direction);
    for (const FGameplayTag& Tag : Tags)
    {
        // The parent tag matches itself, so it is ruled out by name and only tags strictly below
        // it are copied.
        if (Tag != TAG_OstraAI_Action_Attribute.GetTag() && Tag.MatchesTag(TAG_OstraAI_Action_Attribute))
        {
            Payload.ActionTags.AddTag(Tag);
        }
    }
    FOstraAIEvent Event;
    Event.EventTag = TAG_OstraAI_Event_AttackHit;
    Event.Payload = FInstancedStruct::Make(Payload);
    AI->ReportGameEvent(Event);
}
