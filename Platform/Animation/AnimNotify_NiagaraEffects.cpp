/*
 * Registers the Niagara notify classes for reflection; the advanced state lists no Template
 * because its parent declares and registers it.
 */
#include "Animation/AnimNotify_NiagaraEffects.h"
#include "Framework/NiagaraComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAnimNotify_PlayNiagaraEffect, "Niagara", [](auto& C) { QS_PROPERTY(C, Template); })
QS_IMPLEMENT_CLASS(UAnimNotifyState_TimedNiagaraEffect, "Niagara", [](auto& C) { QS_PROPERTY(C, Template); })
QS_IMPLEMENT_CLASS(UAnimNotifyState_TimedNiagaraEffectAdvanced, "Niagara")
