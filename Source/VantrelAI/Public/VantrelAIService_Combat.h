#pragma once
// The game's combat services of an NPC's agent. The combat service follows the attack animation's windows (hit,
// combo, movement, invincibility, range check, claws), reports the NPC's health and stamina changes and resets the
// windows when another action starts; the combat-pose service follows the NPC's stance. Game thread only.
//
//   combat service:  initialised (state made, Health/Stamina heard) --Start--> running: windows open on
//                    "OstraAI.AnimNotify.Combat.Begin", close on ".End", all close on a reset; deinitialised (heard
//                    no more, state gone)
#include "OstraAIService.h"
#include "OstraAIService_CombatPose.h"
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Object/WeakObjectPtr.h"

class ACharacter;
class UAbilitySystemComponent;
class UAnimInstance;
class UOstraAIBoard;
class UOstraCharacterMovement;
class USkeletalMeshComponent;
class UVantrelAIConfig;
struct FCombatNotifyData;
struct FVantrelAICombatState;
enum class EClawsSlot : uint8;

struct FVantrelAIService_Combat : public FOstraAIService_Combat
{
    QS_DERIVED_STRUCT(FVantrelAIService_Combat, FOstraAIService_Combat)

    // Leaves the action point quickly; always starts.
    bool OnStart() override;
    // The combat windows' begin and end and the single hit of the attack animation.
    void OnEvent(const FOstraAIEvent& Event) override;
    // Beyond the attack range (plus the window's extra range) while the range check is on, every tick opens the
    // combo window and stops the root-motion montage.
    void OnTick(float DeltaSeconds) override;
    // Any action but an additive one resets the service.
    void OnActionStarted(UOstraAIActionExecutionContext* Action) override;
    // An attack's end closes its hit window (forced).
    void OnActionFinished(UOstraAIActionExecutionContext* Action) override;
    // The board's state becomes an FVantrelAICombatState; the NPC's mesh is kept and Health and Stamina are heard.
    void CreateCombatState() override;
    void DestroyCombatState() override;
    // The single-hit test sweeps forward.
    void OnSingleHit(float Distance, float Radius, bool bForce, bool bDrawDebug) override;
    // Everything a sphere of Radius (cm) moving Distance (cm) straight ahead of the pawn's root (from the origin along
    // +X without one) would hit, handed nearest first to the equipment proxy's hit handler. Nothing during an
    // additive damaged reaction unless bForce; bDrawDebug draws nothing.
    virtual void SweepForward(float Distance, float Radius, bool bForce, bool bDrawDebug);

    // Closes what the last attack opened: the combo window, the hit window (forced), the range check, the movement
    // input subscription and both claws.
    void ResetCombat();
    // The board's combat state record; null before the state is made or after it is gone.
    FVantrelAICombatState* GetVantrelCombatState() const;

    // The NPC's mesh and its animation instance, kept while the state exists.
    TWeakObjectPtr<USkeletalMeshComponent> Mesh;
    TWeakObjectPtr<UAnimInstance> AnimInstance;
    // Health and Stamina value changes of the agent's ability system.
    TWeakObjectPtr<UAbilitySystemComponent> AttributeSource;
    FDelegateHandle HealthChangedHandle;
    FDelegateHandle StaminaChangedHandle;
    // The movement input switching between none and some, heard during an AllowMovement window.
    TWeakObjectPtr<UOstraCharacterMovement> MovementInputSource;
    FDelegateHandle MovementInputHandle;
    bool bListeningToMovementInput = false;
    // A CheckAttackRange window is open; its extra range (cm) adds to the board's attack range.
    bool bCheckAttackRange = false;
    float ExtraAttackRange = 0.0f;
    // The one count of "Effect.Invincibility" this service added.
    bool bInvincibilityAdded = false;
    // Shows of the claws not yet hidden.
    int32 ShownClaws = 0;
    FName ClawsMorphLeft{"NPC_claws_morph_L"};
    FName ClawsMorphRight{"NPC_claws_morph_R"};

private:
    void HandleWindowBegin(const FCombatNotifyData& Notify);
    void HandleWindowEnd(const FCombatNotifyData& Notify);
    // The board registers the first playing montage instance, per instance, whose combat window of that type has
    // begun at its position.
    void RecordNotify(const FCombatNotifyData& Notify);
    void SubscribeToMovementInput();
    void RemoveMovementInputSubscription();
    void HandleMovementInputChanged();
    // Stops the NPC's root-motion montage as interrupted over the configuration's blend time for it.
    void StopRootMotionMontage();
    void SetInvincibility(bool bBegin);
    void SetClaws(EClawsSlot Hand, bool bShow);
    void RemoveAttributeSubscriptions();
};

// The NPC's stance in its fight: which foot leads, where its pelvis faces and whether it wants the right pose, into
// the combat state, the ability system's loose tags and the board's CharacterPose, each only on a change. Every tick
// also writes the guard-state record that the NPC's combat anim layer copies: the three poses, the board's combat
// flag and its guard (shown on the animation, with its direction's bit).
struct FVantrelAIService_CombatPose : public FOstraAIService_CombatPose
{
    QS_DERIVED_STRUCT(FVantrelAIService_CombatPose, FOstraAIService_CombatPose)
    FVantrelAIService_CombatPose();

    void OnInitialize() override;
    void OnTick(float DeltaSeconds) override;

    FName LeftFootBoneName{"foot_l"};
    FName RightFootBoneName{"foot_r"};
    FName PelvisBoneName{"pelvis"};
    // The pelvis bone's local axis that points where the pelvis faces.
    EAxis PelvisForwardAxis = EAxis::Y;
    // The pelvis faces left while its forward axis projected on the pawn's right is below this.
    float LeftPosePelvisForwardDotRightMax = -0.5f;

    TWeakObjectPtr<UOstraAIStub> Stub;
    TWeakObjectPtr<ACharacter> Character;
    // A class default object: it outlives the service. The combat state is looked up on the board every tick, since
    // the combat service makes and destroys it.
    const UVantrelAIConfig* Config = nullptr;
    bool bLeftPose = false;
    bool bPelvisLeftPose = false;
    bool bWantsRightPose = false;

private:
    void WriteGuardState(const UOstraAIBoard* Board);
};
