// The voice manager with the sound-engine stand-in: its own playing ids, virtual emitters and their timing, the
// callbacks on the game thread, parameters and switches, and what fails.
#include "AudioTestFixture.h"
#include "Core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using VoiceManagerTest = FAudioLayerTest;

// Finds the manager's record of one playing id, or null when the component is not tracked or the
// id is gone. The pointer leads into the manager's own map and dies with the entry, so the tests
// look it up afresh after each tick. The empty iterator is never compared, because Entry is tested
// first.
const FTrackedAudioEvent* TrackedEvent(UOVVoiceManager& Manager, const UOVAudioComponent* Component, int32 PlayingID)
{
    const FTrackedAudioComponent* Entry = Manager.FindTrackedComponent(Component);
    const auto It = Entry ? Entry->Events.find(PlayingID) : std::map<int32, FTrackedAudioEvent>::const_iterator();
    return Entry && It != Entry->Events.end() ? &It->second : nullptr;
}
} // namespace

// Runs one post, one parameter and one switch through three states of the sound engine: working,
// refusing posts, and absent.
TEST_F(VoiceManagerTest, PlayingIdsAreTheVoiceManagersOwnAndEveryFailureAnswersAsItShould)
{
    auto* Rtpc = NewObject<UAkRtpc>(GetTransientPackage(), nullptr, FName("Speed"));
    auto* Switch = NewObject<UAkSwitchValue>();
    Switch->GroupName = FName("Surface");
    Switch->ValueName = FName("Stone");
    struct FCase
    {
        const char* Name;
        bool bPostsFail;
        bool bNoDevice;
        bool bAnswersID;
        bool bPlaysInTheSoundEngine;
        int32 ParameterResult;
    };
    // A refused post still answers an id, because the manager numbers it before the sound engine
    // has its say. Parameters do not depend on posts and still succeed. Without a sound engine
    // everything fails and the id is 0.
    const FCase Cases[] = {
        {"an accepted post", false, false, true, true, AK_Success},
        {"a post the sound engine refuses", true, false, true, false, AK_Success},
        {"no sound engine", false, true, false, false, AK_Fail},
    };
    // Ids start at 1 in a fresh manager, so the first case must give 1 and the second 2. The third
    // answers 0 and leaves the count alone.
    int32 Last = 0;
    for (const FCase& Case : Cases)
    {
        UOVAudioComponent* Component = Emitter(FVector(), Case.Name);
        UAkAudioEvent* Sound = Event(Case.Name, 2.0f);
        // Both failures are switched on only around the calls under test and off again before the
        // results are read, so neither leaks into the next case.
        Device.SetPostsFailForTests(Case.bPostsFail);
        FAkAudioDevice::SetAbsentForTests(Case.bNoDevice);
        const int32 ID = Component->PostAudioEvent(Sound);
        EXPECT_EQ(ID != 0, Case.bAnswersID) << Case.Name;
        if (ID != 0)
        {
            EXPECT_EQ(ID, Last + 1) << Case.Name << ": counted on, never reused";
            Last = ID;
        }
        // The manager itself may be missing while the sound engine is, and that counts as the same
        // failure.
        EXPECT_EQ(Manager() ? Manager()->SetRtpc(Component, Rtpc, 0.3f, 0) : AK_Fail, Case.ParameterResult) << Case.Name;
        EXPECT_EQ(SetSwitchOnComponent(Component, Switch), Case.ParameterResult) << Case.Name;
        FAkAudioDevice::SetAbsentForTests(false);
        Device.SetPostsFailForTests(false);
        EXPECT_EQ(PostsOf(Sound).size(), Case.bPlaysInTheSoundEngine ? 1u : 0u) << Case.Name;
        if (Case.bPlaysInTheSoundEngine)
        {
            // The two counters may coincide; what matters is that the manager maps its id to the engine's.
            const FTrackedAudioEvent* Tracked = TrackedEvent(*Manager(), Component, ID);
            ASSERT_NE(Tracked, nullptr) << Case.Name;
            EXPECT_EQ(Tracked->WwisePlayingID, PostsOf(Sound).front()->PlayingID) << "the sound engine's id is kept beside the manager's";
            continue;
        }
        // On a refused post's id nothing acts.
        Device.SetCallLogEnabled(true);
        // In the case without a sound engine the id is 0, so these calls also show that id 0 acts
        // on nothing, even with the engine back.
        Component->StopSound(ID, 0);
        Component->PauseSound(ID, 0);
        Component->ResumeSound(ID, 0);
        Component->SeekInSound(ID, 0.5f);
        EXPECT_TRUE(Device.GetCallLog().empty()) << Case.Name;
        EXPECT_FALSE(Component->IsPlaying()) << Case.Name;
        Device.SetCallLogEnabled(false);
    }
    EXPECT_EQ(Emitter(FVector(), "NullEvent")->PostAudioEvent(nullptr), 0);
    EXPECT_EQ(Manager()->SetRtpc(Global(), nullptr, 1.0f, 0), AK_Fail);
}

