// The voice-over lines played from their files (the line poster) and prepared for a dialogue (its startup task), over
// a project folder of the test's own.
#include "Cinematic/CinematicDialogue.h"
#include "EngineTestFixture.h"
#include "GlobalAudioComponent.h"
#include "OVVoiceManager.h"
#include "Settings/CinematicSettings.h"
#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"
#include "Voiceover/AudioVoiceoverDialogueStartupTask.h"
#include "Voiceover/VoiceoverLinePoster.h"
#include "WwiseExtensionsBlueprintLibrary.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"
#include "Framework/Engine.h"
#include "Object/InstancedStruct.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// The tests start from a reset audio device and a loaded event called "Play_vo_Test", and write
// their line files below a project folder in the saved directory. They then check what reached the
// player of the line: the posts the device recorded, the callbacks, the log and the external
// source subsystem.
class VoiceoverLinePosterTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // Worked out once, before WriteLine moves the project directory, so later calls keep
        // writing below the same folder whatever the saved directory resolves to by then.
        Project = FPaths::Combine(FPaths::ProjectSavedDir(), "VoiceProject");
        FAkAudioDevice::Get()->ResetForTests();
        // Lines are posted by the event's name: it must be loaded.
        Event = NewObject<UAkAudioEvent>(GetTransientPackage(), nullptr, FName("Play_vo_Test"));
        Event->LoadData();
    }
    // Writes a line file under the test's project ("en/VO_A_en.wem", "en/postprocess/VO_A_en.wem") and makes it the
    // project the voice-over folder is read from.
    void WriteLine(const FString& RelativePath, const FString& Bytes)
    {
        // "en/VO_A_en.wem" ends up as
        // VoiceProject/Audio/ConvertedVoiceovers/Windows/en/VO_A_en.wem.
        const FString Path = FPaths::Combine(FPaths::Combine(Project, "Audio/ConvertedVoiceovers/Windows"), RelativePath);
        // The language and postprocess folders may not exist yet; create_directories makes the
        // missing levels and accepts those already there.
        std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
        ASSERT_TRUE(FFileHelper::SaveStringToFile(Bytes, Path)) << Path;
        // The fixture's tear-down puts the project directory back.
        FPaths::SetProjectDir(Project);
    }
    // The bytes the sound engine was handed with the post.
    static FString MediaOf(const FAkAudioDevice::FPost& Post)
    {
        // The length comes from the post, not from a terminator, since media is binary. The
        // pointer is followed when this is called, so the result shows what the memory holds now,
        // not what it held when the line was posted.
        return Post.ExternalSources.empty() ? FString() : FString(static_cast<const char*>(Post.ExternalSources[0].pInMemory), Post.ExternalSources[0].uiMemorySize);
    }
    static void DeliverCallbacks()
    {
        // The device's callbacks are pumped before the voice manager ends its frame. The test of
        // two lines expects its end of event only after both steps.
        FAkAudioDevice::Get()->PumpCallbacks();
        GetOVVoiceManager()->OnEndFrame();
    }
    static UOstraAudioExternalSourceEngineSubsystem* External() { return GEngine->GetEngineSubsystem<UOstraAudioExternalSourceEngineSubsystem>(); }

    FString Project;
    UAkAudioEvent* Event = nullptr;
};
} // namespace

// The posts return 0 for refused arguments and also for the accepted ones, whose file does not
// exist, so the log is what tells a refusal from a missing file.
TEST_F(VoiceoverLinePosterTest, AnArgumentThatWouldLeaveTheVoiceoverFolderIsRefusedByName)
{
    struct FCase
    {
        const char* Args;
        const char* Refusal;
    };
    // The first value holds both ".." and path separators; the message expected for it names the
    // "..".
    for (const FCase& Case : std::vector<FCase>{
             {"-filename=../../Saved/secret", "refused filename=\"../../Saved/secret\": it holds \"..\""},
             {"-filename=VO_Line -lang=en/x", "refused lang=\"en/x\": it holds a path separator"},
             {"-filename=VO_Line -lang=en\\x", "refused lang=\"en\\x\": it holds a path separator"},
             {"-filename=VO_Line -locspace=Sub:Space", "refused locspace=\"Sub:Space\": it holds the character ':'"},
             {"-filename=\"VO Line\"", "refused filename=\"VO Line\": it holds the character ' '"},
             // The line GUIDs and language codes the game uses pass: nothing is refused (there is no such file here).
             {"-filename=3F2504E0-4F89-11D3-9A0C-0305E82C3301 -lang=en-US -locspace=Dialogue_Main -nopostprocess", nullptr},
         })
    {
        // A new capture for each case keeps a refusal logged for an earlier one from counting
        // here.
        const FLogCapture Log;
        EXPECT_EQ(PostVoiceoverLine(Case.Args, "Play_vo_Cutscene_TEST", World(), false, nullptr), 0u) << Case.Args;
        if (Case.Refusal)
        {
            EXPECT_TRUE(Log.Contains(Case.Refusal)) << Case.Args;
        }
        else
        {
            EXPECT_FALSE(Log.Contains("refused")) << Case.Args;
        }
    }
}

