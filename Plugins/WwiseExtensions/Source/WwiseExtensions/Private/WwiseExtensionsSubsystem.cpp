/*
 * Creates, holds and takes down the two long-lived audio objects: the voice manager and the global
 * emitter. Initialize starts the manager before the emitter exists, and Deinitialize shuts the
 * manager down before the emitter's game object is unregistered. The blueprint library reaches the
 * global emitter through this subsystem. The module and two console variables are registered here
 * as well.
 */
#include "WwiseExtensionsSubsystem.h"
#include "Audio/AkSoundEngine.h"
#include "Core/ConsoleManager.h"
#include "Core/ModuleManager.h"
#include "GlobalAudioComponent.h"
#include "OVVoiceManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, WwiseExtensions)
QS_IMPLEMENT_CLASS(UGlobalAudioComponent, "WwiseExtensions")
QS_IMPLEMENT_CLASS(UWwiseExtensionsSubsystem, "WwiseExtensions")

// Registered as the listener's tuning switches; nothing reads them.
TAutoConsoleVariable<float> CVarOVAcousticsForceListenerDamping(
    "ov.Acoustics.ForceListenerDamping", -1.0f, FConsoleVariableRange{-1.0, 60.0},
    "Force a listener motion damping time. Set to -1 to allow existing code to change it dynamically.-1: Allow automatic adjustment in code\n 0: off\n Any "
    "other value is the damping time in seconds.\n");
TAutoConsoleVariable<int32> CVarOVAcousticsShowListenerPosition(
    "ov.Acoustics.ShowListenerPosition", 0,
    "Enables drawing of a sphere and axes to showing the extent of a sound's maximum attenuation distance.\n 0: Listener display off\n 1: Listener display on\n");

void UWwiseExtensionsSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    VoiceManager = NewObject<UOVVoiceManager>(GetTransientPackage());
    VoiceManager->Startup();
    GlobalAudioComponent = NewObject<UGlobalAudioComponent>(this, UGlobalAudioComponent::StaticClass(), FName("GlobalAudioComponent"));
    // It belongs to no actor, so no world registers it: its game object comes from the sound engine directly.
    if (FAkAudioDevice* Device = FAkAudioDevice::Get(); Device && GlobalAudioComponent)
    {
        // Registers game object 2, the fixed id of the global emitter. Without a sound device the
        // component still exists but this step is skipped.
        Device->RegisterComponent(*GlobalAudioComponent);
    }
}

void UWwiseExtensionsSubsystem::Deinitialize()
{
    // IsValid also rejects an object already marked for destruction, which a plain null test would
    // let through to Shutdown.
    if (IsValid(VoiceManager))
    {
        VoiceManager->Shutdown();
    }
    VoiceManager = nullptr;
    if (FAkAudioDevice* Device = FAkAudioDevice::Get(); Device && GlobalAudioComponent)
    {
        // Undoes the registration in Initialize; it needs the component, so the pointer is cleared
        // only afterwards.
        Device->UnregisterComponent(*GlobalAudioComponent);
    }
    GlobalAudioComponent = nullptr;
    Super::Deinitialize();
}
