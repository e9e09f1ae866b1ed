/*
 * Tests the music service against a sound device that logs its calls, and the music's save record
 * against bytes laid out by hand. The main fixture puts a filled data asset in the settings before
 * the engine starts, because the service loads it while initialising; a derived fixture starts
 * without one. The step tables run on one service whose stacks carry over, so the order of their
 * rows matters. Load tests feed bytes through a memory archive and broadcast the game-loaded event
 * themselves. The record tests at the end use no engine fixture and repeat for each save version
 * number.
 */
#include "AudioMusicDataAsset.h"
#include "AudioMusicSaveRecord.h"
#include "AudioMusicSubsystem.h"
#include "EngineTestFixture.h"
#include "MemorySaveArchive.h"
#include "PresentationDoubles.h"
#include "SaveSystemDouble.h"
#include "SaveSystemInterface.h"
#include "ServiceDoubles.h"
#include "VantrelAudioSettings.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Cinematic/CinematicDialogue.h"
#include "BiomesMaskWorldSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

// The tags are defined natively because a loaded record holds only names, which must resolve to
// known tags. The load test relies on the opposite too: "No.Such.Tag" has no definition here and
// must be dropped.
QS_DEFINE_NATIVE_TAG(TAG_TestMusic_Fight, "Test.Music.Fight");
QS_DEFINE_NATIVE_TAG(TAG_TestMusic_Calm, "Test.Music.Calm");
QS_DEFINE_NATIVE_TAG(TAG_TestMusic_Tavern, "Test.Music.Tavern");
QS_DEFINE_NATIVE_TAG(TAG_TestMusic_Forest, "Test.Music.Forest");
QS_DEFINE_NATIVE_TAG(TAG_TestMusic_Marsh, "Test.Music.Marsh");
QS_DEFINE_NATIVE_TAG(TAG_TestMusic_Wilds, "Test.Music.Wilds");
QS_DEFINE_NATIVE_TAG(TAG_TestMusic_Day, "Test.Music.Macro.Day");
QS_DEFINE_NATIVE_TAG(TAG_TestMusic_Night, "Test.Music.Macro.Night");
QS_DEFINE_NATIVE_TAG(TAG_TestMusic_Stinger, "Test.Music.Stinger");

