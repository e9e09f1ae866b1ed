#pragma once
// Lets a montage blend out early, inside its window, once the player wants to move (and the character is in the
// required movement mode). Without bCheckMovementInput it never blends out.
#include "Animation/AnimNotifyState.h"
#include "Framework/CharacterMovementComponent.h"

class UAnimMontage;

class UOstraNotifyState_AllowEarlyBlendOut : public UAnimNotifyState
{
    QS_CLASS(UOstraNotifyState_AllowEarlyBlendOut, UAnimNotifyState)
public:
    UAnimMontage* ThisMontage = nullptr;
    // Seconds.
    float BlendOutTime = 0.25f;
    bool bCheckMovementInput = true;
    bool bCheckMovementMode = true;
    // Walking also accepts the character's default land mode (navigation walking for some).
    EMovementMode RequiredMode = EMovementMode::MOVE_Walking;

    void NotifyTick(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float FrameDeltaTime,
                    const FAnimNotifyEventReference& EventReference) override;
    FString GetNotifyName() const override { return "Allow Early Out"; }
};
