#pragma once
// The engine's effect notify and timed effect state for blood: an NPC whose definition replaces the animator's
// effect plays its replacement (in every region); the animator's own effect is held back in regions that show no
// blood. OriginalTemplate keeps the animator's choice; Template is the effect actually played.
#include "Animation/AnimNotify_PlayNiagaraEffect.h"

class AActor;

class UVantrelAnimNotifyState_PlayNiagaraBloodEffect : public UAnimNotify_PlayNiagaraEffect
{
    QS_CLASS(UVantrelAnimNotifyState_PlayNiagaraBloodEffect, UAnimNotify_PlayNiagaraEffect)
public:
    UNiagaraSystem* OriginalTemplate = nullptr;

    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
    FString GetNotifyName() const override;
    void PreSave() override;
};

class UVantrelAnimNotifyState_TimedNiagaraBloodEffectAdvanced : public UAnimNotifyState_TimedNiagaraEffectAdvanced
{
    QS_CLASS(UVantrelAnimNotifyState_TimedNiagaraBloodEffectAdvanced, UAnimNotifyState_TimedNiagaraEffectAdvanced)
public:
    UNiagaraSystem* OriginalTemplate = nullptr;

    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                     const FAnimNotifyEventReference& EventReference) override;
    FString GetNotifyName() const override;
    void PreSave() override;
};

namespace VantrelAnimBlood
{
// The effect to play for the owner: its NPC definition's replacement of the original, else the original.
UNiagaraSystem* ChooseBloodEffect(const AActor* Owner, UNiagaraSystem* Original);
} // namespace VantrelAnimBlood