// The two files hold different bytes, so the media handed to the device shows which of them was
// chosen.
TEST_F(VoiceoverLinePosterTest, ThePostProcessedLineIsPlayedUnlessTheSwitchStandsAsAWholeWordOutsideQuotes)
{
    WriteLine("en/VO_A_en.wem", "plain");
    WriteLine("en/postprocess/VO_A_en.wem", "processed");
    struct FCase
    {
        const char* Args;
        const char* Media;
    };
    // The switch counts with a dash or a slash and in any letter case. It does not count as the
    // tail of "x-nopostprocess" or inside quotes, where the processed file is still expected.
    for (const FCase& Case : std::vector<FCase>{{"-filename=VO_A -lang=en", "processed"},
                                                {"-filename=VO_A -lang=en -nopostprocess", "plain"},
                                                {"-filename=VO_A -lang=en /NoPostProcess", "plain"},
                                                {"-filename=VO_A -lang=en x-nopostprocess", "processed"},
                                                {"-filename=VO_A -lang=en \"-nopostprocess\"", "processed"}})
    {
        const uint32 Line = PostVoiceoverLine(Case.Args, "Play_vo_Test", World(), false, nullptr);
        // Stops the test when nothing was posted, since the checks below read the last recorded
        // post.
        ASSERT_NE(Line, 0u) << Case.Args;
        EXPECT_EQ(MediaOf(FAkAudioDevice::Get()->GetPosts().back()), Case.Media) << Case.Args;
        const FAkAudioDevice::FPost& Post = FAkAudioDevice::Get()->GetPosts().back();
        EXPECT_EQ(Post.ExternalSources[0].iExternalSrcCookie, 0x084A85C6u);
        EXPECT_EQ(Post.ExternalSources[0].idCodec, 4u);
    }
}

TEST_F(VoiceoverLinePosterTest, ASecondLineStopsTheFirstAtOnceAndTheFirstKeepsItsOwnBytesUntilItsEnd)
{
    WriteLine("en/VO_A_en.wem", "first line");
    // The texts are 10 and 19 bytes long, so one buffer shared by both lines would show in the
    // later check of the first line's media.
    WriteLine("en/VO_B_en.wem", "second, longer line");
    std::vector<uint32> Ended;
    const auto OnEnd = [&Ended](AkCallbackType Type, AkCallbackInfo* Info) {
        // The cast below holds only for event callbacks, so the type is tested before the info is
        // read.
        if (Type == AK_EndOfEvent && Info)
        {
            Ended.push_back(static_cast<AkEventCallbackInfo*>(Info)->playingID);
        }
    };
    const uint32 First = PostVoiceoverLine("-filename=VO_A -lang=en", "Play_vo_Test", World(), false, OnEnd);
    ASSERT_NE(First, 0u);
    // Kept as an index, because the second post adds to the list and a reference into it might not
    // survive that.
    const size_t FirstPost = FAkAudioDevice::Get()->GetPosts().size() - 1;
    // The device's playing ID is kept apart from the ID the poster returned: IsPlaying is asked
    // with the former, while the end callback and GetLastVoiceoverLinePlayingID are compared with
    // the latter.
    const AkPlayingID FirstSound = FAkAudioDevice::Get()->GetPosts()[FirstPost].PlayingID;
    const uint32 Second = PostVoiceoverLine("-filename=VO_B -lang=en", "Play_vo_Test", World(), false, OnEnd);
    ASSERT_NE(Second, 0u);
    EXPECT_EQ(GetLastVoiceoverLinePlayingID(), Second);
    EXPECT_FALSE(FAkAudioDevice::Get()->IsPlaying(FirstSound)) << "stopped when the second was posted";
    // One stop with a time of 0 and no other action: the first line is cut, not faded.
    const std::vector<std::pair<AkActionOnEventType, AkTimeMs>> NoFade{{AkActionOnEventType::Stop, 0}};
    EXPECT_EQ(FAkAudioDevice::Get()->GetPosts()[FirstPost].Actions, NoFade);
    // Its end of event is not delivered yet: the engine may still read its media, which must be its own.
    EXPECT_TRUE(Ended.empty());
    EXPECT_EQ(MediaOf(FAkAudioDevice::Get()->GetPosts()[FirstPost]), "first line");
    EXPECT_EQ(MediaOf(FAkAudioDevice::Get()->GetPosts().back()), "second, longer line");
    DeliverCallbacks();
    // The second line is still playing, so the first one's ID is the sole entry.
    EXPECT_EQ(Ended, std::vector<uint32>{First});
}

