#pragma once
// The kit's copy of the game's foliage kinds, value for value, so that painted data and the game agree on them.
// 128 is the flag of the traversable kinds: each is its base kind with 128 added.
#include "Object/ObjectMacros.h"

QS_ENUM(EOstraFoliageMetadataTypeVozaviBridge, uint8, None = 0, Deciduous = 1, Coniferous = 2, Grassy = 3, Branchy = 4, TRAVERSABLE = 128,
        Deciduous_Traversable = 129, Coniferous_Traversable = 130, Grassy_Traversable = 131, Branchy_Traversable = 132, MAX = 133)
