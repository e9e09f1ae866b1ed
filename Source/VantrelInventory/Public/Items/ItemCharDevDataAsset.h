#pragma once
// An item that develops the character when used: trait points, and (a skill book) the next blocked level of a
// trait, with a readable per level. This first cut holds what character development reads; the item work
// completes the class.
#include "Items/ItemBaseDataAsset.h"

#include <vector>

class UReadableDataAsset;

class UItemCharDevDataAsset : public UItemBaseDataAsset
{
    QS_CLASS(UItemCharDevDataAsset, UItemBaseDataAsset)
public:
    // Trait points received on use (0: none).
    int32 TraitPointsAmount = 0;
    // Skill_ID of the trait whose next blocked level the book unblocks; none for no book.
    FName LvlUnblockTraitID;
    // Element L-1 is shown when the book unblocks level L.
    std::vector<UReadableDataAsset*> ReadableAssets;
};
