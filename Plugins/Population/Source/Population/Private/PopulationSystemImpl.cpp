#include "PopulationSystemImpl.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationSystemImpl, "Population", [](auto& C) {
    QS_PROPERTY(C, VisibilityActor, EPropertyFlags::Transient);
})

void UPopulationSystemImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    if (UClass* Persistency = UClass::FindClass("/Script/Persistency.PersistencySystemImpl"))
    {
        Collection.InitializeDependency(Persistency);
    }
    SpawnVisibilityActor();
}

void UPopulationSystemImpl::Deinitialize()
{
    if (VisibilityActor)
    {
        VisibilityActor->Destroy();
        VisibilityActor = nullptr;
    }
}

void UPopulationSystemImpl::SpawnVisibilityActor()
{
    UWorld* World = GetWorld();
    FActorSpawnParameters Params;
    Params.Name = FName("PopulationVisibility");
    // Never saved with a level.
    Params.ObjectFlags = EObjectFlags::Transient;
    VisibilityActor = World ? World->SpawnActor<AActor>(AActor::StaticClass(), FTransform(), Params) : nullptr;
}