// Follows the task through its outcomes: finishing at once with nothing to prepare, finishing
// after the preparation, and staying silent once it is cancelled or its dialogue has ended.
TEST_F(VoiceoverLinePosterTest, TheStartupTaskWaitsForItsLinesMediaAndReleasesThemWhenTheDialogueEnds)
{
    UCinematicSettings::Get()->CurrentVoiceLanguage = "en";
    // The two GUIDs differ in their last part only, and just the first gets a file, so a line
    // without media must not hold up the report.
    const FGuid Voiced(1, 2, 3, 4);
    const FGuid Silent(1, 2, 3, 5);
    WriteLine("en/" + Voiced.ToString() + "_en.wem", "voiced");
    // The counter is captured by reference and must outlive the task. It counts reports instead of
    // setting a flag, so a second report would show as 2.
    const auto StartFor = [this](UCinematicDialogue* Dialogue, int32& Finished) {
        auto* Task = NewObject<UAudioVoiceoverDialogueStartupTask>(Dialogue);
        Task->StartTask(FOnStartupTaskFinished::CreateLambda([&Finished](UDialogueStartupTaskBase*) { ++Finished; }));
        return Task;
    };

    // Without cached voice-over data the dialogue does not wait.
    int32 Finished = 0;
    StartFor(NewObject<UCinematicDialogue>(World()), Finished);
    // The report comes from within StartTask: the game thread queue has not been drained yet.
    EXPECT_EQ(Finished, 1);

    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    Dialogue->CachedData.CachedData.push_back(FInstancedStruct::Make(FOstraAudioVoiceoverCachedDialogueData{{Voiced, Silent}}));
    Finished = 0;
    UAudioVoiceoverDialogueStartupTask* Task = StartFor(Dialogue, Finished);
    EXPECT_EQ(Task->GetLineGuids(), (std::vector<FGuid>{Voiced, Silent}));
    EXPECT_EQ(Finished, 0) << "waits for the preparation";
    // The completion arrives through the game thread queue, so the count stays at 0 until this
    // drain.
    FGameThreadQueue::Drain();
    EXPECT_EQ(Finished, 1);
    ASSERT_NE(External()->FindVoiceoverMedia(Voiced, "en"), nullptr);
    EXPECT_EQ(External()->FindVoiceoverMedia(Silent, "en"), nullptr) << "a line without a file has no media";
    Task->OnDialogueEnded();
    EXPECT_EQ(External()->FindVoiceoverMedia(Voiced, "en"), nullptr) << "released with the dialogue";

    // Cancelled, or its dialogue ended, before the preparation reports: it never reports.
    Finished = 0;
    // Two tasks are started on the same dialogue and given up in the two possible ways; one drain
    // then covers both.
    StartFor(Dialogue, Finished)->CancelTask();
    StartFor(Dialogue, Finished)->OnDialogueEnded();
    FGameThreadQueue::Drain();
    EXPECT_EQ(Finished, 0);
    EXPECT_EQ(External()->GetNumPendingPreparations(), 0);
    // The engine subsystem is not owned by the fixture, so media still held is cleared before
    // other tests run.
    External()->ClearVoiceoverMedia();
}