namespace
{
// The music record's layout, byte by byte: an int32 count, the explicit tags' names, the macro tag's name (each an
// int32 length with its terminator and the UTF-8 bytes, an empty text only its zero length).
void PutMusicInt(std::vector<uint8>& Out, int32 Value)
{
    // Copies the four bytes in the machine's own order, so the expected layout matches the archive
    // only where both use the same byte order.
    const auto* Bytes = reinterpret_cast<const uint8*>(&Value);
    Out.insert(Out.end(), Bytes, Bytes + 4);
}

void PutMusicText(std::vector<uint8>& Out, const FString& Text)
{
    // The length counts the terminator: "Test.Music.Calm" has 15 characters, so 16 is written and
    // the text takes 4 + 16 = 20 bytes. An empty text gets length 0, not 1, and no terminator.
    PutMusicInt(Out, Text.empty() ? 0 : int32(Text.size() + 1));
    if (!Text.empty())
    {
        Out.insert(Out.end(), Text.begin(), Text.end());
        Out.push_back(0);
    }
}

// Builds a whole record. The stack {"Test.Music.Calm"} with the macro state "Test.Music.Macro.Day"
// gives 4 bytes of count, 20 for the first name and 25 for the second, 49 in all; an empty stack
// with an empty macro name gives 8.
std::vector<uint8> MusicRecordBytes(const std::vector<FString>& Stack, const FString& Macro)
{
    std::vector<uint8> Out;
    PutMusicInt(Out, int32(Stack.size()));
    for (const FString& Tag : Stack)
    {
        PutMusicText(Out, Tag);
    }
    PutMusicText(Out, Macro);
    return Out;
}

UAkStateValue* MakeMusicState(const char* Group, const char* Value)
{
    auto* State = NewObject<UAkStateValue>();
    State->GroupName = FName(Group);
    State->ValueName = FName(Value);
    return State;
}

// The music with every map filled, on the real service, with the save and cinematic services as doubles.
class MusicServiceTest : public FEngineTest
{
protected:
    // The order matters: clean device, then asset and settings, then the doubles, then the base
    // fixture. By the time the base set-up returns, the service has already read its asset and set
    // the default macro states, so anything it needs at start must be in place earlier.
    void SetUp() override
    {
        // The device is shared by the whole process. Posts left by an earlier test would break
        // checks such as the one that takes the first post as the music's.
        FAkAudioDevice::Get()->ResetForTests();
        if (bWithDataAsset)
        {
            Asset = NewObject<UAudioMusicDataAsset>();
            Asset->ExplicitMusicStates = {{TAG_TestMusic_Fight, MakeMusicState("MusicState", "Fight")},
                                          {TAG_TestMusic_Calm, MakeMusicState("MusicState", "Calm")},
                                          {TAG_TestMusic_Stinger, MakeMusicState("MusicState", "Stinger")}};
            Asset->VolumeMusicStates = {{TAG_TestMusic_Tavern, MakeMusicState("MusicState", "Tavern")}};
            // A volume is resolved in two steps: its own tag gives a music tag here, and that
            // music tag gives the state in the map above. A volume missing from this map never
            // reaches the stack.
            Asset->VolumeTagsToGameplayMusicTags = {{FName("Audio.Logic.Tavern"), TAG_TestMusic_Tavern}};
            Asset->BiomeMusicStates = {{TAG_TestMusic_Forest, MakeMusicState("MusicState", "Forest")},
                                       {TAG_TestMusic_Marsh, MakeMusicState("MusicState", "Marsh")},
                                       {TAG_TestMusic_Wilds, MakeMusicState("MusicState", "Wilds")}};
            ForestMask = NewObject<UBiomesMaskAsset>();
            MarshMask = NewObject<UBiomesMaskAsset>();
            Asset->BiomeMaskToMusicTag = {{ForestMask, TAG_TestMusic_Forest}, {MarshMask, TAG_TestMusic_Marsh}};
            Asset->NoBiomeMaskState = TAG_TestMusic_Wilds;
            Asset->BiomeMaskThreshold = 0.3f;
            // Day carries two states in different groups, so that one macro tag has to set both;
            // Night carries one, which leaves the light group alone.
            Asset->MacroMusicStates = {{TAG_TestMusic_Day, {{MakeMusicState("MusicMacro", "Day"), MakeMusicState("MusicLight", "Bright")}}},
                                       {TAG_TestMusic_Night, {{MakeMusicState("MusicMacro", "Night")}}}};
            Asset->DefaultMacroMusicState = TAG_TestMusic_Day;
            // Stinger also has an explicit state above, so when a load drops it, the reason can
            // only be this list and not a missing entry.
            Asset->ExplicitStackTagsIgnored = {TAG_TestMusic_Stinger};
            ChangeDefaults<UVantrelAudioSettings>()->AudioMusicDataAsset = TSoftObjectPtr<UAudioMusicDataAsset>(Asset);
        }
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestCinematics::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UCinematicSubsystem::StaticClass()});
        FEngineTest::SetUp();
        // Turned on only after the start, so the log does not hold the states the service set
        // while initialising.
        FAkAudioDevice::Get()->SetCallLogEnabled(true);
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse: the doubles stay installed until the base fixture has
        // taken down the engine objects that may still use them.
        FAkAudioDevice::Get()->SetCallLogEnabled(false);
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UAudioMusicSubsystem* Music() const { return GameInstance()->GetSubsystem<UAudioMusicSubsystem>(); }
    UTestSaveSystem* SaveSystem() const { return Cast<UTestSaveSystem>(GetSaveSystem()); }
    UTestCinematics* Cinematics() const { return World()->GetSubsystem<UTestCinematics>(); }

    // The states set since the call log was last emptied, as "Group=Value".
    static std::vector<FString> TakeStates()
    {
        FAkAudioDevice* Device = FAkAudioDevice::Get();
        std::vector<FString> States;
        for (const FAkAudioDevice::FCall& Call : Device->GetCallLog())
        {
            if (Call.Kind == EAkCall::SetState)
            {
                States.push_back(FAkAudioDevice::GetNameOfID(Call.ID) + "=" + FAkAudioDevice::GetNameOfID(uint32(Call.SecondID)));
            }
        }
        // Enabling the log again empties it, so the next call sees only what happened since this
        // one. The strings are built before that, while the entries still exist.
        Device->SetCallLogEnabled(true);
        return States;
    }

