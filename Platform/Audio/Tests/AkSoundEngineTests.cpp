/*
 * Checks the recording audio device and the emitters, rooms and audio track that use it, by making
 * calls and reading back what was kept. The tests share one device, so the fixture resets it
 * before and after each test. Time on the device is moved with AdvanceClock, and callbacks arrive
 * only when PumpCallbacks or a loop tick delivers them. A test therefore posts, moves the clock,
 * delivers, and then compares the Calls list or the device's records.
 */
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Audio/AkGameplayStatics.h"
#include "Audio/AkRoomComponent.h"
#include "Audio/AkSpatialAudioVolume.h"
#include "Framework/BoxComponent.h"
#include "Audio/MovieSceneAudioTrack.h"
#include "Audio/SoundBase.h"
#include "Cinematics/LevelSequence.h"
#include "Core/Log.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class AkSoundEngineTest : public FEngineTest
{
protected:
    // Bound while the fixture is constructed, before SetUp runs, so Get must not answer null at
    // that moment.
    FAkAudioDevice& Device = *FAkAudioDevice::Get();
    std::vector<std::string> Calls;

    void SetUp() override
    {
        FEngineTest::SetUp();
        Device.ResetForTests();
        // The sums below are exact, such as 0.999 plus 0.001 seconds, and would be upset if a loop
        // tick of 0.1 seconds moved the device's clock too.
        Device.SetClockDrivenByTest(true);
        Loop.FixedDeltaSeconds = 0.1f;
    }
    void TearDown() override
    {
        // Reset before the base class tears down, while the fixture and its Calls list, which the
        // recording callbacks write to, still exist.
        Device.ResetForTests();
        FEngineTest::TearDown();
    }
    UAkAudioEvent* Event(const char* Name, float Seconds, bool bInfinite = false)
    {
        auto* Made = NewObject<UAkAudioEvent>(nullptr, nullptr, FName(Name));
        Made->MaximumDuration = Seconds;
        Made->IsInfinite = bInfinite;
        return Made;
    }
    // The actor is given a scene component as its root, because tests look up the emitter through
    // GetRootComponent.
    AActor* Emitter()
    {
        AActor* Actor = World()->SpawnActor<AActor>();
        Actor->SetRootComponent(Cast<USceneComponent>(Actor->AddComponentByClass(USceneComponent::StaticClass())));
        return Actor;
    }
    // Writes each callback as text: for playing id 7 and an event of 1.0 seconds, "duration 7
    // 1000" and "end 7". The duration is in milliseconds and is read only for AK_Duration. The
    // lambda holds the fixture's pointer, so it must not be called after the fixture is gone.
    FAkCallback Record()
    {
        return [this](AkCallbackType Type, AkCallbackInfo* Info) {
            auto* Event = static_cast<AkDurationCallbackInfo*>(Info);
            Calls.push_back((Type == AK_EndOfEvent ? "end " : "duration ") + std::to_string(Event->playingID) +
                            (Type == AK_Duration ? " " + std::to_string(int32(Event->fDuration)) : ""));
        };
    }
};

