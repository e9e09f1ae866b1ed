#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "Quest/Conditions/QuestConditionInventoryTypes.h"

QS_IMPLEMENT_CLASS(UQuestConditionInventoryType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, PauseType);
    QS_PROPERTY(C, ExpectedResult);
    QS_PROPERTY(C, Items);
    QS_PROPERTY(C, Currencies);
    QS_PROPERTY(C, ItemSet);
    QS_PROPERTY(C, ItemSlotTypes);
    QS_PROPERTY(C, ItemTypes);
    QS_PROPERTY(C, bAny);
})
QS_IMPLEMENT_CLASS(UQuestConditionInventoryType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionInventoryEmptyType, "Quillstone", [](auto& C) { QS_PROPERTY(C, ActorRef); })
QS_IMPLEMENT_CLASS(UQuestConditionPlayerEquipmentType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Type);
    QS_PROPERTY(C, Slots);
})
QS_IMPLEMENT_CLASS(UQuestConditionItemReceivedType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Item);
    QS_PROPERTY(C, Quantity);
    QS_PROPERTY(C, Condition);
})
QS_IMPLEMENT_CLASS(UQuestConditionItemReceivedType_Controller, "Quillstone")

namespace
{
UInventoryComponent* PlayerInventoryOf(const UQuestConditionType& Condition)
{
    UWorld* World = QuestConditionWorld(Condition);
    return World ? UInventorySubsystem::GetPlayerInventoryComponent(World) : nullptr;
}

UInventorySubsystem* InventoriesOf(const UQuestConditionType& Condition)
{
    UGameInstance* GameInstance = QuestConditionGameInstance(Condition);
    return GameInstance ? GameInstance->GetSubsystem<UInventorySubsystem>() : nullptr;
}

// The item a condition names as the player holds it: its New Game+ version when item versions apply.
const UItemBaseDataAsset* ResolveItem(const UQuestConditionType& Condition, UItemBaseDataAsset* Item)
{
    UGameInstance* GameInstance = QuestConditionGameInstance(Condition);
    const auto* NewGamePlus = GameInstance ? Cast<UNewGamePlusSystemInterface>(GameInstance->GetSubsystemBase(UNewGamePlusSystemInterface::StaticClass())) : nullptr;
    UInventorySubsystem* Inventories = InventoriesOf(Condition);
    return Item && Inventories && NewGamePlus && NewGamePlus->IsNewGamePlus() ? Inventories->GetReplacementItem(Item) : Item;
}

void ReportTo(const UQuestConditionType& Condition, const FString& Text)
{
    if (UQuestNode* Node = Condition.GetQuestNode())
    {
        Node->ReportError(FText::FromString(Text));
    }
}

template <typename FTest>
bool AnyHeldItem(const UInventoryComponent& Inventory, FTest&& Test)
{
    bool bFound = false;
    Inventory.ForEachItem([&](UItemBaseDataAsset& Item, int32, uint8) { bFound = bFound || Test(Item); });
    return bFound;
}

bool HasCombo(const UItemBaseDataAsset* Item) { return Item && Item->Combo; }
} // namespace

// --- inventory ---

UClass* UQuestConditionInventoryType::GetControllerClass() const { return UQuestConditionInventoryType_Controller::StaticClass(); }

bool UQuestConditionInventoryType::EvaluateCondition() const
{
    const UInventoryComponent* Inventory = PlayerInventoryOf(*this);
    if (!Inventory)
    {
        return false;
    }
    const bool bResult = TestInventory(*Inventory);
    return ExpectedResult == EInventoryPauseExpectedResultType::ItemsNotFound ? !bResult : bResult;
}

