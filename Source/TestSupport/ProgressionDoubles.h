#pragma once
// Doubles of the progression services: New Game+ answers set by the test.
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "ServiceDoubles.h"

class UTestNewGamePlus : public UNewGamePlusSystemInterface
{
    QS_CLASS(UTestNewGamePlus, UNewGamePlusSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    bool IsNewGamePlus() const override { return bNewGamePlus; }
    int32 GetRegionsLevel() const override { return RegionsLevel; }
    int32 GetBossesLevelOffset() const override { return BossesLevelOffset; }
    bool CanStartNewGamePlus() const override { return bCanStart; }

    bool bNewGamePlus = false;
    int32 RegionsLevel = 0;
    int32 BossesLevelOffset = 0;
    bool bCanStart = false;
};
