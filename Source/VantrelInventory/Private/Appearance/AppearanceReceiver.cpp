/*
 * Lets the appearance code query any object as a receiver without knowing its class. The free
 * functions go through Find and forward to the interface, or return a neutral value when the
 * object is null or does not implement it. Callers therefore need no check of the object, but they
 * must handle the null, false or zero that comes back.
 */
#include "Appearance/AppearanceReceiver.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAppearanceReceiver, "VantrelInventory")

USkeletalMeshComponent* FBodyPartMeshes::Get(EBodyMeshType Type) const
{
    switch (Type)
    {
    case EBodyMeshType::Hair:
        return Hair;
    case EBodyMeshType::Head:
        return Head;
    case EBodyMeshType::Beard:
        return Beard;
    case EBodyMeshType::Torso:
        return Torso;
    case EBodyMeshType::Hands:
        return Hands;
    case EBodyMeshType::Legs:
        return Legs;
    case EBodyMeshType::Feet:
        return Feet;
    case EBodyMeshType::Eyebrows:
        return Eyebrows;
    // Values without a mesh of their own give null, the same answer as an unset part.
    default:
        return nullptr;
    }
}

namespace AppearanceReceiver
{
// The const_cast lets callers holding a const object reach OnBodyApplied, which is called through
// a non-const pointer.
IAppearanceReceiver* Find(const UObject* Object) { return Object ? Cast<IAppearanceReceiver>(const_cast<UObject*>(Object)) : nullptr; }

void OnBodyApplied(const UObject* Object)
{
    if (IAppearanceReceiver* Receiver = Find(Object))
    {
        Receiver->OnBodyApplied();
    }
}

float GetParentScaleMultiplier(const UObject* Object)
{
    const IAppearanceReceiver* Receiver = Find(Object);
    // Zero, not one, is the fallback; ApplyCurrentBody raises the resulting scale to 0.1.
    return Receiver ? Receiver->GetParentScaleMultiplier() : 0.0f;
}

bool HasOverrideLOD(const UObject* Object, int32& OutLOD)
{
    const IAppearanceReceiver* Receiver = Find(Object);
    // OutLOD is left untouched when there is no receiver, so read it only after true.
    return Receiver && Receiver->HasOverrideLOD(OutLOD);
}

UCapsuleComponent* GetBodyCapsule(const UObject* Object)
{
    const IAppearanceReceiver* Receiver = Find(Object);
    return Receiver ? Receiver->GetBodyCapsule() : nullptr;
}

bool IsInCinematicMode(const UObject* Object)
{
    const IAppearanceReceiver* Receiver = Find(Object);
    return Receiver && Receiver->IsInCinematicMode();
}

UInventoryComponent* GetInventory(const UObject* Object)
{
    const IAppearanceReceiver* Receiver = Find(Object);
    return Receiver ? Receiver->GetInventory() : nullptr;
}

bool HasInventory(const UObject* Object)
{
    const IAppearanceReceiver* Receiver = Find(Object);
    return Receiver && Receiver->HasInventory();
}

USkeletalMeshComponent* GetMeshComponentByBodyMeshType(const UObject* Object, EBodyMeshType Type)
{
    const IAppearanceReceiver* Receiver = Find(Object);
    return Receiver ? Receiver->GetMeshComponentByBodyMeshType(Type) : nullptr;
}

USkeletalMeshComponent* GetLeaderMesh(const UObject* Object)
{
    const IAppearanceReceiver* Receiver = Find(Object);
    return Receiver ? Receiver->GetLeaderMesh() : nullptr;
}
} // namespace AppearanceReceiver
