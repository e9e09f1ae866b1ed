#include "Appearance/AppearanceComponent.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInventoryComponent, "VantrelInventory", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UInventorySubsystem, "VantrelInventory", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UAppearanceComponent, "VantrelInventory", [](auto& C) { C.Abstract(); })

void UInventoryComponent::CleanEquipmentSlot(EEquipmentSlotType, bool) { QSFatalError("Pure virtual not implemented (UInventoryComponent::CleanEquipmentSlot)"); }
void UInventoryComponent::UnequipSlot(EEquipmentSlotType) { QSFatalError("Pure virtual not implemented (UInventoryComponent::UnequipSlot)"); }
bool UInventorySubsystem::HasStoredInventory(uint32) const { QSFatalError("Pure virtual not implemented (UInventorySubsystem::HasStoredInventory)"); }
int32 UInventorySubsystem::GetNumLoadouts(uint32) const { QSFatalError("Pure virtual not implemented (UInventorySubsystem::GetNumLoadouts)"); }
int32 UInventorySubsystem::GetCurrentLoadoutIndex(uint32) const { QSFatalError("Pure virtual not implemented (UInventorySubsystem::GetCurrentLoadoutIndex)"); }
bool UInventorySubsystem::IsSlotOccupied(uint32, int32, EEquipmentSlotType) const
{
    QSFatalError("Pure virtual not implemented (UInventorySubsystem::IsSlotOccupied)");
}
void UInventorySubsystem::SetSlotItemIndex(uint32, int32, EEquipmentSlotType, int32)
{
    QSFatalError("Pure virtual not implemented (UInventorySubsystem::SetSlotItemIndex)");
}
void UAppearanceComponent::ApplyAppearance(UAppearanceBase*) { QSFatalError("Pure virtual not implemented (UAppearanceComponent::ApplyAppearance)"); }
