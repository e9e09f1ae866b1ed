// The extensions subsystem's life (world start, shut down) and the script library's entry points.
#include "AudioTestFixture.h"
#include "Framework/Pawn.h"
#include "Core/Log.h"
#include "OVAcoustics.h"
#include "WwiseExtensionsSettings.h"
#include "WwiseExtensionsBlueprintLibrary.h"

#include <gtest/gtest.h>

namespace
{
using ExtensionsSubsystemTest = FAudioLayerTest;

// Counts the listener actors in the world, so that a listener kept over a second world start can
// be told from a new one put beside it.
int32 CountListeners(const UWorld* World)
{
    int32 Count = 0;
    World->ForEachActor(AOVAudioListener::StaticClass(), [&Count](AActor*) { ++Count; });
    return Count;
}
} // namespace

// Follows the manager from world start to shutdown. The fixture's engine has started the world
// already, so the first half reads what that start left behind, and the second half shows that
// nothing still waiting is delivered once the subsystem is gone.
TEST_F(ExtensionsSubsystemTest, AGameWorldStartsWithOneListenerAndTheAcousticsAndAShutDownManagerGoesQuiet)
{
    UOVVoiceManager* Voices = Manager();
    ASSERT_NE(Voices, nullptr);
    AOVAudioListener* Listener = Voices->GetGameListener();
    ASSERT_NE(Listener, nullptr);
    EXPECT_EQ(Listener->GetWorld(), World());
    EXPECT_EQ(Listener->ListenerComponent->GetFName(), "OVListenerComponent");
    // Compares the whole list, so a second default listener would fail here just as a missing one
    // would.
    EXPECT_EQ(Device.GetDefaultListeners(), std::vector<UAkComponent*>{Listener->ListenerComponent});
    EXPECT_EQ(CountListeners(World()), 1);
    const UOVAcoustics* Acoustics = Voices->OVAcoustics.Get();
    ASSERT_NE(Acoustics, nullptr);
    // The start is run again by hand on the same world. It has to find the live listener and
    // acoustics and keep them, or there would be two ears and the pointers held by others would go
    // stale.
    Voices->OnWorldStart(World());
    EXPECT_EQ(CountListeners(World()), 1) << "a live listener: none more";
    EXPECT_EQ(Voices->OVAcoustics.Get(), Acoustics);

    // A sound with a callback is due as the subsystem goes: the callback never comes, nor does the update.
    UOVAudioComponent* Component = Emitter(FVector());
    int32 Calls = 0;
    // A length of 0 seconds makes both the duration and the end due at the next pump, so a
    // callback really is waiting when the manager goes.
    Voices->PostEvent(Component, Event("Play_Late", 0.0f), AK_EndOfEvent | AK_Duration, [&Calls](AkCallbackType, AkCallbackInfo*) { ++Calls; });
    // From here on GetOVVoiceManager answers null, so the late calls below go through the pointer
    // taken earlier.
    GEngine->GetEngineSubsystem<UWwiseExtensionsSubsystem>()->Deinitialize();
    EXPECT_EQ(GetOVVoiceManager(), nullptr);
    EXPECT_TRUE(Voices->IsShuttingDown());
    // The pump only queues callbacks, and OnEndFrame is what would deliver them. Both are called
    // by hand, then a full frame runs, so each way to the callback is tried.
    Device.PumpCallbacks();
    Voices->OnEndFrame();
    Loop.Tick();
    EXPECT_EQ(Calls, 0);
    EXPECT_FALSE(Device.IsRegistered(Voices->GetPersistentListenerID()));
}

