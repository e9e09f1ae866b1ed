/*
 * Registers the AI's debug categories with the debug service and mirrors the state of some of them
 * into static members shared by all instances of the extension. Initialize registers the
 * categories and then attaches listeners that copy a category's state whenever it is switched.
 * Deinitialize detaches those listeners through the handles kept from Initialize.
 */
#include "OstraAIDebugServiceExtension.h"
#include "OstraAIConsoleVariables.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAIDebugServiceExtension, "OstraAI")

namespace
{
struct FAICategory
{
    FName Name;
    IConsoleVariable* Switch;
};

// The list is built on the first call, so it does not depend on the order in which static objects
// of different source files are initialised. A null Switch means that the category has no console
// variable.
const std::vector<FAICategory>& Categories()
{
    static const std::vector<FAICategory> List{
        {"ai.ST", CVarOstraAIDebugST.AsVariable()},
        {"ai.Aggression", nullptr},
        {"ai.Names", CVarOstraAIDebugNames.AsVariable()},
        {"ai.Animations", CVarOstraAIDebugAnimations.AsVariable()},
        {"ai.Actions", CVarOstraAIDebugActions.AsVariable()},
        {"ai.Services", CVarOstraAIDebugServices.AsVariable()},
        {"ai.LT", CVarOstraAIDebugLT.AsVariable()},
        {"ai.LT.Test", nullptr},
        {"ai.DebugInfo", CVarOstraAIDebugInfo.AsVariable()},
    };
    return List;
}
} // namespace

const std::vector<FName>& UOstraAIDebugServiceExtension::GetCategoryNames()
{
    // Derived once from the same list that Initialize registers, so names and registrations cannot
    // drift apart.
    static const std::vector<FName> Names = [] {
        std::vector<FName> Result;
        for (const FAICategory& Category : Categories())
        {
            Result.push_back(Category.Name);
        }
        return Result;
    }();
    return Names;
}

void UOstraAIDebugServiceExtension::Initialize()
{
    UOstraDebugServiceSubsystem* Service = DebugService.Get();
    if (!Service)
    {
        return;
    }
    // Registration must come before the listeners, which look their categories up by name straight
    // away.
    for (const FAICategory& Category : Categories())
    {
        Service->RegisterCategory(Category.Name, Category.Switch, FOstraDebugServiceToggle());
    }
    // Each listener reads its category back from the service of the world that switched it; a category already on
    // when the extension came is read at once.
    const auto Listen = [this, Service](FName Category, void (*Read)(const FOstraDebugServiceCategory&)) {
        Read(Service->FindCategory(Category));
        // The weak lambda ties the callback to this object's lifetime. Category and Read are
        // captured by value, because Listen's parameters are gone by the time it runs.
        return Service->AddToCategory(Category, FOstraDebugServiceDrawDelegate::CreateWeakLambda(this, [Category, Read](UWorld* World) {
            if (const UOstraDebugServiceSubsystem* Switched = UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(World))
            {
                Read(Switched->FindCategory(Category));
            }
        }));
    };
    NamesHandle = Listen("ai.Names", [](const FOstraDebugServiceCategory& C) { bNamesShown = C.bEnabled; });
    AnimationsHandle = Listen("ai.Animations", [](const FOstraDebugServiceCategory& C) { bAnimationsShown = C.bEnabled; });
    ActionsHandle = Listen("ai.Actions", [](const FOstraDebugServiceCategory& C) { bActionsShown = C.bEnabled; });
    // Two listeners share "ai.LT", one for the flag and one for the words, so two handles are kept
    // and both must be removed.
    LogicTreeHandles[0] = Listen("ai.LT", [](const FOstraDebugServiceCategory& C) { bLogicTreeShown = C.bEnabled; });
    LogicTreeHandles[1] = Listen("ai.LT", [](const FOstraDebugServiceCategory& C) { LogicTreeWords = C.Words; });
}

void UOstraAIDebugServiceExtension::Deinitialize()
{
    if (UOstraDebugServiceSubsystem* Service = DebugService.Get())
    {
        Service->RemoveFromCategory("ai.Names", NamesHandle);
        Service->RemoveFromCategory("ai.Animations", AnimationsHandle);
        Service->RemoveFromCategory("ai.Actions", ActionsHandle);
        Service->RemoveFromCategory("ai.LT", LogicTreeHandles[0]);
        Service->RemoveFromCategory("ai.LT", LogicTreeHandles[1]);
    }
    // The handles are cleared even when the service is already gone and there was nothing to
    // detach from.
    NamesHandle.Reset();
    AnimationsHandle.Reset();
    ActionsHandle.Reset();
    LogicTreeHandles[0].Reset();
    LogicTreeHandles[1].Reset();
}
