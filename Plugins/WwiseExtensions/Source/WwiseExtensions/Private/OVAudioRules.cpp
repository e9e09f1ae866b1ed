#include "OVAudioRules.h"

#include <algorithm>

void FOVReverbRules::Reset(FOVReverbSends& Sends, AkGameObjectID Listener)
{
    for (AkAuxSendValue& Slot : Sends.Slots)
    {
        Slot = AkAuxSendValue{Listener, 0, 0.0f};
    }
    Sends.LateReverbTargetBus = 0;
}

namespace
{
// A slot fading in grows while it has a bus and shrinks without one; a slot fading out shrinks and lets its bus go
// once silent.
void FadeInSlot(AkAuxSendValue& Slot, float Step) { Slot.fControlValue = std::clamp(Slot.fControlValue + (Slot.auxBusID != 0 ? Step : -Step), 0.0f, 1.0f); }

void FadeOutSlot(AkAuxSendValue& Slot, float Step)
{
    Slot.fControlValue = std::clamp(Slot.fControlValue - Step, 0.0f, 1.0f);
    if (Slot.fControlValue == 0.0f)
    {
        Slot.auxBusID = 0;
    }
}

// The fading-in slot hands over to the fading-out one when it is the louder, and starts silent on the new bus.
void HandOver(AkAuxSendValue& FadingIn, AkAuxSendValue& FadingOut, uint32 NewBus)
{
    if (FadingIn.fControlValue > FadingOut.fControlValue)
    {
        FadingOut.auxBusID = FadingIn.auxBusID;
        FadingOut.fControlValue = FadingIn.fControlValue;
    }
    FadingIn.fControlValue = 0.0f;
    FadingIn.auxBusID = NewBus;
}
} // namespace

bool FOVReverbRules::Crossfade(FOVReverbSends& Sends, float DeltaTime, EReverbType Type, uint32 TargetBus)
{
    if (Type == EReverbType::WwiseSpatialAudioReverb)
    {
        return false;
    }
    const std::array<AkAuxSendValue, 4> Before = Sends.Slots;
    // A transition time of 0 or less would divide by zero: it jumps to the target at once.
    const float Step = Sends.TransitionTime > 0.0f ? DeltaTime / Sends.TransitionTime : 1.0f;
    FadeInSlot(Sends.Slots[0], Step);
    FadeOutSlot(Sends.Slots[1], Step);
    if (Type == EReverbType::SimpleReverb)
    {
        FadeInSlot(Sends.Slots[2], Step);
        FadeOutSlot(Sends.Slots[3], Step);
    }
    else
    {
        for (AkAuxSendValue* Slot : {&Sends.Slots[2], &Sends.Slots[3]})
        {
            Slot->auxBusID = 0;
            Slot->fControlValue = 0.0f;
        }
    }
    if (TargetBus != Sends.LateReverbTargetBus)
    {
        Sends.LateReverbTargetBus = TargetBus;
        HandOver(Sends.Slots[0], Sends.Slots[1], TargetBus);
    }
    return Sends.Slots != Before;
}

void FOVReverbRules::EnterRoom(FOVReverbSends& Sends, uint32 RoomBus) { HandOver(Sends.Slots[2], Sends.Slots[3], RoomBus); }