// Takes the library's functions in turn: find or add, attach at an offset, spawn at a place, and
// the global obstruction switch. Null actors and null worlds must answer null.
TEST_F(ExtensionsSubsystemTest, TheLibraryFindsOrMakesComponentsAndSwitchesObstructionOnce)
{
    AActor* Actor = World()->SpawnActor<AActor>();
    // The root is a plain scene component, so the first search finds no audio component and has to
    // make one.
    Actor->SetRootComponent(Cast<USceneComponent>(Actor->AddComponentByClass(USceneComponent::StaticClass())));
    bool bCreated = false;
    UOVAudioComponent* First = UWwiseExtensionsBlueprintLibrary::FindOrAddOVAudioComponent(Actor, bCreated);
    ASSERT_NE(First, nullptr);
    EXPECT_TRUE(bCreated);
    // bCreated is still true from the call before, so the check after this one also proves that
    // the function writes false when it finds a component.
    EXPECT_EQ(UWwiseExtensionsBlueprintLibrary::FindOrAddOVAudioComponent(Actor, bCreated), First);
    EXPECT_FALSE(bCreated);
    // The relative location is part of the match. First does not sit 50 units above the root, so a
    // second component is made, and asking for the same offset again finds that one.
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
    // Auto-destroy will take the component away, so its end is watched through a weak pointer and
    // the raw one is not used after the tick.
    const TWeakObjectPtr<UOVAudioComponent> Weak(Spawned);
    Spawned->PostAudioEvent(Event("Play_Once", 0.2f));
    // Half a second covers the 0.2 second sound and leaves frames for its end to be reported and
    // the component to be destroyed.
    TickSeconds(0.5);
    EXPECT_FALSE(Weak.IsValid()) << "gone once its sound ended";
    EXPECT_EQ(UWwiseExtensionsBlueprintLibrary::SpawnOVAudioComponentAtLocation(nullptr, FVector(), FRotator(), false, nullptr, ""), nullptr);

    EXPECT_EQ(UWwiseExtensionsBlueprintLibrary::GetListener(World()), Manager()->GetGameListener());
    const TWeakObjectPtr<UOVAcoustics> Acoustics = Manager()->OVAcoustics;
    // Taken away only for this one question and put back below, so the rest of the test runs on
    // the manager as it was.
    Manager()->OVAcoustics = nullptr;
    EXPECT_FLOAT_EQ(UWwiseExtensionsBlueprintLibrary::GetOutdoorValue(), 1.0f) << "no acoustics";
    Manager()->OVAcoustics = Acoustics;

    UOVAudioComponent* Obstructed = Emitter(FVector(300, 0, 0), "Obstructed");
    Obstructed->SetObstructionEnabled(true);
    Obstructed->SetOcclusionRefreshInterval(0.2f);
    Obstructed->PostAudioEvent(Event("Play_Behind", 10.0f));
    // Posting may already have sent obstruction values, so the checks count from here and not from
    // zero.
    const int32 Before = Device.FindGameObject(Obstructed->GetAkGameObjectID())->ObstructionCount;
    UWwiseExtensionsBlueprintLibrary::DisableObstructionOcclusion();
    // The second call finds obstruction off already and must send nothing, which is why the count
    // below rises by 1 and not by 2.
    UWwiseExtensionsBlueprintLibrary::DisableObstructionOcclusion();
    const FAkAudioDevice::FGameObject* Object = Device.FindGameObject(Obstructed->GetAkGameObjectID());
    EXPECT_EQ(Object->ObstructionCount, Before + 1) << "the zero values once";
    EXPECT_EQ(Object->Obstruction, 0.0f);
    EXPECT_EQ(Object->Occlusion, 0.0f);
    UWwiseExtensionsBlueprintLibrary::EnableObstructionOcclusion();
    EXPECT_EQ(Object->ObstructionCount, Before + 2);
    EXPECT_TRUE(Manager()->IsObstructionEnabled());
}

namespace
{
// The same fixture with a settings section of its own: acoustics on, two ray presets, and zeros
// for two counts that the acoustics would divide or wrap by.
class ConfiguredAudioTest : public FAudioLayerTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The leading + adds an entry to the array, so the two preset lines give two entries in
        // this order, and their weights of 0.25 and 0.75 add up to 1.
        return {{"Game", "[/Script/WwiseExtensions.WwiseExtensionsSettings]\n"
                         "EnableAcoustics=True\n"
                         "ObstructionTransitionTime=0\n"
                         "NumberOfRaycastsPerFrame=0\n"
                         "NumberOfSurfaceAlignedQuads=0\n"
                         "+MultiObstructionRayPresets=(RayOffset=(X=10,Y=20,Z=0),Weight=0.25)\n"
                         "+MultiObstructionRayPresets=(RayOffset=(X=-10,Y=0,Z=0),Weight=0.75)\n"}};
    }
};
using AcousticsTest = FAudioLayerTest;
} // namespace

