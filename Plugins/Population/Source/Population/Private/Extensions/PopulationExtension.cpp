/*
 * Registers the population extension types and sends stub and pawn events from an extension to its
 * components. Each dispatch walks the component list in order and calls only the components that
 * say they handle that kind of event. ReportReady signals the other way, telling whoever bound
 * OnReady at most once per instance.
 */
#include "Extensions/PopulationExtension.h"
#include "Extensions/PopulationExtensionComponent_Flags.h"
#include "Extensions/PopulationExtensionComponent_Roads.h"
#include "Extensions/PopulationExtensionComponent_SpawnLocationProvider.h"
#include "Extensions/PopulationExtensionExecutionContext.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FPopulationExtensionConfig, "Population", [](auto& S) { QS_PROPERTY(S, ExtensionClass); })
QS_IMPLEMENT_STRUCT(FPopulationExtensionContext, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationExtensionComponent, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationExtensionComponent_Trait, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationExtensionComponent_Behavior, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationExtensionComponent_Roads, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationExtensionComponent_SpawnLocationProvider, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationExtensionInterface_BehaviorProvider, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationExtensionInterface_Flags, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationExtensionInterface_Roads, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationExtensionInterface_SpawnLocationProvider, "Population")
QS_IMPLEMENT_STRUCT(FPopulationSpawnLocation, "Population")
QS_IMPLEMENT_CLASS(UPopulationExtensionExecutionContext, "Population")
// Components are not reflected: a template copy must not hand an instance its default object's components.
QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationExtension, "Population")

void UPopulationExtension::DispatchStubEvent(const FPopulationExtensionContext& Context)
{
    for (UPopulationExtensionComponent* Component : Components)
    {
        // Null entries are skipped, and the component is asked again at each event, so its answer
        // may change over time.
        if (Component && Component->HandlesStubEvent())
        {
            Component->OnStubEvent(Context);
        }
    }
}

void UPopulationExtension::DispatchPawnEvent(const FPopulationExtensionContext& Context)
{
    // Asks a separate question from the stub dispatch, so one component can take part in both
    // kinds of event.
    for (UPopulationExtensionComponent* Component : Components)
    {
        if (Component && Component->HandlesPawnEvent())
        {
            Component->OnPawnEvent(Context);
        }
    }
}

void UPopulationExtension::ReportReady()
{
    // The population counts each instance once.
    if (bReported)
    {
        return;
    }
    // Set before the delegate runs, so a handler that calls back into ReportReady returns at once.
    // It is set even when nothing is bound: OnReady has to be bound before the first call to
    // receive the signal.
    bReported = true;
    if (OnReady.IsBound())
    {
        OnReady.Execute();
    }
}
