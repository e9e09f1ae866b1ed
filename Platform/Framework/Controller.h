#pragma once
// A controller possesses a pawn and holds the rotation it is aimed with.
#include "Framework/Actor.h"

class APawn;
class APlayerState;

class AController : public AActor
{
    QS_CLASS(AController, AActor)
public:
    AController();

    APawn* GetPawn() const { return Pawn.Get(); }
    template <typename T>
    T* GetPawn() const
    {
        return Cast<T>(GetPawn());
    }
    virtual void Possess(APawn* InPawn);
    virtual void UnPossess();
    virtual void OnPossess(APawn* InPawn);
    virtual void OnUnPossess();
    // The possessed pawn is being destroyed: the controller lets go of it, and one that is not a player's goes with
    // it (nothing for another pawn).
    virtual void PawnPendingDestroy(APawn* InPawn);
    virtual bool IsLocalController() const { return false; }
    bool IsPlayerController() const;

    virtual FRotator GetControlRotation() const { return ControlRotation; }
    // The rotation the possessed pawn turns towards; by default the control rotation.
    virtual FRotator GetDesiredRotation() const { return GetControlRotation(); }
    virtual void SetControlRotation(const FRotator& NewRotation) { ControlRotation = NewRotation; }
    void SetIgnoreMoveInput(bool bIgnore);
    bool IsMoveInputIgnored() const { return IgnoreMoveInput > 0; }
    void SetIgnoreLookInput(bool bIgnore);
    bool IsLookInputIgnored() const { return IgnoreLookInput > 0; }
    void ResetIgnoreInputFlags();

    // Places the controller and aims it before its pawn exists (the game mode's start spot).
    virtual void SetInitialLocationAndRotation(const FVector& Location, const FRotator& Rotation);

    APlayerState* PlayerState = nullptr;
    // Where the controller's pawn starts (chosen by the game mode when the player joins).
    TWeakObjectPtr<AActor> StartSpot;
    TMulticastDelegate<void(APawn*, APawn*)> OnPossessedPawnChanged;

protected:
    void EndPlay(EEndPlayReason Reason) override;
    FRotator ControlRotation;

private:
    TWeakObjectPtr<APawn> Pawn;
    int32 IgnoreMoveInput = 0;
    int32 IgnoreLookInput = 0;
};
