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
    default:
        return nullptr;
    }
}
