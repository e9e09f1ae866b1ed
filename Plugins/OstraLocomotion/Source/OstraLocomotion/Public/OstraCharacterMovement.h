#pragma once
// The characters' movement of the locomotion plug-in. Declared with what the game's framework uses and the
// walking of the platform's character movement; gaits, rotation modes and movement profiles are built with
// locomotion.
#include "Framework/CharacterMovementComponent.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

// Components that the movement consults about collisions while it moves (the anti-gravity power is one).
class UOstraCollisionDetectorInterface : public UInterface
{
    QS_CLASS(UOstraCollisionDetectorInterface, UInterface)
};

class IOstraCollisionDetectorInterface
{
    QS_INTERFACE(UOstraCollisionDetectorInterface)
public:
    virtual ~IOstraCollisionDetectorInterface() = default;
};

class UOstraCharacterMovement : public UCharacterMovementComponent
{
    QS_CLASS(UOstraCharacterMovement, UCharacterMovementComponent)
public:
    // The size of the movement input in 0 to 1, or -1 for no override.
    virtual void SetInputSizeOverride(float InputSize) { InputSizeOverride = InputSize; }
    // Whether the movement runs (set up for a character that moves).
    virtual bool IsMovementValid() const { return GetPawnOwner() != nullptr; }

    // Adds a collision detector once; answers whether it was added.
    bool AddCollisionDetector(UObject* Detector);
    bool RemoveCollisionDetector(UObject* Detector);
    const std::vector<TWeakObjectPtr<UObject>>& GetCollisionDetectors() const { return CollisionDetectors; }

    float InputSizeOverride = -1.0f;
    // While set, a landing plays no landing animation (the locomotion's own landing runs).
    bool bLandingStateBlocked = false;
    // The character sits on a horse.
    bool bIsRidingHorse = false;
    // Set while the character walks on walls and ceilings.
    bool bAntiGravityMode = false;
    // The movement takes up the navigation data again on its next step; cleared once that data is rebuilt.
    bool bNeedsNavigationRefresh = false;

private:
    std::vector<TWeakObjectPtr<UObject>> CollisionDetectors;
};