// Posts the same endless event twice on one component. The second post must replace the first,
// otherwise two loops would sound on top of each other with no natural end.
TEST_F(VoiceManagerTest, AnInfiniteEventNeverStacksOnOneComponent)
{
    UOVAudioComponent* Component = Emitter(FVector());
    UAkAudioEvent* Loop = Event("Play_Loop", 0.0f, 0.0f, true);
    const int32 First = Component->PostAudioEvent(Loop);
    // The sound engine numbers its posts itself, so its id for the first one is noted here to find
    // that record again after the second.
    const AkPlayingID FirstInEngine = PostsOf(Loop).back()->PlayingID;
    const int32 Second = Component->PostAudioEvent(Loop);
    EXPECT_NE(First, Second);
    ASSERT_EQ(PostsOf(Loop).size(), 2u);
    const FAkAudioDevice::FPost* Stopped = Device.FindPost(FirstInEngine);
    ASSERT_EQ(Stopped->Actions.size(), 1u);
    EXPECT_EQ(Stopped->Actions[0], std::make_pair(AkActionOnEventType::Stop, 100)) << "with a 100 ms fade";
    // The old loop stays tracked while it fades, and goes only when its end is reported. A tenth
    // of a second covers the 100 ms fade.
    TickSeconds(0.1);
    const FTrackedAudioComponent* Entry = Manager()->FindTrackedComponent(Component);
    ASSERT_NE(Entry, nullptr);
    EXPECT_EQ(Entry->Events.size(), 1u) << "the first went once its end came";
    EXPECT_EQ(Entry->Events.count(Second), 1u);
}

