/*
 * Owns the crowd controller of a world and passes begin-play, tick and teardown calls on to it.
 * Initialize creates the controller only when the console variable allows it, and those calls skip
 * the controller while there is none. RegisterCrowdStub is the way in for stubs: it accepts those
 * with a crowd row and hands them over with their spawn data. The rain source is kept apart from
 * the controller, so it can be set and read with the crowd switched off.
 */
#include "Crowd/OstraCrowdSubsystem.h"
#include "ActorStub.h"
#include "CommunityRow.h"
#include "Core/ConsoleManager.h"
#include "Crowd/OstraCrowdController.h"
#include "Crowd/OstraCrowdDebugSubsystem.h"
#include "Extensions/PopulationExtension.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraCrowdSubsystem, "Population", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, CrowdControllerClass);
    QS_PROPERTY(C, CrowdController, EPropertyFlags::Transient);
})
QS_IMPLEMENT_CLASS(UOstraCrowdDebugSubsystem, "Population")

namespace
{
// Declared with the actor-stub service, which reads it at the same start-up.
const FConsoleVariableHandle CVarCrowdSubsystemEnable("ov.ai.Crowd.Enable");
} // namespace

void UOstraCrowdSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // The value must be exactly 1: a value of 2 leaves the subsystem without a controller just as
    // 0 does.
    if (CVarCrowdSubsystemEnable.GetInt(0) != 1)
    {
        return;
    }
    UClass* Class = CrowdControllerClass.Get();
    // A configured class that is unset, unrelated to the controller or abstract cannot be used, so
    // the base controller class takes its place.
    if (!Class || !Class->IsChildOf(UOstraCrowdController::StaticClass()) || Class->HasAnyClassFlags(EClassFlags::Abstract))
    {
        Class = UOstraCrowdController::StaticClass();
    }
    CrowdController = NewObject<UOstraCrowdController>(this, Class);
    bHasController = CrowdController != nullptr;
}

void UOstraCrowdSubsystem::Deinitialize()
{
    if (bHasController && CrowdController)
    {
        CrowdController->ClearTransientLists();
        CrowdController->ResetPathQueryOwnerPool();
    }
    Super::Deinitialize();
}

void UOstraCrowdSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    if (bHasController && CrowdController)
    {
        CrowdController->OnWorldBeginPlay();
    }
}

void UOstraCrowdSubsystem::Tick(float DeltaTime)
{
    if (bHasController && CrowdController)
    {
        CrowdController->Tick(DeltaTime);
    }
}

bool UOstraCrowdSubsystem::DoesSupportWorldType(EWorldType WorldType) const
{
    return WorldType == EWorldType::Game || WorldType == EWorldType::Editor || WorldType == EWorldType::PIE;
}

bool UOstraCrowdSubsystem::RegisterCrowdStub(UActorStub* Stub)
{
    // False tells the caller that the controller did not take the stub, either here or at the row
    // check below.
    if (!bHasController || !CrowdController || !Stub)
    {
        return false;
    }
    const FCommunityRow* Row = Stub->GetCommunityRow();
    if (!Row || !Row->IsCrowdRow())
    {
        return false;
    }
    // The extension's class default object stands for the entry (its name and tags tell a threat); a configuration
    // without a population extension class still hands the stub over, with no spawn data.
    UObject* Extension = nullptr;
    if (const auto* Config = Row->PopulationExtensionConfig.GetPtr<FPopulationExtensionConfig>())
    {
        if (const UClass* Class = Config->ExtensionClass.Get(); Class && Class->IsChildOf(UPopulationExtension::StaticClass()))
        {
            Extension = Class->GetDefaultObject();
        }
    }
    CrowdController->RegisterStub(Stub, FOstraCrowdSpawnArgument{Extension, Stub->GetCreatingEntry()});
    return true;
}

float UOstraCrowdSubsystem::GetRainIntensity() const
{
    // Reads 0 when no source is set or when the source says it is not valid, so callers need no
    // check of their own.
    const auto* Source = dynamic_cast<const IOstraCrowdRainSource*>(RainSource.Get());
    return Source && Source->IsRainSourceValid() ? Source->GetRainIntensity() : 0.0f;
}

void UOstraCrowdSubsystem::SetRainSource(UObject* Source)
{
    // Passing null or an object without the rain interface clears the source set before.
    RainSource = dynamic_cast<IOstraCrowdRainSource*>(Source) ? Source : nullptr;
}
