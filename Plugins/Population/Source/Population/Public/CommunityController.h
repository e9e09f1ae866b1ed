#pragma once
// The AI controller of community NPCs. Declared with what the focus abilities ask of it; the controller itself waits
// until the population exists.
#include "AI/AIController.h"

class ACommunityController : public AAIController
{
    QS_CLASS(ACommunityController, AAIController)
    // Its blackboard's enumeration entry "APDesiredAbortMode" asks the NPC to leave its action point (2: at once).
};
