#pragma once
// Implemented by actors that wear appearances: they hand the appearance component their leader mesh, body-part
// meshes, capsule and inventory. Every function holds its native default answer (none, false, 0) and may be
// overridden; the component asks through the AppearanceReceiver helpers, which answer the empty value for an object
// that does not implement the interface.
#include "Appearance/AppearanceTypes.h"
#include "Object/Object.h"

class UCapsuleComponent;
class UInventoryComponent;
class USkeletalMeshComponent;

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
    // Notified at the end of every body application.
    virtual void OnBodyApplied() {}
    // Multiplier of the body preset's scale; a receiver that does not say keeps the preset's scale (a non-receiver
    // answers 0, which the body clamps to its smallest scale).
    virtual float GetParentScaleMultiplier() const { return 1.0f; }
    // True when the owner forces its own minimum level of detail OutLOD.
    virtual bool HasOverrideLOD(int32& OutLOD) const { return false; }
    // The capsule body presets resize; none means no capsule changes.
    virtual UCapsuleComponent* GetBodyCapsule() const { return nullptr; }
    // In a cinematic: levels of detail and lighting channels change.
    virtual bool IsInCinematicMode() const { return false; }
    // Read once at BeginPlay, when HasInventory.
    virtual UInventoryComponent* GetInventory() const { return nullptr; }
    virtual bool HasInventory() const { return false; }
    // The owner's component for the body part, none when it has none; asked several times per apply, and expected
    // to answer the same within one.
    virtual USkeletalMeshComponent* GetMeshComponentByBodyMeshType(EBodyMeshType Type) const { return nullptr; }
    // The mesh that carries the skeleton and drives the others; read once at BeginPlay.
    virtual USkeletalMeshComponent* GetLeaderMesh() const { return nullptr; }
};

// The interface's functions asked of any object: a non-receiver (or null) answers the empty value.
namespace AppearanceReceiver
{
IAppearanceReceiver* Find(const UObject* Object);
void OnBodyApplied(const UObject* Object);
float GetParentScaleMultiplier(const UObject* Object);
bool HasOverrideLOD(const UObject* Object, int32& OutLOD);
UCapsuleComponent* GetBodyCapsule(const UObject* Object);
bool IsInCinematicMode(const UObject* Object);
UInventoryComponent* GetInventory(const UObject* Object);
bool HasInventory(const UObject* Object);
USkeletalMeshComponent* GetMeshComponentByBodyMeshType(const UObject* Object, EBodyMeshType Type);
USkeletalMeshComponent* GetLeaderMesh(const UObject* Object);
} // namespace AppearanceReceiver
