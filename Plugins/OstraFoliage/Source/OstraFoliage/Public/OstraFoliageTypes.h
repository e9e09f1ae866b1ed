#pragma once
// The foliage kinds and what each kind sounds and looks like when the player brushes through it.
#include "Object/ObjectMacros.h"
#include "Object/Property.h"
#include "Tags/GameplayTagContainer.h"

// The kind of a foliage instance, one byte in the chunk files. 128 is the traversable flag: each traversable kind is
// its base kind with 128 added. The biomes kit's bridge enumeration mirrors these values.
QS_ENUM(EOstraFoliageMetadataType, uint8, None = 0, Deciduous = 1, Coniferous = 2, Grassy = 3, Branchy = 4, TRAVERSABLE = 128,
        Deciduous_Traversable = 129, Coniferous_Traversable = 130, Grassy_Traversable = 131, Branchy_Traversable = 132, MAX = 133)

struct FOstraFoliageMetadataEntry
{
    QS_STRUCT(FOstraFoliageMetadataEntry)
    // The sound a foliage emitter of this kind plays.
    FGameplayTag AudioTag;
    // The effect spawned where the player moves through it.
    FGameplayTag VFXTag;
};
