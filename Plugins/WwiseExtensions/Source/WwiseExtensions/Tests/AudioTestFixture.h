#pragma once
// An engine on the test project with the audio layer running: the voice manager, the global component and the game
// listener of the empty map (at the origin: the map's pawn is no character). Emitters are actors with one audio
// component as their root.
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Components/OVAudioComponent.h"
#include "Framework/Actor.h"
#include "GlobalAudioComponent.h"
#include "OVAudioListener.h"
#include "OVVoiceManager.h"
#include "TestSupport/EngineTestFixture.h"
#include "WwiseExtensionsSubsystem.h"

#include <algorithm>

class FAudioLayerTest : public FEngineTest
{
protected:
    FAkAudioDevice& Device = *FAkAudioDevice::Get();

    void SetUp() override
    {
        FEngineTest::SetUp();
        Device.ResetForTests();
    }
    void TearDown() override
    {
        Device.ResetForTests();
        FEngineTest::TearDown();
    }
    UOVVoiceManager* Manager() const { return GetOVVoiceManager(); }
    UGlobalAudioComponent* Global() const { return GEngine->GetEngineSubsystem<UWwiseExtensionsSubsystem>()->GetGlobalAudioComponent(); }
    UAkAudioEvent* Event(const char* Name, float Seconds, float Radius = 0.0f, bool bInfinite = false) const
    {
        auto* Made = NewObject<UAkAudioEvent>(GetTransientPackage(), nullptr, FName(Name));
        Made->MaximumDuration = Seconds;
        Made->MaxAttenuationRadius = Radius;
        Made->IsInfinite = bInfinite;
        return Made;
    }
    UOVAudioComponent* Emitter(const FVector& Location, const char* Name = "Emitter") const
    {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        AActor* Actor = World()->SpawnActor<AActor>(nullptr, FTransform(Location), Params);
        auto* Component = Cast<UOVAudioComponent>(Actor->AddComponentByClass(UOVAudioComponent::StaticClass()));
        Actor->SetRootComponent(Component);
        Component->SetWorldLocation(Location);
        return Component;
    }
    // The sound engine's posts of the event so far.
    std::vector<const FAkAudioDevice::FPost*> PostsOf(const UAkAudioEvent* Of) const
    {
        std::vector<const FAkAudioDevice::FPost*> Found;
        for (const FAkAudioDevice::FPost& Post : Device.GetPosts())
        {
            if (Post.Event == Of)
            {
                Found.push_back(&Post);
            }
        }
        return Found;
    }
    size_t CallsOf(EAkCall Kind) const
    {
        return size_t(std::count_if(Device.GetCallLog().begin(), Device.GetCallLog().end(), [Kind](const FAkAudioDevice::FCall& Call) { return Call.Kind == Kind; }));
    }
    void TickSeconds(double Seconds) { Loop.TickSeconds(Seconds); }
};
