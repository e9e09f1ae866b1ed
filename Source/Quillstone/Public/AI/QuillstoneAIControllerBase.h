#pragma once
// The AI controller of the game's NPCs. Declared with what the behaviour-tree nodes built so far read of it: the
// names of the blackboard entries they use (data may rename them).
#include "AI/AIController.h"

class AQuillstoneAIControllerBase : public AAIController
{
    QS_CLASS(AQuillstoneAIControllerBase, AAIController)
public:
    // The threat an NPC flees from (object entry, an actor).
    FName EscapeTargetActorBBKey = FName("EscapeTargetActor");
    // The gameplay tag, by name, that groups the quest spots to flee to.
    FName EscapeWaypointTagBBKey = FName("EscapeWaypointTag");
    // World units: a threat farther away than this is not fled from.
    FName EscapeReactionDistanceBBKey = FName("EscapeReactionDistance");
    // The chosen escape spot, for the move tasks.
    FName EscapeWaypointLocationBBKey = FName("EscapeWaypointLocation");
    // The spot chosen last time; it is not chosen again the next time.
    FName LastEscapeWaypointLocationBBKey = FName("LastEscapeWaypointLocation");
};