TEST_F(AkSoundEngineTest, PlayingIdsCountUpAndRefusedPostsAnswerZero)
{
    UAkAudioEvent* Step = Event("Play_Step", 0.5f);
    AActor* Actor = Emitter();
    const AkPlayingID First = UAkGameplayStatics::PostEvent(Step, Actor);
    ASSERT_NE(First, AK_INVALID_PLAYING_ID);
    // A post without an actor draws from the same counter as posts on emitters.
    EXPECT_EQ(UAkGameplayStatics::PostEvent(Step, nullptr), First + 1) << "a global post";
    bool bCreated = false;
    // The lookup creates nothing here, which shows that the first post left its emitter on the
    // actor's root.
    UAkComponent* Component = UAkGameplayStatics::GetAkComponent(Actor->GetRootComponent(), bCreated);
    EXPECT_FALSE(bCreated) << "the emitter the first post made";
    EXPECT_EQ(Component->PostAkEvent(Step), First + 2);
    // The first post is stopped before the next one is made, so a device that handed freed ids out
    // again would be caught.
    Device.StopPlayingID(First);
    EXPECT_EQ(Device.PostEvent(Step, Component), First + 3) << "ids are never reused";

    FLogCapture Log;
    // Made with NewObject and never registered, so the device refuses its posts and names it in
    // the log.
    auto* Loose = NewObject<UAkComponent>(Actor, nullptr, FName("LooseEmitter"));
    EXPECT_EQ(Device.PostEvent(Step, Loose), AK_INVALID_PLAYING_ID);
    EXPECT_TRUE(Log.Contains("LooseEmitter"));
    EXPECT_EQ(Loose->PostAkEvent(Step), AK_INVALID_PLAYING_ID);
    // One and not two: the post made straight on the device does not go through the emitter's own
    // list, only PostAkEvent does.
    EXPECT_EQ(Loose->GetPostedEvents().size(), 1u) << "the emitter still records what it was asked";
    EXPECT_EQ(Device.PostEvent(nullptr, Component), AK_INVALID_PLAYING_ID);
}

TEST_F(AkSoundEngineTest, EndAndDurationCallbacksComeOnceOnALaterFrame)
{
    UAkAudioEvent* Line = Event("Play_Line", 1.0f);
    // This local hides the fixture's Loop, which is why the ticks below are written with
    // this->Loop.
    UAkAudioEvent* Loop = Event("Play_Ambience", 0.0f, true);
    const AkPlayingID Timed = Device.PostEvent(Line, nullptr, AK_EndOfEvent | AK_Duration, Record());
    const AkPlayingID Stopped = Device.PostEvent(Line, nullptr, AK_EndOfEvent, Record());
    const AkPlayingID Endless = Device.PostEvent(Loop, nullptr, AK_EndOfEvent, Record());
    Device.StopPlayingID(Stopped);
    // Stopping twice must still give a single end callback.
    Device.StopPlayingID(Stopped);
    EXPECT_TRUE(Calls.empty()) << "never inside the call";
    this->Loop.Tick();
    const std::string T = std::to_string(Timed);
    // One tick delivers both. Timed asked for its duration and gets 1000 for 1.0 seconds; Stopped
    // asked only for its end, so no duration comes for it.
    EXPECT_EQ(Calls, (std::vector<std::string>{"duration " + T + " 1000", "end " + std::to_string(Stopped)}));
    Calls.clear();
    // Leaves 0.001 seconds of the timed event, so the tick that follows has nothing to deliver.
    Device.AdvanceClock(0.999f);
    this->Loop.Tick();
    EXPECT_TRUE(Calls.empty());
    Device.AdvanceClock(0.001f);
    // The device counts the post as ended as soon as its clock reaches the duration, while the
    // callback still waits for the next delivery.
    EXPECT_FALSE(Device.IsPlaying(Timed));
    EXPECT_TRUE(Calls.empty());
    Device.PumpCallbacks();
    EXPECT_EQ(Calls, std::vector<std::string>{"end " + T});
    Device.AdvanceClock(100.0f);
    this->Loop.Tick();
    EXPECT_EQ(Calls.size(), 1u) << "once per playing id; an infinite event never ends by itself";
    EXPECT_TRUE(Device.IsPlaying(Endless));

    // A pause holds the rest of the duration; a seek moves where it ends.
    const AkPlayingID Paused = Device.PostEvent(Line, nullptr, AK_EndOfEvent, Record());
    Device.ExecuteActionOnPlayingID(AkActionOnEventType::Pause, Paused, 200, AkCurveInterpolation::Linear);
    // Five seconds would end a 1.0 second event several times over; it still plays because the
    // pause stopped its countdown.
    Device.AdvanceClock(5.0f);
    EXPECT_TRUE(Device.IsPlaying(Paused));
    Device.ExecuteActionOnPlayingID(AkActionOnEventType::Resume, Paused);
    // A seek to 0.75 in an event of 1.0 seconds leaves 0.25, so the next advance of 0.25 ends it
    // exactly. The position is kept in milliseconds, as 750.
    EXPECT_TRUE(Device.SeekOnEvent(Paused, 0.75f));
    EXPECT_EQ(Device.FindPost(Paused)->SeekPosition, 750);
    Device.AdvanceClock(0.25f);
    EXPECT_FALSE(Device.IsPlaying(Paused));
    // Pause and Resume are the two actions; the seek is kept in SeekPosition and not in this list.
    ASSERT_EQ(Device.FindPost(Paused)->Actions.size(), 2u);
    EXPECT_EQ(Device.FindPost(Paused)->Actions[0], std::make_pair(AkActionOnEventType::Pause, 200));
    Device.StopAll();
    EXPECT_FALSE(Device.IsPlaying(Endless));
}

