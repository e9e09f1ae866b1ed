#pragma once
// The audio system of a world. Declared with what the designers' functions ask; the implementation lives with
// the audio.
#include "Framework/Subsystems.h"

class UAudioSystemInterface : public UWorldSubsystem
{
    QS_CLASS(UAudioSystemInterface, UWorldSubsystem)
public:
    // Switches the voice-over to the language the cinematic settings now hold.
    virtual void ApplyVoiceOverLanguage() = 0;
};
