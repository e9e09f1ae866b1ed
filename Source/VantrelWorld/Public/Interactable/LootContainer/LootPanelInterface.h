#pragma once
// Implemented by the looting panel's widget: a container hands it its inventory and how looting it counts. The panel
// itself, and moving items out of the container, belong to the inventory screens.
#include "Object/Object.h"

class UInventoryComponent;
struct FLootPanelSettings;

class ULootPanelInterface : public UInterface
{
    QS_CLASS(ULootPanelInterface, UInterface)
};

class ILootPanelInterface
{
    QS_INTERFACE(ULootPanelInterface)
public:
    virtual ~ILootPanelInterface() = default;
    virtual void SetupLootingPanel(UInventoryComponent* Inventory, const FLootPanelSettings& Settings) = 0;
};
