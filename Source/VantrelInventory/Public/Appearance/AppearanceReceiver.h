#pragma once
// Implemented by actors that wear appearances: they answer the mesh component of each body part.
#include "Object/Object.h"

class USkeletalMeshComponent;

// One body part, as a single bit (combinations name no part).
QS_ENUM(EBodyMeshType, uint8, Invalid = 0, Hair = 1, Head = 2, Beard = 4, Torso = 8, Hands = 16, Legs = 32, Feet = 64, Eyebrows = 128)

// A receiver's mesh of each body part (any may be null).
struct FBodyPartMeshes
{
    USkeletalMeshComponent* Hair = nullptr;
    USkeletalMeshComponent* Head = nullptr;
    USkeletalMeshComponent* Beard = nullptr;
    USkeletalMeshComponent* Torso = nullptr;
    USkeletalMeshComponent* Hands = nullptr;
    USkeletalMeshComponent* Legs = nullptr;
    USkeletalMeshComponent* Feet = nullptr;
    USkeletalMeshComponent* Eyebrows = nullptr;

    // The part's mesh; null for Invalid or a combination of parts.
    USkeletalMeshComponent* Get(EBodyMeshType Type) const;
};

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
