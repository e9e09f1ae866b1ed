/*
 * Adjusts movement and size during animation windows: attraction switches root motion scaling on
 * and off, teleport sets an extra root motion speed, and the scale state grows or shrinks a mesh
 * and brings it back. The movement states act on the owner's combat component, though attraction's
 * tick and end go to the AI agent instead when one drives the owner. The scale state keeps its
 * progress on the focus subsystem, so begin must set the timers before a tick uses them, and each
 * begin needs its end.
 */
#include "Animation/AnimNotify_CombatRootMotion.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CombatHelpers.h"
#include "Components/CombatComponentBase.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "VantrelAICoreTags.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FVantrelNotifyState_CombatRootMotionScaling_Data, "VantrelCombat")
QS_IMPLEMENT_CLASS(UVantrelNotifyState_CombatRootMotionAttraction, "VantrelCombat")
QS_IMPLEMENT_CLASS(UVantrelNotifyState_CombatRootMotionTeleport, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, TeleportSpeed);
    QS_PROPERTY(C, DesiredDistance);
})
QS_IMPLEMENT_CLASS(UVantrelNotifyState_CombatRootMotionScaling, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, bEnableRootMotionScaling);
    QS_PROPERTY(C, ForwardMovementCurveName);
    QS_PROPERTY(C, RightMovementCurveName);
    QS_PROPERTY(C, MovementAlphaCurveName);
    QS_PROPERTY(C, bAllowEarlyBlendOut);
    QS_PROPERTY(C, EarlyBlendOutTime);
    QS_PROPERTY(C, bOverrideAnimRootMotion);
})
QS_IMPLEMENT_CLASS(UAnimNotifyState_ScaleNPC, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, DesiredScale);
    QS_PROPERTY(C, ScalingTime);
})

using namespace CombatHelpers;

namespace
{
UCombatComponentBase* CombatOf(const USkeletalMeshComponent* MeshComp)
{
    const AActor* Owner = OwnerOf(MeshComp);
    return Owner ? Owner->FindComponentByClass<UCombatComponentBase>() : nullptr;
}

// Sends the attraction record to the owner's agent when the AI drives it; whether it did.
bool SendAttractionToAI(const USkeletalMeshComponent* MeshComp, const FGameplayTag& EventTag, bool bAttraction)
{
    UOstraAIStub* Stub = FindDrivingAIStub(OwnerOf(MeshComp));
    // False tells the caller that no AI drives the owner and that it has to act on the combat
    // component itself.
    if (!Stub)
    {
        return false;
    }
    FVantrelNotifyState_CombatRootMotionScaling_Data Data;
    Data.bAttraction = bAttraction;
    QueueAnimNotifyAIEvent(Stub, EventTag, FVantrelNotifyState_CombatRootMotionScaling_Data::StaticStruct(), &Data);
    return true;
}

UFocusAbilitiesSubsystem* FocusOf(const USkeletalMeshComponent* MeshComp)
{
    UWorld* World = MeshComp ? MeshComp->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
}
} // namespace

void UVantrelNotifyState_CombatRootMotionAttraction::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                                                 const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    if (UCombatComponentBase* Combat = CombatOf(MeshComp))
    {
        Combat->SetRootMotionScalingEnabled(true);
    }
}

void UVantrelNotifyState_CombatRootMotionAttraction::NotifyTick(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float FrameDeltaTime,
                                                                const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyTick(MeshComp, Animation, FrameDeltaTime, EventReference);
    if (SendAttractionToAI(MeshComp, TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_Tick, true))
    {
        return;
    }
    // Reasserts the setting if something switched it off during the window, and writes only when
    // it differs.
    if (UCombatComponentBase* Combat = CombatOf(MeshComp); Combat && !Combat->GetRootMotionScalingEnabled())
    {
        Combat->SetRootMotionScalingEnabled(true);
    }
}

void UVantrelNotifyState_CombatRootMotionAttraction::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation,
                                                               const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyEnd(MeshComp, Animation, EventReference);
    if (SendAttractionToAI(MeshComp, TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_End, false))
    {
        return;
    }
    if (UCombatComponentBase* Combat = CombatOf(MeshComp))
    {
        Combat->SetRootMotionScalingEnabled(false);
    }
}

