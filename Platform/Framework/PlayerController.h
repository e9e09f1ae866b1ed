#pragma once
// The controller of a local player: its pawn, camera, HUD, pause, and its input.
//
// Input: the controller owns the player input (the class the "Input" configuration names) and a stack of
// input components. Each frame, from its tick (which also runs while paused), it builds the stack (the
// possessed pawn's component, its own, then the pushed components by ascending priority) and has the player
// input process it from the top down.
//
// Input configuration ("Input" file), section [/Script/Engine.InputSettings]:
//   DefaultPlayerInputClass, DefaultInputComponentClass (class paths; default: the plain classes).
#include "Core/Color.h"
#include "Core/SpinLock.h"
#include "Framework/CameraTypes.h"
#include "Framework/Controller.h"
#include "Framework/ForceFeedbackEffect.h"
#include "Framework/InputCoreTypes.h"
#include "Framework/MeshComponent.h"
#include "Object/SubclassOf.h"

#include <optional>

class AHUD;
class APlayerCameraManager;
class UInputComponent;
class ULocalPlayer;
class UPlayerInput;
class UPrimitiveComponent;

class APlayerController : public AController
{
    QS_CLASS(APlayerController, AController)
public:
    APlayerController();

    ULocalPlayer* GetLocalPlayer() const { return Player; }
    // Binds the controller to its local player (the engine's login): input system first, then ReceivedPlayer.
    virtual void SetPlayer(ULocalPlayer* InPlayer);
    bool IsLocalController() const override { return Player != nullptr; }
    virtual void ReceivedPlayer() {}

    AHUD* GetHUD() const { return MyHUD; }
    template <typename T>
    T* GetHUD() const
    {
        return Cast<T>(MyHUD);
    }
    // Replaces the HUD with one of the class; no class: no HUD.
    void ClientSetHUD(TSubclassOf<AHUD> HUDClass);
    APlayerCameraManager* PlayerCameraManager = nullptr;
    TSubclassOf<APlayerCameraManager> PlayerCameraManagerClass;

    // --- gamepad vibration, recorded (nothing vibrates) ---
    // One play of the effect; a play with a tag replaces the one of that tag. A play ends after the effect's duration
    // (of world time, or real time when it ignores dilation; its time stands while the game is paused unless it plays
    // while paused), a looping one when stopped. Nothing for no effect.
    void ClientPlayForceFeedback(UForceFeedbackEffect* Effect, FForceFeedbackParameters Parameters = FForceFeedbackParameters());
    // Stops the plays of the effect with the tag; no effect: of any effect; no tag: with any tag (neither: all).
    void ClientStopForceFeedback(UForceFeedbackEffect* Effect = nullptr, FName Tag = NAME_None);
    struct FActiveForceFeedbackEffect
    {
        TWeakObjectPtr<UForceFeedbackEffect> Effect;
        FForceFeedbackParameters Parameters;
        // Seconds played.
        float PlayTime = 0.0f;
    };
    const std::vector<FActiveForceFeedbackEffect>& GetActiveForceFeedbackEffects() const { return ActiveForceFeedbackEffects; }
    // How strongly every play vibrates (1: as authored).
    float ForceFeedbackScale = 1.0f;
    // The player's switch: while off, plays are recorded but vibrate nothing.
    bool bForceFeedbackEnabled = true;

    // The colour of the gamepad's light, where the pad has one; reset gives the light back to the system.
    void SetControllerLightColor(FColor Color) { ControllerLightColor = Color; }
    void ResetControllerLightColor() { ControllerLightColor.reset(); }
    const std::optional<FColor>& GetControllerLightColor() const { return ControllerLightColor; }

    // Asks the game mode to pause or unpause; answers whether the request was accepted.
    virtual bool SetPause(bool bPause);
    bool IsPaused() const;

    // The actor the camera manager looks through; the change is instant (blending is not simulated, so every
    // transition is a cut). Nothing without a camera manager.
    // Hands the target and the blend to the camera manager (see APlayerCameraManager::SetViewTarget).
    virtual void SetViewTarget(AActor* NewViewTarget, const FViewTargetTransitionParams& TransitionParams = FViewTargetTransitionParams());
    // SetViewTarget with a blend of that time, function, exponent and lock of the outgoing view.
    void SetViewTargetWithBlend(AActor* NewViewTarget, float BlendTime = 0.0f, EViewTargetBlendFunction BlendFunc = EViewTargetBlendFunction::VTBlend_Linear,
                                float BlendExp = 0.0f, bool bLockOutgoing = false);
    AActor* GetViewTarget() const;
    // The view of the player, as the camera manager last computed it.
    virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const;
    // Where a world point lands in pixels on the player's viewport (its top left 0, 0), through the camera
    // manager's last view (its horizontal field of view, the viewport's aspect). False, leaving the result as it
    // was, for a point on or behind the eye's plane or without a viewport; a point beside the viewport still
    // projects (off its bounds). The viewport is the whole window, so bPlayerViewportRelative changes nothing.
    bool ProjectWorldLocationToScreen(const FVector& WorldLocation, FVector2D& OutScreenLocation, bool bPlayerViewportRelative = false) const;
    // Per-frame update of the player's input and camera (from the controller's tick).
    virtual void PlayerTick(float DeltaTime);
    virtual void UpdateRotation(float DeltaTime);
    // Rotation input of this frame (degrees), applied by UpdateRotation through the camera manager; nothing while
    // look input is ignored, and a non-finite value is no input. The control rotation stays finite.
    virtual void AddYawInput(float Value);
    virtual void AddPitchInput(float Value);
    virtual void AddRollInput(float Value);
    const FRotator& GetRotationInput() const { return RotationInput; }
    // The pawn whose possession this controller acknowledged (locally: the possessed pawn).
    APawn* GetAcknowledgedPawn() const { return AcknowledgedPawn.Get(); }

