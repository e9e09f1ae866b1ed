#pragma once
// The world's fast travel. Declared with the two events that world objects follow; until fast travel exists no world
// creates it (its doubles do), so listeners find none and bind nothing. Game thread only.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "MappinTypes.h"

QS_ENUM(EFastTravelResult, uint8, Failure = 0, MissingMapPin = 1, FastTravel = 2)

class UFastTravelSystem : public UWorldSubsystem
{
    QS_CLASS(UFastTravelSystem, UWorldSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override { return false; }
    // Whether the pin resolves to a place and the first player has a character to move there.
    virtual bool CanFastTravelToMappin(const FMappinInstanceId& Mappin) const { return false; }
    // Moves the player to the pin: MissingMapPin when it no longer resolves, Failure without a world.
    virtual EFastTravelResult FastTravelToMappin(const FMappinInstanceId& Mappin) { return EFastTravelResult::Failure; }
    // Moves the first player to the place, turned as given: FastTravel when the travel began.
    virtual EFastTravelResult FastTravelToLocation(const FVector& Location, const FRotator& Rotation) { return EFastTravelResult::Failure; }
    // A travel began; the player is about to be moved.
    TMulticastDelegate<void()> OnFastTravelStarted;
    // The player arrived.
    TMulticastDelegate<void()> OnFastTravelled;
};
