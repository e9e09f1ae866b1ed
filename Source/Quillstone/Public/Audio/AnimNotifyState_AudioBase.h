#pragma once
// An audio notify state: its start event plays on the character's head or root audio component when the state
// begins (sought into the sound when it begins late), its end event when it ends. The playing id is kept by the
// world's notify helper service under (animation, notify index, mesh). Game thread.
#include "Animation/AnimNotifyState.h"

class AActor;
class UAkAudioEvent;
class UAkSwitchValue;
class UOVAudioComponent;

class UAnimNotifyState_AudioBase : public UAnimNotifyState
{
    QS_CLASS(UAnimNotifyState_AudioBase, UAnimNotifyState)
public:
    // "head" plays on the head audio component, anything else (none included) on the root one.
    FName ParentSocket;
    // Only within the start event's attenuation radius (widened by AttenuationRadiusOffset) of the camera.
    bool PostOnlyIfInRange = false;
    // Milliseconds; kept for the content (the end event does the fading).
    int32 FadeOut = 0;
    // Centimetres added to the start event's attenuation radius for the range test.
    float AttenuationRadiusOffset = 0.0f;
    UAkAudioEvent* AkStartEvent = nullptr;
    UAkAudioEvent* AkEndEvent = nullptr;
    // Set on the component before the start event.
    UAkSwitchValue* AkSwitch = nullptr;

    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                     const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;

    // The start: StartOffset seconds into a state of TotalDuration (below 0: from its start, not sought). Answers the
    // playing id (0 when nothing played), also appended to OutTracking when given.
    int32 StartSound(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, int32 NotifyIndex, float TotalDuration, float StartOffset,
                     std::vector<int32>* OutTracking = nullptr) const;
    // The end event on the component the start chose; the helper's record goes.
    void EndSound(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, int32 NotifyIndex) const;
    // The component the sound plays on; null for an owner that is not a game character.
    UOVAudioComponent* FindAudioComponent(const USkeletalMeshComponent* MeshComp) const;

    static bool IsInAnimPreview(const UObject* WorldContext) { return false; }

private:
    bool IsDropped(const USkeletalMeshComponent& MeshComp) const;
};
