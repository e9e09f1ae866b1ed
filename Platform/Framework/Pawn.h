#pragma once
// A pawn: an actor a controller possesses. It gathers movement input for its movement to consume.
#include "Framework/Actor.h"
#include "Object/SubclassOf.h"

class AController;
class APlayerController;
class APlayerState;
class UPawnMovementComponent;

// Which pawns get a controller of their AIControllerClass as they initialise.
QS_ENUM(EAutoPossessAI, uint8, Disabled, PlacedInWorld, Spawned, PlacedInWorldOrSpawned)

class APawn : public AActor
{
    QS_CLASS(APawn, AActor)
public:
    APawn();

    AController* GetController() const { return Controller.Get(); }
    template <typename T>
    T* GetController() const
    {
        return Cast<T>(GetController());
    }
    APlayerState* GetPlayerState() const;
    bool IsLocallyControlled() const;
    bool IsPlayerControlled() const;

    virtual void PossessedBy(AController* NewController);
    virtual void UnPossessed();
    // A destroyed pawn leaves its controller (AController::PawnPendingDestroy).
    void Destroyed() override;
    // Called when the controller changes (after PossessedBy or UnPossessed).
    virtual void NotifyControllerChanged() {}
    virtual void Restart() {}
    // Spawns a controller of AIControllerClass for a pawn that has none and makes it possess the pawn; nothing
    // without a class, a world, or when the pawn already has a controller.
    virtual void SpawnDefaultController();
    // The controller class SpawnDefaultController spawns; none by default.
    TSubclassOf<AController> AIControllerClass;
    // Placed pawns (made with the map) and spawned ones (made during play) of the kinds named here get their
    // default controller after their components initialise, before they begin play.
    EAutoPossessAI AutoPossessAI = EAutoPossessAI::PlacedInWorld;
    void PostInitializeComponents() override;
    // A local player controller possessed the pawn and made its input component: the pawn binds its input.
    virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) {}

    // Input accumulated since the last consumption, in world space.
    virtual void AddMovementInput(const FVector& WorldDirection, float ScaleValue = 1.0f, bool bForce = false);
    FVector ConsumeMovementInputVector();
    FVector GetPendingMovementInputVector() const { return PendingMovementInput; }
    FVector GetLastMovementInputVector() const { return LastMovementInput; }
    // The component that moves the pawn; a plain pawn has none, kinds that move answer theirs.
    virtual UPawnMovementComponent* GetMovementComponent() const { return nullptr; }
    void AddControllerYawInput(float Value);
    void AddControllerPitchInput(float Value);
    void AddControllerRollInput(float Value);
    FRotator GetControlRotation() const;
    // Turns the pawn to its controller's new rotation on the axes bUseControllerRotationYaw, ...Pitch and ...Roll name.
    virtual void FaceRotation(const FRotator& NewControlRotation, float DeltaTime = 0.0f);
    virtual FRotator GetViewRotation() const;
    // The point the pawn looks from.
    virtual FVector GetPawnViewLocation() const;
    virtual FRotator GetBaseAimRotation() const;
    // Looks from the pawn's view location along its view rotation.
    void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult) override;
    // Makes the controller this pawn's controller without possession (the controller keeps its own pawn): the
    // pawn then takes movement input under that controller's input rules.
    void SetControllerWithoutPossession(AController* NewController) { Controller = NewController; }
    // How far above the ground point of a teleport the pawn's origin goes (half its height; 0 without collision).
    virtual float GetTeleportHeightOffset() const { return 0.0f; }
    void SetIgnoreMoveInput(bool bIgnore) { bIgnoreMoveInput = bIgnore; }

    float BaseEyeHeight = 64.0f;
    bool bUseControllerRotationYaw = true;
    bool bUseControllerRotationPitch = false;
    bool bUseControllerRotationRoll = false;

    TMulticastDelegate<void(APawn*, AController*, AController*)> ReceiveControllerChangedDelegate;

protected:
    // For subclasses that bring their own root component.
    struct FNoDefaultRoot
    {
    };
    explicit APawn(FNoDefaultRoot) {}

private:
    friend class AController;
    TWeakObjectPtr<AController> Controller;
    FVector PendingMovementInput;
    FVector LastMovementInput;
    bool bIgnoreMoveInput = false;
};
