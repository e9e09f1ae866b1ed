#pragma once
// The definition of a game NPC: what killing it pays and which glossary entry it unlocks. Spawned NPCs name
// their definition class through IDefinedNPCInterface; its default object holds the values.
#include "Definitions/PawnDefinitionBase.h"
#include "Content/DataTable.h"
#include "Tags/GameplayTagContainer.h"

class UVantrelNPCDefinition : public UPawnDefinitionBase
{
    QS_CLASS(UVantrelNPCDefinition, UPawnDefinitionBase)
public:
    // The row of the combat-reward table paid for a kill.
    FDataTableRowHandle KillReward;
    // Unlocked when the player kills one (none: nothing).
    FGameplayTag GlossaryEntry;
};
