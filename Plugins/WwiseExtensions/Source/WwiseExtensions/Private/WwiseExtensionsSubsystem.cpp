#include "WwiseExtensionsSubsystem.h"
#include "Audio/AkSoundEngine.h"
#include "Core/ModuleManager.h"
#include "Framework/Engine.h"
#include "GlobalAudioComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, WwiseExtensions)
QS_IMPLEMENT_CLASS(UGlobalAudioComponent, "WwiseExtensions")
QS_IMPLEMENT_CLASS(UWwiseExtensionsSubsystem, "WwiseExtensions")
QS_IMPLEMENT_CLASS(UWwiseExtensionsBlueprintLibrary, "WwiseExtensions")

void UWwiseExtensionsSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    GlobalAudioComponent = NewObject<UGlobalAudioComponent>(this, UGlobalAudioComponent::StaticClass(), FName("GlobalAudioComponent"));
    // It belongs to no actor, so no world registers it: its game object comes from the sound engine directly.
    if (FAkAudioDevice* Device = FAkAudioDevice::Get(); Device && GlobalAudioComponent)
    {
        Device->RegisterComponent(*GlobalAudioComponent);
    }
}

void UWwiseExtensionsSubsystem::Deinitialize()
{
    if (FAkAudioDevice* Device = FAkAudioDevice::Get(); Device && GlobalAudioComponent)
    {
        Device->UnregisterComponent(*GlobalAudioComponent);
    }
    GlobalAudioComponent = nullptr;
    Super::Deinitialize();
}

UGlobalAudioComponent* UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(const UObject* WorldContextObject)
{
    (void)WorldContextObject;
    const auto* Extensions = GEngine ? GEngine->GetEngineSubsystem<UWwiseExtensionsSubsystem>() : nullptr;
    return Extensions ? Extensions->GetGlobalAudioComponent() : nullptr;
}
