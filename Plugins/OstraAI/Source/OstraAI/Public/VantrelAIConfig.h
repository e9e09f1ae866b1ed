#pragma once
// The game's AI configuration of an agent. Declared with what animation reads; the rest waits until the game AI exists.
#include "OstraAIConfig.h"

class UVantrelAIConfig : public UOstraAIConfig
{
    QS_CLASS(UVantrelAIConfig, UOstraAIConfig)
public:
    // The agent's guard may show while it moves; otherwise only while it stands still.
    bool bEnableGuardAnimationDuringMovement = false;
};
