#pragma once
// The game's layer on the sound engine for the whole process: it owns the voice manager and the global audio
// component, both living as long as it does. The voice manager makes the game listener and the acoustics at the
// start of each game world.
#include "Framework/Subsystems.h"

class UGlobalAudioComponent;
class UOVVoiceManager;

class UWwiseExtensionsSubsystem : public UEngineSubsystem
{
    QS_CLASS(UWwiseExtensionsSubsystem, UEngineSubsystem)
public:
    // Starts the voice manager, then makes the global audio component ("GlobalAudioComponent", game object 2).
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Shuts the voice manager down (late callbacks and end-of-frame updates then do nothing).
    void Deinitialize() override;
    // Each null only before Initialize and after Deinitialize. Game thread.
    UOVVoiceManager* GetVoiceManager() const { return VoiceManager; }
    UGlobalAudioComponent* GetGlobalAudioComponent() const { return GlobalAudioComponent; }

private:
    UOVVoiceManager* VoiceManager = nullptr;
    UGlobalAudioComponent* GlobalAudioComponent = nullptr;
};
