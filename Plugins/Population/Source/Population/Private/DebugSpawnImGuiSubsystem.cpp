/*
 * Prepares and clears the state of a debug spawning tool: Initialize sets the tag, pulls in the
 * community and population systems and makes the activator, and Deinitialize lets go of the
 * systems, the generated table and the generated spawn point.
 */
#include "DebugSpawnImGuiSubsystem.h"
#include "Activators/DebugSpawnActivator.h"
#include "Actors/SpawnPoint.h"
#include "CommunitySystemImpl.h"
#include "Content/DataTable.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemInterface.h"

QS_DEFINE_NATIVE_TAG(TAG_Internal_DebugSpawnPoint, "Internal.DebugSpawnPoint");

QS_IMPLEMENT_CLASS(UDebugSpawnImGuiSubsystem, "Population", [](auto& C) {
    QS_PROPERTY(C, GeneratedDataTable);
    QS_PROPERTY(C, GeneratedSpawnPoint);
    QS_PROPERTY(C, Activator);
})

void UDebugSpawnImGuiSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    DebugSpawnTag = TAG_Internal_DebugSpawnPoint;
    // The cast leaves this null when the community system is of another implementation class.
    CommunitySystem = Cast<UCommunitySystemImpl>(Collection.InitializeDependency<UCommunitySystemInterface>());
    PopulationSystem = Collection.InitializeDependency<UPopulationSystemInterface>();
    // Deinitialize leaves the activator in place, so a second Initialize keeps using it.
    if (!Activator)
    {
        Activator = NewObject<UDebugSpawnActivator>(this);
    }
}

void UDebugSpawnImGuiSubsystem::Deinitialize()
{
    CommunitySystem = nullptr;
    PopulationSystem = nullptr;
    GeneratedDataTable = nullptr;
    GeneratedSpawnPoint.Reset();
}