    // Read by SetUp, so a derived fixture must change it in its constructor, which runs before
    // SetUp.
    bool bWithDataAsset = true;
    UAudioMusicDataAsset* Asset = nullptr;
    UBiomesMaskAsset* ForestMask = nullptr;
    UBiomesMaskAsset* MarshMask = nullptr;
};

class MusicServiceWithoutAssetTest : public MusicServiceTest
{
protected:
    MusicServiceWithoutAssetTest() { bWithDataAsset = false; }
};
} // namespace

TEST_F(MusicServiceTest, TheServiceStartsWithItsEmitterAndListenerAndTheDefaultMacroStates)
{
    UAudioMusicSubsystem* M = Music();
    ASSERT_NE(M, nullptr) << "every game instance has a music service";
    const FAkAudioDevice::FGameObject* Emitter = FAkAudioDevice::Get()->FindGameObject(M->GetEmitterID());
    const FAkAudioDevice::FGameObject* Listener = FAkAudioDevice::Get()->FindGameObject(M->GetListenerID());
    ASSERT_NE(Emitter, nullptr);
    ASSERT_NE(Listener, nullptr);
    EXPECT_EQ(Emitter->Name, "UAudioMusicSubsystem");
    EXPECT_EQ(Listener->Name, "MusicPersistentListener");
    EXPECT_EQ(Emitter->Listeners, (std::vector<AkGameObjectID>{M->GetListenerID()}));
    // The device is asked for its current states here, since these were set during the start,
    // before the call log was turned on.
    EXPECT_EQ(FAkAudioDevice::Get()->GetState(FName("MusicMacro")), FName("Day"));
    EXPECT_EQ(FAkAudioDevice::Get()->GetState(FName("MusicLight")), FName("Bright"));
    EXPECT_FALSE(M->GetMacroMusicState().IsValid()) << "the default's states are set, the macro state stays empty";
}

TEST_F(MusicServiceTest, TheInitialisationEventIsPostedOnceAndPauseAndResumeActOnItsPlayingId)
{
    UAudioMusicSubsystem* M = Music();
    auto* Event = NewObject<UAkAudioEvent>(World(), nullptr, FName("Play_Music_Test"));
    const TSoftObjectPtr<UAkAudioEvent> Soft(Event);

    // A pause before the music plays must do nothing. The log is not emptied in this test, so the
    // count of two actions further down would also reveal an action sent by this call.
    M->PauseMusic();
    EXPECT_TRUE(FAkAudioDevice::Get()->GetPosts().empty());
    M->PostMusicEvent(Soft, true);
    M->PostMusicEvent(Soft, true);
    ASSERT_EQ(FAkAudioDevice::Get()->GetPosts().size(), 1u) << "the music starts once however often it is asked";
    const FAkAudioDevice::FPost Post = FAkAudioDevice::Get()->GetPosts()[0];
    EXPECT_EQ(Post.GameObject, M->GetEmitterID());
    // Without this flag on the post, the sound engine cannot tell where the music stands, which a
    // music jump needs to know.
    EXPECT_NE(Post.CallbackMask & AK_EnableGetMusicPlayPosition, 0u);
    EXPECT_TRUE(M->IsMusicInitialized());
    EXPECT_EQ(M->GetMusicPlayingId(), Post.PlayingID);
    M->PostMusicEvent(Soft, false);
    EXPECT_EQ(FAkAudioDevice::Get()->GetPosts().size(), 2u) << "other events post every time";

    M->PauseMusic();
    M->ResumeMusic();
    std::vector<std::pair<uint64, float>> Actions;
    for (const FAkAudioDevice::FCall& Call : FAkAudioDevice::Get()->GetCallLog())
    {
        if (Call.Kind == EAkCall::ExecuteActionOnPlayingID)
        {
            // For an action on a playing id, the log keeps that id in SecondID. Both must be the
            // id of the first post, although another event has been posted since.
            Actions.push_back({Call.SecondID, Call.Value});
        }
    }
    ASSERT_EQ(Actions.size(), 2u);
    EXPECT_EQ(Actions[0].first, Post.PlayingID);
    EXPECT_EQ(Actions[1].first, Post.PlayingID);
    // The earlier copy was taken before the pause, so the post is looked up again to see its
    // actions. The 1000 is the one-second fade in milliseconds.
    const FAkAudioDevice::FPost* Played = FAkAudioDevice::Get()->FindPost(Post.PlayingID);
    ASSERT_NE(Played, nullptr);
    EXPECT_EQ(Played->Actions, (std::vector<std::pair<AkActionOnEventType, AkTimeMs>>{{AkActionOnEventType::Pause, 1000}, {AkActionOnEventType::Resume, 1000}}));
}

