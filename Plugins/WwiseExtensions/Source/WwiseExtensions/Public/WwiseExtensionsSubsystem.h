#pragma once
// The game's layer on the sound engine for the whole process. Built with the global audio component only: the voice
// manager, the listener and the acoustics come with the rest of the audio.
#include "Framework/Subsystems.h"
#include "Object/BlueprintFunctionLibrary.h"

class UGlobalAudioComponent;
class UObject;

class UWwiseExtensionsSubsystem : public UEngineSubsystem
{
    QS_CLASS(UWwiseExtensionsSubsystem, UEngineSubsystem)
public:
    // Makes the global audio component ("GlobalAudioComponent") and gives it its game object.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    // Null only before Initialize and after Deinitialize. Game thread.
    UGlobalAudioComponent* GetGlobalAudioComponent() const { return GlobalAudioComponent; }

private:
    UGlobalAudioComponent* GlobalAudioComponent = nullptr;
};

class UWwiseExtensionsBlueprintLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UWwiseExtensionsBlueprintLibrary, UBlueprintFunctionLibrary)
public:
    // The subsystem's global component (the context is not used); none without the subsystem.
    static UGlobalAudioComponent* GetGlobalAudioComponent(const UObject* WorldContextObject);
};