// Takes an emitter out of range, into it and out again. The manager keeps the sound's time all
// along, while the sound engine has it only when it can be heard.
TEST_F(VoiceManagerTest, AnEmitterOutOfRangeKeepsItsTimeAndIsPostedAndSoughtWhenTheListenerComesNear)
{
    // The listener is at the origin and the event reaches 1000 units, so at 5000 the emitter is
    // virtual from the start.
    UOVAudioComponent* Far = Emitter(FVector(5000.0, 0.0, 0.0), "Far");
    UAkAudioEvent* Song = Event("Play_Song", 10.0f, 1000.0f);
    Device.SetCallLogEnabled(true);
    const int32 ID = Far->PostAudioEvent(Song);
    EXPECT_NE(ID, 0);
    EXPECT_TRUE(PostsOf(Song).empty()) << "it plays only virtually";
    EXPECT_TRUE(Far->IsPlaying());
    EXPECT_FALSE(Far->IsGameObjectRegistered());
    TickSeconds(2.0);
    EXPECT_TRUE(PostsOf(Song).empty());

    // At 500 units it is within the radius of 1000, and a single frame has to register, post and
    // seek.
    Far->SetWorldLocation(FVector(500.0, 0.0, 0.0));
    Loop.Tick();
    ASSERT_EQ(PostsOf(Song).size(), 1u) << "near again: posted";
    EXPECT_TRUE(Far->IsGameObjectRegistered());
    const auto Seek = std::find_if(Device.GetCallLog().begin(), Device.GetCallLog().end(), [](const FAkAudioDevice::FCall& Call) { return Call.Kind == EAkCall::SeekOnEvent; });
    ASSERT_NE(Seek, Device.GetCallLog().end());
    // Two seconds out of ten have passed, so the seek goes to 0.2 of the length, which is 2000 ms
    // in the next check. The margins allow for the frame in between.
    EXPECT_NEAR(Seek->Value, 0.2f, 0.01f) << "sought to where it would be";
    EXPECT_NEAR(Device.FindPost(PostsOf(Song).front()->PlayingID)->SeekPosition, 2000, 20);

    // Away again: stopped in the sound engine, its game object dropped, its time still running.
    Far->SetWorldLocation(FVector(5000.0, 0.0, 0.0));
    Loop.Tick();
    EXPECT_FALSE(Far->IsGameObjectRegistered());
    EXPECT_FALSE(Device.IsPlaying(PostsOf(Song).front()->PlayingID));
    EXPECT_TRUE(Far->IsPlaying());
    // With the two seconds from before this makes 10.5, past the end of the sound. No sound engine
    // callback can report it, so the manager has to end it by its own clock.
    TickSeconds(8.5);
    EXPECT_FALSE(Far->IsPlaying()) << "its ten seconds are over";

    // A radius of 0 is heard everywhere: never virtual.
    UOVAudioComponent* Farther = Emitter(FVector(1e7, 0.0, 0.0), "Farther");
    Farther->PostAudioEvent(Event("Play_Everywhere", 10.0f, 0.0f));
    EXPECT_TRUE(Farther->IsGameObjectRegistered());
    TickSeconds(1.0);
    EXPECT_FALSE(Manager()->FindTrackedComponent(Farther)->bVirtual);
}

// First two pauses laid over each other, then a stop that the sound engine never hears of.
TEST_F(VoiceManagerTest, APausedSoundKeepsItsPlaceAndAStopNeverConfirmedGoesAfterFiveSeconds)
{
    UOVAudioComponent* Component = Emitter(FVector());
    const int32 ID = Component->PostAudioEvent(Event("Play_Line", 20.0f));
    TickSeconds(1.0);
    // The time played is world time minus StartTime, so a pause can be left out only by moving
    // StartTime forward.
    const double Before = Manager()->GetWorldTime() - TrackedEvent(*Manager(), Component, ID)->StartTime;
    Device.SetCallLogEnabled(true);
    Component->PauseSound(ID, 0);
    // This second pause adds to the first, so the sound needs two resumes. After ResumeSound alone
    // it is still paused, and nothing new has been sent.
    Component->PauseAll(0);
    TickSeconds(3.0);
    Component->ResumeSound(ID, 0);
    EXPECT_EQ(CallsOf(EAkCall::ExecuteActionOnEvent), 1u) << "only the first pause reaches the sound engine";
    Component->ResumeAll(0);
    EXPECT_EQ(CallsOf(EAkCall::ExecuteActionOnEvent), 2u) << "and only the last resume";
    // For example, 1 second played, then 3 paused: the world time is 3 higher and StartTime has
    // moved up by 3, so the difference is still 1.
    const double After = Manager()->GetWorldTime() - TrackedEvent(*Manager(), Component, ID)->StartTime;
    EXPECT_NEAR(After, Before, 1e-6) << "the three paused seconds do not count";

    // The sound engine is away as the stop is asked: nothing will ever confirm it.
    FAkAudioDevice::SetAbsentForTests(true);
    // With the engine absent, the stop never arrives and no end callback will follow. The entry is
    // kept as stopping, so IsPlaying is false while the record still exists.
    Component->StopAll(0);
    FAkAudioDevice::SetAbsentForTests(false);
    EXPECT_FALSE(Component->IsPlaying()) << "at once";
    // The two ticks lie on either side of the limit: 4.9 seconds is just short of five, and 5.1 is
    // past it.
    TickSeconds(4.9);
    EXPECT_NE(TrackedEvent(*Manager(), Component, ID), nullptr);
    TickSeconds(0.2);
    EXPECT_EQ(TrackedEvent(*Manager(), Component, ID), nullptr) << "gone after five seconds";
}

