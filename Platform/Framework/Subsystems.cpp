#include "Framework/Subsystems.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(USubsystem, "Engine", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UEngineSubsystem, "Engine", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UGameInstanceSubsystem, "Engine", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UWorldSubsystem, "Engine", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UTickableWorldSubsystem, "Engine", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(ULocalPlayerSubsystem, "Engine", [](auto& C) { C.Abstract(); })

UGameInstance* UGameInstanceSubsystem::GetGameInstance() const { return Cast<UGameInstance>(GetOuter()); }

UWorld* UGameInstanceSubsystem::GetWorld() const
{
    UGameInstance* GameInstance = GetGameInstance();
    return GameInstance ? GameInstance->GetWorld() : nullptr;
}

bool UWorldSubsystem::ShouldCreateSubsystem(UObject* InOuter) const
{
    const UWorld* World = Cast<UWorld>(InOuter);
    return World && DoesSupportWorldType(World->WorldType);
}

UWorld* UWorldSubsystem::GetWorld() const { return Cast<UWorld>(GetOuter()); }

ETickableTickType UTickableWorldSubsystem::GetTickableTickType() const
{
    return IsTemplate() ? ETickableTickType::Never : ETickableTickType::Conditional;
}

ULocalPlayer* ULocalPlayerSubsystem::GetLocalPlayer() const { return Cast<ULocalPlayer>(GetOuter()); }

namespace
{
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
    if (Outer)
    {
        return;
    }
    Outer = InOuter;
    for (UClass* Class : UClass::GetAllClasses())
    {
        if (!Class->IsChildOf(BaseType) || Class->HasAnyClassFlags(EClassFlags::Abstract) || (CreationFilter() && !CreationFilter()(Class)))
        {
            continue;
        }
        const auto* Default = Cast<USubsystem>(Class->GetDefaultObject());
        if (!Default || !Default->ShouldCreateSubsystem(Outer))
        {
            continue;
        }
        if (USubsystem* Subsystem = NewObject<USubsystem>(Outer, Class))
        {
            Created.push_back(Subsystem);
        }
    }
    for (size_t I = 0; I < Created.size(); ++I)
    {
        InitializeOne(Created[I]);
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
    Initialized.push_back(Subsystem);
}

USubsystem* FSubsystemCollectionBase::InitializeDependency(UClass* Class)
{
    for (USubsystem* Subsystem : Created)
    {
        if (Subsystem->GetClass()->IsChildOf(Class))
        {
            InitializeOne(Subsystem);
            return Subsystem;
        }
    }
    return nullptr;
}

USubsystem* FSubsystemCollectionBase::GetSubsystem(const UClass* Class) const
{
    if (!Class)
    {
        return nullptr;
    }
    for (USubsystem* Subsystem : Created)
    {
        if (Subsystem->GetClass()->IsChildOf(Class) && Subsystem->bInitialized)
        {
            return Subsystem;
        }
    }
    return nullptr;
}

void FSubsystemCollectionBase::Deinitialize()
{
    if (!Outer)
    {
        return;
    }
    for (auto It = Initialized.rbegin(); It != Initialized.rend(); ++It)
    {
        (*It)->Deinitialize();
        (*It)->bInitialized = false;
    }
    for (USubsystem* Subsystem : Created)
    {
        Subsystem->MarkAsGarbage();
    }
    Initialized.clear();
    Created.clear();
    Outer = nullptr;
}
