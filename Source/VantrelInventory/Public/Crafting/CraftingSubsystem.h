#pragma once
// The crafting service of a game world: its saved state, the recipes the player has unlocked. This first cut holds
// that record and its save form, which New Game+ carries over; the crafting rules come with the crafting work.
#include "InventoryTypes.h"
#include "Framework/Subsystems.h"

#include <vector>

class FArchive;

struct FCraftingPersistentData
{
    // Handles of the unlocked recipes' items, in unlock order.
    std::vector<FItemHandle> UnlockedRecipes;

    bool operator==(const FCraftingPersistentData&) const = default;

    // A uint16 count and the handles as int32; false (nothing written) for more than 65,535.
    bool Write(FArchive& Ar) const;
    // By the save's version: nothing before recipes were saved; the former auto-refill list of the versions that
    // kept one is read and dropped. A count beyond the bytes left sets the archive's error and changes nothing.
    void Read(FArchive& Ar, uint16 SaveVersion);
};

class UCraftingSubsystem : public UWorldSubsystem
{
    QS_CLASS(UCraftingSubsystem, UWorldSubsystem)
public:
    FCraftingPersistentData PersistentData;
};