TEST_F(AkSoundEngineTest, CancellingACookiesCallbacksSilencesItsPostsOnlyAndTheyPlayOn)
{
    UAkAudioEvent* Line = Event("Play_Line", 1.0f);
    // Only the addresses of these two integers matter: they serve as cookies that tell the posts
    // apart, and their values are not read.
    int32 Gone = 0;
    int32 Kept = 0;
    const AkPlayingID Cancelled = Device.PostEvent(Line, nullptr, AK_EndOfEvent | AK_Duration, Record(), &Gone);
    const AkPlayingID Other = Device.PostEvent(Line, nullptr, AK_EndOfEvent, Record(), &Kept);
    Device.CancelEventCallbackCookie(&Gone);
    // Cancelling a null cookie must leave the other post's callbacks alone, which its end callback
    // below confirms.
    Device.CancelEventCallbackCookie(nullptr);
    EXPECT_TRUE(Device.IsPlaying(Cancelled));
    // Both posts are stopped, so without the cancelling each would deliver an end, and the first a
    // duration as well.
    Device.StopPlayingID(Cancelled);
    Device.StopPlayingID(Other);
    Device.PumpCallbacks();
    EXPECT_EQ(Calls, std::vector<std::string>{"end " + std::to_string(Other)}) << "the pending duration and the end of the cancelled post never come";
}

TEST_F(AkSoundEngineTest, StatesParametersAndExternalSourcesAreKeptExactly)
{
    auto* Mood = NewObject<UAkStateValue>();
    Mood->GroupName = FName("Music");
    Mood->ValueName = FName("Combat");
    UAkGameplayStatics::SetState(Mood);
    EXPECT_EQ(Device.GetState(FName("Music")), FName("Combat"));
    // The overload taking names writes to the same group as the one taking a state object, so the
    // later value replaces the earlier.
    UAkGameplayStatics::SetState(FName("Music"), FName("Calm"));
    EXPECT_EQ(Device.GetState(FName("Music")), FName("Calm"));

    AActor* Actor = Emitter();
    UAkGameplayStatics::SetRTPCValue(FName("Health"), 0.25f, 300, nullptr);
    // The value set on the actor is kept beside the global one: reading without an emitter still
    // gives 0.25, and reading with it gives 0.75.
    UAkGameplayStatics::SetRTPCValue(FName("Health"), 0.75f, 0, Actor);
    EXPECT_FLOAT_EQ(Device.GetRTPCValue(FName("Health")), 0.25f);
    // The global value reads as 0.25 at once although the change was asked over 300; that time is
    // only recorded, and the actor's later call with 0 does not overwrite it.
    EXPECT_EQ(Device.GetLastRTPCInterpolation(FName("Health")), 300);
    bool bCreated = false;
    EXPECT_FLOAT_EQ(Device.GetRTPCValue(FName("Health"), UAkGameplayStatics::GetAkComponent(Actor->GetRootComponent(), bCreated)), 0.75f);

    static uint8 Media[16] = {};
    const AkExternalSourceInfo Voice{0x084A85C6u, 4, Media, sizeof(Media)};
    int32 Cookie = 0;
    const AkPlayingID Posted = Device.PostEvent(Event("Play_Voice", 2.0f), nullptr, 9, Record(), &Cookie, {Voice});
    const FAkAudioDevice::FPost* Post = Device.FindPost(Posted);
    ASSERT_NE(Post, nullptr);
    ASSERT_EQ(Post->ExternalSources.size(), 1u);
    EXPECT_EQ(Post->ExternalSources[0].iExternalSrcCookie, 0x084A85C6u);
    EXPECT_EQ(Post->ExternalSources[0].idCodec, 4u);
    // The post holds the pointer it was given and not a copy of the bytes, so the media must
    // outlive any use of it.
    EXPECT_EQ(Post->ExternalSources[0].pInMemory, static_cast<void*>(Media));
    EXPECT_EQ(Post->ExternalSources[0].uiMemorySize, 16u);
    EXPECT_EQ(Post->CallbackMask, 9u);
    EXPECT_EQ(Post->Cookie, &Cookie);
}

