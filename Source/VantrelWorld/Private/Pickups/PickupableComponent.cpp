/*
 * Holds the steps that concrete pickups share. CollectItems finds the player's inventory, turns
 * the item into a handle, draws a quantity, may double it and tries to add the result; only a
 * successful add is recorded and announced. WhenGameReady holds work back until the save system is
 * ready, and the item helpers derive an interaction state and a prompt, each with an answer for a
 * missing item.
 */
#include "Pickups/PickupableComponent.h"
#include "Framework/WorldContextSubsystem.h"
#include "CharDevAttributeSet.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Core/Random.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "SaveSystemInterface.h"
#include "VantrelStringTableLoader.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Items/ItemBaseDataAsset.h"
#include "UISystem/Audio/VantrelUIAudio.h"
#include "UISystem/Notifications/NotificationSystemLibrary.h"

#include <limits>

QS_IMPLEMENT_ABSTRACT_CLASS(UPickupableComponent, "VantrelWorld")

int32 UPickupableComponent::GetPickupAmountMultiplier(FItemHandle Handle, UInventoryComponent* Receiver) const
{
    // Being static, the attribute is looked up once, on the first call.
    static const FGameplayAttribute Chance = FGameplayAttribute::Find(UCharDevAttributeSet::StaticClass(), "GatherDoubleAmountOfIngredientsChance");
    const UAbilitySystemComponent* Abilities = Receiver ? Receiver->GetOwnerAbilitySystemComponent() : nullptr;
    if (!Abilities)
    {
        return 1;
    }
    const float Value = Abilities->GetNumericAttribute(Chance);
    // With a chance of 0.25, a draw of 0.1 gives 2 and a draw of 0.6 gives 1. A chance of zero or
    // less never doubles.
    return FMath::FRand() < Value ? 2 : 1;
}

int32 UPickupableComponent::DrawPickupQuantity(int32 MinQuantity, int32 MaxQuantity)
{
    // The bounds may come in either order, and both can be drawn: 5 and 2 become Low 2, High 5 and
    // Range 4, so an offset of 0 to 3 yields 2 to 5.
    const int32 Low = std::min(MinQuantity, MaxQuantity);
    const int32 High = std::max(MinQuantity, MaxQuantity);
    const int64 Range = int64(High) - int64(Low) + 1;
    // A range wider than 32 bits adds nothing, as the shared generator's helper answers for a non-positive range.
    const int32 Quantity = Low + (Range <= std::numeric_limits<int32>::max() ? FMath::RandHelper(int32(Range)) : 0);
    // Bounds of zero or below still give one item.
    return std::max(Quantity, 1);
}

bool UPickupableComponent::CollectItems(UItemBaseDataAsset* Item, int32 MinQuantity, int32 MaxQuantity)
{
    APawn* Pawn = UGameplayStatics::GetPlayerPawn(this, 0);
    UInventoryComponent* Receiver = Pawn ? Pawn->FindComponentByClass<UInventoryComponent>() : nullptr;
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    if (!Receiver || !Inventories)
    {
        return false;
    }
    const FItemHandle Handle = Inventories->GetItemHandle(Item, GetPickupItemLevel(Item, *Receiver));
    const int32 Quantity = DrawPickupQuantity(MinQuantity, MaxQuantity);
    const int32 Amount = Quantity * GetPickupAmountMultiplier(Handle, Receiver);
    if (Receiver->TryAddItemChecked(Handle, Amount, false) != EInventoryResult::Success)
    {
        return false;
    }
    RecordPickup(Handle);
    UNotificationSystemLibrary::PushItemNotification(this, Handle, Amount, false);
    return true;
}

void UPickupableComponent::PlayPickupSound(FItemHandle Handle) const
{
    UVantrelUIAudio::PlayUIItemMaterialSound(EUIAudioCategory::Looting, EUIAudioWidgetType::ItemMaterial, EUIAudioWidgetAction::Select, Handle, this);
}

void UPickupableComponent::WhenGameReady(std::function<void()> Apply)
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    // Without a save system there is nothing to wait for, so Apply runs at once, inside this call.
    if (!SaveSystem || SaveSystem->IsSaveSystemReady())
    {
        Apply();
        return;
    }
    GameReadyHandle = SaveSystem->BindOnSaveSystemReady(USaveSystemInterface::FOnSaveSystemReady::CreateWeakLambda(this, [this, Apply = std::move(Apply)] {
        // Unbinding may destroy this very binding: the callback runs from a copy.
        const std::function<void()> Run = Apply;
        StopWaitingForGameReady();
        Run();
    }));
}

void UPickupableComponent::StopWaitingForGameReady()
{
    // When nothing is waiting the handle is invalid, the lookup is skipped and only the reset
    // remains.
    if (USaveSystemInterface* SaveSystem = GameReadyHandle.IsValid() ? GetSaveSystem() : nullptr)
    {
        SaveSystem->UnbindOnSaveSystemReady(GameReadyHandle);
    }
    GameReadyHandle.Reset();
}

EInteractableState UPickupableComponent::GetItemInteractionState(const UItemBaseDataAsset* Item) const
{
    const EInteractableState State = UInteractableComponent::GetInteractionState();
    if (!Item)
    {
        // Without an item the base state shrinks to Visible, except that Disabled is kept.
        return State == EInteractableState::Disabled ? EInteractableState::Disabled : EInteractableState::Visible;
    }
    const UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    // Exclusion overrides whatever state the base class gave.
    if (Inventories && Inventories->IsItemExcluded(Inventories->GetItemHandle(Item, 0)))
    {
        return EInteractableState::Disabled;
    }
    return State;
}

FText UPickupableComponent::GetItemPrompt(const UItemBaseDataAsset* Item, const char* Entry) const
{
    if (!Item)
    {
        return FText::FromString("< MISSING ITEM >");
    }
    const auto* Loader = GetSubsystem<UVantrelStringTableLoader>(this);
    if (!Loader)
    {
        return FText();
    }
    return FText::FormatOrdered(FText::FromStringTable(Loader->GetInteractionStringTable().TableId, Entry), {Item->GetItemName()});
}
