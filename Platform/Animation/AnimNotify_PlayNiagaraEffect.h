#pragma once
// The engine's particle-effect notifies: a burst when a notify fires, and an effect that plays while a notify state
// lasts, both on the mesh that plays the animation. Their objects are shared by every mesh that plays the asset,
// so the timed state finds its effect again among the mesh's attached components, never in itself.
#include "Animation/AnimNotify.h"
#include "Animation/AnimNotifyState.h"
#include "Core/Math.h"

class UNiagaraComponent;
class UNiagaraSystem;

class UAnimNotify_PlayNiagaraEffect : public UAnimNotify
{
    QS_CLASS(UAnimNotify_PlayNiagaraEffect, UAnimNotify)
public:
    // Spawns Template on the mesh: attached at SocketName (offsets relative), or with bAttached off at the socket's
    // world transform moved by the offsets. Auto-destroying, not pooled.
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
    // The template's name; "Play Niagara Effect" without one.
    FString GetNotifyName() const override;
    // Before the asset is saved.
    void PreSave() override {}
    // The component the notify's spawn gave (null when it spawned nothing).
    UNiagaraComponent* SpawnEffect(USkeletalMeshComponent* MeshComp) const;

    UNiagaraSystem* Template = nullptr;
    FVector LocationOffset;
    FRotator RotationOffset;
    FVector Scale = FVector(1.0f, 1.0f, 1.0f);
    bool bAttached = true;
    FName SocketName;
};

class UAnimNotifyState_TimedNiagaraEffect : public UAnimNotifyState
{
    QS_CLASS(UAnimNotifyState_TimedNiagaraEffect, UAnimNotifyState)
public:
    // Spawns Template attached to the mesh at SocketName, marked as this state's effect.
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration, const FAnimNotifyEventReference& EventReference) override;
    // Stops the effect this state spawned on the mesh: destroyed at once with bDestroyAtEnd, else let finish.
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
    // The template's name; "Timed Niagara Effect" without one.
    FString GetNotifyName() const override;
    // The live effect this state spawned on the mesh, or null.
    UNiagaraComponent* FindSpawnedEffect(const USkeletalMeshComponent* MeshComp) const;
    // Before the asset is saved.
    void PreSave() override {}

    UNiagaraSystem* Template = nullptr;
    FName SocketName;
    FVector LocationOffset;
    FRotator RotationOffset;
    bool bDestroyAtEnd = false;
};

// The advanced kind: the same timed effect (its extra progress events are not used here).
class UAnimNotifyState_TimedNiagaraEffectAdvanced : public UAnimNotifyState_TimedNiagaraEffect
{
    QS_CLASS(UAnimNotifyState_TimedNiagaraEffectAdvanced, UAnimNotifyState_TimedNiagaraEffect)
};
