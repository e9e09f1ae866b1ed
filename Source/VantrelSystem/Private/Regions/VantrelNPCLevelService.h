#pragma once
// The game's NPC level service: the regions' level for the kind at the position and the player's level cap, from the
// world's regions service and the player character.
#include "NPCLevelServiceInterface.h"

class UVantrelNPCLevelService final : public UNPCLevelServiceInterface
{
    QS_CLASS(UVantrelNPCLevelService, UNPCLevelServiceInterface)
public:
    // The regions service's level; 1 without one.
    uint8 GetLevelForPosition(int32 Kind, const FVector& Position) const override;
    // The player character's cap (50 without one).
    uint8 GetMaxCharacterLevel() const override;
};
