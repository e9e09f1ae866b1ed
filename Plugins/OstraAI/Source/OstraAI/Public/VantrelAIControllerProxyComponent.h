#pragma once
// Stands in on a humanoid NPC for the AI controller that the stub-based AI drives it through. Declared for the NPCs
// that create it; what it forwards waits until the game AI exists.
#include "Framework/ActorComponent.h"

class UVantrelAIControllerProxyComponent : public UActorComponent
{
    QS_CLASS(UVantrelAIControllerProxyComponent, UActorComponent)
};
