/*
 * Spawns one Niagara effect on the target when a cue executes. The target's creature type selects
 * bone, offset and parameter overrides, and the effect is either attached to the chosen component
 * or placed once at the socket. It returns to the pool by itself, so this object keeps no state
 * between executions.
 */
#include "Cues/GameplayCueNotify_OneShot.h"
#include "Framework/NiagaraComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGameplayCueNotify_OneShot, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, DefaultBoneForVfxSpawn);
    QS_PROPERTY(C, CreaturesDefaultBoneNamesForGameplayCueVFX);
    QS_PROPERTY(C, DefaultNiagaraParams);
    QS_PROPERTY(C, NiagaraParamsToCreatureTypeOverride);
    QS_PROPERTY(C, OneShotEffect);
    QS_PROPERTY(C, bDetachFromBone);
    QS_PROPERTY(C, DefaultLocationOffsetForVfxSpawn);
    QS_PROPERTY(C, CreaturesLocationOffsetForVfxSpawn);
})

bool UGameplayCueNotify_OneShot::OnExecute(AActor* MyTarget, const FGameplayCueParameters& Parameters) const
{
    if (!OneShotEffect)
    {
        // The result is false on every path, after a successful spawn as well, so it says nothing
        // about whether an effect was played.
        return false;
    }
    const FName CreatureType = VantrelCues::GetCreatureType(MyTarget);
    const FName Bone = VantrelCues::ChooseBone(CreaturesDefaultBoneNamesForGameplayCueVFX, DefaultBoneForVfxSpawn, CreatureType);
    const FVector Offset = VantrelCues::ChooseOffset(CreaturesLocationOffsetForVfxSpawn, DefaultLocationOffsetForVfxSpawn, CreatureType);
    USceneComponent* AttachComponent = VantrelCues::ChooseAttachComponent(MyTarget, Bone);
    if (!AttachComponent)
    {
        return false;
    }
    UNiagaraComponent* Effect = nullptr;
    // A detached effect keeps the socket's position and rotation from this moment, with the offset
    // added along world axes. An attached one follows the bone and takes the offset relative to
    // it.
    if (bDetachFromBone)
    {
        const FTransform Socket = AttachComponent->GetSocketTransform(Bone);
        Effect = UNiagaraFunctionLibrary::SpawnSystemAtLocation(AttachComponent, OneShotEffect, Socket.GetLocation() + Offset, Socket.Rotator(), FVector(1.0f, 1.0f, 1.0f),
                                                               true, true, ENCPoolMethod::AutoRelease, true);
    }
    else
    {
        Effect = UNiagaraFunctionLibrary::SpawnSystemAttached(OneShotEffect, AttachComponent, Bone, Offset, FRotator(), EAttachLocation::KeepRelativeOffset, true, true,
                                                              ENCPoolMethod::AutoRelease, true);
    }
    if (!Effect)
    {
        return false;
    }
    for (const auto& [Name, Value] : GetVariablesToSet(Parameters))
    {
        Effect->SetVariableFloat(Name, Value);
    }
    for (const auto& [Name, Value] : GetColorVariablesToSet(Parameters))
    {
        Effect->SetColorParameter(Name, Value);
    }
    for (const auto& [Name, Value] : GetVectorVariablesToSet(Parameters))
    {
        Effect->SetVectorParameter(Name, Value);
    }
    // Applied last, so a configured parameter overrides a value of the same name and type that was
    // derived from the cue parameters above.
    VantrelCues::ApplyParams(*Effect, VantrelCues::ChooseParams(DefaultNiagaraParams, NiagaraParamsToCreatureTypeOverride, CreatureType));
    return false;
}
