/*
 * Registers the per-parameter material settings and the config class that holds them, which
 * exposes the listed properties to the engine's reflection.
 */
#include "Characters/Components/CharacterMaterialParamsConfig.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FCharacterMaterialParamConfig, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, PrimitiveDataIndex);
    QS_PROPERTY(S, FadeOutTime);
    QS_PROPERTY(S, ValueOverTime);
    QS_PROPERTY(S, bClearOnDialogueStarted);
    QS_PROPERTY(S, bClearOnDayTimeChanged);
})

QS_IMPLEMENT_CLASS(UCharacterMaterialParamsConfig, "Quillstone", [](auto& C) { QS_PROPERTY(C, ParamsConfig); })
