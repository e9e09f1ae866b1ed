/*
 * Ties the population code into the engine: module start-up registers the persistent state of the
 * actor stubs, and the settings object gets its own start-up call later, once the engine reports
 * that starting is complete.
 */
#include "PopulationSystemInterface.h"
#include "ActorStubPS.h"
#include "Core/CoreDelegates.h"
#include "Core/ModuleManager.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "PopulationSettings.h"

namespace
{
class FPopulationModule : public FDefaultModuleImpl
{
public:
    void StartupModule() override
    {
        RegisterActorStubPersistentState();
        FCoreDelegates::OnEngineStartupComplete().AddLambda([] { GetMutableDefault<UPopulationSettings>()->OnEngineStartupComplete(); });
    }
};
} // namespace

QS_IMPLEMENT_MODULE(FPopulationModule, Population)
QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationSystemInterface, "Population")

FString UPopulationSystemInterface::GetStubDebugName(uint32 StubId) const { return std::to_string(StubId); }
