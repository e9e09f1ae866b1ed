#pragma once
// The effects of runes and wards, named by the world settings.
#include "Content/DataAsset.h"

class UNiagaraSystem;

class UWardConfig : public UDataAsset
{
    QS_CLASS(UWardConfig, UDataAsset)
public:
    // Shown while an illusion ward stands.
    UNiagaraSystem* ActiveWardSystem = nullptr;
    // Played where a ward is dispelled.
    UNiagaraSystem* WardDispelSystem = nullptr;
    // The thread from a parent rune along its spline to each child.
    UNiagaraSystem* RuneThreadParticleSystem = nullptr;
    // Played where a rune is dispelled.
    UNiagaraSystem* RuneDispelSystem = nullptr;
};