TEST_F(AkSoundEngineTest, AnAudioTrackPlaysItsSoundWithTheSequence)
{
    auto* Sequence = NewObject<ULevelSequence>(World());
    Sequence->Initialize();
    Sequence->MovieScene->SetPlaybackRange(FFrameNumber(0), 100 * 800);
    auto* Sound = NewObject<USoundBase>();
    // Longer than the positions reached below, so the sound does not end by itself and the Stop at
    // the end is recorded because of the player.
    Sound->Duration = 5.0f;
    FActorSpawnParameters Params;
    Params.Name = FName("Singer");
    AActor* Singer = World()->SpawnActor<AActor>(nullptr, FTransform(), Params);
    auto* Voice = Cast<UAudioComponent>(Singer->AddComponentByClass(UAudioComponent::StaticClass()));
    // This id ties the possessable, the object binding and the first track together; without it
    // the track would not reach the singer's component.
    const FGuid Binding(1, 0, 0, 0);
    Sequence->MovieScene->Possessables.push_back({Binding, "Singer", nullptr});
    Sequence->MovieScene->ObjectBindings.push_back({Binding, "Singer", {}, nullptr});
    // Adds the same section either under a binding or, for an invalid id, as a master track, so
    // both ways of finding a component are tested with equal numbers.
    const auto AddTrack = [&](const FGuid& Under) {
        auto* Track = NewObject<UMovieSceneAudioTrack>(Sequence->MovieScene);
        auto* Section = NewObject<UMovieSceneAudioSection>(Track);
        Section->SetRange(FFrameNumber(10 * 800), FFrameNumber(40 * 800));
        Section->Sound = Sound;
        Section->StartOffset = 0.5f;
        Track->AddSection(Section);
        // The cast to void gives both branches of the conditional the same type.
        Under.IsValid() ? (void)Sequence->MovieScene->AddTrack(Track, Under) : Sequence->MovieScene->AddTrack(Track);
    };
    AddTrack(Binding);
    AddTrack(FGuid());
    ALevelSequenceActor* Actor = nullptr;
    ULevelSequencePlayer* Player = ULevelSequencePlayer::CreateLevelSequencePlayer(World(), Sequence, {}, Actor);

    // Frame 13 is 3 frames past the section's start at frame 10; at 30 frames per second that is
    // 0.1 seconds, plus the offset of 0.5 gives 0.60. The jump alone starts the sound, before the
    // player plays.
    Player->JumpToFrame(FFrameTime(13));
    EXPECT_EQ(Voice->GetCalls(), std::vector<FString>{"Play 0.60"});
    // Played on with the world: no new call while it keeps up; a jump seeks.
    Player->Play();
    this->Loop.FixedDeltaSeconds = 0.1f;
    this->Loop.TickFrames(2);
    // The sound's clock and the sequence move on together, so the drift stays within the tolerance
    // and no second Play is recorded.
    EXPECT_EQ(Voice->GetCalls().size(), 1u);
    Player->JumpToFrame(FFrameTime(30));
    // Frame 30 is 20 frames in, about 0.667 seconds, which with the offset of 0.5 prints as 1.17.
    EXPECT_EQ(Voice->GetCalls().back(), "Play 1.17");
    Player->Stop();
    EXPECT_EQ(Voice->GetCalls().back(), "Stop");
    EXPECT_FALSE(Voice->IsPlaying());
    // The master track played on a two-dimensional component of the sequence actor.
    UAudioComponent* Own = nullptr;
    for (UActorComponent* Component : Actor->GetComponents())
    {
        // Keeps the first audio component met, as the cast gives null for the others.
        Own = Own ? Own : Cast<UAudioComponent>(Component);
    }
    ASSERT_NE(Own, nullptr);
    EXPECT_EQ(Own->GetCalls().front(), "Play 0.60");
    EXPECT_EQ(Own->GetCalls().back(), "Stop");
}

