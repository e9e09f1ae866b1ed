#pragma once
// Plays a montage on the player for interactions and quest nodes. What it changes on the player while it runs
// (jumping blocked, ability and loose tags, cinematic mode, movement, mesh ticking) is recorded here by the
// code that starts it, and End gives all of it back.
#include "Animation/SkinnedMeshComponent.h"
#include "Core/Delegate.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/TimerManager.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <array>
#include <optional>

class AActor;
class UAnimMontage;
class UMotionWarpingComponent;

class ACharacter;

// How a scripted montage is played: what the character is put through while it runs.
struct FScriptedMontageRequest
{
    // The player controller goes into cinematic mode (turning blocked with bLockCamera) until the montage ends, or
    // until EnableInputAgainAfterSeconds when that is above 0.
    bool bToggleCinematicMode = false;
    float EnableInputAgainAfterSeconds = 0.0f;
    bool bLockCamera = false;
    // The character flies (no gravity) and drops its collision while the montage plays.
    bool bFly = false;
    bool bDisableCollisions = false;
    // The character turns to face the target while the montage plays, each frame by the part TurnSpeed times the
    // frame's seconds of the yaw still to turn (0 or less: at once).
    bool bTurnToTarget = false;
    TWeakObjectPtr<AActor> TurnToTarget;
    float TurnSpeed = 1.0f;
    // The target's transform becomes the character's warp target UScriptedMontagePlayer::WarpTargetName, which the
    // montage's warping windows name.
    bool bUseMotionWarping = false;
    float BlendOutTime = 0.2f;
    // Loose tags the character carries while the montage plays.
    FGameplayTagContainer Tags;
};

class UScriptedMontagePlayer : public UObject
{
    QS_CLASS(UScriptedMontagePlayer, UObject)
public:
    // Puts the character through the request, recording each change for End, and starts the montage on its
    // animation instance; OnMontageFinished is told when the montage ends. False (everything given back at once)
    // when the character has no animation instance or the montage does not start.
    bool Start(ACharacter& Character, UAnimMontage& InMontage, const FScriptedMontageRequest& Request);
    // Blocks the player's jumping the first time it is needed; nothing when already blocked or when the
    // player cannot block jumping.
    void BlockJump();
    // Gives back what it holds on the player, in order: the montage and the character's movement, the timer,
    // the ability tags, jumping, cinematic mode, the mesh's ticking and the loose tags; then forgets it all.
    void End();

    bool IsJumpBlocked() const { return bJumpBlocked; }
    bool IsTurning() const { return TurnTimer.IsValid(); }

    static inline const FName WarpTargetName{"ScriptedMontageTarget"};

    TWeakObjectPtr<AActor> Player;
    // The montage it started on the player's animation instance, and the blend-out time to stop it with.
    TWeakObjectPtr<UAnimMontage> Montage;
    float BlendOutTime = 0.2f;
    // The movement mode and collision the character had before the montage changed them; none when unchanged.
    std::optional<EMovementMode> SavedMovementMode;
    std::optional<bool> SavedCollisionEnabled;
    // Runs while the montage plays (input given back early, a timed phase).
    FTimerHandle Timer;
    // The two tags it added to the player's ability-system component (one count each); unset slots are unused.
    std::array<FGameplayTag, 2> AddedAbilityTags;
    // It put the player controller into cinematic mode, and whether that blocked turning.
    bool bCinematicModeSet = false;
    bool bCinematicAffectsTurning = false;
    // The mesh's ticking while not rendered before the montage kept it ticking; none when unchanged.
    std::optional<EVisibilityBasedAnimTickOption> SavedAnimTickOption;
    // Loose tags it added to the player (one count each).
    FGameplayTagContainer AddedLooseTags;
    // Told when the montage ends; released at the end.
    TDelegate<void()> OnMontageFinished;
    // The component it set the warp target on.
    TWeakObjectPtr<UMotionWarpingComponent> WarpingComponent;

private:
    void TurnStep();

    bool bJumpBlocked = false;
    TWeakObjectPtr<AActor> TurnTarget;
    float TurnSpeed = 0.0f;
    FTimerHandle TurnTimer;
};
