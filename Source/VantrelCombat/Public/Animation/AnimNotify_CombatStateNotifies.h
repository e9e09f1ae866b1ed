#pragma once
// Notifies and notify states that change a character's combat state at a moment of its montage: kill, ragdoll and
// hide the owner, grant a tag, stow and restore the sword around focus abilities, swap an NPC's weapon, pause lock-on
// following, mark simulated violence with the player and slow time. They act on the owner of the mesh; a missing
// mesh, owner, component or service ends their steps silently. Game thread only.
#include "Animation/AnimNotify.h"
#include "Animation/AnimNotifyState.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class AActor;
class AWeaponBase;
class UClass;

// Kills the owner through its combat component: a knocked-out owner ("OstraAI.Flag.WantUnconscious") by Kill, any
// other by OnKillMeNotify; nothing once a focus ability's early blend-out fired.
class UAnimNotify_KillOwner : public UAnimNotify
{
    QS_CLASS(UAnimNotify_KillOwner, UAnimNotify)
public:
    bool bKillOutsideOfCombat = false;
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Hands the owner's body to physics: through its ragdoll handler when it has one, else on the mesh itself. A
// knocked-out owner is left alone, without even the base notify.
class UAnimNotify_Ragdoll : public UAnimNotify
{
    QS_CLASS(UAnimNotify_Ragdoll, UAnimNotify)
public:
    // "Ragdoll QUILLSTONE".
    FString GetNotifyName() const override;
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Hides the owner and blocks its agent from being resolved again; the actor stays in the world.
class UAnimNotify_DestroyActor : public UAnimNotify
{
    QS_CLASS(UAnimNotify_DestroyActor, UAnimNotify)
public:
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Grants the tag as a loose tag of count 1 (a second play adds nothing); nothing removes it.
class UAnimNotify_AddTagToASC : public UAnimNotify
{
    QS_CLASS(UAnimNotify_AddTagToASC, UAnimNotify)
public:
    FGameplayTag TagToGrant;
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Puts the player's sword away without its animation (bare hands instead); when a focus ability runs, it asks the
// ability to restore the sword afterwards. With bForceClawFight an unarmed player takes to its claws too.
class UAnimNotify_StowWeaponSkipAnim : public UAnimNotify
{
    QS_CLASS(UAnimNotify_StowWeaponSkipAnim, UAnimNotify)
public:
    bool bForceClawFight = false;
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Gives the player its sword back after a focus ability that asked for it, while the fight goes on; out of the fight
// the request is only dropped.
class UAnimNotify_TryRestoreSwordAfterAA : public UAnimNotify
{
    QS_CLASS(UAnimNotify_TryRestoreSwordAfterAA, UAnimNotify)
public:
    bool bSkipAnim = false;
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Lock-on following pauses for the length of the state.
class UAnimNotifyState_PauseLockTargetFollowing : public UAnimNotifyState
{
    QS_CLASS(UAnimNotifyState_PauseLockTargetFollowing, UAnimNotifyState)
public:
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration, const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// An NPC holds WeaponClass in CharacterSlot for the length of the state, then its own weapon again. The weapon it
// held is kept per owner and slot (weakly keyed), not in the shared notify, so characters that play the state at once
// each get their own back; overlapping states on one owner hand the saved weapon on, so the last end restores the
// weapon held before the first begin.
class UAnimNotifyState_ReplaceWeapons : public UAnimNotifyState
{
    QS_CLASS(UAnimNotifyState_ReplaceWeapons, UAnimNotifyState)
public:
    FGameplayTag CharacterSlot;
    TSubclassOf<AWeaponBase> WeaponClass;

    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration, const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
    // The class this state gives back to the owner at its end; none when it has no open state on that owner.
    UClass* GetSavedWeaponClass(const AActor* Owner) const;
};

// An NPC and the player fight for show for the length of the state (the AI's simulated-violence entry).
class UAnimNotify_SimulatedViolenceState : public UAnimNotifyState
{
    QS_CLASS(UAnimNotify_SimulatedViolenceState, UAnimNotifyState)
public:
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration, const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

QS_ENUM(EAnimNotifySlowMotionType, uint8, Default = 0, Dodge = 1)

// Slows time for the length of the state, under the conditions its flags set ("ov.EnableSlowMotionOnAnimations" off:
// never). The request is the notify object's own, one per slow-motion service at a time.
class UAnimNotify_SetSlowMotion : public UAnimNotifyState
{
    QS_CLASS(UAnimNotify_SetSlowMotion, UAnimNotifyState)
public:
    float SlowMotionDilation = 0.4f;
    float SlowMotionBlendTime = 0.1f;
    bool bSlowAlsoCameraMovement = true;
    bool bPlayOnlyOnLastOpponent = false;
    // The player keeps normal speed.
    bool bCompensateTimeDilationOnPlayer = false;
    bool bPlayOnlyIfAttackTargetIsPlayer = false;
    EAnimNotifySlowMotionType SlowMotionType = EAnimNotifySlowMotionType::Default;
    // Only with the accessibility setting of slow motion while blocking, and only until the player attacks or dodges.
    bool bPlayOnlyIfSlowMotionWhenBlockingIsOnAndUntilAttackOrDodgeIsPressed = false;

    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration, const FAnimNotifyEventReference& EventReference) override;
    void NotifyTick(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float FrameDeltaTime, const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;

private:
    bool ShouldRequest(const USkeletalMeshComponent& MeshComp) const;
};
