#pragma once
// The player's stash: a special storage of type PlayerStorage.
#include "Storage/SpecialStorageReference.h"

class APlayerStorageReference : public ASpecialStorageReference
{
    QS_CLASS(APlayerStorageReference, ASpecialStorageReference)
public:
    APlayerStorageReference() { Type = ESpecialInventoryType::PlayerStorage; }
};