TEST_F(MusicServiceTest, TheStateFollowsTheExplicitTopElseTheVolumeTopElseTheBiome)
{
    UAudioMusicSubsystem* M = Music();
    TakeStates();
    // The first tag lacks the "Audio.Logic" prefix, so the service has to look past it to find the
    // volume's tag.
    const std::vector<FName> Tavern = {FName("Room.Tavern"), FName("Audio.Logic.Tavern")};
    struct FStep
    {
        const char* What;
        std::function<void()> Do;
        std::vector<FString> States;
    };
    // Pushing Fight onto itself sets the state again but adds no entry, which is why one pop then
    // uncovers Calm. Replacing Calm sets only Fight, with no state set between the pop and the
    // push. After the last pop the volume stack is empty too and no biome was sampled, so no state
    // is set and the old one plays on.
    const std::vector<FStep> Steps = {
        {"a volume without a music tag", [&] { M->OnMusicVolumeEntered({FName("Audio.Logic.Cellar")}); }, {}},
        {"entering the tavern", [&] { M->OnMusicVolumeEntered(Tavern); }, {"MusicState=Tavern"}},
        {"a push over the volume", [&] { M->PushExplicitMusicState(TAG_TestMusic_Calm); }, {"MusicState=Calm"}},
        {"a second push", [&] { M->PushExplicitMusicState(TAG_TestMusic_Fight); }, {"MusicState=Fight"}},
        {"the same top again", [&] { M->PushExplicitMusicState(TAG_TestMusic_Fight); }, {"MusicState=Fight"}},
        {"leaving the volume under the stack", [&] { M->OnMusicVolumeLeft(Tavern); }, {"MusicState=Fight"}},
        {"a pop", [&] { EXPECT_EQ(M->PopExplicitMusicState(), TAG_TestMusic_Fight); }, {"MusicState=Calm"}},
        {"a replace", [&] { M->ReplaceExplicitMusicState(TAG_TestMusic_Fight); }, {"MusicState=Fight"}},
        {"a replace by the top", [&] { M->ReplaceExplicitMusicState(TAG_TestMusic_Fight); }, {}},
        {"the last pop with nothing under it", [&] { M->PopExplicitMusicState(); }, {}},
        {"a pop of an empty stack", [&] { EXPECT_EQ(M->PopExplicitMusicState(), FGameplayTag()); }, {}},
        {"a macro state", [&] { M->SetMacroMusicState(TAG_TestMusic_Night); }, {"MusicMacro=Night"}},
        {"the same macro state again", [&] { M->SetMacroMusicState(TAG_TestMusic_Night); }, {"MusicMacro=Night"}},
    };
    for (const FStep& Step : Steps)
    {
        Step.Do();
        EXPECT_EQ(TakeStates(), Step.States) << Step.What;
    }
    EXPECT_EQ(M->GetMacroMusicState(), TAG_TestMusic_Night);
    EXPECT_TRUE(M->GetExplicitStack().empty());
    EXPECT_TRUE(M->GetVolumeStack().empty());
}

