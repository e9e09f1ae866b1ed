// The listener between camera and player, obstruction traces, rooms with their events and switches, and placed
// ambient sounds.
#include "AllocationCounter.h"
#include "AudioTestFixture.h"
#include "Audio/AkRoomComponent.h"
#include "Framework/BoxComponent.h"
#include "Framework/Character.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "OVAmbientSound.h"
#include "OVRoomComponent.h"
#include "OVSpatialAudioVolume.h"

#include <gtest/gtest.h>

namespace
{
using ListenerTest = FAudioLayerTest;
using RoomsTest = FAudioLayerTest;
using AmbientSoundTest = FAudioLayerTest;

// Each call makes a new object, even for a name used before. The tests may still compare the short
// ids of two such objects, because the id follows from the name.
UAkAuxBus* Bus(const char* Name) { return NewObject<UAkAuxBus>(GetTransientPackage(), nullptr, FName(Name)); }

// Makes a switch value from its group and value names. The checks look it up in the sound engine
// by the ids of the same two strings.
UAkSwitchValue* Switch(const char* Group, const char* Value)
{
    auto* Made = NewObject<UAkSwitchValue>();
    Made->GroupName = FName(Group);
    Made->ValueName = FName(Value);
    return Made;
}
} // namespace

// Checks three things in order: where the listener is put, how damping moves it there, and when
// the sound engine is told. UpdateListener is called by hand so that each step has an exact frame
// time.
TEST_F(ListenerTest, TheListenerSitsBetweenCameraAndPlayerDampedAndTheSoundEngineHearsItOneUpdateLate)
{
    AOVAudioListener* Listener = Manager()->GetGameListener();
    // The position is a share of the way and is held to the range 0 to 1, so 1.5 becomes 1 and -1
    // becomes 0.
    Listener->SetCameraToPlayerPosition(1.5f);
    EXPECT_EQ(Listener->GetCameraToPlayerPosition(), 1.0f);
    Listener->SetCameraToPlayerPosition(-1.0f);
    EXPECT_EQ(Listener->GetCameraToPlayerPosition(), 0.0f);

    APlayerController* Controller = World()->GetFirstPlayerController();
    ASSERT_NE(Controller, nullptr);
    // The map's own pawn is no character and leaves the listener at the origin, so a character has
    // to be possessed before the listener has a player to follow.
    auto* Character = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(1000.0, 0.0, 0.0)));
    Controller->Possess(Character);
    APlayerCameraManager* Camera = Controller->PlayerCameraManager;
    ASSERT_NE(Camera, nullptr);
    // With the camera at the origin, halfway to the player is simply half the player's location.
    Camera->GetRootComponent()->SetWorldLocation(FVector(0.0, 0.0, 0.0));
    const FVector Player = Character->GetRootComponent()->GetComponentLocation();
    Listener->SetCameraToPlayerPosition(0.5f);
    Listener->SetListenerDampingTime(0.0f);
    Listener->UpdateListener(1.0f / 60.0f);
    EXPECT_EQ(Listener->GetListenerLocation(), Player * 0.5);
    EXPECT_EQ(Listener->GetListenerDampenedLocation(), Listener->GetListenerLocation()) << "no damping";
    // A frame of no length while the damping time is 0 as well: a plain ratio of the two would be
    // 0 divided by 0. The update has to get through it.
    Listener->UpdateListener(0.0f);

    // Damping 0.1 s at 1/60 s: 55.6 % of the way per update; from a frame of 0.03 s on, all the way.
    Camera->GetRootComponent()->SetWorldLocation(FVector(0.0, 600.0, 0.0));
    Listener->SetListenerDampingTime(0.1f);
    // The start is kept so that the step can be measured as a share of the whole way to the
    // undamped target.
    const FVector From = Listener->ListenerTransform.GetLocation();
    Listener->UpdateListener(1.0f / 60.0f);
    const FVector Target = Listener->GetListenerLocation();
    // The share is 3.3333 times the frame time divided by the damping time: 3.3333 / 60 / 0.1 =
    // 0.556. With 0.03 seconds below it comes to 1, give or take rounding, hence the tolerance
    // there.
    EXPECT_NEAR((Listener->ListenerTransform.GetLocation() - From).Size() / (Target - From).Size(), 3.3333333 / 0.1 / 60.0, 1e-4);
    Camera->GetRootComponent()->SetWorldLocation(FVector(0.0, -600.0, 0.0));
    Listener->UpdateListener(0.03f);
    EXPECT_TRUE(Listener->ListenerTransform.GetLocation().Equals(Listener->GetListenerLocation(), 1e-3)) << "all the way, to rounding";

    // A read between updates computes once; the sound engine is told the transform of the update before.
    const AkGameObjectID Object = Listener->ListenerComponent->GetAkGameObjectID();
    // Kept before the camera moves, because this older transform is the one the sound engine
    // should be holding at the end.
    const FVector Previous = Listener->ListenerTransform.GetLocation();
    Camera->GetRootComponent()->SetWorldLocation(FVector(200.0, 0.0, 0.0));
    const int32 Told = Device.FindGameObject(Object)->PositionCount;
    // The first read computes the new transform and sends one position. The second finds it
    // computed and sends nothing, so the count rises by 1.
    Listener->GetListenerTransform();
    Listener->GetListenerTransform();
    EXPECT_EQ(Device.FindGameObject(Object)->PositionCount, Told + 1);
    // This update takes over the transform the read has computed. Computing again would send a
    // second position and apply the damping twice for one frame.
    Listener->UpdateListener(0.03f);
    EXPECT_EQ(Device.FindGameObject(Object)->PositionCount, Told + 1) << "computed already since the last update";
    EXPECT_TRUE(Device.FindGameObject(Object)->Position.GetLocation().Equals(Previous, 1e-6)) << "one update late";
}

