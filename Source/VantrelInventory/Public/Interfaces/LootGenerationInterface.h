#pragma once
// Implemented by loot generators (the inventory service): rolls the loot a generation record asks for.
#include "Loot/LootTypes.h"
#include "Object/Object.h"

class ULootGenerationInterface : public UInterface
{
    QS_CLASS(ULootGenerationInterface, UInterface)
};

class ILootGenerationInterface
{
    QS_INTERFACE(ULootGenerationInterface)
public:
    virtual ~ILootGenerationInterface() = default;
    virtual void GenerateItemLoot(FLootGenerationData& GenerationData) {}
};
