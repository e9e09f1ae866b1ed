#pragma once
// The frame-generation choice that the settings screen writes into "GameUserFramegen" and the next start reads.
#include "Object/Object.h"

class UOstraFramegenSettings : public UObject
{
    QS_CLASS(UOstraFramegenSettings, UObject)
public:
    // 0 none, 1 FidelityFX frame interpolation, 2 Streamline frame generation.
    int32 Provider = 0;
    // The Streamline frame-generation mode; only its low byte is used.
    int32 Mode = 0;
};
