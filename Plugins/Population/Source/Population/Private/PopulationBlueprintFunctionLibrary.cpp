#include "PopulationBlueprintFunctionLibrary.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPopulationBlueprintFunctionLibrary, "Population")

bool UPopulationBlueprintFunctionLibrary::IsInPostponedSpawnRevealState(const AActor* Actor)
{
    const UActorStubComponent* Component = Actor ? Actor->FindComponentByClass<UActorStubComponent>() : nullptr;
    const UActorStub* Stub = Component ? Component->GetStub() : nullptr;
    return Stub && Stub->IsInPostponedReveal();
}

bool UPopulationBlueprintFunctionLibrary::IsComponentOwnerInPostponedSpawnRevealState(const UActorComponent* ActorComponent)
{
    return ActorComponent && IsInPostponedSpawnRevealState(ActorComponent->GetOwner());
}
