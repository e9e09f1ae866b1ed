#include "OstraAISubsystem.h"
#include "OstraAIBlueprintFunctionLibrary.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIStub.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraAISubsystem, "OstraAI")

namespace
{
TWeakObjectPtr<UOstraAISubsystem>& RunningSubsystem()
{
    static TWeakObjectPtr<UOstraAISubsystem> Subsystem;
    return Subsystem;
}
} // namespace

UOstraAISubsystem* UOstraAISubsystem::Get() { return RunningSubsystem().Get(); }

void UOstraAISubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    RunningSubsystem() = this;
    Super::Initialize(Collection);
}

void UOstraAISubsystem::Deinitialize()
{
    // A service on its way out is no longer the running one, even before its memory goes.
    if (RunningSubsystem().Get() == this)
    {
        RunningSubsystem().Reset();
    }
    Super::Deinitialize();
}

bool UOstraAISubsystem::BP_IsNewAIEnabledForPawn(const APawn* Pawn)
{
    return Pawn && IsAIStubActive(UOstraAIBlueprintFunctionLibrary::GetAIStub(Pawn));
}

bool UOstraAISubsystem::IsAIStubActive(const UOstraAIStub* Stub)
{
    return Stub && CVarOstraAISubsystem.GetValueOnGameThread() > 0 && Stub->HasAIDefinition();
}