// Takes callbacks step by step from the sound engine's queue to the game thread, with one of them
// posting and stopping sounds while it is being delivered.
TEST_F(VoiceManagerTest, CallbacksArriveOnTheGameThreadAtTheEndOfFrameWithTheOwnIdAndMayPostAgain)
{
    // The engine's clock now moves only through AdvanceClock, so each callback falls due exactly
    // where the test wants it.
    Device.SetClockDrivenByTest(true);
    UOVAudioComponent* Component = Emitter(FVector());
    UAkAudioEvent* Line = Event("Play_Line", 1.0f);
    UAkAudioEvent* Echo = Event("Play_Echo", 1.0f);
    std::vector<std::pair<AkCallbackType, AkPlayingID>> Calls;
    std::vector<std::thread::id> Threads;
    int32 EchoEnds = 0;
    int32 EchoID = 0;
    const int32 ID = Manager()->PostEvent(Component, Line, AK_EndOfEvent | AK_Duration, [&](AkCallbackType Type, AkCallbackInfo* Info) {
        // The info carries the manager's id and not the sound engine's, so a caller can compare it
        // with what PostEvent gave back.
        Calls.emplace_back(Type, static_cast<AkEventCallbackInfo*>(Info)->playingID);
        Threads.push_back(std::this_thread::get_id());
        if (Type == AK_Duration)
        {
            // From inside its call: a post with a callback of its own, and a stop.
            EchoID = Manager()->PostEvent(Component, Echo, AK_EndOfEvent, [&](AkCallbackType, AkCallbackInfo*) { ++EchoEnds; });
            Component->StopSound(Component->PostAudioEvent(Echo), 0);
        }
    });
    Device.PumpCallbacks();
    EXPECT_TRUE(Calls.empty()) << "the sound engine's thread only queues";
    Manager()->OnEndFrame();
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0], std::make_pair(AK_Duration, AkPlayingID(ID)));
    EXPECT_NE(EchoID, 0);
    // One echo with a callback and one stopped straight away. Both reached the sound engine, as a
    // stop does not take back the post.
    EXPECT_EQ(PostsOf(Echo).size(), 2u);

    // The line and the echo both last one second, so this step ends both. EchoEnds is 1 because
    // only the first echo was given a callback.
    Device.AdvanceClock(1.0f);
    Manager()->OnEndFrame();
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[1], std::make_pair(AK_EndOfEvent, AkPlayingID(ID)));
    EXPECT_EQ(EchoEnds, 1) << "the callback posted from a callback is not lost";
    // Far more time passes than any of the sounds lasts, so an end reported twice would show here.
    Device.AdvanceClock(5.0f);
    Manager()->OnEndFrame();
    EXPECT_EQ(Calls.size(), 2u) << "once each";
    for (const std::thread::id Thread : Threads)
    {
        EXPECT_EQ(Thread, std::this_thread::get_id());
    }
}

