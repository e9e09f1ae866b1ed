/*
 * Ties one spawned actor to the life of a scene component: registration spawns it, changing the
 * class replaces it, and destroying the component destroys it. These paths run through
 * CreateChildActor and DestroyChildActor, which share a weak pointer to the child, while a
 * per-thread counter bounds spawns nested inside one another. A free function gathers an actor's
 * components down through such children.
 */
#include "Framework/ChildActorComponent.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_DECLARE_LOG_CATEGORY(LogChildActor);
QS_DEFINE_LOG_CATEGORY(LogChildActor, Log);

QS_IMPLEMENT_CLASS(UChildActorComponent, "Engine", [](auto& C) { QS_PROPERTY(C, ChildActorClass); })

namespace
{
// Child actors spawn inside their parent's spawn; this counts how deep the current spawn is.
thread_local int32 GChildActorNesting = 0;
} // namespace

void UChildActorComponent::SetChildActorClass(TSubclassOf<AActor> Class)
{
    if (Class == ChildActorClass)
    {
        return;
    }
    // The old child goes first, since CreateChildActor does nothing while one is still valid.
    DestroyChildActor();
    ChildActorClass = Class;
    if (IsRegistered())
    {
        CreateChildActor();
    }
}

void UChildActorComponent::CreateChildActor()
{
    UWorld* World = GetWorld();
    if (!ChildActorClass || !World || ChildActor.IsValid() || IsBeingDestroyed())
    {
        return;
    }
    // The counter is 0 for the outermost spawn, so with MaxNesting at 16 sixteen nested spawns
    // pass and the seventeenth is refused.
    if (GChildActorNesting >= MaxNesting)
    {
        QS_LOG(LogChildActor, Error, "%s: child actors nest deeper than %d; %s not spawned", GetName().c_str(), MaxNesting,
               ChildActorClass->GetName().c_str());
        return;
    }
    FActorSpawnParameters Params;
    Params.Owner = GetOwner();
    Params.bDeferConstruction = true;
    Params.ObjectFlags = EObjectFlags::Transient;
    ++GChildActorNesting;
    AActor* Spawned = World->SpawnActor(ChildActorClass, GetComponentTransform(), Params);
    if (Spawned)
    {
        // Stored before FinishSpawning, so a call to CreateChildActor made while the child
        // finishes finds it valid and spawns no second one.
        ChildActor = Spawned;
        Spawned->FinishSpawning(GetComponentTransform());
        if (USceneComponent* Root = Spawned->GetRootComponent())
        {
            Root->AttachToComponent(this, true);
        }
    }
    --GChildActorNesting;
}

void UChildActorComponent::DestroyChildActor()
{
    if (AActor* Child = ChildActor.Get())
    {
        Child->Destroy();
    }
    ChildActor.Reset();
}

void UChildActorComponent::OnRegister()
{
    USceneComponent::OnRegister();
    CreateChildActor();
}

void UChildActorComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
    USceneComponent::OnComponentDestroyed(bDestroyingHierarchy);
    DestroyChildActor();
}

namespace
{
void AppendComponents(const AActor* Actor, std::vector<UActorComponent*>& Out)
{
    const size_t First = Out.size();
    Out.insert(Out.end(), Actor->GetComponents().begin(), Actor->GetComponents().end());
    const size_t Last = Out.size();
    // Uses indexes because the recursive call grows Out and may reallocate it. Last is fixed
    // beforehand, so components appended by a child are not walked again at this level.
    for (size_t Index = First; Index < Last; ++Index)
    {
        if (const auto* Holder = Cast<UChildActorComponent>(Out[Index]))
        {
            if (const AActor* Child = Holder->GetChildActor())
            {
                AppendComponents(Child, Out);
            }
        }
    }
}
} // namespace

std::vector<UActorComponent*> GetComponentsIncludingChildActors(const AActor* Actor)
{
    std::vector<UActorComponent*> Result;
    if (Actor)
    {
        AppendComponents(Actor, Result);
    }
    return Result;
}
