#include "OstraDebugServiceSubsystem.h"
#include "Core/ModuleManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraDebugServiceTextStyle, "OstraDebugService")
QS_IMPLEMENT_STRUCT(FOstraDebugServiceCategory, "OstraDebugService")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraDebugServiceExtension, "OstraDebugService")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraDebugServiceInterface, "OstraDebugService")
QS_IMPLEMENT_CLASS(UOstraDebugServiceSubsystem, "OstraDebugService", [](auto& C) { QS_PROPERTY(C, Extensions); })

UOstraDebugServiceSubsystem* UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(const UWorld* World)
{
    return World ? World->GetSubsystem<UOstraDebugServiceSubsystem>() : nullptr;
}

FDelegateHandle UOstraDebugServiceSubsystem::AddDrawCallback(FName Category, FOstraDebugServiceDrawHandler Callback)
{
    auto It = Categories.find(Category);
    return It != Categories.end() ? It->second.DrawCallbacks.Add(std::move(Callback)) : FDelegateHandle();
}

FDelegateHandle UOstraDebugServiceSubsystem::AddToCategory(FName Category, FOstraDebugServiceDrawDelegate Callback)
{
    auto It = Categories.find(Category);
    return It != Categories.end() ? It->second.ObjectRegistrations.Add(std::move(Callback)) : FDelegateHandle();
}

void UOstraDebugServiceSubsystem::RemoveFromCategory(FName Category, FDelegateHandle Handle)
{
    if (auto It = Categories.find(Category); It != Categories.end())
    {
        It->second.DrawCallbacks.Remove(Handle);
        It->second.ObjectRegistrations.Remove(Handle);
    }
}

const FOstraDebugServiceCategory& UOstraDebugServiceSubsystem::FindCategory(FName Category) const
{
    static const FOstraDebugServiceCategory None;
    auto It = Categories.find(Category);
    return It != Categories.end() ? It->second : None;
}

FDelegateHandle UOstraDebugServiceSubsystem::AddAlwaysDrawn(FOstraDebugServiceDrawHandler Callback) { return AlwaysDrawn.Add(std::move(Callback)); }

void UOstraDebugServiceSubsystem::RemoveAlwaysDrawn(FDelegateHandle Handle) { AlwaysDrawn.Remove(Handle); }

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraDebugService)
