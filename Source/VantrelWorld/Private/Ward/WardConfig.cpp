/*
 * Registers the effect assets that runes and wards look up for standing, thread and dispel
 * effects.
 */
#include "Ward/WardConfig.h"
#include "Framework/NiagaraComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UWardConfig, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, ActiveWardSystem);
    QS_PROPERTY(C, WardDispelSystem);
    QS_PROPERTY(C, RuneThreadParticleSystem);
    QS_PROPERTY(C, RuneDispelSystem);
})