TEST_F(AkSoundEngineTest, GameObjectsKeepWhatTheyWereLastToldWithACountAndTheCallLogRecordsOnlyWhileOn)
{
    const AkGameObjectID Object = 0x5000000001ull;
    EXPECT_EQ(Device.RegisterGameObj(Object, "Emitter.Voice"), AK_Success);
    EXPECT_EQ(Device.RegisterGameObj(AK_INVALID_GAME_OBJECT, "None"), AK_Fail);
    Device.SetPosition(Object, FTransform(FVector(1, 2, 3)));
    // Set twice with different places, so the record must show the last one and a count of 2.
    Device.SetPosition(Object, FTransform(FVector(4, 5, 6)));
    Device.SetGameObjectRadius(Object, 300.0f, 50.0f);
    Device.SetObjectObstructionAndOcclusion(Object, 77, 0.25f, 0.5f);
    // Four sends are accepted and five are refused. Entries with a zero bus still count, so
    // NumAuxSends is 4 although two are in use.
    const AkAuxSendValue Sends[4] = {{77, 11, 0.5f}, {77, 12, 0.25f}, {77, 0, 0.0f}, {77, 0, 0.0f}};
    EXPECT_EQ(Device.SetGameObjectAuxSendValues(Object, Sends, 4), AK_Success);
    const AkAuxSendValue TooMany[5] = {};
    EXPECT_EQ(Device.SetGameObjectAuxSendValues(Object, TooMany, 5), AK_Fail);
    const AkGameObjectID Listener = 77;
    Device.SetListeners(Object, &Listener, 1);
    Device.SetSwitch(FAkAudioDevice::GetIDFromString("Surface"), FAkAudioDevice::GetIDFromString("Stone"), Object);
    // Here the invalid object id stands for every object, while RegisterGameObj above refuses the
    // same id.
    Device.SetSwitch(FAkAudioDevice::GetIDFromString("Mood"), FAkAudioDevice::GetIDFromString("Calm"), AK_INVALID_GAME_OBJECT);
    Device.PostTrigger(9, Object);

    const FAkAudioDevice::FGameObject* Record = Device.FindGameObject(Object);
    ASSERT_NE(Record, nullptr);
    EXPECT_EQ(Record->Name, "Emitter.Voice");
    EXPECT_EQ(Record->Position.GetLocation(), FVector(4, 5, 6));
    EXPECT_EQ(Record->PositionCount, 2);
    EXPECT_EQ(Record->OuterRadius, 300.0f);
    EXPECT_EQ(Record->InnerRadius, 50.0f);
    EXPECT_EQ(Record->ObstructionListener, 77u);
    EXPECT_EQ(Record->Occlusion, 0.5f);
    EXPECT_EQ(Record->NumAuxSends, 4u);
    EXPECT_EQ(Record->AuxSends[1], Sends[1]);
    EXPECT_EQ(Record->AuxSendCount, 1) << "the refused call changed nothing";
    EXPECT_EQ(Record->Listeners, std::vector<AkGameObjectID>{77});
    EXPECT_EQ(Record->TriggerCount, 1);
    EXPECT_EQ(Device.GetSwitch(FAkAudioDevice::GetIDFromString("Mood"), Object), FAkAudioDevice::GetIDFromString("Calm")) << "set on every object";
    // None of the many calls above left an entry, so the log below holds just the two calls made
    // after it was turned on.
    EXPECT_TRUE(Device.GetCallLog().empty()) << "off unless a test turns it on";

    Device.SetCallLogEnabled(true);
    Device.SetScalingFactor(Object, 2.0f);
    Device.UnregisterGameObj(Object);
    ASSERT_EQ(Device.GetCallLog().size(), 2u);
    EXPECT_EQ(Device.GetCallLog()[0].Kind, EAkCall::SetScalingFactor);
    EXPECT_EQ(Device.GetCallLog()[1].Kind, EAkCall::UnregisterGameObj);
    EXPECT_FALSE(Device.IsRegistered(Object));
    EXPECT_EQ(Device.FindGameObject(Object)->ScalingFactor, 2.0f) << "kept after it unregisters";
    // The record that outlives unregistering is only for reading back; a post on the object is
    // refused.
    EXPECT_EQ(Device.PostEventOnGameObject(Event("Play_Gone", 1.0f), Object), AK_INVALID_PLAYING_ID);
}

