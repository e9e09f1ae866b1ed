#pragma once
// A storage placed in the level that the game reaches by its type (the player's stash): at begin play it registers
// its inventory with the inventory service, replacing an earlier storage of that type. Its contents persist through
// its persistency component (the inventory's storage entry). Does not tick.
#include "InventorySubsystem.h"
#include "Framework/Actor.h"

class UInventoryComponent;
class UPersistencyComponent;

class ASpecialStorageReference : public AActor
{
    QS_CLASS(ASpecialStorageReference, AActor)
public:
    ASpecialStorageReference();
    void BeginPlay() override;

    ESpecialInventoryType Type = ESpecialInventoryType::None;
    // Default sub-object "Persistency", the root.
    UPersistencyComponent* PersistencyComponent = nullptr;
    // Default sub-object "Inventory".
    UInventoryComponent* InventoryComponent = nullptr;
};