void UVantrelNotifyState_CombatRootMotionTeleport::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                                               const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    if (UCombatComponentBase* Combat = CombatOf(MeshComp))
    {
        Combat->SetAdditionalRootMotionSpeed(true, TeleportSpeed, DesiredDistance);
    }
}

void UVantrelNotifyState_CombatRootMotionTeleport::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation,
                                                             const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyEnd(MeshComp, Animation, EventReference);
    if (UCombatComponentBase* Combat = CombatOf(MeshComp))
    {
        // Clears the speed and distance along with the flag, so the values from begin do not
        // linger after the window.
        Combat->SetAdditionalRootMotionSpeed(false, 0.0f, 0.0f);
    }
}

FString UVantrelNotifyState_CombatRootMotionScaling::GetNotifyName() const { return "DEPRECATED Root Motion Scaling"; }

void UAnimNotifyState_ScaleNPC::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, float TotalDuration, const FAnimNotifyEventReference&)
{
    UFocusAbilitiesSubsystem* Focus = FocusOf(MeshComp);
    if (!Focus)
    {
        return;
    }
    // A state that opens while another scales the mesh keeps the scale from before the first.
    if (Focus->ScaleNPCOpenStates++ == 0)
    {
        Focus->ScaleNPCSavedScale = MeshComp->GetRelativeTransform().GetScale3D();
    }
    // These timers are shared, so a later overlapping begin restarts them for all open states. A 2
    // second window with ScalingTime 0.5 ramps in for 0.5, starts its way out after 1.5, and has
    // 0.5 left to return.
    Focus->ScaleNPCInTimeLeft = ScalingTime;
    Focus->ScaleNPCOutTimeLeft = ScalingTime;
    Focus->ScaleNPCHoldTimeLeft = TotalDuration - ScalingTime;
}

void UAnimNotifyState_ScaleNPC::NotifyTick(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, float FrameDeltaTime, const FAnimNotifyEventReference&)
{
    UFocusAbilitiesSubsystem* Focus = FocusOf(MeshComp);
    if (!Focus)
    {
        return;
    }
    const FVector Saved = Focus->ScaleNPCSavedScale;
    const FVector Desired(DesiredScale, DesiredScale, DesiredScale);
    // With ScalingTime 0 both branches are skipped, which avoids dividing by zero; the mesh takes
    // the desired scale on each tick until the end.
    FVector Scale = Desired;
    if (ScalingTime != 0.0f && Focus->ScaleNPCHoldTimeLeft > 0.0f)
    {
        Focus->ScaleNPCHoldTimeLeft -= FrameDeltaTime;
        Focus->ScaleNPCInTimeLeft = std::max(Focus->ScaleNPCInTimeLeft - FrameDeltaTime, 0.0f);
        // Blends from saved to desired as the time left runs down. From 1 to 2 with half the time
        // left: (1 - 2) * 0.5 + 2 = 1.5. Once it reaches 0 the mesh holds the desired scale until
        // the hold time is used up.
        Scale = (Saved - Desired) * double(Focus->ScaleNPCInTimeLeft / ScalingTime) + Desired;
    }
    else if (ScalingTime != 0.0f)
    {
        // The way back mirrors the way in, and the clamp at 0 makes a long last frame land on the
        // saved scale instead of passing it.
        Focus->ScaleNPCOutTimeLeft = std::max(Focus->ScaleNPCOutTimeLeft - FrameDeltaTime, 0.0f);
        Scale = (Desired - Saved) * double(Focus->ScaleNPCOutTimeLeft / ScalingTime) + Saved;
    }
    MeshComp->SetRelativeScale3D(Scale);
}

void UAnimNotifyState_ScaleNPC::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, const FAnimNotifyEventReference&)
{
    UFocusAbilitiesSubsystem* Focus = FocusOf(MeshComp);
    // The test for a positive count keeps an end without a begin from driving it negative. Only
    // the last open state to close restores the scale, and it sets it exactly, whatever the last
    // tick reached.
    if (Focus && Focus->ScaleNPCOpenStates > 0 && --Focus->ScaleNPCOpenStates == 0)
    {
        MeshComp->SetRelativeScale3D(Focus->ScaleNPCSavedScale);
    }
}
