/*
 * Ties an actor to the persistency service of its world. The component registers its owner when
 * play begins, unregisters it when play ends, and in between looks up the owner's id on demand and
 * keeps it. Pawns are left out of all three steps, and without a world or a service nothing
 * happens.
 */
#include "PersistencyComponent.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PersistencySystemInterface.h"
#include "PersistentIDProvider.h"

QS_IMPLEMENT_CLASS(UPersistencyComponent, "Persistency")
QS_IMPLEMENT_ABSTRACT_CLASS(UPersistentIDProvider, "Persistency")

namespace
{
UPersistencySystemInterface* PersistencyOf(const UActorComponent* Component)
{
    const UWorld* World = Component->GetWorld();
    return World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr;
}

bool IsPawn(const AActor* Actor) { return Actor && Actor->IsA<APawn>(); }
} // namespace

UPersistencyComponent::~UPersistencyComponent() = default;

void UPersistencyComponent::BeginPlay()
{
    Super::BeginPlay();
    AActor* Owner = GetOwner();
    if (UPersistencySystemInterface* Persistency = PersistencyOf(this); Persistency && Owner && !IsPawn(Owner))
    {
        Persistency->RegisterActor(Owner);
    }
}

void UPersistencyComponent::EndPlay(EEndPlayReason Reason)
{
    AActor* Owner = GetOwner();
    if (UPersistencySystemInterface* Persistency = PersistencyOf(this); Persistency && Owner && !IsPawn(Owner))
    {
        Persistency->UnregisterActor(Owner);
    }
    Super::EndPlay(Reason);
}

int32 UPersistencyComponent::GetPersistentId()
{
    // 0 stands for "no id yet" and is not kept as an answer, so a call made before the owner has
    // an id does the lookup again next time.
    if (PersistentId != 0)
    {
        return PersistentId;
    }
    const AActor* Owner = GetOwner();
    if (const UPersistencySystemInterface* Persistency = PersistencyOf(this); Persistency && Owner && !IsPawn(Owner))
    {
        PersistentId = Persistency->GetIdForActor(Owner);
    }
    return PersistentId;
}

UPersistencyComponent* UPersistencyComponent::CreateDefaultPersistencyComponent(AActor* Actor, FName Name)
{
    return Actor ? Actor->CreateDefaultSubobject<UPersistencyComponent>(Name) : nullptr;
}

// Looks at the root component only: an actor that carries the component elsewhere answers 0, as
// does a null actor.
int32 QueryPersistencyComponent(const AActor* Actor)
{
    auto* Root = Actor ? Cast<UPersistencyComponent>(Actor->GetRootComponent()) : nullptr;
    return Root ? Root->GetPersistentId() : 0;
}
