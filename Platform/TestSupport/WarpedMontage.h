#pragma once
// The bundled 100-unit forward walk of one second (/Game/Animation/AM_RootForward) as a fresh montage, so that a
// test's changes never reach the shared one: no blends, and a motion-warping window over its first WindowSeconds
// that warps the translation (not the rotation) to the named target. The content root must be the checkout's.
#include "Animation/AnimMontage.h"
#include "Animation/MotionWarpingComponent.h"
#include "Content/ContentLoader.h"

inline UAnimMontage* MakeWarpedRootForwardMontage(UObject* Outer, FName WarpTargetName, float WindowSeconds)
{
    const auto* Bundled = FContentLoader::LoadObject<UAnimMontage>(FSoftObjectPath("/Game/Animation/AM_RootForward"));
    auto* Montage = NewObject<UAnimMontage>(Outer);
    Montage->SlotAnimTracks = Bundled->SlotAnimTracks;
    Montage->SequenceLength = Montage->CalculateSequenceLength();
    Montage->BlendIn.SetBlendTime(0.0f);
    Montage->BlendOut.SetBlendTime(0.0f);
    auto* Window = NewObject<UAnimNotifyState_MotionWarping>(Montage);
    auto* Modifier = NewObject<URootMotionModifier_Warp>(Window);
    Modifier->WarpTargetName = WarpTargetName;
    Modifier->bWarpRotation = false;
    Window->RootMotionModifier = Modifier;
    FAnimNotifyEvent Event;
    Event.TriggerTime = 0.0f;
    Event.Duration = WindowSeconds;
    Event.NotifyStateClass = Window;
    Montage->Notifies = {Event};
    return Montage;
}
