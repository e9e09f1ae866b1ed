#include "ActorStubSystemImpl.h"
#include "ActorIdSystemImpl.h"
#include "Core/ConsoleManager.h"
#include "Crowd/OstraCrowdController.h"
#include "Crowd/OstraCrowdDebugSubsystem.h"
#include "Crowd/OstraCrowdSubsystem.h"
#include "Object/ClassRegistration.h"
#include "OstraVisibilitySubsystem.h"
#include "PopulationSystemImpl.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UActorStubSystemInterface, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UActorIdSystemImpl, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraVisibilitySubsystem, "Population")
QS_IMPLEMENT_CLASS(UActorStubSystemImpl, "Population", [](auto& C) {
    C.template Interface<ISaveGameInterface>();
    QS_PROPERTY(C, IdSystem);
    QS_PROPERTY(C, PopulationSystem);
    QS_PROPERTY(C, VisibilitySubsystem);
    QS_PROPERTY(C, CrowdSubsystem);
    QS_PROPERTY(C, bCrowdEnabled, EPropertyFlags::Transient);
})

namespace
{
TAutoConsoleVariable<int32> CVarCrowdEnable("ov.ai.Crowd.Enable", 0, "Enable Ostra Crowd.\n<=0: off\n  1: on");

// A dependency named by its class path: declared only when that class is loaded (its module linked).
void InitializeDependencyByPath(FSubsystemCollectionBase& Collection, std::string_view ClassPath)
{
    if (UClass* Class = UClass::FindClass(ClassPath))
    {
        Collection.InitializeDependency(Class);
    }
}
} // namespace

void UActorStubSystemImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    IdSystem = Collection.InitializeDependency<UActorIdSystemImpl>();
    PopulationSystem = Collection.InitializeDependency<UPopulationSystemImpl>();
    InitializeDependencyByPath(Collection, "/Script/OstraSpatialSystem.OstraSpatialSubsystem");
    InitializeDependencyByPath(Collection, "/Script/Persistency.PersistencySystemImpl");
    InitializeDependencyByPath(Collection, "/Script/OstraDebugService.OstraDebugServiceSubsystem");
    VisibilitySubsystem = Collection.InitializeDependency<UOstraVisibilitySubsystem>();
    CrowdSubsystem = Collection.InitializeDependency<UOstraCrowdSubsystem>();
    Collection.InitializeDependency<UOstraCrowdDebugSubsystem>();

    // Read once per world: a change applies to the next world.
    if (CVarCrowdEnable.GetValueOnGameThread() == 1 && CrowdSubsystem && CrowdSubsystem->CrowdController)
    {
        bCrowdEnabled = true;
        CrowdSubsystem->CrowdController->Initialize(this, PopulationSystem, VisibilitySubsystem);
    }
}

bool UActorStubSystemImpl::Save(SaveArchiveBase&) { return true; }

bool UActorStubSystemImpl::Load(SaveArchiveBase&) { return true; }
