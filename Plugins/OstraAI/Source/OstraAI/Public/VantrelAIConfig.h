#pragma once
// The game's AI configuration of an agent. Declared with what animation reads; the rest comes with the game AI.
#include "Object/Object.h"

class UVantrelAIConfig : public UObject
{
    QS_CLASS(UVantrelAIConfig, UObject)
public:
    // The agent's guard may show while it moves; otherwise only while it stands still.
    bool bEnableGuardAnimationDuringMovement = false;
};