TEST_F(AkSoundEngineTest, TheLogSinkPrintsPostsChangedStatesAndSwitchesByName)
{
    AActor* Actor = Emitter();
    bool bCreated = false;
    UAkComponent* Component = UAkGameplayStatics::GetAkComponent(Actor->GetRootComponent(), bCreated);
    FLogCapture Log;
    Device.SetLogSinkEnabled(true);
    const AkPlayingID ID = Component->PostAkEvent(Event("Play_Bell", 1.0f));
    // The same event on the same object, but with an id chosen by the caller, so the two printed
    // lines differ only in their id.
    Device.PostEventOnGameObject(Event("Play_Bell", 1.0f), Component->GetAkGameObjectID(), 0, nullptr, nullptr, {}, 41);
    Device.SetState(FName("Music"), FName("Calm"));
    // Setting the same value again must add no line, so the count below stays at 1.
    Device.SetState(FName("Music"), FName("Calm"));
    Component->SetSwitch(FName("Surface"), FName("Wood"));
    Device.SetLogSinkEnabled(false);
    // The log names an emitter by its actor and its component, joined with a dot.
    const FString Name = Actor->GetName() + "." + Component->GetName();
    EXPECT_TRUE(Log.Contains("Sound: Play_Bell posted on " + Name + " (id " + std::to_string(ID) + ")"));
    EXPECT_TRUE(Log.Contains("Sound: Play_Bell posted on " + Name + " (id 41)")) << "the caller's own id where it gives one";
    EXPECT_EQ(Log.Count("Sound state: Music = Calm"), 1) << "setting the value a group holds prints nothing";
    EXPECT_TRUE(Log.Contains("Sound switch: Surface = Wood on " + Name));
}