bool UQuestConditionInventoryType::TestInventory(const UInventoryComponent& Inventory) const
{
    UInventorySubsystem* Inventories = InventoriesOf(*this);
    const auto HandleOf = [&](UItemBaseDataAsset* Item) { return Inventories ? Inventories->GetItemHandle(ResolveItem(*this, Item), 0) : FItemHandle(-1); };
    const auto EquippedIn = [&](EEquipmentSlotType Slot) { return Inventory.GetEquippedItem(Slot, 0, true); };
    switch (PauseType)
    {
    case EInventoryPauseType::OwnsItems:
    {
        if (Items.empty() && Currencies.empty())
        {
            return false;
        }
        // Items then currencies, read as one list.
        std::vector<std::function<bool()>> Tests;
        for (const auto& [Item, Count] : Items)
        {
            Tests.push_back([&, Item = Item, Count = Count] { return Inventory.HasItem(HandleOf(Item), Count, true) == EInventoryResult::Success; });
        }
        for (const auto& [Currency, Amount] : Currencies)
        {
            Tests.push_back([&, Currency = Currency, Amount = Amount] { return Inventory.HasEnoughCurrency(Currency, Amount); });
        }
        return ScanAnyOrAll(Tests, bAny, [](const std::function<bool()>& Test) { return Test(); });
    }
    case EInventoryPauseType::OwnsItemsOfSlotTypes:
        return ScanAnyOrAll(ItemSlotTypes, bAny, [&](EEquipmentSlotType Slot) {
            return AnyHeldItem(Inventory, [Slot](const UItemBaseDataAsset& Item) {
                return std::find(Item.MatchingEquipmentSlots.begin(), Item.MatchingEquipmentSlots.end(), Slot) != Item.MatchingEquipmentSlots.end();
            });
        });
    case EInventoryPauseType::HasItemsEquipped:
        return ScanAnyOrAll(ItemSet, bAny, [&](UItemBaseDataAsset* Item) { return Inventory.IsItemEquippedAtAnyLevel(HandleOf(Item), -1); });
    case EInventoryPauseType::HasItemsOfSlotTypesEquipped:
        return ScanAnyOrAll(ItemSlotTypes, bAny, [&](EEquipmentSlotType Slot) { return EquippedIn(Slot) >= 0; });
    case EInventoryPauseType::OwnsItemsOfTypes:
        return ScanAnyOrAll(ItemTypes, bAny, [&](EItemType Type) { return AnyHeldItem(Inventory, [Type](const UItemBaseDataAsset& Item) { return Item.ItemType == Type; }); });
    case EInventoryPauseType::OwnsItemWithCombo: return AnyHeldItem(Inventory, [](const UItemBaseDataAsset& Item) { return HasCombo(&Item); });
    case EInventoryPauseType::HasItemsWithComboEquipped:
        return std::any_of(ItemSlotTypes.begin(), ItemSlotTypes.end(), [&](EEquipmentSlotType Slot) {
            const FItemHandle Equipped = EquippedIn(Slot);
            return Equipped >= 0 && Inventories && HasCombo(Inventories->GetAssetForItem(Equipped));
        });
    }
    return false;
}

UQuestConditionInventoryType_Controller::~UQuestConditionInventoryType_Controller()
{
    if (UInventoryComponent* Inventory = BoundInventory.Get())
    {
        Inventory->OnItemAddedNative.RemoveAll(this);
        Inventory->OnItemRemovedNative.RemoveAll(this);
        Inventory->OnEquipmentSlotChangedNative.RemoveAll(this);
    }
}

void UQuestConditionInventoryType_Controller::Start(FQuestRunContext&)
{
    const auto* Condition = Cast<UQuestConditionInventoryType>(GetOwner());
    UInventoryComponent* Inventory = Condition ? PlayerInventoryOf(*Condition) : nullptr;
    if (!Inventory)
    {
        return;
    }
    BoundInventory = Inventory;
    switch (Condition->PauseType)
    {
    case EInventoryPauseType::HasItemsEquipped:
    case EInventoryPauseType::HasItemsOfSlotTypesEquipped:
    case EInventoryPauseType::HasItemsWithComboEquipped:
        Inventory->OnEquipmentSlotChangedNative.AddWeakLambda(this, [this](EEquipmentSlotType, FItemHandle, FItemHandle) { OnInventoryChanged(); });
        break;
    default:
        (Condition->ExpectedResult == EInventoryPauseExpectedResultType::ItemsFound ? Inventory->OnItemAddedNative : Inventory->OnItemRemovedNative)
            .AddWeakLambda(this, [this](FItemHandle, int32) { OnInventoryChanged(); });
        break;
    }
}

void UQuestConditionInventoryType_Controller::Stop(FQuestRunContext&)
{
    if (UInventoryComponent* Inventory = BoundInventory.Get())
    {
        Inventory->OnItemAddedNative.RemoveAll(this);
        Inventory->OnItemRemovedNative.RemoveAll(this);
        Inventory->OnEquipmentSlotChangedNative.RemoveAll(this);
    }
    BoundInventory.Reset();
}

void UQuestConditionInventoryType_Controller::OnInventoryChanged()
{
    if (const auto* Condition = Cast<UQuestConditionInventoryType>(GetOwner()); Condition && Condition->EvaluateCondition())
    {
        WakeConditionOwner(*Condition);
    }
}

// --- inventory empty ---

bool UQuestConditionInventoryEmptyType::EvaluateCondition() const
{
    bool bResolved = false;
    bool bEmpty = true;
    FActorReferenceResolveContext(QuestConditionWorld(*this), ActorRef).ResolveActors([&](AActor* Actor) -> uint8 {
        bResolved = true;
        const auto* Inventory = Actor ? Actor->FindComponentByClass<UInventoryComponent>() : nullptr;
        if (!Inventory)
        {
            ReportTo(*this, QS::Printf("Actor %s found but has no inventory!", Actor ? Actor->GetName().c_str() : "None"));
            return 0;
        }
        bEmpty = Inventory->IsEmpty();
        return bEmpty ? 0 : 1;
    });
    // Nothing to test is no evidence of emptiness.
    if (!bResolved)
    {
        ReportTo(*this, "No Actor found!");
        return false;
    }
    return bEmpty;
}

