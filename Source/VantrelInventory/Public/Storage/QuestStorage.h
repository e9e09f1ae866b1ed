#pragma once
// A storage that quests fill and read through its inventory; it has no type and registers nowhere.
#include "Framework/Actor.h"

class UInventoryComponent;
class UPersistencyComponent;

class AQuestStorage : public AActor
{
    QS_CLASS(AQuestStorage, AActor)
public:
    AQuestStorage();

    // Default sub-object "Persistency", the root.
    UPersistencyComponent* PersistencyComponent = nullptr;
    // Default sub-object "Inventory".
    UInventoryComponent* InventoryComponent = nullptr;
};