TEST_F(MusicServiceTest, TheBiomeStateIsTheStrongestMaskOverTheThresholdInSixteenBitsUnderAnyExplicitState)
{
    UAudioMusicSubsystem* M = Music();
    UBiomesMaskWorldSubsystem* Masks = UBiomesMaskWorldSubsystem::Get(World());
    ASSERT_NE(Masks, nullptr);
    // What the masks hold at the player's place; none: no painted data there.
    std::optional<float> Forest;
    std::optional<float> Marsh;
    // The samplers ignore the location and read the two locals by reference, so a step changes the
    // painted values just by assigning them.
    Masks->SetMaskData(ForestMask, [&Forest](const FVector&) { return Forest; });
    Masks->SetMaskData(MarshMask, [&Marsh](const FVector&) { return Marsh; });
    TakeStates();
    struct FStep
    {
        const char* What;
        std::function<void()> Do;
        std::vector<FString> States;
    };
    const auto At = [&](std::optional<float> InForest, std::optional<float> InMarsh) {
        // The two strengths are captured by copy because they are parameters of the outer lambda
        // and are gone when the step runs; the rest is captured by reference so that the step
        // writes to the locals the samplers read.
        return [&, InForest, InMarsh] {
            Forest = InForest;
            Marsh = InMarsh;
            M->UpdateBiomeMusicState(FVector(100.0, 0.0, 0.0));
        };
    };
    // Sixteen-bit rounding decides the threshold row: 0.3 becomes 0.25 * (1 + 205/1024) =
    // 0.300049, which reaches the threshold of 0.3, while 0.29 becomes about 0.29004 and stays
    // below it. Forest at 0.9 in the next row keeps the same tag, so no state is set.
    const std::vector<FStep> Steps = {
        {"the stronger mask", At(0.8f, 0.5f), {"MusicState=Forest"}},
        {"the other one grows stronger", At(0.4f, 0.6f), {"MusicState=Marsh"}},
        {"no mask over the threshold, the other unpainted", At(0.29f, std::nullopt), {"MusicState=Wilds"}},
        // Sampled in sixteen bits, 0.3 reads as 0.30005: at least the threshold.
        {"a mask at the threshold", At(0.3f, std::nullopt), {"MusicState=Forest"}},
        {"the same biome again", At(0.9f, 0.2f), {}},
        {"a push over the biome", [&] { M->PushExplicitMusicState(TAG_TestMusic_Calm); }, {"MusicState=Calm"}},
        // The change refreshes the music, which stays on the explicit state.
        {"a new biome under the stack", At(0.1f, 0.9f), {"MusicState=Calm"}},
        {"the pop goes back to the biome", [&] { M->PopExplicitMusicState(); }, {"MusicState=Marsh"}},
    };
    for (const FStep& Step : Steps)
    {
        Step.Do();
        EXPECT_EQ(TakeStates(), Step.States) << Step.What;
    }
    EXPECT_EQ(M->GetBiomeMusicState(), TAG_TestMusic_Marsh);
}

TEST_F(MusicServiceTest, JoiningTheGameHearsLoadsAndPlaybackStartsAndLeavingUndoesIt)
{
    UAudioMusicSubsystem* M = Music();
    // Runs twice, as when the player moves from one map to the next. A registration left over from
    // the first round would make the count 2 in the second.
    for (int32 Map = 0; Map < 2; ++Map)
    {
        M->RegisterWithGame();
        EXPECT_EQ(SaveSystem()->Registrations(M), 1);
        EXPECT_TRUE(Cinematics()->OnPlaybackStarted.Contains(M, FName("OnDialogueStarted")));
        M->UnregisterFromGame();
    }
    EXPECT_EQ(SaveSystem()->Registrations(M), 0);
    EXPECT_FALSE(Cinematics()->OnPlaybackStarted.Contains(M, FName("OnDialogueStarted")));
    // A load heard after leaving applies nothing: the macro state stays pending.
    FMemorySaveArchive Reader(ESaveVersion::Current, MusicRecordBytes({}, "Test.Music.Macro.Night"));
    // Load is called directly, so it works without the registration. Only the broadcast that
    // follows depends on the binding, and with that gone the pending state is not applied.
    ASSERT_TRUE(M->Load(Reader));
    SaveSystem()->GameLoaded.Broadcast("Slot");
    EXPECT_EQ(M->GetPendingMacroMusicState(), TAG_TestMusic_Night);
}

