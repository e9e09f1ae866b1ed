#pragma once
// The world's fast travel. Declared with the two events that world objects follow; until fast travel exists no world
// creates it (its doubles do), so listeners find none and bind nothing. Game thread only.
//
// A travel keeps the game instance's loading screen up while it runs, but never brings one up itself: whoever starts
// the travel requests the screen first.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "MappinTypes.h"
#include "Object/WeakObjectPtr.h"
#include "OstraLoadingSystem.h"

QS_ENUM(EFastTravelResult, uint8, Failure = 0, MissingMapPin = 1, FastTravel = 2)
QS_ENUM(EFastTravelPhase, uint8, None = 0, WaitingForOldAreaUnload = 1, WaitingForDestinationLoad = 2, Teleporting = 3, Finishing = 4)

class UFastTravelSystem : public UWorldSubsystem, public ILoadingProviderInterface
{
    QS_CLASS(UFastTravelSystem, UWorldSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override { return false; }
    // Registers with the game instance's loading system as a provider; Deinitialize unregisters.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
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

    EFastTravelPhase GetPhase() const { return Phase; }
    // --- loading provider: a running travel holds the screen up ---
    bool IsLoading() const override { return Phase != EFastTravelPhase::None && bIsFastTravelling; }
    bool OnlyHoldsLoadingScreen() const override { return true; }

protected:
    // Set by the travel sequence: from acceptance until it ends or is abandoned.
    EFastTravelPhase Phase = EFastTravelPhase::None;
    bool bIsFastTravelling = false;

private:
    TWeakObjectPtr<UOstraLoadingSystem> LoadingSystem;
};
