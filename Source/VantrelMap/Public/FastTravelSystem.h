#pragma once
// The world's fast travel. Declared with the two events that world objects follow; until fast travel exists no world
// creates it (its doubles do), so listeners find none and bind nothing. Game thread only.
//
// A travel requests the game instance's loading screen itself when it begins and keeps it up while it runs; it never
// brings one up as a provider (a provider that only holds), so the screen comes from its request alone.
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
    // Whether the screen this system requested is up (from its shown callback until the screen is gone). What the
    // travel waits on it for is left until fast travel exists.
    bool IsTravelLoadingScreenUp() const { return bTravelLoadingScreenUp; }

protected:
    // Asks the loading system for the travel's screen (default parameters); nothing without one.
    void RequestTravelLoadingScreen();
    // Set by the travel sequence: from acceptance until it ends or is abandoned.
    EFastTravelPhase Phase = EFastTravelPhase::None;
    bool bIsFastTravelling = false;

private:
    void HandleLoadingScreenStateChanged(ELoadingScreenState NewState);

    TWeakObjectPtr<UOstraLoadingSystem> LoadingSystem;
    FDelegateHandle LoadingStateHandle;
    bool bTravelLoadingScreenUp = false;
};