TEST_F(MusicServiceTest, ALoadBringsBackTheStackWithoutIgnoredTagsAndTheMacroStateOnceTheGameIsLoaded)
{
    UAudioMusicSubsystem* M = Music();
    M->RegisterWithGame();
    // Two of the four names must go: Stinger because the asset ignores it, and "No.Such.Tag"
    // because no such tag is defined. The other two keep their order, which leaves Fight on top.
    FMemorySaveArchive Reader(ESaveVersion::Current, MusicRecordBytes({"Test.Music.Calm", "Test.Music.Stinger", "No.Such.Tag", "Test.Music.Fight"}, "Test.Music.Macro.Night"));
    ASSERT_TRUE(M->Load(Reader));
    EXPECT_EQ(M->GetExplicitStack(), (std::vector<FGameplayTag>{TAG_TestMusic_Calm, TAG_TestMusic_Fight}));
    EXPECT_EQ(M->GetPendingMacroMusicState(), TAG_TestMusic_Night);
    TakeStates();

    SaveSystem()->GameLoaded.Broadcast("Slot");
    // The macro state is applied before the refresh, and the refresh sets only the top of the
    // restored stack, so Calm is not heard of.
    EXPECT_EQ(TakeStates(), (std::vector<FString>{"MusicMacro=Night", "MusicState=Fight"}));
    EXPECT_EQ(M->GetMacroMusicState(), TAG_TestMusic_Night);
    EXPECT_FALSE(M->GetPendingMacroMusicState().IsValid());
    M->UnregisterFromGame();
}

TEST_F(MusicServiceTest, ADamagedRecordLeavesTheStackAsItWas)
{
    UAudioMusicSubsystem* M = Music();
    // The stack starts with an entry, so that a load which emptied it before failing would be
    // noticed.
    M->PushExplicitMusicState(TAG_TestMusic_Calm);
    std::vector<uint8> Negative;
    PutMusicInt(Negative, -1);
    std::vector<uint8> TooMany;
    // Claims 1000 names but holds a single one of 21 bytes, so the count must be refused as more
    // than the section can hold.
    PutMusicInt(TooMany, 1000);
    PutMusicText(TooMany, "Test.Music.Fight");
    std::vector<uint8> CutShort = MusicRecordBytes({"Test.Music.Fight"}, "Test.Music.Macro.Night");
    // Takes 3 of the 52 bytes off the end, all from the macro name. The stack's name is still
    // complete, so the case shows that nothing is applied until the whole record has been read.
    CutShort.resize(CutShort.size() - 3);
    for (const auto& [What, Bytes] : std::vector<std::pair<const char*, std::vector<uint8>>>{{"negative", Negative}, {"too many", TooMany}, {"cut short", CutShort}})
    {
        FMemorySaveArchive Reader(ESaveVersion::Current, Bytes);
        EXPECT_TRUE(M->Load(Reader)) << What << ": the rest of the save loads";
        EXPECT_EQ(M->GetExplicitStack(), (std::vector<FGameplayTag>{TAG_TestMusic_Calm})) << What;
        EXPECT_FALSE(M->GetPendingMacroMusicState().IsValid()) << What;
    }
}

TEST_F(MusicServiceWithoutAssetTest, WithoutADataAssetNothingIsSetAndALoadStillReadsTheRecord)
{
    UAudioMusicSubsystem* M = Music();
    ASSERT_NE(M, nullptr);
    // Empties the log, so that the check below covers only the three calls in between, each of
    // which would set a state if the asset were there.
    TakeStates();
    M->PushExplicitMusicState(TAG_TestMusic_Fight);
    M->SetMacroMusicState(TAG_TestMusic_Night);
    M->OnMusicVolumeEntered({FName("Audio.Logic.Tavern")});
    EXPECT_TRUE(TakeStates().empty());
    EXPECT_EQ(M->GetMusicStateByCombatFaction(TAG_TestMusic_Fight, FGameplayTag()), nullptr);

    const std::vector<uint8> Bytes = MusicRecordBytes({"Test.Music.Calm"}, "Test.Music.Macro.Day");
    FMemorySaveArchive Reader(ESaveVersion::Current, Bytes);
    EXPECT_TRUE(M->Load(Reader));
    // The position must be 49, the full length of this record. Stopping earlier would make the
    // next reader in the save start in the middle of it.
    EXPECT_EQ(Reader.ReadAt, Bytes.size()) << "the record is read and dropped, so what follows it stays readable";
    EXPECT_FALSE(M->GetPendingMacroMusicState().IsValid());
}

