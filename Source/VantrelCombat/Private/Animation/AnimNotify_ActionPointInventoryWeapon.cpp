/*
 * Shows the weapon equipped in a chosen slot on an animation, and marks the owner as holding a
 * weapon while the notify window is open. The mesh is looked up through the owner's inventory,
 * then the item's asset, then the combat library. Begin and end find the ability system afresh
 * from the mesh's owner, so no state is kept here between them.
 */
#include "Animation/AnimNotify_ActionPointInventoryWeapon.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "Components/CombatComponentInternal.h"
#include "Framework/Actor.h"
#include "InventoryComponent.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Object/ClassRegistration.h"
#include "VantrelCombatTags.h"

QS_IMPLEMENT_CLASS(UAnimNotify_ActionPointInventoryWeapon, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, EqSlot); })

namespace
{
UAbilitySystemComponent* OwnerAbilities(const USkeletalMeshComponent* MeshComp)
{
    const AActor* Owner = MeshComp ? MeshComp->GetOwner() : nullptr;
    return Owner ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Owner, true) : nullptr;
}
} // namespace

UStaticMesh* UAnimNotify_ActionPointInventoryWeapon::GetOverrideMesh(USkeletalMeshComponent* MeshComp) const
{
    // Each step falls back when the one before it finds nothing: without a mesh, owner or
    // inventory the handle becomes INDEX_NONE, which fails the Item >= 0 test. The library is then
    // asked with a null weapon.
    const AActor* Owner = MeshComp ? MeshComp->GetOwner() : nullptr;
    const auto* Inventory = Owner ? Owner->FindComponentByClass<UInventoryComponent>() : nullptr;
    const FItemHandle Item = Inventory ? Inventory->GetEquippedHandle(EqSlot, -1, false) : INDEX_NONE;
    const auto* Weapon = Item >= 0 ? Cast<UItemWeaponDataAsset>(CombatItemAsset(MeshComp, Item)) : nullptr;
    return UCombatBlueprintFunctionLibrary::GetWeaponStaticMesh(Weapon);
}

void UAnimNotify_ActionPointInventoryWeapon::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                                         const FAnimNotifyEventReference& EventReference)
{
    if (UAbilitySystemComponent* Abilities = OwnerAbilities(MeshComp))
    {
        // Loose tags are counted, so each add here needs the matching removal in NotifyEnd; with
        // two overlapping windows the tag stays until both have ended.
        Abilities->AddLooseGameplayTag(TAG_Combat_WeaponInHand);
    }
    Super::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
}

void UAnimNotify_ActionPointInventoryWeapon::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    if (UAbilitySystemComponent* Abilities = OwnerAbilities(MeshComp))
    {
        Abilities->RemoveLooseGameplayTag(TAG_Combat_WeaponInHand);
    }
    Super::NotifyEnd(MeshComp, Animation, EventReference);
}
