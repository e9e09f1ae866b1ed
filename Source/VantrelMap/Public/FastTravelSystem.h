#pragma once
// The world's fast travel: moves the player's character far across the open world without a level change. Behind
// the loading screen it lets the area around the player unload, has the destination streamed in, teleports the
// character there (onto the floor when there is one) and waits until streaming has settled. Game thread only; the
// phases advance on a 0.1-second check and wait without limit.
//
//   None --accepted--> WaitingForOldAreaUnload --old area out--> WaitingForDestinationLoad --loaded, moved-->
//   Teleporting --all streamed--> Finishing (events) --> None;  loaded but the pawn is gone --> None (abandoned)
//
// While a travel runs the character stands on a safety platform, does not move, and its streaming source is off; the
// population builds around the destination. A request while one runs is refused. A travel requests the loading
// screen itself when it begins (the confirmation action does) and, as a provider, only keeps it up.
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/Math.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "MappinTypes.h"
#include "Object/WeakObjectPtr.h"
#include "OstraLoadingSystem.h"

#include <optional>

class AActor;
class ACharacter;
class APlayerController;

QS_ENUM(EFastTravelResult, uint8, Failure = 0, MissingMapPin = 1, FastTravel = 2)
QS_ENUM(EFastTravelPhase, uint8, None = 0, WaitingForOldAreaUnload = 1, WaitingForDestinationLoad = 2, Teleporting = 3, Finishing = 4)

class UFastTravelSystem : public UWorldSubsystem, public ILoadingProviderInterface
{
    QS_CLASS(UFastTravelSystem, UWorldSubsystem)
public:
    // One per game world.
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    // Registers with the game instance's loading system as a provider; Deinitialize unregisters (a running travel is
    // not stopped).
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    // Whether the pin has a fast-travel destination and the first player has a character to move there.
    virtual bool CanFastTravelToPin(const FMappinInstanceId& InstanceId) const;
    // Travels to the pin's destination: MissingMapPin (nothing started) when it has none, Failure without the pin
    // service, else FastTravelToLocation's answer.
    virtual EFastTravelResult FastTravelToPin(const FMappinInstanceId& InstanceId);
    // Moves the first player's character to the place, turned as given: FastTravel when the travel began; Failure
    // (nothing started) without a character with character movement, for a place or turn that is not finite, or while
    // a travel runs.
    virtual EFastTravelResult FastTravelToLocation(const FVector& Location, const FRotator& Rotation);

    // A request was accepted; the player is about to be moved.
    TMulticastDelegate<void()> OnFastTravelStartedDelegate;
    // The player arrived (then OnFastTraveled, for scripts).
    TMulticastDelegate<void()> OnFastTravelledDelegate;
    TScriptMulticastDelegate<void()> OnFastTraveled;

    EFastTravelPhase GetPhase() const { return Phase; }
    bool IsFastTravelling() const { return bIsFastTravelling; }
    // The platform the character stands on from acceptance until the teleport; null otherwise.
    AActor* GetSafetyPlatform() const { return FastTravelSafetyPlatform.Get(); }
    const FGuid& GetDestinationStreamingSource() const { return DestinationStreamingSourceHandle; }
    // The place of the accepted request, and the floor the last teleport put the character on (none without one).
    const FVector& GetDestinationLocation() const { return DestinationLocation; }
    const std::optional<FVector>& GetArrivalFloorPoint() const { return ArrivalFloorPoint; }
    // Seconds between phase checks.
    float PhaseCheckInterval = 0.1f;
    // Raised on every phase change with the new phase (after it is set), for logs.
    TMulticastDelegate<void(EFastTravelPhase)> OnPhaseChanged;

    // --- loading provider: a running travel holds the screen up ---
    bool IsLoading() const override { return bIsFastTravelling; }
    bool OnlyHoldsLoadingScreen() const override { return true; }
    // Whether the screen this system requested is up (from its shown callback until the screen is gone).
    bool IsTravelLoadingScreenUp() const { return bTravelLoadingScreenUp; }

    // Where a character whose capsule has that half height (scaled) rests: 2.15 above a floor found at the point, the
    // capsule's bottom at the point without one.
    static FVector GetArrivalLocation(const FVector& Destination, const FVector& Up, float HalfHeight, const FVector* FloorPoint);

protected:
    // Asks the loading system for the travel's screen (default parameters); nothing without one.
    void RequestTravelLoadingScreen();
    EFastTravelPhase Phase = EFastTravelPhase::None;
    bool bIsFastTravelling = false;

private:
    void HandleLoadingScreenStateChanged(ELoadingScreenState NewState);
    void SetPhase(EFastTravelPhase NewPhase);
    void ArmPhaseCheck();
    void CheckPhase();
    void SpawnSafetyPlatform(ACharacter& Character);
    void DestroySafetyPlatform();
    bool Teleport();
    // The travel is over (completed or abandoned): the destination's source goes and nothing of the travel is kept.
    void Cleanup();
    // An abandoned travel also gives back what it took from a character that is still there.
    void Abandon();

    TWeakObjectPtr<UOstraLoadingSystem> LoadingSystem;
    FScopedDelegateBinding LoadingStateHandle;
    bool bTravelLoadingScreenUp = false;
    TWeakObjectPtr<AActor> FastTravelSafetyPlatform;
    FTimerHandle PhaseTimerHandle;
    TWeakObjectPtr<APlayerController> FastTravellingController;
    TWeakObjectPtr<ACharacter> FastTravellingPawn;
    FVector DestinationLocation = FVector::ZeroVector();
    FRotator DestinationRotation = FRotator::ZeroRotator();
    FGuid DestinationStreamingSourceHandle;
    std::optional<FVector> ArrivalFloorPoint;
};
