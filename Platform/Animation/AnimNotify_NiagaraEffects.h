#pragma once
// The engine's effect notify and timed effect notify state, least form: the system they play (Template). Spawning
// comes with the effects stand-in; here the base entry points do nothing.
#include "Animation/AnimNotify.h"
#include "Animation/AnimNotifyState.h"

class UNiagaraSystem;

class UAnimNotify_PlayNiagaraEffect : public UAnimNotify
{
    QS_CLASS(UAnimNotify_PlayNiagaraEffect, UAnimNotify)
public:
    UNiagaraSystem* Template = nullptr;
    // Before the asset is saved.
    virtual void PreSave() {}
};

class UAnimNotifyState_TimedNiagaraEffect : public UAnimNotifyState
{
    QS_CLASS(UAnimNotifyState_TimedNiagaraEffect, UAnimNotifyState)
public:
    UNiagaraSystem* Template = nullptr;
    virtual void PreSave() {}
};

class UAnimNotifyState_TimedNiagaraEffectAdvanced : public UAnimNotifyState_TimedNiagaraEffect
{
    QS_CLASS(UAnimNotifyState_TimedNiagaraEffectAdvanced, UAnimNotifyState_TimedNiagaraEffect)
};
