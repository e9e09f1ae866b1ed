#pragma once
// A trigger volume of the audio's own, so that audio code and level scripts tell it from other trigger volumes.
#include "Framework/TriggerVolume.h"

class AOstraAudioTriggerVolume : public ATriggerVolume
{
    QS_CLASS(AOstraAudioTriggerVolume, ATriggerVolume)
};
