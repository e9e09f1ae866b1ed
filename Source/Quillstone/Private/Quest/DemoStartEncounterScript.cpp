/*
 * Passes the target actor to the world's encounter subsystem for activation, without waiting for
 * the encounter to end.
 */
#include "DemoStartEncounterScript.h"
#include "Encounters/EncounterSubsystem.h"
#include "Encounters/EncounterTypes.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDemoStartEncounterScript, "Quillstone")

void UDemoStartEncounterScript::Execute()
{
    UWorld* World = GetWorld();
    if (UEncounterSubsystem* Encounters = World ? World->GetSubsystem<UEncounterSubsystem>() : nullptr)
    {
        Encounters->BPActivateEncounter(Cast<AEncounterActor>(TargetActor));
    }
    // Reached without a world or subsystem too, so the script ends either way.
    Finish();
}
