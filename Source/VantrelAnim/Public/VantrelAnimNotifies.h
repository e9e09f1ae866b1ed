#pragma once
// Notifies that animators place on the characters' montages and sequences: invisibility and passing through
// pawns for the span of a state, the animated mesh's visibility, and a skinned decal (a blood splash) near a bone.
// Like every notify they are shared by all meshes that play them and keep no per-character state; a missing mesh
// or owner makes each entry point return at once.
#include "Animation/AnimNotify.h"
#include "Animation/AnimNotifyState.h"
#include "Core/Math.h"

// Hides the character (meshes and weapons) and lets attacks phase through it, through its combat component.
class UAnimNotifyState_Invisibility : public UAnimNotifyState
{
    QS_CLASS(UAnimNotifyState_Invisibility, UAnimNotifyState)
public:
    bool bPassThrowPawns = false;

    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                     const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// The character's capsule passes through other characters, through its combat component.
class UAnimNotifyState_PassThrowPawns : public UAnimNotifyState
{
    QS_CLASS(UAnimNotifyState_PassThrowPawns, UAnimNotifyState)
public:
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                     const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Shows or hides the animated mesh and what hangs below it.
class UAnimNotify_SetSkeletalMeshVisibility : public UAnimNotify
{
    QS_CLASS(UAnimNotify_SetSkeletalMeshVisibility, UAnimNotify)
public:
    bool bNewVisibility = false;

    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Stamps a decal near the bone through the owner's decal sampler, into a new slot each time, with a random
// sub-image from MinDecalIndex to MaxDecalIndex; blood is held back in regions that show none.
class UAnimNotify_SkinnedDecal : public UAnimNotify
{
    QS_CLASS(UAnimNotify_SkinnedDecal, UAnimNotify)
public:
    FName BoneName;
    // In the bone's frame.
    FVector RelativeLocation = FVector(-1.0, 0.0, 0.0);
    float DecalSize = 50.0f;
    int32 MinDecalIndex = 0;
    int32 MaxDecalIndex = 3;
    bool bNeverFadeAway = true;
    bool bIsBloodAndShouldBeCensoredInSomeRegions = true;

    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};
