#pragma once
// Plays one montage on a pawn for a world object and undoes its side effects afterwards. The owner makes it on
// first use and copies its settings in before each play. Play applies the settings (cinematic mode on the pawn's
// player controller, the held tags as loose tags on the pawn's ability system, collisions off) and calls the
// completion when the montage ends; Stop, or the end, undoes every change and clears its bindings. Camera lock,
// motion warping, flying and turning are kept as settings for the animation layer that reads them. Game thread only.
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class AActor;
class APawn;
class UAnimMontage;
class USkeletalMeshComponent;

// How the montage plays on the pawn; the world objects' montage parameters extend it.
struct FMontagePlayerSettings
{
    QS_STRUCT(FMontagePlayerSettings)
    virtual ~FMontagePlayerSettings() = default;
    bool bToggleCinematicMode = true;
    float EnableInputAgainAfterSeconds = 0.5f;
    bool bLockCamera = false;
    bool bUseMotionWarping = false;
    bool bFly = false;
    bool bDisableCollisions = false;
    bool bTurnToTarget = true;
    float TurnSpeed = 1.0f;
    float BlendOutTimeWhenStopping = 1.0f;
};

class FMontagePlayer
{
public:
    FMontagePlayer() = default;
    virtual ~FMontagePlayer();
    QS_NONCOPYABLE(FMontagePlayer)

    // True when the montage plays; the completion then runs once, when it ends (not after Stop).
    virtual bool Play(APawn* Pawn, USkeletalMeshComponent* Mesh, UAnimMontage* Montage, TDelegate<void()> OnCompleted);
    virtual void Stop();
    // From a successful Play until the montage ends or Stop.
    virtual bool IsPlaying() const { return bPlaying; }

    FMontagePlayerSettings Settings;
    // What the pawn turns and warps towards.
    TWeakObjectPtr<AActor> Target;
    // Held on the pawn while the montage plays.
    FGameplayTagContainer Tags;

private:
    void Undo();

    TWeakObjectPtr<APawn> PlayingPawn;
    TWeakObjectPtr<USkeletalMeshComponent> PlayingMesh;
    UAnimMontage* PlayingMontage = nullptr;
    FGameplayTagContainer AppliedTags;
    TDelegate<void()> Completion;
    bool bPlaying = false;
    bool bCinematic = false;
    bool bCollisionsOff = false;
};
