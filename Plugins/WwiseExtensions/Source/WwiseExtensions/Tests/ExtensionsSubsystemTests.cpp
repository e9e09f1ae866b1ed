// The extensions subsystem's life (world start, shut down) and the script library's entry points.
#include "AudioTestFixture.h"
#include "Framework/Pawn.h"
#include "OVAcoustics.h"
#include "WwiseExtensionsBlueprintLibrary.h"

#include <gtest/gtest.h>

namespace
{
using ExtensionsSubsystemTest = FAudioLayerTest;

int32 CountListeners(const UWorld* World)
{
    int32 Count = 0;
    World->ForEachActor(AOVAudioListener::StaticClass(), [&Count](AActor*) { ++Count; });
    return Count;
}
} // namespace

TEST_F(ExtensionsSubsystemTest, AGameWorldStartsWithOneListenerAndTheAcousticsAndAShutDownManagerGoesQuiet)
{
    UOVVoiceManager* Voices = Manager();
    ASSERT_NE(Voices, nullptr);
    AOVAudioListener* Listener = Voices->GetGameListener();
    ASSERT_NE(Listener, nullptr);
    EXPECT_EQ(Listener->GetWorld(), World());
    EXPECT_EQ(Listener->ListenerComponent->GetFName(), "OVListenerComponent");
    EXPECT_EQ(Device.GetDefaultListeners(), std::vector<UAkComponent*>{Listener->ListenerComponent});
    EXPECT_EQ(CountListeners(World()), 1);
    const UOVAcoustics* Acoustics = Voices->OVAcoustics.Get();
    ASSERT_NE(Acoustics, nullptr);
    Voices->OnWorldStart(World());
    EXPECT_EQ(CountListeners(World()), 1) << "a live listener: none more";
    EXPECT_EQ(Voices->OVAcoustics.Get(), Acoustics);

    // A sound with a callback is due as the subsystem goes: the callback never comes, nor does the update.
    UOVAudioComponent* Component = Emitter(FVector());
    int32 Calls = 0;
    Voices->PostEvent(Component, Event("Play_Late", 0.0f), AK_EndOfEvent | AK_Duration, [&Calls](AkCallbackType, AkCallbackInfo*) { ++Calls; });
    GEngine->GetEngineSubsystem<UWwiseExtensionsSubsystem>()->Deinitialize();
    EXPECT_EQ(GetOVVoiceManager(), nullptr);
    EXPECT_TRUE(Voices->IsShuttingDown());
    Device.PumpCallbacks();
    Voices->OnEndFrame();
    Loop.Tick();
    EXPECT_EQ(Calls, 0);
    EXPECT_FALSE(Device.IsRegistered(Voices->GetPersistentListenerID()));
}

TEST_F(ExtensionsSubsystemTest, TheLibraryFindsOrMakesComponentsAndSwitchesObstructionOnce)
{
    AActor* Actor = World()->SpawnActor<AActor>();
    Actor->SetRootComponent(Cast<USceneComponent>(Actor->AddComponentByClass(USceneComponent::StaticClass())));
    bool bCreated = false;
    UOVAudioComponent* First = UWwiseExtensionsBlueprintLibrary::FindOrAddOVAudioComponent(Actor, bCreated);
    ASSERT_NE(First, nullptr);
    EXPECT_TRUE(bCreated);
    EXPECT_EQ(UWwiseExtensionsBlueprintLibrary::FindOrAddOVAudioComponent(Actor, bCreated), First);
    EXPECT_FALSE(bCreated);
    UOVAudioComponent* Offset = UWwiseExtensionsBlueprintLibrary::AttachOVAudioComponent(Actor->GetRootComponent(), NAME_None, FVector(0, 0, 50), bCreated);
    EXPECT_TRUE(bCreated) << "a place no component has";
    EXPECT_NE(Offset, First);
    EXPECT_EQ(UWwiseExtensionsBlueprintLibrary::AttachOVAudioComponent(Actor->GetRootComponent(), NAME_None, FVector(0, 0, 50), bCreated), Offset);
    EXPECT_FALSE(bCreated);
    EXPECT_EQ(UWwiseExtensionsBlueprintLibrary::FindOrAddOVAudioComponent(nullptr, bCreated), nullptr);

    UOVAudioComponent* Spawned = UWwiseExtensionsBlueprintLibrary::SpawnOVAudioComponentAtLocation(World(), FVector(10, 20, 30), FRotator(), true, nullptr, "Debug");
    ASSERT_NE(Spawned, nullptr);
    EXPECT_EQ(Spawned->GetComponentLocation(), FVector(10, 20, 30));
    EXPECT_TRUE(Spawned->bAutoDestroy);
    const TWeakObjectPtr<UOVAudioComponent> Weak(Spawned);
    Spawned->PostAudioEvent(Event("Play_Once", 0.2f));
    TickSeconds(0.5);
    EXPECT_FALSE(Weak.IsValid()) << "gone once its sound ended";
    EXPECT_EQ(UWwiseExtensionsBlueprintLibrary::SpawnOVAudioComponentAtLocation(nullptr, FVector(), FRotator(), false, nullptr, ""), nullptr);

    EXPECT_EQ(UWwiseExtensionsBlueprintLibrary::GetListener(World()), Manager()->GetGameListener());
    const TWeakObjectPtr<UOVAcoustics> Acoustics = Manager()->OVAcoustics;
    Manager()->OVAcoustics = nullptr;
    EXPECT_FLOAT_EQ(UWwiseExtensionsBlueprintLibrary::GetOutdoorValue(), 1.0f) << "no acoustics";
    Manager()->OVAcoustics = Acoustics;

    UOVAudioComponent* Obstructed = Emitter(FVector(300, 0, 0), "Obstructed");
    Obstructed->SetObstructionEnabled(true);
    Obstructed->SetOcclusionRefreshInterval(0.2f);
    Obstructed->PostAudioEvent(Event("Play_Behind", 10.0f));
    const int32 Before = Device.FindGameObject(Obstructed->GetAkGameObjectID())->ObstructionCount;
    UWwiseExtensionsBlueprintLibrary::DisableObstructionOcclusion();
    UWwiseExtensionsBlueprintLibrary::DisableObstructionOcclusion();
    const FAkAudioDevice::FGameObject* Object = Device.FindGameObject(Obstructed->GetAkGameObjectID());
    EXPECT_EQ(Object->ObstructionCount, Before + 1) << "the zero values once";
    EXPECT_EQ(Object->Obstruction, 0.0f);
    EXPECT_EQ(Object->Occlusion, 0.0f);
    UWwiseExtensionsBlueprintLibrary::EnableObstructionOcclusion();
    EXPECT_EQ(Object->ObstructionCount, Before + 2);
    EXPECT_TRUE(Manager()->IsObstructionEnabled());
}