// Lets a sound run out that the sound engine never had, so the manager must make the end callback
// itself.
TEST_F(VoiceManagerTest, AVirtualSoundEndsOnItsOwnTimeAndItsCallbackMayPostFromInside)
{
    // At 9000 units with a radius of 1000 the step stays virtual for its whole life.
    UOVAudioComponent* Far = Emitter(FVector(9000.0, 0.0, 0.0), "Far");
    UOVAudioComponent* Near = Emitter(FVector(), "Near");
    UAkAudioEvent* Step = Event("Play_Step", 1.0f, 1000.0f);
    UAkAudioEvent* Answer = Event("Play_Answer", 1.0f);
    std::vector<AkPlayingID> Ended;
    const int32 ID = Manager()->PostEvent(Far, Step, AK_EndOfEvent, [&](AkCallbackType, AkCallbackInfo* Info) {
        Ended.push_back(static_cast<AkEventCallbackInfo*>(Info)->playingID);
        // Posts on another component while the manager is still ending this sound, so adding an
        // entry must not upset the pass over those that exist.
        Near->PostAudioEvent(Answer);
    });
    TickSeconds(0.9);
    EXPECT_TRUE(Ended.empty());
    // Together 1.2 seconds have passed, just over the step's length of 1, whereas 0.9 was still
    // short of it.
    TickSeconds(0.3);
    EXPECT_EQ(Ended, std::vector<AkPlayingID>{AkPlayingID(ID)});
    EXPECT_EQ(PostsOf(Answer).size(), 1u);
    EXPECT_TRUE(PostsOf(Step).empty());
}

// Checks when a parameter is sent and when it is held back, then where the global component's
// calls go.
TEST_F(VoiceManagerTest, ParametersSendOnlyWhatChangedAndTheGlobalComponentSpeaksToEveryObject)
{
    UOVAudioComponent* Component = Emitter(FVector());
    auto* Speed = NewObject<UAkRtpc>(GetTransientPackage(), nullptr, FName("Speed"));
    const AkGameObjectID Object = Component->GetAkGameObjectID();
    Component->PostAudioEvent(Event("Play_Engine", 5.0f));
    Component->SetAudioRTPC(Speed, 0.5f, 100);
    // A change of 0.0005 is too small to send. The next value differs from the last one sent by
    // 0.002 and goes out, which makes two sends in all.
    Component->SetAudioRTPC(Speed, 0.5005f, 100);
    EXPECT_EQ(Device.GetRTPCSetCount(Speed->GetShortID(), Object), 1);
    Component->SetAudioRTPC(Speed, 0.502f, 100);
    EXPECT_EQ(Device.GetRTPCSetCount(Speed->GetShortID(), Object), 2);
    EXPECT_EQ(Device.GetLastRTPCInterpolation(FName("Speed"), Component), 100);

    // Not finite: refused with the sound engine's warning, and not kept for later.
    UOVAudioComponent* Far = Emitter(FVector(9000.0, 0.0, 0.0), "Far");
    FLogCapture Log;
    Far->SetAudioRTPC(Speed, std::nanf(""), 0);
    EXPECT_TRUE(Log.Contains("refuses a value that is not finite"));
    // The emitter is virtual at first and is brought to the listener afterwards. Parameters kept
    // from before would be sent as it becomes real, so a count of 0 shows that the refused value
    // was dropped.
    Far->PostAudioEvent(Event("Play_Far", 5.0f, 1000.0f));
    Far->SetWorldLocation(FVector());
    Loop.Tick();
    EXPECT_TRUE(Far->IsGameObjectRegistered());
    EXPECT_EQ(Device.GetRTPCSetCount(Speed->GetShortID(), Far->GetAkGameObjectID()), 0);

    const FAkAudioDevice::FGameObject* GlobalObject = Device.FindGameObject(2);
    ASSERT_NE(GlobalObject, nullptr);
    EXPECT_EQ(GlobalObject->Name, "GlobalAudioComponent");
    EXPECT_TRUE(GlobalObject->bRegistered);
    auto* Mood = NewObject<UAkSwitchValue>();
    Mood->GroupName = FName("Mood");
    Mood->ValueName = FName("Calm");
    auto* Sting = NewObject<UAkTrigger>(GetTransientPackage(), nullptr, FName("Sting"));
    UAkAudioEvent* Everywhere = Event("Play_Global", 1.0f);
    // Posted once before the log is switched on, so the four entries counted below belong to the
    // four calls that follow.
    Global()->PostAudioEvent(Everywhere);
    Device.SetCallLogEnabled(true);
    Global()->SetAudioRTPC(Speed, 0.25f, 0);
    Global()->SetAudioSwitch(Mood);
    Global()->PostAudioTrigger(Sting);
    Global()->PostAudioEvent(Everywhere);
    ASSERT_EQ(Device.GetCallLog().size(), 4u);
    // The parameter, the switch and the trigger go out with the invalid object id, which in the
    // sound engine means every object and not none.
    for (size_t Index = 0; Index < 3; ++Index)
    {
        EXPECT_EQ(Device.GetCallLog()[Index].Object, AK_INVALID_GAME_OBJECT) << "call " << Index;
    }
    EXPECT_EQ(Device.GetCallLog()[3].Object, AkGameObjectID(2)) << "its posts go on game object 2";
    EXPECT_FALSE(Global()->CanBeVirtualisedNow());
}

