#pragma once
// A map pin of a quest or an objective. Declared for the records that hold them; its fields come with the
// quests' map pins.
#include "Object/ObjectMacros.h"

struct FMappin
{
    QS_STRUCT(FMappin)
    bool operator==(const FMappin&) const = default;
};