    // --- input ---
    UPlayerInput* PlayerInput = nullptr;
    // Creates the player input when there is none, then sets up the input component.
    virtual void InitInputSystem();
    // Creates the controller's own input component; subclasses bind on it after calling this.
    virtual void SetupInputComponent();
    // Pushes a component on the stack, above the pushed components of lower or equal priority (a component
    // already there moves).
    virtual void PushInputComponent(UInputComponent* Component);
    // Answers whether the component was on the stack.
    virtual bool PopInputComponent(UInputComponent* Component);
    bool IsInputComponentInStack(const UInputComponent* Component) const;
    // The pushed components, lowest priority first.
    std::vector<UInputComponent*> GetPushedInputComponents() const;
    // The stack of this frame, lowest priority first.
    virtual void BuildInputStack(std::vector<UInputComponent*>& InputStack);
    virtual void ProcessPlayerInput(float DeltaTime, bool bGamePaused);
    // Releases every pressed key without firing bindings.
    virtual void FlushPressedKeys();
    // How often the pressed keys were flushed (for tools and tests).
    int32 GetFlushPressedKeysCount() const { return FlushPressedKeysCount; }
    // Device input for this player (false when it has no player input or the key is refused).
    virtual bool InputKey(const FKey& Key, EInputEvent Event, float Amount = 1.0f);
    virtual bool InputAxis(const FKey& Key, float Value);

    // --- cursor and cinematic mode ---
    bool bShowMouseCursor = false;
    void SetShowMouseCursor(bool bShow) { bShowMouseCursor = bShow; }
    bool ShouldShowMouseCursor() const { return bShowMouseCursor; }
    // Cinematic mode may hide the pawn, the HUD, and suspend movement and look input; leaving undoes what entering did.
    virtual void SetCinematicMode(bool bInCinematicMode, bool bHidePlayer, bool bAffectsHUD, bool bAffectsMovement, bool bAffectsTurning);
    bool IsInCinematicMode() const { return bCinematicMode; }

    // While the engine builds what this player does not see, before the listed actors are hidden: the controller
    // may change the list.
    virtual void UpdateHiddenActors(const FVector& ViewLocation) {}
    // Actors hidden from this player's next view (every visible primitive of each, and of its child actors); the
    // list is emptied each time a view gathers it. Guarded by its own lock: the camera adds to it while the view
    // is built, perhaps off the game thread.
    void AddCameraHiddenActor(AActor* Actor);
    std::vector<TWeakObjectPtr<AActor>> GetCameraHiddenActors() const;
    // Runs UpdateHiddenActors, then adds the listed actors' visible primitives to OutHidden and empties the list.
    // A mesh hidden in the last view and shown in this one gets back the render record it had before it was first
    // hidden: whatever UpdateHiddenActors marked on it while hidden must not outlive the hiding, as nothing in the
    // headless world renders it again.
    void GatherHiddenPrimitives(const FVector& ViewLocation, std::vector<const UPrimitiveComponent*>& OutHidden);

protected:
    void PostInitializeComponents() override;
    void Tick(float DeltaSeconds) override;
    void EndPlay(EEndPlayReason Reason) override;
    void OnPossess(APawn* InPawn) override;
    void OnUnPossess() override;
    void SpawnPlayerCameraManager();
    // The frame's step of the vibration plays.
    void UpdateForceFeedback(bool bGamePaused);

    ULocalPlayer* Player = nullptr;
    AHUD* MyHUD = nullptr;
    FRotator RotationInput;
    TWeakObjectPtr<APawn> AcknowledgedPawn;
    std::vector<TWeakObjectPtr<UInputComponent>> CurrentInputStack;
    std::vector<UInputComponent*> InputStackScratch;
    bool bCinematicMode = false;
    bool bCinemaDisableInputMove = false;
    bool bCinemaDisableInputLook = false;
    bool bHidePawnInCinematicMode = false;
    int32 FlushPressedKeysCount = 0;
    std::optional<FColor> ControllerLightColor;
    std::vector<FActiveForceFeedbackEffect> ActiveForceFeedbackEffects;
    std::vector<TWeakObjectPtr<AActor>> CameraHiddenActors;
    mutable FSpinLock CameraHiddenActorsLock;
    // The meshes the last view hid, each with its render record from before it was first hidden (under the lock
    // above).
    struct FHiddenMeshRecord
    {
        TWeakObjectPtr<UMeshComponent> Mesh;
        UMeshComponent::FRenderRecord Before;
    };
    std::vector<FHiddenMeshRecord> MeshesHiddenLastView;
    void RememberHiddenMeshes(const std::vector<TWeakObjectPtr<AActor>>& Actors, std::vector<UMeshComponent*>* OutHiddenNow);
    void RestoreMeshesShownAgain(const std::vector<UMeshComponent*>& HiddenNow);
};

// The classes the "Input" configuration names, or the plain ones.
namespace FInputSettings
{
UClass* GetDefaultPlayerInputClass();
UClass* GetDefaultInputComponentClass();
} // namespace FInputSettings
