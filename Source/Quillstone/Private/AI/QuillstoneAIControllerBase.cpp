#include "AI/QuillstoneAIControllerBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AQuillstoneAIControllerBase, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, EscapeTargetActorBBKey);
    QS_PROPERTY(C, EscapeWaypointTagBBKey);
    QS_PROPERTY(C, EscapeReactionDistanceBBKey);
    QS_PROPERTY(C, EscapeWaypointLocationBBKey);
    QS_PROPERTY(C, LastEscapeWaypointLocationBBKey);
})