TEST_F(MusicServiceTest, ACutsceneRestartsTheJumpPosition)
{
    UAudioMusicSubsystem* M = Music();
    auto* Event = NewObject<UAkAudioEvent>(World(), nullptr, FName("Play_Music_Jump"));
    M->PostMusicEvent(TSoftObjectPtr<UAkAudioEvent>(Event), true);
    AkSegmentInfo Segment;
    // With no pre-entry or post-exit part the segment runs from 0 to 60000 ms, so the clamp does
    // not touch the targets used here.
    Segment.iCurrentPosition = 1000;
    Segment.iPreEntryDuration = 0;
    Segment.iActiveDuration = 60000;
    Segment.iPostExitDuration = 0;
    FAkAudioDevice::Get()->SetPlayingSegmentInfoForTests(M->GetMusicPlayingId(), Segment);
    // The first jump goes from 1000 to 3000. The second starts from that target and reaches 5000;
    // measured from 1000 again it would only reach 3000, and the first skip would be lost.
    M->PerformMusicJump(2000.0);
    M->PerformMusicJump(2000.0);
    EXPECT_DOUBLE_EQ(M->GetMusicJumpTargetMs(), 5000.0) << "a jump before the music caught up adds to the last";
    EXPECT_EQ(FAkAudioDevice::Get()->FindPost(M->GetMusicPlayingId())->SeekPosition, 5000);

    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    Dialogue->PlaybackMode = EDialoguePlaybackMode::Gameplay;
    // Gameplay playback must keep the target, since only a cutscene resets it. Checking this mode
    // first, while the target is still 5000, makes a wrong reset visible.
    M->OnDialogueStarted(Dialogue, false);
    EXPECT_DOUBLE_EQ(M->GetMusicJumpTargetMs(), 5000.0);
    Dialogue->PlaybackMode = EDialoguePlaybackMode::Cutscene;
    M->OnDialogueStarted(Dialogue, false);
    EXPECT_DOUBLE_EQ(M->GetMusicJumpTargetMs(), 0.0);
}

// --- the record ---

class MusicRecordVersions : public ::testing::TestWithParam<uint16>
{
};

// Writing and reading differ on purpose: Write puts out the same 76 bytes in every version, while
// Read looks at the archive's version and takes nothing from one older than the music's first. The
// names need no tag definitions, because the record holds plain names.
TEST_P(MusicRecordVersions, RoundTripsAndMatchesTheHandWrittenLayout)
{
    const auto Version = ESaveVersion(GetParam());
    const bool bHasRecord = Version >= ESaveVersion::AudioMusicStateSaves;
    FAudioMusicSaveRecord Record;
    Record.ExplicitStack = {FName("Music.Explicit.Calm"), FName("Music.Explicit.Combat")};
    Record.MacroMusicState = FName("Music.Macro.Night");

    const std::vector<uint8> Layout = MusicRecordBytes({"Music.Explicit.Calm", "Music.Explicit.Combat"}, "Music.Macro.Night");
    FMemorySaveArchive Writer(Version);
    ASSERT_TRUE(Record.Write(Writer));
    EXPECT_EQ(Writer.Bytes, Layout);

    FMemorySaveArchive Reader(Version, Layout);
    FAudioMusicSaveRecord Read;
    ASSERT_TRUE(Read.Read(Reader));
    EXPECT_EQ(Read, bHasRecord ? Record : FAudioMusicSaveRecord());
    // For an older version the position has to stay at 0, since the bytes there would belong to
    // whatever comes next in the save.
    EXPECT_EQ(Reader.ReadAt, bHasRecord ? Layout.size() : 0u);
}

// The end of the range is exclusive, hence the + 1 to include the current version. The sum is an
// int, so it is cast back to give both ends the parameter's type.
INSTANTIATE_TEST_SUITE_P(EverySaveVersion, MusicRecordVersions, ::testing::Range(uint16(ESaveVersion::Initial), uint16(uint16(ESaveVersion::Current) + 1)));