TEST_F(ConfiguredAudioTest, TheSettingsSectionIsReadAndARefusedValueLogsOnceAndTakesTheSafeWay)
{
    const auto* Settings = GetDefault<UWwiseExtensionsSettings>();
    ASSERT_EQ(Settings->MultiObstructionRayPresets.size(), 2u);
    EXPECT_EQ(Settings->MultiObstructionRayPresets[0].RayOffset, FVector(10, 20, 0));
    EXPECT_FLOAT_EQ(Settings->MultiObstructionRayPresets[1].Weight, 0.75f);
    UOVAudioComponent* Multi = Emitter(FVector(), "Multi");
    Multi->SetObstructionComplexity(EObstructionComplexity::MultipleEmitterRays);
    Multi->PostAudioEvent(Event("Play_Multi", 5.0f));
    EXPECT_EQ(Manager()->FindTrackedComponent(Multi)->ObstructionRays.size(), 2u) << "the presets' rays";

    // No rays per frame would divide the sweep by zero, no surface-aligned quads would wrap by zero: neither runs.
    FLogCapture Log;
    // A whole second runs many frames, so a count of exactly 1 shows that the warning is not
    // repeated each frame.
    TickSeconds(1.0);
    EXPECT_EQ(Log.Count("NumberOfRaycastsPerFrame is 0"), 1);
    EXPECT_EQ(Log.Count("NumberOfSurfaceAlignedQuads is 0"), 1);
    const UOVAcoustics* Acoustics = Manager()->OVAcoustics.Get();
    ASSERT_NE(Acoustics, nullptr);
    EXPECT_EQ(Acoustics->GetNextRayIndex(), 0) << "nothing traced";
    EXPECT_TRUE(Acoustics->SurfaceAlignedReflectPoints.empty());
    EXPECT_EQ(Acoustics->PlayerFacingReflectPoints.size(), 3u);
    // Three player-facing quads and no surface-aligned ones make 3 instances, so a refused count
    // turns off only its own part.
    EXPECT_EQ(Device.GetNumGeometryInstances(), 3) << "the player-facing quads only";
}

// Runs the acoustics first off, then on, in a world where the rays hit nothing.
TEST_F(AcousticsTest, TheAcousticsTraceOnlyWhenOnAndTheOpenSkyRaisesTheOutdoorValue)
{
    const UOVAcoustics* Acoustics = Manager()->OVAcoustics.Get();
    ASSERT_NE(Acoustics, nullptr);
    TickSeconds(0.5);
    EXPECT_EQ(Acoustics->GetNextRayIndex(), 0) << "off by default: nothing traced";
    EXPECT_EQ(Acoustics->GetOutdoorValue(), 0.0f) << "and the value as it was";
    EXPECT_EQ(Device.GetReflectionsOrder(), 0u);

    // The switch is changed on the class defaults and takes effect in the very next frame, without
    // a new world start.
    ChangeDefaults<UWwiseExtensionsSettings>()->EnableAcoustics = true;
    Loop.Tick();
    // The index started at 0, so after one frame at two rays it stands at 2. At that pace the 96
    // directions take 48 frames for one sweep.
    EXPECT_EQ(Acoustics->GetNextRayIndex(), 2) << "two rays a frame";
    EXPECT_EQ(Device.GetReflectionsOrder(), 2u);
    EXPECT_EQ(Acoustics->GetRayDirections().size(), 96u);
    TickSeconds(1.0);
    EXPECT_GT(Acoustics->GetOutdoorValue(), 0.0f) << "nothing hit: the sky is open";
    EXPECT_FLOAT_EQ(UWwiseExtensionsBlueprintLibrary::GetOutdoorValue(), Acoustics->GetOutdoorValue());
    EXPECT_NE(Device.FindGeometry(Acoustics->GetGeometryID()), nullptr) << "the reflectors' square, sent with the first quads";
    // The setting lives on the class defaults and not on an object of this test, so it is put back
    // to off.
    ChangeDefaults<UWwiseExtensionsSettings>()->EnableAcoustics = false;
}