// Puts a wall between the listener at the origin and an emitter, then removes it, to follow
// obstruction from full through the smoothing down to nothing.
TEST_F(ListenerTest, ObstructionFollowsTheRaysAtTheEndOfTheFrameTheyComeBack)
{
    AActor* Wall = World()->SpawnActor<AActor>(nullptr, FTransform(FVector(500.0, 0.0, 0.0)));
    auto* Box = Cast<UBoxComponent>(Wall->AddComponentByClass(UBoxComponent::StaticClass()));
    Wall->SetRootComponent(Box);
    // The extent is half the size, so the wall fills 480 to 520 on X and crosses the straight line
    // from the listener to the emitter at 1000.
    Box->SetBoxExtent(FVector(20.0, 200.0, 200.0));
    Box->SetWorldLocation(FVector(500.0, 0.0, 0.0));
    UOVAudioComponent* Behind = Emitter(FVector(1000.0, 0.0, 0.0), "Behind");
    Behind->SetObstructionEnabled(true);
    Behind->SetOcclusionRefreshInterval(0.1f);
    Behind->PostAudioEvent(Event("Play_Behind", 30.0f));
    const AkGameObjectID Object = Behind->GetAkGameObjectID();
    EXPECT_FLOAT_EQ(Device.FindGameObject(Object)->Obstruction, 1.0f) << "the first ray, at once";

    Wall->Destroy();
    // Long enough for a refresh at the 0.1 second interval to see the gap, yet short enough that
    // the smoothing is still under way. The value must therefore lie strictly between 0 and 1.
    TickSeconds(0.25);
    const float Opening = Device.FindGameObject(Object)->Obstruction;
    EXPECT_LT(Opening, 1.0f) << "the rays came back clear";
    EXPECT_GT(Opening, 0.0f) << "smoothed over the transition time";
    TickSeconds(1.0);
    EXPECT_FLOAT_EQ(Device.FindGameObject(Object)->Obstruction, 0.0f);
    // The emitter is 1000 units away, so the occlusion is 1000 / 35000, about 0.029, even though
    // nothing stands in between.
    EXPECT_FLOAT_EQ(Device.FindGameObject(Object)->Occlusion, 1000.0f / 35000.0f) << "outdoors, by distance";
}

