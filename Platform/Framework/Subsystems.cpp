/*
 * Creates the services of one owner, maps classes and interfaces to them, and starts and stops
 * them. Initialize works in three passes: create all, map all, then initialise each, so
 * InitializeDependency can reach a service that stands later in the creation order. Created keeps
 * that order, while Initialized is filled as each service's own Initialize returns, and
 * Deinitialize walks it backwards. Outer doubles as the mark that the collection is running.
 */
#include "Framework/Subsystems.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include "Core/StringUtils.h"

#include <algorithm>
#include <iterator>

QS_IMPLEMENT_ABSTRACT_CLASS(USubsystem, "Engine")
QS_IMPLEMENT_ABSTRACT_CLASS(UEngineSubsystem, "Engine")
QS_IMPLEMENT_ABSTRACT_CLASS(UGameInstanceSubsystem, "Engine")
QS_IMPLEMENT_ABSTRACT_CLASS(UWorldSubsystem, "Engine")
QS_IMPLEMENT_ABSTRACT_CLASS(UTickableWorldSubsystem, "Engine")
QS_IMPLEMENT_ABSTRACT_CLASS(ULocalPlayerSubsystem, "Engine")

UGameInstance* UGameInstanceSubsystem::GetGameInstance() const { return Cast<UGameInstance>(GetOuter()); }

UWorld* UGameInstanceSubsystem::GetWorld() const
{
    UGameInstance* GameInstance = GetGameInstance();
    return GameInstance ? GameInstance->GetWorld() : nullptr;
}

// CreateServices asks this of the class's default object, which lives in no world of its own; the
// world to judge therefore comes in as InOuter, and any other kind of owner is refused.
bool UWorldSubsystem::ShouldCreateSubsystem(UObject* InOuter) const
{
    const UWorld* World = Cast<UWorld>(InOuter);
    return World && DoesSupportWorldType(World->WorldType);
}

UWorld* UWorldSubsystem::GetWorld() const { return Cast<UWorld>(GetOuter()); }

ETickableTickType UTickableWorldSubsystem::GetTickableTickType() const
{
    // Conditional leaves the decision to IsTickable, which here waits for the subsystem to be
    // initialised.
    return IsTemplate() ? ETickableTickType::Never : ETickableTickType::Conditional;
}

ULocalPlayer* ULocalPlayerSubsystem::GetLocalPlayer() const { return Cast<ULocalPlayer>(GetOuter()); }

namespace
{
// One filter shared by all collections, built on first use so that it can be set at any time. It
// is read when a collection initialises, not when it is constructed.
std::function<bool(const UClass*)>& CreationFilter()
{
    static std::function<bool(const UClass*)> Filter;
    return Filter;
}
} // namespace

FSubsystemCollectionBase::~FSubsystemCollectionBase() { Deinitialize(); }

void FSubsystemCollectionBase::SetCreationFilter(std::function<bool(const UClass*)> Filter) { CreationFilter() = std::move(Filter); }

void FSubsystemCollectionBase::Initialize(UObject* InOuter)
{
    // A second call changes nothing until Deinitialize has cleared Outer.
    if (Outer)
    {
        return;
    }
    Outer = InOuter;
    CreateServices();
    MapServices();
    for (size_t I = 0; I < Created.size(); ++I)
    {
        InitializeOne(Created[I]);
    }
}

