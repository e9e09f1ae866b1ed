#include "Actors/PopulationSimpleSpawner.h"
#include "ActorStub.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemInterface.h"

QS_IMPLEMENT_CLASS(APopulationSimpleSpawner, "Population")

namespace
{
UPopulationSystemInterface* FindPopulation(const AActor& Spawner)
{
    UWorld* World = Spawner.GetWorld();
    return World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
}
} // namespace

uint32 APopulationSimpleSpawner::RequestSpawn(const FTransform& Transform, std::vector<UActorStub*>& OutStubs)
{
    OutStubs.clear();
    UPopulationSystemInterface* Population = FindPopulation(*this);
    return Population ? Population->RequestSimpleSpawn(*this, Transform, OutStubs) : 0;
}

void APopulationSimpleSpawner::BindStub(UActorStub& Stub)
{
    if (UPopulationSystemInterface* Population = FindPopulation(*this))
    {
        Population->BindStubToSpawner(Stub, *this);
    }
    SpawnedStubIds.push_back(Stub.GetStubId());
}

void APopulationSimpleSpawner::DespawnStubs()
{
    const std::vector<uint32> StubIds = std::move(SpawnedStubIds);
    SpawnedStubIds.clear();
    if (UPopulationSystemInterface* Population = FindPopulation(*this))
    {
        for (const uint32 StubId : StubIds)
        {
            Population->DespawnSimpleSpawnerStub(StubId);
        }
    }
}
