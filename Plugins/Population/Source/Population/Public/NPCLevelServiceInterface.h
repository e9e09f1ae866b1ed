#pragma once
// The game's rule for the level of the NPCs spawned at a place, as the population's level computation asks it: the
// region level of an NPC of the kind (1 for a boss, 0 for any other NPC) at the position, New Game+ included, and
// the highest level a character can reach. Game thread only.
#include "Core/Math.h"
#include "Framework/Subsystems.h"

class UNPCLevelServiceInterface : public UWorldSubsystem
{
    QS_CLASS(UNPCLevelServiceInterface, UWorldSubsystem)
public:
    virtual uint8 GetLevelForPosition(int32 Kind, const FVector& Position) const = 0;
    // The player's level cap: no NPC is spawned above it.
    virtual uint8 GetMaxCharacterLevel() const = 0;
};