void FSubsystemCollectionBase::CreateServices()
{
    std::vector<std::pair<FString, UClass*>> Classes;
    for (UClass* Class : UClass::GetAllClasses())
    {
        if (!Class->IsChildOf(BaseType) || Class->HasAnyClassFlags(EClassFlags::Abstract) || (CreationFilter() && !CreationFilter()(Class)))
        {
            continue;
        }
        const auto* Default = Cast<USubsystem>(Class->GetDefaultObject());
        if (Default && Default->ShouldCreateSubsystem(Outer))
        {
            Classes.emplace_back(Class->GetPathName(), Class);
        }
    }
    std::sort(Classes.begin(), Classes.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    for (const auto& Entry : Classes)
    {
        if (USubsystem* Subsystem = NewObject<USubsystem>(Outer, Entry.second))
        {
            Created.push_back(Subsystem);
        }
    }
}

namespace
{
bool IsServiceKind(const UClass* Class)
{
    return Class == USubsystem::StaticClass() || Class == UEngineSubsystem::StaticClass() || Class == UGameInstanceSubsystem::StaticClass() ||
           Class == UWorldSubsystem::StaticClass() || Class == UTickableWorldSubsystem::StaticClass() || Class == ULocalPlayerSubsystem::StaticClass();
}

bool IsTestDouble(const UClass* Class)
{
    // The flag counts on any ancestor, so a class derived from a test double is a double too.
    for (; Class; Class = Class->GetSuperClass())
    {
        if (Class->HasAnyClassFlags(EClassFlags::TestDouble))
        {
            return true;
        }
    }
    return false;
}

FString Describe(const USubsystem* Service)
{
    const UClass* Class = Service->GetClass();
    return Class->GetName() + " (module " + Class->GetModuleName().ToString() + ")";
}

// The services that serve one class or interface, in creation order.
struct FServedBy
{
    bool bInterface = false;
    std::vector<USubsystem*> Services;
};
} // namespace

void FSubsystemCollectionBase::MapServices()
{
    std::vector<const UClass*> Keys; // in order of first appearance, so that the first conflict reported is always the same
    std::unordered_map<const UClass*, FServedBy> ServedBy;
    const auto Serve = [&](const UClass* Key, USubsystem* Service, bool bInterface) {
        FServedBy& Entry = ServedBy[Key];
        if (Entry.Services.empty())
        {
            Keys.push_back(Key);
            Entry.bInterface = bInterface;
        }
        // Services are handled one after another, so comparing with the last entry is enough to
        // keep each listed once. A service whose two interfaces share a parent interface reaches
        // that parent twice and is added once.
        if (Entry.Services.empty() || Entry.Services.back() != Service)
        {
            Entry.Services.push_back(Service);
        }
    };
    for (USubsystem* Service : Created)
    {
        // Stops below the service kinds; otherwise any two world services would both serve
        // UWorldSubsystem and be reported as a conflict.
        for (const UClass* Class = Service->GetClass(); Class && Class != BaseType && !IsServiceKind(Class); Class = Class->GetSuperClass())
        {
            Serve(Class, Service, false);
        }
        // Walks the ancestors as well, since GetOwnInterfaces is asked class by class and an
        // interface may be implemented by a base.
        for (const UClass* Class = Service->GetClass(); Class; Class = Class->GetSuperClass())
        {
            for (const UClass::FImplementedInterface& Implemented : Class->GetOwnInterfaces())
            {
                for (const UClass* Interface = Implemented.Class; Interface && Interface != UInterface::StaticClass(); Interface = Interface->GetSuperClass())
                {
                    Serve(Interface, Service, true);
                }
            }
        }
    }
    for (const UClass* Key : Keys)
    {
        const FServedBy& Entry = ServedBy[Key];
        // Doubles push the real services aside: one real service and one double leave one answer,
        // the double. Two doubles for the same class still conflict.
        std::vector<USubsystem*> Answering;
        std::copy_if(Entry.Services.begin(), Entry.Services.end(), std::back_inserter(Answering),
                     [](const USubsystem* Service) { return IsTestDouble(Service->GetClass()); });
        if (Answering.empty())
        {
            Answering = Entry.Services;
        }
        if (Answering.size() == 1)
        {
            Services.emplace(Key, Answering.front());
        }
        else if (!Entry.bInterface)
        {
            QSFatalError(QS::Printf("Two services serve %s: %s and %s", Key->GetName().c_str(), Describe(Answering[0]).c_str(),
                                    Describe(Answering[1]).c_str()));
        }
    }
}

void FSubsystemCollectionBase::InitializeOne(USubsystem* Subsystem)
{
    if (Subsystem->bInitialized)
    {
        return;
    }
    // Marked first: a dependency cycle initialises each member once.
    Subsystem->bInitialized = true;
    Subsystem->Initialize(*this);
    // Added only after its Initialize returns, so dependencies come first: if A asks for B, the
    // list reads B, A and shutdown runs A, B.
    Initialized.push_back(Subsystem);
}

// Creates nothing on demand: null means that no single service was mapped to the class. In a
// dependency cycle the service returned may still be inside its own Initialize.
USubsystem* FSubsystemCollectionBase::InitializeDependency(UClass* Class)
{
    const auto It = Services.find(Class);
    if (It == Services.end())
    {
        return nullptr;
    }
    InitializeOne(It->second);
    return It->second;
}

void FSubsystemCollectionBase::Deinitialize()
{
    if (!Outer)
    {
        return;
    }
    // The flag falls after each service's own Deinitialize, so GetSubsystem still finds the
    // services not yet stopped and answers null for those already done.
    for (auto It = Initialized.rbegin(); It != Initialized.rend(); ++It)
    {
        (*It)->Deinitialize();
        (*It)->bInitialized = false;
    }
    // Released in a separate pass, once every service has stopped, because one that is stopping
    // may still use another.
    for (USubsystem* Subsystem : Created)
    {
        Subsystem->MarkAsGarbage();
    }
    Services.clear();
    Initialized.clear();
    Created.clear();
    // Cleared last; from here the collection can be initialised again, and the destructor's call
    // finds nothing to do.
    Outer = nullptr;
}