TEST_F(AkSoundEngineTest, AbsentAndFailingSwitchesAndTheRoomOfALocation)
{
    // The fixture's Device reference was bound earlier and stays usable while Get answers null.
    // The switch is turned off again before anything else asks for the device.
    FAkAudioDevice::SetAbsentForTests(true);
    EXPECT_EQ(FAkAudioDevice::Get(), nullptr);
    FAkAudioDevice::SetAbsentForTests(false);
    Device.SetPostsFailForTests(true);
    EXPECT_EQ(Device.PostEvent(Event("Play_Fail", 1.0f), nullptr), AK_INVALID_PLAYING_ID);
    Device.SetPostsFailForTests(false);

    // The extent is half the box's size, so a room reaches 100 units each way from its centre: Low
    // covers -100 to 100 on X, and High covers 50 to 250.
    const auto Room = [this](const FVector& Location, float Priority, const char* Name) {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        auto* Volume = World()->SpawnActor<AAkSpatialAudioVolume>(nullptr, FTransform(Location), Params);
        Volume->BrushComponent->SetBoxExtent(FVector(100.0, 100.0, 100.0));
        Volume->Room->Priority = Priority;
        return Volume->Room;
    };
    UAkRoomComponent* Low = Room(FVector(0, 0, 0), 0.0f, "Low");
    UAkRoomComponent* High = Room(FVector(150, 0, 0), 1.0f, "High");
    // At -50 only Low contains the point; at 75 both do and the priority of 1 beats 0; at 1000
    // neither does.
    EXPECT_EQ(Device.FindRoomAt(World(), FVector(-50, 0, 0)), Low);
    EXPECT_EQ(Device.FindRoomAt(World(), FVector(75, 0, 0)), High) << "the higher priority where they overlap";
    EXPECT_EQ(Device.FindRoomAt(World(), FVector(1000, 0, 0)), nullptr) << "outside every room";
    EXPECT_EQ(Low->GetReverbAuxBusID(), 0u) << "no bus";
    High->GetOwner()->Destroy();
    // With High destroyed, the same point falls back to Low, so a room that is gone must no longer
    // be found.
    EXPECT_EQ(Device.FindRoomAt(World(), FVector(75, 0, 0)), Low);
}

TEST_F(AkSoundEngineTest, ARoomPlaysItsSoundOnceOnItsOwnGameObjectUntilStoppedOrGone)
{
    FActorSpawnParameters Params;
    Params.Name = FName("Cellar");
    auto* Volume = World()->SpawnActor<AAkSpatialAudioVolume>(nullptr, FTransform(FVector(300, 0, 0)), Params);
    UAkRoomComponent* Room = Volume->Room;
    EXPECT_EQ(Room->StartRoomSound(), AK_INVALID_PLAYING_ID) << "no event";
    // Infinite, so the sound can end only by a stop or with the room.
    Room->AkAudioEvent = Event("Play_Room_Tone", 0.0f, true);
    const AkPlayingID Playing = Room->StartRoomSound();
    ASSERT_NE(Playing, AK_INVALID_PLAYING_ID);
    EXPECT_EQ(Room->StartRoomSound(), Playing) << "one already playing is kept";
    // The room's sound plays on a game object whose id is derived from the room component itself,
    // so the test can work it out and look up the record.
    const auto Object = AkGameObjectID(UAkComponent::GameObjectIDOf(*Room));
    ASSERT_NE(Device.FindGameObject(Object), nullptr);
    EXPECT_EQ(Device.FindGameObject(Object)->Name, "Cellar.AkRoom");
    EXPECT_DOUBLE_EQ(Device.FindGameObject(Object)->Position.GetLocation().X, 300.0) << "placed where the room is";
    Room->StopRoomSound(500, AkCurveInterpolation::Linear);
    // The room counts as silent at once, although the stop was asked with a fade of 500.
    EXPECT_FALSE(Room->IsRoomSoundPlaying());
    Room->StopRoomSound(500, AkCurveInterpolation::Linear);
    ASSERT_NE(Device.FindPost(Playing), nullptr);
    EXPECT_EQ(Device.FindPost(Playing)->Actions.size(), 1u) << "a second stop does nothing";
    // After a stop the room no longer holds on to the old post, so starting again makes a new one.
    const AkPlayingID Again = Room->StartRoomSound();
    EXPECT_TRUE(Device.IsPlaying(Again));
    Volume->Destroy();
    EXPECT_FALSE(Device.IsPlaying(Again)) << "a room that goes takes its sound along";
    // Destroying the volume also unregisters the room's game object, besides stopping its sound.
    EXPECT_FALSE(Device.IsRegistered(Object));
}