// Moves first the listener and then an ordinary emitter through two rooms, and compares what each
// of them sets off in the sound engine.
TEST_F(RoomsTest, ARoomChangeSendsExitsBeforeEntersAndOnlyTheListenerHearsTheEvents)
{
    // Builds a room of 100 units to each side of its centre. A then covers -100 to 100 on X and B
    // covers 400 to 600, so the two never overlap. Events and the enter switch carry the room's
    // name, which tells the rooms apart in the call log.
    const auto MakeRoom = [this](const char* Name, const FVector& Location, UAkAuxBus* Reverb) {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        auto* Volume = World()->SpawnActor<AOVSpatialAudioVolume>(nullptr, FTransform(Location), Params);
        Volume->BrushComponent->SetBoxExtent(FVector(100.0, 100.0, 100.0));
        Volume->LateReverb->AuxBus = Reverb;
        auto* Room = Cast<UOVRoomComponent>(Volume->Room);
        Room->OnEnterEvents = {Event((FString(Name) + "_Enter").c_str(), 1.0f)};
        Room->OnExitEvents = {Event((FString(Name) + "_Exit").c_str(), 1.0f)};
        Room->OnEnterSwitches = {Switch("Room", Name)};
        Room->OnExitSwitches = {Switch("Room", "Outside")};
        return Room;
    };
    UOVRoomComponent* A = MakeRoom("A", FVector(0.0, 0.0, 0.0), Bus("Bus_A"));
    UOVRoomComponent* B = MakeRoom("B", FVector(500.0, 0.0, 0.0), nullptr);
    EXPECT_EQ(A->WallOcclusion, 0.0f);
    EXPECT_FALSE(A->GetReverbComponent()->AutoAssignAuxBus);
    EXPECT_EQ(B->GetReverbAuxBusID(), 0u) << "a reverb without a bus: 0, like outside";

    UOVAudioComponent* Ear = Manager()->GetGameListener()->ListenerComponent;
    // The override places the ear without a camera or a player, and CheckRoom then looks the room
    // up at once instead of waiting for a frame.
    Ear->SetOverrideTransform(FTransform(FVector(10.0, 0.0, 0.0)));
    Ear->CheckRoom();
    EXPECT_EQ(Ear->CurrentRoom.Get(), A);
    EXPECT_EQ(Manager()->ListenerRoomBus, Bus("Bus_A")->GetShortID());
    Device.SetCallLogEnabled(true);
    Ear->SetOverrideTransform(FTransform(FVector(510.0, 0.0, 0.0)));
    Ear->CheckRoom();
    std::vector<std::pair<EAkCall, uint32>> Order;
    for (const FAkAudioDevice::FCall& Call : Device.GetCallLog())
    {
        // Other calls may stand between these in the log. Only the order of events and switches
        // matters here, so the rest is skipped.
        if (Call.Kind == EAkCall::PostEvent || Call.Kind == EAkCall::SetSwitch)
        {
            // An event is known by its ID, while for a switch the value is in SecondID, so each
            // entry is reduced to the one number that names it.
            Order.emplace_back(Call.Kind, Call.Kind == EAkCall::PostEvent ? Call.ID : uint32(Call.SecondID));
        }
    }
    // Both rooms set the same switch group. If B's enter came first, A's "Outside" would overwrite
    // "B" and the listener would be treated as outdoors while standing in a room.
    EXPECT_EQ(Order, (std::vector<std::pair<EAkCall, uint32>>{{EAkCall::PostEvent, A->OnExitEvents[0]->GetShortID()},
                                                               {EAkCall::SetSwitch, FAkAudioDevice::GetIDFromString("Outside")},
                                                               {EAkCall::PostEvent, B->OnEnterEvents[0]->GetShortID()},
                                                               {EAkCall::SetSwitch, FAkAudioDevice::GetIDFromString("B")}}));
    EXPECT_EQ(Manager()->ListenerRoomBus, 0u);

    // An ordinary emitter entering a room gets its switches, not its events, and the room's bus.
    UOVAudioComponent* Singer = Emitter(FVector(-50.0, 0.0, 0.0), "Singer");
    // The kind of reverb that uses the voice manager's own sends, which the slot checks below
    // depend on.
    Singer->ReverbType = EReverbType::SimpleReverb;
    Singer->PostAudioEvent(Event("Play_Song", 10.0f));
    // Switching the log on again empties it, so the post of Play_Song just above is not counted.
    Device.SetCallLogEnabled(true);
    Singer->CheckRoom();
    EXPECT_EQ(CallsOf(EAkCall::PostEvent), 0u);
    EXPECT_EQ(Device.GetSwitch(FAkAudioDevice::GetIDFromString("Room"), Singer->GetAkGameObjectID()), FAkAudioDevice::GetIDFromString("A"));
    EXPECT_EQ(Singer->GetRoomBus(), Bus("Bus_A")->GetShortID());
    // Slot 2 carries the send of the emitter's own room. It is set here although the listener is
    // still in B.
    EXPECT_EQ(Singer->GetReverbSends().Slots[2].auxBusID, Bus("Bus_A")->GetShortID()) << "the room send fades in";

    // The four sends go out together, count 4, once something changed.
    Ear->SetOverrideTransform(FTransform(FVector(10.0, 0.0, 0.0)));
    // The listener goes back into A, so the late reverb in slot 0 now names the same bus as the
    // singer's own room.
    Ear->CheckRoom();
    Device.SetCallLogEnabled(true);
    TickSeconds(0.1);
    const FAkAudioDevice::FGameObject* Sent = Device.FindGameObject(Singer->GetAkGameObjectID());
    EXPECT_EQ(Sent->NumAuxSends, 4u);
    EXPECT_GT(CallsOf(EAkCall::SetGameObjectAuxSendValues), 0u);
    EXPECT_GT(Sent->AuxSends[0].fControlValue, 0.0f);
    EXPECT_EQ(Sent->AuxSends[0].auxBusID, Bus("Bus_A")->GetShortID()) << "the listener's room is the late reverb";
}

