#pragma once
// The quest node that plays a montage on one character: "Play" starts it and leaves through "Out" (staying while the
// montage plays), "Completed" when it ends; "Stop" leaves through "Stopped" at once, stopping the montage.
#include "Actors/ActorReference.h"
#include "Object/SoftObjectPtr.h"
#include "QuestNode.h"

class UAnimMontage;

class UQuestNodePlayMontage : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodePlayMontage, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeMontageDone = -1;

    UQuestNodePlayMontage();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // -1: a refused montage is reported again and the node keeps waiting (for its designer's fix); an ended one
    // fires "Completed".
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;
    // Starts loading the montage ahead of the play; nothing without one.
    void PreloadAssets() override;
    void ReleasePreloadedAssets() override;

    FActorReference ActorRef;
    TSoftObjectPtr<UAnimMontage> Montage;
    // The player controller goes into cinematic mode while the montage plays; input returns after
    // EnableInputAgainAfterSeconds when above 0; bLockCamera blocks turning.
    bool bToggleCinematicMode = false;
    float EnableInputAgainAfterSeconds = 0.0f;
    bool bLockCamera = false;
    bool bUseMotionWarping = false;
    bool bFly = false;
    bool bDisableCollisions = false;
    bool bTurnToTarget = false;
    float TurnSpeed = 1.0f;
    FActorReference TargetRef;
    // Seconds the montage blends out over when stopped.
    float BlendOutTimeWhenStopping = 0.2f;
    // The character's community behaviour waits while the montage plays.
    bool bShouldBlockCommunityBehaviour = false;
};
