/*
 * Offers a dialogue choice that depends on an item the player carries, and takes its text and icon
 * from that item. PrepareForPresentation has to run before GetText, because it stores the string
 * table id that GetText looks its patterns up in.
 */
#include "Necrospeak/NecrospeakCatalystSpecialDialogueChoice.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Necrospeak/NecrospeakSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNecrospeakCatalystSpecialDialogueChoice, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, Item); })

void UNecrospeakCatalystSpecialDialogueChoice::PrepareForPresentation(UObject* WorldContextObject)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    const UNecrospeakSubsystem* Service = World ? World->GetSubsystem<UNecrospeakSubsystem>() : nullptr;
    StringTableId = Service ? Service->GetSpecialChoicesStringTableId() : FName();
}

EChoiceAvailability UNecrospeakCatalystSpecialDialogueChoice::GetAvailability(UObject* WorldContextObject) const
{
    if (!Item)
    {
        return EChoiceAvailability::Hidden;
    }
    const UInventoryComponent* Inventory = UInventorySubsystem::GetPlayerInventoryComponent(WorldContextObject);
    const UInventorySubsystem* Items = UInventorySubsystem::Get(WorldContextObject);
    if (!Inventory || !Items)
    {
        // Only a confirmed lack of the item hides the choice. When the inventory cannot be
        // reached, the choice stays selectable.
        return EChoiceAvailability::Unlocked;
    }
    return Inventory->HasItem(Items->GetItemHandle(Item, 0), 1, false) == EInventoryResult::Success ? EChoiceAvailability::Unlocked : EChoiceAvailability::Hidden;
}

FText UNecrospeakCatalystSpecialDialogueChoice::GetText(const FText& InText) const
{
    if (!Item)
    {
        return FText::Format(FText::FromStringTable(StringTableId, "Necrospeak_MissingItem"), InText);
    }
    // An empty InText puts the item name into the base class text as {0}. Otherwise the table
    // pattern receives InText as {0} and the item name as {1}.
    if (InText.IsEmpty())
    {
        return FText::Format(USpecialDialogueChoice::GetText(InText), Item->GetItemName());
    }
    return FText::Format(FText::FromStringTable(StringTableId, "Necrospeak_UseCatalyst"), InText, Item->GetItemName());
}

TSoftObjectPtr<UTexture2D> UNecrospeakCatalystSpecialDialogueChoice::GetIcon() const
{
    // Only the soft path of the image is passed on; nothing is loaded here.
    return Item ? TSoftObjectPtr<UTexture2D>(Item->ItemImage.ToSoftObjectPath()) : USpecialDialogueChoice::GetIcon();
}
