/*
 * Answers whether an actor's stub is in its postponed reveal and whether a stub is visible to its
 * world's population. Each answer follows a chain of lookups in which any missing link gives
 * false.
 */
#include "PopulationBlueprintFunctionLibrary.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemInterface.h"

QS_IMPLEMENT_CLASS(UPopulationBlueprintFunctionLibrary, "Population")

bool UPopulationBlueprintFunctionLibrary::IsInPostponedSpawnRevealState(const AActor* Actor)
{
    const UActorStubComponent* Component = Actor ? Actor->FindComponentByClass<UActorStubComponent>() : nullptr;
    const UActorStub* Stub = Component ? Component->GetStub() : nullptr;
    return Stub && Stub->IsInPostponedReveal();
}

bool UPopulationBlueprintFunctionLibrary::IsComponentOwnerInPostponedSpawnRevealState(const UActorComponent* ActorComponent)
{
    // A null component must be caught here, before its owner is asked for. A null owner is handled
    // by the actor version.
    return ActorComponent && IsInPostponedSpawnRevealState(ActorComponent->GetOwner());
}

bool UPopulationBlueprintFunctionLibrary::IsStubVisible(const UObject* WorldContextObject, const UActorStub* Stub)
{
    // The stub is tested together with the context object: a null stub leaves World null, so the
    // last line never reaches Stub->GetStubId().
    UWorld* World = Stub && WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    const auto* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    return Population && Population->IsStubVisibleById(Stub->GetStubId());
}
