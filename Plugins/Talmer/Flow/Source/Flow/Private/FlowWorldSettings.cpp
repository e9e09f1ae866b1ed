#include "FlowWorldSettings.h"
#include "FlowComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AFlowWorldSettings, "Flow", [](auto& C) { QS_PROPERTY(C, FlowComponent); })

AFlowWorldSettings::AFlowWorldSettings()
{
    FlowComponent = CreateDefaultSubobject<UFlowComponent>("FlowComponent");
    FlowComponent->bAllowMultipleInstances = false;
}

void AFlowWorldSettings::PostInitializeComponents()
{
    AWorldSettings::PostInitializeComponents();
    // A streamed level's world settings must not start a second world flow beside the persistent level's.
    const UWorld* World = GetWorld();
    if (FlowComponent && World && World->GetWorldSettings() != this)
    {
        FlowComponent->bAutoStartRootFlow = false;
    }
}
