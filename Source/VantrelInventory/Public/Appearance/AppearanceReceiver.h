#pragma once
// Implemented by actors that wear appearances: they answer the mesh component of each body part.
#include "Object/Object.h"

class USkeletalMeshComponent;

// One body part, as a single bit (combinations name no part).
QS_ENUM(EBodyMeshType, uint8, Invalid = 0, Hair = 1, Head = 2, Beard = 4, Torso = 8, Hands = 16, Legs = 32, Feet = 64, Eyebrows = 128)

class UAppearanceReceiver : public UInterface
{
    QS_CLASS(UAppearanceReceiver, UInterface)
};

class IAppearanceReceiver
{
    QS_INTERFACE(UAppearanceReceiver)
public:
    virtual ~IAppearanceReceiver() = default;
    // The component of that body part, or null.
    virtual USkeletalMeshComponent* GetMeshComponentByBodyMeshType(EBodyMeshType Type) const = 0;
};
