#pragma once
// The game's perception system: the engine's, unchanged, so that the game's hearing (UVantrelAISense_Hearing)
// routes noise. "PerceptionSystemClassName" of "[/Script/AIModule.AISystem]" names it.
#include "AI/Perception/AIPerceptionSystem.h"

class UVantrelAIPerceptionSystem : public UAIPerceptionSystem
{
    QS_CLASS(UVantrelAIPerceptionSystem, UAIPerceptionSystem)
};
