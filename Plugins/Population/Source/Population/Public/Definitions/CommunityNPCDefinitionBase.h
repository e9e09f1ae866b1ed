#pragma once
// The base of the definitions of NPCs that live in a community. Declared with what the characters read; the rest
// comes with the population.
#include "Definitions/VantrelNPCDefinition.h"
#include "Object/SoftObjectPtr.h"

class UAnimMontage;

class UCommunityNPCDefinitionBase : public UVantrelNPCDefinition
{
    QS_CLASS(UCommunityNPCDefinitionBase, UVantrelNPCDefinition)
public:
    // Played when the NPC appears in view, unless its community row names its own.
    TSoftObjectPtr<UAnimMontage> SpawnMontage;
};
