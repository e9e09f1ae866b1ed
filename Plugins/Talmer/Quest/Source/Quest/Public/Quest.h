#pragma once
// A quest asset or a journal's instance of one. Declared with what the game's framework reads of it; the rest of
// its fields come with the quest runtime.
#include "Object/InstancedStruct.h"
#include "Object/Object.h"

#include <vector>

// Base of the data that other subsystems attach to a quest asset.
struct FQuestAssetExtension
{
    QS_STRUCT(FQuestAssetExtension)
};

class UQuest : public UObject
{
    QS_CLASS(UQuest, UObject)
public:
    // Instanced FQuestAssetExtension kinds.
    std::vector<FInstancedStruct> Extensions;
};
