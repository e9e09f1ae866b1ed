#pragma once
// The entry points through which the game sets sound-engine state on an emitter, and the world's record of which
// voice-over emitter speaks.
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

class UAkComponent;
class UAkSwitchValue;
class UOVAudioComponent;

// Told which voice-over emitter speaks before a voice line is posted on it; the rest of the voice handling (ducking,
// lip sync priorities) comes with the audio subsystem.
class UOVVoiceManager : public UWorldSubsystem
{
    QS_CLASS(UOVVoiceManager, UWorldSubsystem)
public:
    void SetSpeakingComponent(UOVAudioComponent* Component) { SpeakingComponent = Component; }
    UOVAudioComponent* GetSpeakingComponent() const { return SpeakingComponent.Get(); }

private:
    TWeakObjectPtr<UOVAudioComponent> SpeakingComponent;
};

// Sets the switch on the emitter unless its group already holds that value there (the sound engine is not asked
// twice); a null emitter or switch does nothing.
void SetSwitchOnComponent(UAkComponent* Component, const UAkSwitchValue* Switch);