// Goes through the component's own functions: the defaults, the disabled post, the override
// transform, stopping, and two kinds of emitter that are treated differently.
TEST_F(VoiceManagerTest, TheComponentsOwnEntryPointsAnswerAsTheGameExpects)
{
    UOVAudioComponent* Component = Emitter(FVector(10.0, 0.0, 0.0));
    EXPECT_EQ(Component->GetOcclusionRefreshInterval(), 0.0f) << "the voice manager traces; the sound engine does not";
    EXPECT_EQ(Component->GetObstructionComplexity(), EObstructionComplexity::SingleEmitterRay);
    UAkAudioEvent* Sound = Event("Play_Sound", 5.0f);
    // The inherited post would bypass the manager, and the sound would have no id, timing or
    // virtual state there. It answers 0 and posts nothing.
    EXPECT_EQ(Component->PostAkEvent(Sound), 0u) << "the integration's own post is off";
    EXPECT_TRUE(PostsOf(Sound).empty());

    const FTransform Override(FVector(1.0, 2.0, 3.0));
    // While it is set, the override wins over the component's own place at 10 on X. Switching it
    // off brings that place back, since the component was never moved.
    Component->SetOverrideTransform(Override);
    EXPECT_EQ(Component->GetEmitterTransform().GetLocation(), Override.GetLocation());
    Component->SetOverrideTransformOff();
    EXPECT_EQ(Component->GetEmitterTransform().GetLocation(), FVector(10.0, 0.0, 0.0));

    Component->PostAudioEvent(Sound);
    EXPECT_TRUE(Component->IsPlaying());
    Component->StopAll(0);
    EXPECT_FALSE(Component->IsPlaying()) << "before the sound engine reports the end";

    // An emitter of the sound engine's own spatial audio never touches its four sends.
    UOVAudioComponent* Spatial = Emitter(FVector(), "Spatial");
    Spatial->ReverbType = EReverbType::WwiseSpatialAudioReverb;
    Spatial->PostAudioEvent(Event("Play_Spatial", 5.0f));
    // A bus is set for the late reverb so that there is something to send, and a count of 0 then
    // shows that this emitter was passed over.
    Manager()->AcousticLateReverbBus = 42;
    TickSeconds(0.5);
    EXPECT_EQ(Device.FindGameObject(Spatial->GetAkGameObjectID())->AuxSendCount, 0);

    // In an editor's world an emitter is always real.
    auto* EditorWorld = NewObject<UWorld>();
    EditorWorld->WorldType = EWorldType::Editor;
    // The world is the component's outer, which is how the component comes to belong to an editor
    // world without an actor.
    auto* InEditor = NewObject<UOVAudioComponent>(EditorWorld);
    EXPECT_FALSE(InEditor->CanBeVirtualisedNow());
    // Tracking alone has to register the game object at once, with no sound posted. It is undone
    // by hand below, since no actor owns this component and would do it.
    Manager()->TrackComponent(*InEditor);
    EXPECT_TRUE(InEditor->IsGameObjectRegistered());
    Manager()->UntrackComponent(*InEditor);
}
