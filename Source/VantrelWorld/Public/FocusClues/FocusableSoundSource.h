#pragma once
// A sound clue: entering focus posts its entering event, depending on the player's form, and leaving focus its
// leaving event whatever the form; both on the sound emitter at the owner's root (made when missing).
#include "Focusable/FocusDetectorComponent.h"

class UAkAudioEvent;

class UFocusableSoundSource : public UFocusDetectorComponent
{
    QS_CLASS(UFocusableSoundSource, UFocusDetectorComponent)
public:
    UFocusableSoundSource();

    UAkAudioEvent* EnterFocusSoundEvent = nullptr;
    UAkAudioEvent* LeaveFocusSoundEvent = nullptr;
    bool bPlayInVampireForm = false;
    bool bPlayInHumanForm = false;

    void EnterFocus() override;
    void LeaveFocus() override;
};
