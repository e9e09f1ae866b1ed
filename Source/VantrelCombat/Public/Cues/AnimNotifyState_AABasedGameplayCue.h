#pragma once
// Keeps the cue of the running focus ability added on the mesh's owner while the state lasts
// ("AA Based Gameplay Cue (Loop)"). The end removes exactly the tag the begin added and forgets it: a begin that
// added nothing leaves nothing to remove. The remembered tag lives in the shared notify object, so one character
// plays the state at a time (the focus-ability montages that carry it do).
#include "Animation/AnimNotifyState.h"
#include "Cues/AnimNotify_GameplayCueAAConditional.h"

class UAnimNotifyState_AABasedGameplayCue : public UAnimNotifyState
{
    QS_CLASS(UAnimNotifyState_AABasedGameplayCue, UAnimNotifyState)
public:
    // Adds the cue with the state's total duration as magnitude.
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration, const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
    FString GetNotifyName() const override { return "AA Based Gameplay Cue (Loop)"; }

    FActiveAbilityToGameplayCueMap ActiveAbilityToGameplayCueMap;
    // The tag the latest begin added; empty when it added none.
    FGameplayCueTag GameplayCueTagCached;
};
