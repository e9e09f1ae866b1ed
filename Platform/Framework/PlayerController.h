#pragma once
// The controller of a local player: its pawn, camera, HUD and pause.
#include "Framework/Controller.h"
#include "Object/SubclassOf.h"

class AHUD;
class APlayerCameraManager;
class ULocalPlayer;

class APlayerController : public AController
{
    QS_CLASS(APlayerController, AController)
public:
    APlayerController();

    ULocalPlayer* GetLocalPlayer() const { return Player; }
    // Binds the controller to its local player (the engine's login).
    virtual void SetPlayer(ULocalPlayer* InPlayer);
    bool IsLocalController() const override { return Player != nullptr; }
    virtual void ReceivedPlayer() {}

    AHUD* GetHUD() const { return MyHUD; }
    template <typename T>
    T* GetHUD() const
    {
        return Cast<T>(MyHUD);
    }
    // Replaces the HUD with one of the class.
    void ClientSetHUD(TSubclassOf<AHUD> HUDClass);
    APlayerCameraManager* PlayerCameraManager = nullptr;
    TSubclassOf<APlayerCameraManager> PlayerCameraManagerClass;

    // Asks the game mode to pause or unpause; answers whether the request was accepted.
    virtual bool SetPause(bool bPause);
    bool IsPaused() const;

    // The view of the player, as the camera manager last computed it.
    virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const;
    // Per-frame update of the player's input and camera (from the world's tick).
    virtual void PlayerTick(float DeltaTime);
    virtual void UpdateRotation(float DeltaTime);
    void AddYawInput(float Value) { RotationInput.Yaw += Value; }
    void AddPitchInput(float Value) { RotationInput.Pitch += Value; }
    void AddRollInput(float Value) { RotationInput.Roll += Value; }
    // Forgets the keys and buttons held down, so that they count as released; the player's input layer clears
    // its state here.
    virtual void FlushPressedKeys() { ++FlushPressedKeysCount; }
    // How often the pressed keys were flushed (for tools and tests).
    int32 GetFlushPressedKeysCount() const { return FlushPressedKeysCount; }

    bool bShowMouseCursor = false;

protected:
    void PostInitializeComponents() override;
    void Tick(float DeltaSeconds) override;
    void EndPlay(EEndPlayReason Reason) override;
    void OnPossess(APawn* InPawn) override;
    void SpawnPlayerCameraManager();

    ULocalPlayer* Player = nullptr;
    AHUD* MyHUD = nullptr;
    FRotator RotationInput;
    int32 FlushPressedKeysCount = 0;
};
