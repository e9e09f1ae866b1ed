/*
 * Runs the debug service: it holds the extensions and a table of named categories, each with an
 * optional console variable as its switch. A change of the variable goes through
 * SetCategoryEnabled, which stores the state, tells the category's toggle and then broadcasts to
 * its object registrations. A category has to be registered before callbacks can be added to it.
 */
#include "OstraDebugServiceSubsystem.h"
#include "Core/ConsoleManager.h"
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

void UOstraDebugServiceSubsystem::Deinitialize()
{
    // Extensions shut down in reverse order of adding, so a later one can still use those added
    // before it.
    for (auto It = Extensions.rbegin(); It != Extensions.rend(); ++It)
    {
        if (*It)
        {
            (*It)->Deinitialize();
        }
    }
    Extensions.clear();
    // The variables outlive the service: their bindings go with it.
    for (auto& [Name, Category] : Categories)
    {
        if (Category.Switch)
        {
            Category.Switch->OnChanged().Remove(Category.SwitchChangedHandle);
        }
    }
    Categories.clear();
}

UOstraDebugServiceExtension* UOstraDebugServiceSubsystem::AddExtension(const UClass* ExtensionClass)
{
    // Abstract classes and those outside the extension base are refused with null, before any
    // object is made.
    if (!ExtensionClass || ExtensionClass->HasAnyClassFlags(EClassFlags::Abstract) || !ExtensionClass->IsChildOf(UOstraDebugServiceExtension::StaticClass()))
    {
        return nullptr;
    }
    auto* Extension = NewObject<UOstraDebugServiceExtension>(this, const_cast<UClass*>(ExtensionClass));
    // The back pointer and the list entry are in place before Initialize, so an extension can
    // reach the service from there.
    Extension->DebugService = this;
    Extensions.push_back(Extension);
    Extension->Initialize();
    return Extension;
}

void UOstraDebugServiceSubsystem::RegisterCategory(FName Category, IConsoleVariable* Switch, FOstraDebugServiceToggle OnToggled)
{
    FOstraDebugServiceCategory& Entry = Categories[Category];
    // Registering a name again replaces its switch and toggle but keeps its state, words and
    // callbacks. The old binding has to go first, or the former variable would still drive the
    // category.
    if (Entry.Switch)
    {
        Entry.Switch->OnChanged().Remove(Entry.SwitchChangedHandle);
    }
    Entry.Switch = Switch;
    Entry.SwitchChangedHandle.Reset();
    Entry.OnToggled = std::move(OnToggled);
    if (Switch)
    {
        Entry.SwitchChangedHandle = Switch->OnChanged().AddWeakLambda(this, [this, Category](IConsoleVariable* Variable) {
            // Only the variable's number matters here: above 0 is on, and the category's present
            // words are passed back unchanged.
            SetCategoryEnabled(Category, Variable->GetInt() > 0, FindCategory(Category).Words);
        });
        // Applies the variable's current value at once, as its change event fires only for later
        // changes. The toggle is already stored, so it hears of this first switch too.
        SetCategoryEnabled(Category, Switch->GetInt() > 0, Entry.Words);
    }
}

void UOstraDebugServiceSubsystem::SetCategoryEnabled(FName Category, bool bEnabled, std::vector<FString> Words)
{
    auto It = Categories.find(Category);
    if (It == Categories.end())
    {
        return;
    }
    FOstraDebugServiceCategory& Entry = It->second;
    // Setting the same state and words again notifies nobody.
    if (Entry.bEnabled == bEnabled && Entry.Words == Words)
    {
        return;
    }
    const bool bToggled = Entry.bEnabled != bEnabled;
    Entry.bEnabled = bEnabled;
    Entry.Words = std::move(Words);
    if (bToggled)
    {
        // A copy: the toggle may register the category anew.
        const FOstraDebugServiceToggle Toggle = Entry.OnToggled;
        Toggle.ExecuteIfBound(bEnabled);
    }
    // Also runs when only the words changed, in which case the toggle above is not called.
    Entry.ObjectRegistrations.Broadcast(GetWorld());
}

FDelegateHandle UOstraDebugServiceSubsystem::AddDrawCallback(FName Category, FOstraDebugServiceDrawHandler Callback)
{
    auto It = Categories.find(Category);
    // An unknown category drops the callback and returns a default handle.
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
        // The handle does not say which list it came from, so both are tried.
        It->second.DrawCallbacks.Remove(Handle);
        It->second.ObjectRegistrations.Remove(Handle);
    }
}

const FOstraDebugServiceCategory& UOstraDebugServiceSubsystem::FindCategory(FName Category) const
{
    // Unknown names share one default entry, so callers get a valid reference without a check.
    static const FOstraDebugServiceCategory None{};
    auto It = Categories.find(Category);
    return It != Categories.end() ? It->second : None;
}

FDelegateHandle UOstraDebugServiceSubsystem::AddAlwaysDrawn(FOstraDebugServiceDrawHandler Callback) { return AlwaysDrawn.Add(std::move(Callback)); }

void UOstraDebugServiceSubsystem::RemoveAlwaysDrawn(FDelegateHandle Handle) { AlwaysDrawn.Remove(Handle); }

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraDebugService)
