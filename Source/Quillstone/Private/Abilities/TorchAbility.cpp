/*
 * Implements the torch as a gameplay ability that runs for as long as the character carries a lit
 * torch. Activation pushes an animation layer, announces the torch to the player's listeners and
 * subscribes to the events that can end it: the last torch leaving the inventory, and combat
 * starting. Both lead to EndAbility, which undoes each of those steps before handing over to the
 * base class. The delegate handles and the combat task are kept in members, so that the end can
 * remove just what the activation added.
 */
#include "Abilities/TorchAbility.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "PlayerAttributeSet.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilityTask_WaitGameplayTag.h"
#include "Animation/AnimInstance.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTorchAbility, "Quillstone", [](auto& C) { QS_PROPERTY(C, TorchAnimLayer); })

UTorchAbility::UTorchAbility()
{
    AbilityTags.AddTag(TAG_Traversal_Torch);
    ActivationOwnedTags.AddTag(TAG_Traversal_Torch);
    // Refuses activation during combat. It does nothing for a fight that starts later, which is
    // why ActivateAbility also waits for the same tag.
    ActivationBlockedTags.AddTag(TAG_Character_IsInCombat);
}

bool UTorchAbility::CanActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayTagContainer* SourceTags,
                                       const FGameplayTagContainer* TargetTags, FGameplayTagContainer* OptionalRelevantTags) const
{
    if (!Super::CanActivateAbility(Handle, ActorInfo, SourceTags, TargetTags, OptionalRelevantTags))
    {
        return false;
    }
    const UAbilitySystemComponent* Abilities = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr;
    const auto* Player = Abilities ? Cast<AQuillstonePlayerCharacter>(Abilities->GetOwnerActor()) : nullptr;
    UInventorySubsystem* Inventory = Player ? UInventorySubsystem::Get(Player) : nullptr;
    // The inventory rule binds only the player. An owner that is not a player character passes on
    // the base checks alone.
    if (!Player || !Inventory)
    {
        return true;
    }
    const UInventoryComponent* Items = Player->GetInventoryComponentInterface();
    const int32 Count = Items ? Items->GetItemQuantity(Inventory->GetTorchItem(), true) : 0;
    const float Remaining = Abilities->GetNumericAttribute(UPlayerAttributeSet::GetCurrentTorchRemainingDurationAttribute());
    // The remaining duration belongs to the torch in use, so a spare makes it irrelevant. Two
    // torches with 0 seconds left pass, one torch with 5 seconds left passes, one torch with 0
    // left does not. A player without an inventory component counts 0 torches and is refused.
    return Count > 1 || (Count == 1 && Remaining > 0.0f);
}

void UTorchAbility::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData)
{
    if (!CommitAbility(Handle, ActorInfo))
    {
        // An ability that stays active without its layer would hold the torch tag for nothing.
        K2_EndAbility();
        return;
    }
    OwnerCharacter = Cast<AQuillstoneCharacterBase>(ActorInfo ? ActorInfo->OwnerActor.Get() : nullptr);
    if (AQuillstoneCharacterBase* Character = OwnerCharacter.Get())
    {
        Character->PushLinkedAnimLayers(TorchAnimLayer);
        AnimInstanceHandle = Character->OnAnimInstanceChanged.AddUObject(this, &UTorchAbility::OnAnimInstanceChanged);
    }
    if (auto* Player = Cast<AQuillstonePlayerCharacter>(OwnerCharacter.Get()))
    {
        Player->GetEvents().OnTorchStateChanged.Broadcast(true);
        if (UInventoryComponent* Items = Player->GetInventoryComponentInterface())
        {
            ItemRemovedHandle = Items->OnItemRemovedNative.AddUObject(this, &UTorchAbility::OnTorchItemChanged);
        }
    }
    CombatStartedTask = UAbilityTask_WaitGameplayTagAdded::WaitGameplayTagAdd(this, TAG_Character_IsInCombat, nullptr, false);
    if (CombatStartedTask)
    {
        // Bound ahead of ReadyForActivation, because a task may fire as soon as it is activated
        // and the handler must already be there.
        CombatStartedTask->Added.AddUObject(this, &UTorchAbility::K2_EndAbility);
        CombatStartedTask->ReadyForActivation();
    }
    Super::ActivateAbility(Handle, ActorInfo, TriggerEventData);
}

// The removed amount is ignored; what counts is the quantity still held. Dropping one of three
// torches changes nothing, losing the last one cancels the ability.
void UTorchAbility::OnTorchItemChanged(int32 Item, int32)
{
    auto* Player = Cast<AQuillstonePlayerCharacter>(OwnerCharacter.Get());
    UInventorySubsystem* Inventory = Player ? UInventorySubsystem::Get(Player) : nullptr;
    const UInventoryComponent* Items = Player ? Player->GetInventoryComponentInterface() : nullptr;
    if (Inventory && Items && Item == Inventory->GetTorchItem() && Items->GetItemQuantity(Item, true) < 1)
    {
        CancelAbility();
    }
}

// Layers are linked to an anim instance, so a character that gets a new one needs the torch layer
// pushed again.
void UTorchAbility::OnAnimInstanceChanged()
{
    if (AQuillstoneCharacterBase* Character = OwnerCharacter.Get())
    {
        Character->PushLinkedAnimLayers(TorchAnimLayer);
    }
}

void UTorchAbility::EndAbility(bool bWasCancelled)
{
    // Several triggers can ask for the end. A call on an ability that is no longer active leaves
    // here, so the layer is not popped and the torch state not broadcast a second time.
    if (!IsActive())
    {
        return;
    }
    AActor* Owner = GetOwningActorFromActorInfo();
    if (auto* Character = Cast<AQuillstoneCharacterBase>(Owner))
    {
        Character->PopLinkedAnimLayers(TorchAnimLayer);
    }
    if (auto* Player = Cast<AQuillstonePlayerCharacter>(Owner))
    {
        Player->GetEvents().OnTorchStateChanged.Broadcast(false);
        UInventoryComponent* Items = Player->GetInventoryComponentInterface();
        // The handle is valid only if activation found an inventory component to subscribe to.
        if (Items && ItemRemovedHandle.IsValid())
        {
            Items->OnItemRemovedNative.Remove(ItemRemovedHandle);
        }
    }
    ItemRemovedHandle.Reset();
    if (CombatStartedTask && CombatStartedTask->IsActive())
    {
        CombatStartedTask->EndTask();
    }
    if (AQuillstoneCharacterBase* Character = OwnerCharacter.Get())
    {
        Character->OnAnimInstanceChanged.Remove(AnimInstanceHandle);
    }
    AnimInstanceHandle.Reset();
    Super::EndAbility(bWasCancelled);
}