// Compares an ambience started by hand with one that starts itself, both playing the same endless
// event.
TEST_F(AmbientSoundTest, AnAmbienceStartsOnceAndStopsOnlyWhatPlays)
{
    UAkAudioEvent* Wind = Event("Play_Wind", 0.0f, 0.0f, true);
    // Spawning is deferred so that the event is in place before begin play, which is the moment
    // AutoPost acts.
    auto* Quiet = World()->SpawnActorDeferred<AOVAmbientSound>(nullptr, FTransform(FVector(100.0, 0.0, 0.0)));
    Quiet->OVAudioComponent->AkAudioEvent = Wind;
    Quiet->FinishSpawning(FTransform(FVector(100.0, 0.0, 0.0)));
    EXPECT_EQ(Quiet->OVAudioComponent->GetFName(), "OVAmbientSound");
    EXPECT_TRUE(Quiet->OVAudioComponent->StopWhenOwnerDestroyed);
    EXPECT_TRUE(PostsOf(Wind).empty()) << "without AutoPost nothing plays";
    Device.SetCallLogEnabled(true);
    Quiet->StopAmbientSound();
    EXPECT_TRUE(Device.GetCallLog().empty()) << "nothing played, nothing stops";
    Quiet->StartAmbientSound();
    // The second start must see that the sound is playing. Posting again would stop the first
    // sound and begin the ambience anew, and two posts would be recorded.
    Quiet->StartAmbientSound();
    EXPECT_EQ(PostsOf(Wind).size(), 1u);
    Quiet->StopAmbientSound();
    EXPECT_FALSE(Quiet->OVAudioComponent->IsPlaying());

    auto* Auto = World()->SpawnActorDeferred<AOVAmbientSound>(nullptr, FTransform());
    Auto->AutoPost = true;
    Auto->OVAudioComponent->AkAudioEvent = Wind;
    Auto->FinishSpawning(FTransform());
    // One post is from Quiet and one from Auto, since both share the event. The next check makes
    // sure that the latest is Auto's.
    EXPECT_EQ(PostsOf(Wind).size(), 2u) << "AutoPost plays at begin play";
    EXPECT_EQ(PostsOf(Wind).back()->Component.Get(), Auto->OVAudioComponent);
}

