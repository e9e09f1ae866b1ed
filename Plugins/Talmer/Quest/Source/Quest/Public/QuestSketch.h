#pragma once
// A quest sketch: the graph of quest nodes that the quest system runs.
#include "Object/Object.h"

class UQuestSketch : public UObject
{
    QS_CLASS(UQuestSketch, UObject)
};
