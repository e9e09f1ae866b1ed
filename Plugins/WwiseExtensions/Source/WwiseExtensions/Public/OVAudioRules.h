#pragma once
// The late-reverb sends of an audio component as a plain record, and the rules that crossfade them: pure functions,
// so that each edge is tested alone.
#include "Audio/AkSoundEngine.h"
#include "Object/ObjectMacros.h"

#include <array>

// How an emitter's late reverb is chosen: by the sound engine's spatial audio (the emitter does no reverb work of its
// own), by the rooms it is in, or by the acoustics around the listener.
QS_ENUM(EReverbType, uint8, WwiseSpatialAudioReverb, SimpleReverb, AcousticsReverb)

// The four sends: 0 the late reverb fading in, 1 the previous one fading out, 2 the room fading in, 3 the previous
// room fading out (2 and 3 stay empty with AcousticsReverb).
struct FOVReverbSends
{
    std::array<AkAuxSendValue, 4> Slots{};
    // The bus slot 0 fades in.
    uint32 LateReverbTargetBus = 0;
    // Seconds of a full crossfade; 0 or less jumps at once.
    float TransitionTime = 1.0f;
};

struct FOVReverbRules
{
    // Every slot to (listener, bus 0, value 0) and no target: what a newly registered emitter starts from.
    static void Reset(FOVReverbSends& Sends, AkGameObjectID Listener);
    // One crossfade step towards TargetBus (the room or acoustic bus the emitter should hear); answers whether any
    // of the four sends changed, so that they go out only then.
    static bool Crossfade(FOVReverbSends& Sends, float DeltaTime, EReverbType Type, uint32 TargetBus);
    // With SimpleReverb, entering a room: the room send fading in gives way to the new room's bus.
    static void EnterRoom(FOVReverbSends& Sends, uint32 RoomBus);
};
