#pragma once
// A burst effect on a cue's execution: the game's static cue notify, placed and parameterised per creature type of
// the target. Runs on its class default object and keeps no state.
#include "Abilities/GameplayCueManager.h"
#include "Cues/CueNotifyTypes.h"

class UNiagaraSystem;

class UGameplayCueNotify_OneShot : public UGameplayCueNotify_Static
{
    QS_CLASS(UGameplayCueNotify_OneShot, UGameplayCueNotify_Static)
public:
    // Spawns OneShotEffect on the target (attached at the chosen bone, or at its world place with bDetachFromBone),
    // then sets the getters' values and the chosen parameters. Always false.
    bool OnExecute(AActor* MyTarget, const FGameplayCueParameters& Parameters) const override;

    // Designers' values per execution; empty by default.
    virtual std::map<FName, float> GetVariablesToSet(const FGameplayCueParameters& Parameters) const { return {}; }
    virtual std::map<FName, FLinearColor> GetColorVariablesToSet(const FGameplayCueParameters& Parameters) const { return {}; }
    virtual std::map<FName, FVector> GetVectorVariablesToSet(const FGameplayCueParameters& Parameters) const { return {}; }

    // Bone or socket of the effect when no creature entry matches.
    FName DefaultBoneForVfxSpawn = FName("root");
    TCreatureTypeMap<FName> CreaturesDefaultBoneNamesForGameplayCueVFX;
    FNiagaraParamMap DefaultNiagaraParams;
    std::vector<FNiagaraParamVariantToCreatureType> NiagaraParamsToCreatureTypeOverride;
    // Nothing is spawned without it.
    UNiagaraSystem* OneShotEffect = nullptr;
    // Spawn at the bone's world transform instead of attached to it.
    bool bDetachFromBone = false;
    FVector DefaultLocationOffsetForVfxSpawn;
    TCreatureTypeMap<FVector> CreaturesLocationOffsetForVfxSpawn;
};
