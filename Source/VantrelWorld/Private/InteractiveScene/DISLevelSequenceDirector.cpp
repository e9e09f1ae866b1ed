/*
 * Forwards an interaction raised by a level sequence to the interaction subsystem, provided the
 * director has a world.
 */
#include "InteractiveScene/DISLevelSequenceDirector.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDISLevelSequenceDirector, "VantrelWorld")

void UDISLevelSequenceDirector::TriggerDISInteraction(FDISInteraction InteractionData)
{
    if (GetWorld())
    {
        UInteractionSubsystem::TriggerDISInteraction(this, InteractionData);
    }
}