// --- player equipment ---

bool UQuestConditionPlayerEquipmentType::EvaluateCondition() const
{
    UWorld* World = QuestConditionWorld(*this);
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Player = Controller ? Controller->GetPawn() : nullptr;
    if (!Player)
    {
        ReportTo(*this, "Player not found!");
        return false;
    }
    const UInventoryComponent* Inventory = PlayerInventoryOf(*this);
    UInventorySubsystem* Inventories = InventoriesOf(*this);
    if (!Inventory || !Inventories)
    {
        ReportTo(*this, "Player inventory not found!");
        return false;
    }
    bool bAnyMatch = false;
    bool bAnyMismatch = false;
    for (const auto& [Slot, Item] : Slots)
    {
        if (!Inventory->EquipmentSlots.contains(Slot))
        {
            ReportTo(*this, QS::Printf("Player has no equipment slot %s, ignoring!", StaticEnum<EEquipmentSlotType>()->GetNameStringByValue(int64(Slot)).c_str()));
            continue;
        }
        const bool bMatch = Inventories->GetAssetForItem(Inventory->GetEquippedItem(Slot, 0, true)) == ResolveItem(*this, Item);
        bAnyMatch = bAnyMatch || bMatch;
        bAnyMismatch = bAnyMismatch || !bMatch;
    }
    switch (Type)
    {
    case EEquipmentConditionType::AllSlotsMatch: return !bAnyMismatch;
    case EEquipmentConditionType::AnySlotsMatch: return bAnyMatch;
    case EEquipmentConditionType::NoSlotsMatch: return !bAnyMatch;
    }
    return false;
}

// --- item received ---

UClass* UQuestConditionItemReceivedType::GetControllerClass() const { return UQuestConditionItemReceivedType_Controller::StaticClass(); }

bool UQuestConditionItemReceivedType::EvaluateCondition() const
{
    const auto* Controller = Cast<UQuestConditionItemReceivedType_Controller>(FindWaitController());
    return Controller && Controller->bTriggered;
}

void UQuestConditionItemReceivedType::ForceEvaluatingConditionToTrue()
{
    if (auto* Controller = Cast<UQuestConditionItemReceivedType_Controller>(FindWaitController()))
    {
        Controller->bTriggered = true;
    }
}

void UQuestConditionItemReceivedType::ForceEvaluatingConditionToFalse()
{
    if (auto* Controller = Cast<UQuestConditionItemReceivedType_Controller>(FindWaitController()))
    {
        Controller->bTriggered = false;
    }
}

bool UQuestConditionItemReceivedType::Accepts(const UItemBaseDataAsset* Added, int32 Count) const
{
    return Added && Added == ResolveItem(*this, Item) && CompareConditionValue(Condition, Count, Quantity);
}

UQuestConditionItemReceivedType_Controller::~UQuestConditionItemReceivedType_Controller()
{
    if (UInventoryComponent* Inventory = BoundInventory.Get())
    {
        Inventory->OnItemAddedNative.RemoveAll(this);
    }
}

void UQuestConditionItemReceivedType_Controller::Start(FQuestRunContext&)
{
    const auto* Condition = Cast<UQuestConditionItemReceivedType>(GetOwner());
    if (UInventoryComponent* Inventory = Condition ? PlayerInventoryOf(*Condition) : nullptr)
    {
        BoundInventory = Inventory;
        Inventory->OnItemAddedNative.AddWeakLambda(this, [this](FItemHandle Handle, int32 Count) { OnItemAdded(Handle, Count); });
    }
}

void UQuestConditionItemReceivedType_Controller::Stop(FQuestRunContext&)
{
    if (UInventoryComponent* Inventory = BoundInventory.Get())
    {
        Inventory->OnItemAddedNative.RemoveAll(this);
    }
    BoundInventory.Reset();
}

void UQuestConditionItemReceivedType_Controller::OnItemAdded(FItemHandle Handle, int32 Count)
{
    const auto* Condition = Cast<UQuestConditionItemReceivedType>(GetOwner());
    UInventorySubsystem* Inventories = Condition ? InventoriesOf(*Condition) : nullptr;
    if (!Inventories || !Condition->Accepts(Inventories->GetAssetForItem(Handle), Count))
    {
        return;
    }
    bTriggered = true;
    WakeConditionOwner(*Condition);
}
