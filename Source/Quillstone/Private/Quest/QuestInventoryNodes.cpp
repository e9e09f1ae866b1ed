#include "FactsDB.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Object/ClassRegistration.h"
#include "Quest/QuestNodeInventoryPanelManager.h"
#include "Quest/QuestNodeServices.h"
#include "Quest/QuestNodePlayerLoadouts.h"
#include "Quest/QuestNodeSetLootingEnabled.h"
#include "QuestSystemInterface.h"
#include "VantrelWorldTags.h"

QS_IMPLEMENT_CLASS(UQuestNodeInventoryPanelManager, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, OperationType);
    QS_PROPERTY(C, InventoryFunctionalityTypes);
})
QS_IMPLEMENT_CLASS(UQuestNodeCachePlayerLoadouts, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeRestorePlayerLoadoutsFromCache, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeSetLootingEnabled, "Quillstone", [](auto& C) { QS_PROPERTY(C, bIsLootingEnabled); })

namespace
{
void AddInOutPins(UQuestNode& Node)
{
    Node.AddInputPin(FName("In"));
    Node.AddOutputPin(FName("Out"));
}

UInventoryComponent* PlayerInventoryOf(const UQuestNode& Node)
{
    UWorld* World = QuestNodeWorld(Node);
    return World ? UInventorySubsystem::GetPlayerInventoryComponent(World) : nullptr;
}
} // namespace

UQuestNodeInventoryPanelManager::UQuestNodeInventoryPanelManager() { AddInOutPins(*this); }

void UQuestNodeInventoryPanelManager::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UInventorySubsystem* Inventories = QuestNodeGameService<UInventorySubsystem>(*this))
    {
        const bool bListedEnabled = OperationType == EInventoryPanelOperationType::EnableFunctionalities ||
                                    OperationType == EInventoryPanelOperationType::LockAllFunctionalitiesExcept;
        // The "all except" kinds first set every function the other way, then the listed ones.
        if (OperationType == EInventoryPanelOperationType::EnableAllFunctionalitiesExcept || OperationType == EInventoryPanelOperationType::LockAllFunctionalitiesExcept)
        {
            for (const EInventoryFunctionalityType Function : {EInventoryFunctionalityType::Drop, EInventoryFunctionalityType::Use, EInventoryFunctionalityType::EquipUnequip})
            {
                Inventories->SetFunctionalityEnabled(Function, !bListedEnabled);
            }
        }
        for (const EInventoryFunctionalityType Function : InventoryFunctionalityTypes)
        {
            Inventories->SetFunctionalityEnabled(Function, bListedEnabled);
        }
    }
    Activation.TriggerOutput("Out");
}

UQuestNodeCachePlayerLoadouts::UQuestNodeCachePlayerLoadouts() { AddInOutPins(*this); }

void UQuestNodeCachePlayerLoadouts::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UInventoryComponent* Inventory = PlayerInventoryOf(*this))
    {
        Inventory->CacheLoadouts();
    }
    Activation.TriggerOutput("Out");
}

UQuestNodeRestorePlayerLoadoutsFromCache::UQuestNodeRestorePlayerLoadoutsFromCache() { AddInOutPins(*this); }

void UQuestNodeRestorePlayerLoadoutsFromCache::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UInventoryComponent* Inventory = PlayerInventoryOf(*this))
    {
        Inventory->RestoreLoadoutsFromCache();
    }
    Activation.TriggerOutput("Out");
}

UQuestNodeSetLootingEnabled::UQuestNodeSetLootingEnabled() { AddInOutPins(*this); }

void UQuestNodeSetLootingEnabled::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UFactsDB* Facts = GetFactsDB())
    {
        Facts->FactSetInt(TAG_Gamestate_Inventory_LootingDisabled, bIsLootingEnabled ? 0 : 1);
    }
    Activation.TriggerOutput("Out");
}
