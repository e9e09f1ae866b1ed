/*
 * Supplies an environment query with the first player's pawn as its context actor. When the world,
 * controller or pawn is missing, it adds nothing and leaves ContextData as it was received.
 */
#include "DemoPlayerQueryContext.h"
#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDemoPlayerQueryContext, "Quillstone")

void UDemoPlayerQueryContext::ProvideContext(FEnvQueryInstance& QueryInstance, FEnvQueryContextData& ContextData) const
{
    const UWorld* World = QueryInstance.GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    if (APawn* Pawn = Controller ? Controller->GetPawn() : nullptr)
    {
        ContextData.Actors.push_back(Pawn);
    }
}
