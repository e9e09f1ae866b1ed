#pragma once
// The New Game+ service: whether the running playthrough is a New Game+ and the level offsets it brings.
// A game-instance service (it survives map changes); callers find it by this class and never name its
// implementation. Game thread only.
#include "Framework/Subsystems.h"

class UNewGamePlusSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UNewGamePlusSystemInterface, UGameInstanceSubsystem)
public:
    // The running playthrough has at least one New Game+ cycle behind it.
    virtual bool IsNewGamePlus() const = 0;
    // The level of every region in a New Game+: the player's level plus the configured regions offset.
    virtual int32 GetRegionsLevel() const = 0;
    // Levels that bosses stand above the regions level in a New Game+.
    virtual int32 GetBossesLevelOffset() const = 0;
    // Some existing save can be the base of a New Game+.
    virtual bool CanStartNewGamePlus() const = 0;
};