// Gives an emitter two places at once and then takes them away again, watching one game object
// record throughout.
TEST_F(AmbientSoundTest, AnEmitterWithSeveralPositionsSoundsFromAllOfThemUntilTheyAreCleared)
{
    UOVAudioComponent* Bed = Emitter(FVector(), "Bed");
    Bed->PostAudioEvent(Event("Play_Bed", 0.0f, 0.0f, true));
    TickSeconds(0.1);
    Bed->SetMultiplePositions({FTransform(FVector(100.0, 0.0, 0.0)), FTransform(FVector(-100.0, 0.0, 0.0))});
    TickSeconds(0.1);
    const FAkAudioDevice::FGameObject* Sent = Device.FindGameObject(Bed->GetAkGameObjectID());
    ASSERT_EQ(Sent->MultiplePositions.size(), 2u);
    EXPECT_EQ(Sent->MultiplePositions[1].GetLocation(), FVector(-100.0, 0.0, 0.0));
    const int32 Single = Sent->PositionCount;
    // An empty list is the way to clear the positions. The emitter is moved as well, so that its
    // single transform has something new to send.
    Bed->SetMultiplePositions({});
    Bed->SetWorldLocation(FVector(50.0, 0.0, 0.0));
    TickSeconds(0.1);
    EXPECT_GT(Sent->PositionCount, Single) << "back to the single transform";
    EXPECT_EQ(Sent->Position.GetLocation(), FVector(50.0, 0.0, 0.0));
}

// Hands the manager a list of masks with weights and the weight left over for no mask at all.
TEST_F(AmbientSoundTest, TheVoiceManagerKeepsTheStrongestAmbienceMaskOrTheRemainingWeight)
{
    const UObject* Forest = Bus("Forest");
    const UObject* Swamp = Bus("Swamp");
    // Forest leads with 0.25, Swamp passes it with 0.5, and the second Forest only equals that and
    // does not replace it. Weights of the same mask are not added up, or Forest would win with
    // 0.75.
    const UOVVoiceManager::FAmbienceMask Masks[] = {{Forest, 0.25f}, {Swamp, 0.5f}, {Forest, 0.5f}};
    Manager()->SetAmbienceMasks(Masks, 0.0f);
    EXPECT_EQ(Manager()->GetDominantAmbienceMask(), Swamp) << "the first of equals";
    EXPECT_FLOAT_EQ(Manager()->GetDominantAmbienceWeight(), 0.5f);
    // A mask of weight 0 does not count as present, so the answer is no mask together with the
    // remaining weight of 0.75.
    const UOVVoiceManager::FAmbienceMask Silent[] = {{Forest, 0.0f}};
    Manager()->SetAmbienceMasks(Silent, 0.75f);
    EXPECT_EQ(Manager()->GetDominantAmbienceMask(), nullptr);
    EXPECT_FLOAT_EQ(Manager()->GetDominantAmbienceWeight(), 0.75f);
}

// Sets up the kinds of work an ordinary frame has: a near emitter with obstruction and doppler, a
// far one beyond its radius, and an endless ambience. It then counts memory allocations in the
// end-of-frame update.
TEST_F(ListenerTest, TheSteadyEndOfFrameAllocatesNothingOnceWarm)
{
    UOVAudioComponent* Near = Emitter(FVector(500.0, 0.0, 0.0), "Near");
    Near->SetObstructionEnabled(true);
    Near->SetOcclusionRefreshInterval(0.1f);
    Near->DopplerScale = 1.0f;
    Manager()->DopplerRtpcID = FAkAudioDevice::GetIDFromString("Doppler");
    Near->PostAudioEvent(Event("Play_Near", 1000.0f, 3000.0f));
    UOVAudioComponent* Far = Emitter(FVector(90000.0, 0.0, 0.0), "Far");
    Far->PostAudioEvent(Event("Play_Far", 1000.0f, 3000.0f));
    Emitter(FVector(), "Ambience")->PostAudioEvent(Event("Play_Ambience", 0.0f, 0.0f, true));
    // The warm-up lets containers and records grow to their working size, since growth in the
    // first frames is allowed.
    TickSeconds(2.0);
    uint64_t Allocations = 0;
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        // One unit of movement per frame makes sure that there is a new position to send and that
        // the update cannot pass by doing nothing.
        Near->SetWorldLocation(FVector(500.0 + Frame, 0.0, 0.0));
        World()->Tick(ELevelTick::LEVELTICK_All, 1.0f / 60.0f);
        // Opened after the world's tick and closed with the loop body, so only OnEndFrame is
        // measured. The count takes in all threads, so work handed to another thread is seen too.
        const QSAllocationCounter::FScope Scope;
        Manager()->OnEndFrame();
        Allocations += Scope.AllThreads();
    }
    EXPECT_EQ(Allocations, 0u) << "the voice manager, the listener and the sound engine's records";
}
