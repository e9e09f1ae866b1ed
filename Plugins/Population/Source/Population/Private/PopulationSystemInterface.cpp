#include "PopulationSystemInterface.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, Population)
QS_IMPLEMENT_CLASS(UPopulationSystemInterface, "Population", [](auto& C) { C.Abstract(); })

void UPopulationSystemInterface::SetViewFrustum(const FConvexVolume&) { QSFatalError("Pure virtual not implemented (UPopulationSystemInterface::SetViewFrustum)"); }

void UPopulationSystemInterface::SetActorLabelFunction(std::function<FString(const AActor*)>)
{
    QSFatalError("Pure virtual not implemented (UPopulationSystemInterface::SetActorLabelFunction)");
}

void UPopulationSystemInterface::SetPopulationAreaEnabled(const FGuid&, bool)
{
    QSFatalError("Pure virtual not implemented (UPopulationSystemInterface::SetPopulationAreaEnabled)");
}

void UPopulationSystemInterface::NotifyDayPhaseChanged(uint8) { QSFatalError("Pure virtual not implemented (UPopulationSystemInterface::NotifyDayPhaseChanged)"); }
