#pragma once
// The game's sound emitter. Declared with the emitter settings of the platform's; the game's additions (the
// low-health switch and the rest) come with the audio.
#include "Audio/AkComponent.h"

class UOVAudioComponent : public UAkComponent
{
    QS_CLASS(UOVAudioComponent, UAkComponent)
public:
    // The low-health switch of the emitter's sounds: on while its character's health is low.
    void SetLowHealthSwitch(bool bOn) { bLowHealthSwitch = bOn; }
    bool IsLowHealthSwitchOn() const { return bLowHealthSwitch; }

private:
    bool bLowHealthSwitch = false;
};
