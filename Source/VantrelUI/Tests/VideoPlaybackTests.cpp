// The front end's videos: the queue on a layer's video player, its started and finished reports, the game layers and
// the world hidden while they play, skips, and the requests that are refused or never play.
#include "EngineTestFixture.h"
#include "GameplayVisibilitySubsystem.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/ActivatableVideoPlayer.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"
#include "OstraGameUserSettings.h"
#include "UISystem/ULocalizationBlueprintLibrary.h"
#include "Content/MediaSource.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/MediaPlayer.h"
#include "UI/Overlay.h"
#include "UI/WidgetTree.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// A designer's video player that plays on a Bink player.
class UBinkTestVideoPlayer : public UActivatableVideoPlayer
{
    QS_CLASS(UBinkTestVideoPlayer, UActivatableVideoPlayer)
protected:
    void NativeOnInitialized() override
    {
        // Made before the base class initialises, so the Bink player is already in place when the
        // base's own set-up runs.
        BinkMediaPlayer = NewObject<UMediaPlayer>(this);
        Super::NativeOnInitialized();
    }
};
QS_IMPLEMENT_CLASS(UBinkTestVideoPlayer, "VantrelUITests")

namespace
{
using testing::ElementsAre;

// Builds a front end with just a game layer and makes it the manager's active one. Every started
// and finished report goes into one shared Log, so the tests can check the order between a video's
// own reports and those of the queue.
class VideoPlayback : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        APlayerController* Controller = World()->GetFirstPlayerController();
        ASSERT_NE(Controller, nullptr);
        Frontend = CreateWidget<UUIFrontend>(Controller);
        Frontend->WidgetTree = NewObject<UWidgetTree>(Frontend);
        auto* Root = NewObject<UOverlay>(Frontend->WidgetTree, nullptr, FName("RootOverlay"));
        Frontend->WidgetTree->RootWidget = Root;
        GameLayer = NewObject<UCommonActivatableWidgetStack>(Frontend->WidgetTree, nullptr, FName("GameStack"));
        Root->AddChild(GameLayer);
        Frontend->RegisterLayer(TAG_UI_Layer_Game, GameLayer);
        Frontend->AddToViewport(1000);
        Controller->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = Frontend;
        // PlayVideo() takes the class of its player widget from this setting. Tests that need the
        // Bink player, or none at all, replace it before their request.
        ChangeDefaults<UVantrelUISettings>()->DefaultVideoPlayerWidget = TSoftClassPtr<UQSActivatableWidget>(UActivatableVideoPlayer::StaticClass());
        Frontend->VideoQueueStartedEvent.AddLambda([this] { Log.push_back("queue started"); });
        Frontend->VideoQueueFinishedEvent.AddLambda([this] { Log.push_back("queue finished"); });
    }
    // The media source carries its own duration, which is what the started report shows. bFail
    // makes opening it fail, to play the part of a broken file.
    UMediaSource* Source(const char* Path, double Duration, bool bFail = false)
    {
        auto* Made = NewObject<UMediaSource>(World());
        Made->FilePath = Path;
        Made->DurationSeconds = Duration;
        Made->bFailToOpen = bFail;
        return Made;
    }
    // The callbacks keep the Name pointer and not a copy of the text. It has to live until the
    // last report, which the string literals passed by the tests do.
    FVideoPlaybackOptions Request(UMediaSource* Media, const char* Name)
    {
        FVideoPlaybackOptions Options;
        Options.MediaSource = Media;
        Options.OnStarted = [this, Name](float Duration) { Log.push_back(QS::Printf("%s started %.1f", Name, Duration)); };
        // "ended" means that the video ran to its end. "cut" covers every other finish: a skip, a
        // failed open, or a queue that ended before the video's turn.
        Options.OnFinished = [this, Name](bool bToEnd) { Log.push_back(QS::Printf("%s %s", Name, bToEnd ? "ended" : "cut")); };
        return Options;
    }
    // Null once the layer has no active video player, so a test that looks at the player after the
    // queue has finished must keep its pointer from before.
    UActivatableVideoPlayer* Player() const { return Cast<UActivatableVideoPlayer>(GameLayer->GetActiveWidget()); }
    // Looks for the video's own reason only, so another blocker on the world would not be mistaken
    // for it.
    bool IsWorldHidden() const
    {
        const auto& Blockers = GameInstance()->GetSubsystem<UGameplayVisibilitySubsystem>()->GetVisibilityBlockers();
        return std::find(Blockers.begin(), Blockers.end(), UActivatableVideoPlayer::VideoPlaybackReason) != Blockers.end();
    }
    // Turns seconds into whole frames at 60 a second. The added half rounds to the nearest: 1.2
    // gives 72.5, cut to 72 frames. Without it, a product a hair below a whole number would lose a
    // frame.
    void Seconds(float Value) { Loop.TickFrames(int32(Value * 60.0f + 0.5f)); }

    UUIFrontend* Frontend = nullptr;
    UCommonActivatableWidgetStack* GameLayer = nullptr;
    std::vector<FString> Log;
};
} // namespace

TEST_F(VideoPlayback, QueuedVideosPlayInTurnOnOnePlayerAndTheQueueReportsOnceEachWay)
{
    ASSERT_TRUE(Frontend->PlayVideo(Request(Source("Movies/Intro.mp4", 1.0), "intro")));
    UActivatableVideoPlayer* Playing = Player();
    ASSERT_NE(Playing, nullptr);
    EXPECT_TRUE(Frontend->bIsPlayingVideo);
    ASSERT_TRUE(Frontend->PlayVideo(Request(Source("Movies/Credits.mp4", 0.5), "credits")));
    EXPECT_EQ(Player(), Playing) << "a player on the layer only queues";
    // Counts the waiting videos only. Two were requested, but the first has already been taken by
    // the player.
    EXPECT_EQ(Playing->GetQueuedCount(), 1);
    EXPECT_TRUE(Log.empty()) << "a video opens on a later frame";

    Seconds(0.1f);
    // The first video reports before the queue does, and the queue's report must not come again
    // when the second video starts.
    EXPECT_THAT(Log, ElementsAre("intro started 1.0", "queue started"));
    EXPECT_TRUE(Frontend->HasHideSource(UUIFrontend::VideoHideSource));
    EXPECT_TRUE(Frontend->HasHideSource(UUIFrontend::VideoPlaybackHideSource));
    EXPECT_FALSE(Frontend->AreGameLayersVisible());
    EXPECT_TRUE(IsWorldHidden()) << "an opaque video covers the world";

    // Brings the total to 1.1 seconds, past the intro's 1.0 but well short of the end of the
    // credits, so the hand-over between the two is seen on its own.
    Seconds(1.0f);
    EXPECT_THAT(Log, ElementsAre("intro started 1.0", "queue started", "intro ended", "credits started 0.5"));
    EXPECT_TRUE(Frontend->bIsPlayingVideo);
    Seconds(0.6f);
    EXPECT_THAT(Log, ElementsAre("intro started 1.0", "queue started", "intro ended", "credits started 0.5", "credits ended", "queue finished"));
    EXPECT_FALSE(Frontend->bIsPlayingVideo);
    EXPECT_FALSE(Frontend->IsAnyHideSourceActive());
    EXPECT_TRUE(Frontend->AreGameLayersVisible());
    EXPECT_FALSE(IsWorldHidden());
    EXPECT_FALSE(Playing->IsActivated());
    // Both paths on one media player, in the order of the requests, show that the second video
    // reused the player instead of getting its own.
    EXPECT_THAT(Playing->MediaPlayer->GetRequestedPaths(), ElementsAre("Movies/Intro.mp4", "Movies/Credits.mp4"));
}

TEST_F(VideoPlayback, ASkipEndsTheCurrentVideoUnlessItIsUnskippable)
{
    FVideoPlaybackOptions Locked = Request(Source("Movies/Oath.mp4", 1.0), "oath");
    Locked.bUnskippable = true;
    FVideoPlaybackOptions Faint = Request(Source("Movies/Dream.mp4", 5.0), "dream");
    Faint.Opacity = 0.5f;
    ASSERT_TRUE(Frontend->PlayVideo(Locked));
    ASSERT_TRUE(Frontend->PlayVideo(Faint));
    Seconds(0.1f);
    // The locked video has started but is far from its end. The frames ticked afterwards would
    // reveal a skip that took effect late.
    Player()->Skip();
    Seconds(0.1f);
    EXPECT_THAT(Log, ElementsAre("oath started 1.0", "queue started")) << "an unskippable video ignores the skip";

    // 1.2 seconds have now passed in all, so the locked video has reached its own end and the
    // see-through one has begun.
    Seconds(1.0f);
    ASSERT_THAT(Log, ElementsAre("oath started 1.0", "queue started", "oath ended", "dream started 5.0"));
    EXPECT_FALSE(IsWorldHidden()) << "a see-through video leaves the world drawn";
    // No frame is ticked before the next check: the skip itself reports the cut and, as nothing is
    // left in the queue, ends the queue and drops the hide sources.
    Player()->Skip();
    EXPECT_THAT(Log, ElementsAre("oath started 1.0", "queue started", "oath ended", "dream started 5.0", "dream cut", "queue finished"));
    EXPECT_FALSE(Frontend->bIsPlayingVideo);
    EXPECT_FALSE(Frontend->IsAnyHideSourceActive());
}

TEST_F(VideoPlayback, RefusedAndUnplayableRequestsEndWithoutBreakingTheQueue)
{
    // No media source: refused, the running queue goes on.
    ASSERT_TRUE(Frontend->PlayVideo(Request(Source("Movies/Intro.mp4", 1.0), "intro")));
    FVideoPlaybackOptions Empty = Request(nullptr, "none");
    EXPECT_FALSE(Frontend->PlayVideo(Empty));
    // The refused request was not queued. The log below also shows that neither of its callbacks
    // was called.
    EXPECT_EQ(Player()->GetQueuedCount(), 0);
    Seconds(1.2f);
    EXPECT_THAT(Log, ElementsAre("intro started 1.0", "queue started", "intro ended", "queue finished"));

    // A video that cannot be opened ends the queue; what was queued behind it ends unplayed.
    Log.clear();
    ASSERT_TRUE(Frontend->PlayVideo(Request(Source("Movies/Long.mp4", 1.0), "long")));
    ASSERT_TRUE(Frontend->PlayVideo(Request(Source("Movies/Broken.mp4", 1.0, true), "broken")));
    // This one could be played. It is there to show that the queue does not step over a broken
    // video to the next.
    ASSERT_TRUE(Frontend->PlayVideo(Request(Source("Movies/After.mp4", 1.0), "after")));
    Seconds(1.2f);
    // "broken" and "after" have no started report, only a finish. Each accepted request still gets
    // its finish, in queue order and before the queue's own.
    EXPECT_THAT(Log, ElementsAre("long started 1.0", "queue started", "long ended", "broken cut", "after cut", "queue finished"));
    EXPECT_FALSE(Frontend->bIsPlayingVideo);
    EXPECT_FALSE(Frontend->IsAnyHideSourceActive());

    // Without a video player class nothing can play.
    Log.clear();
    ChangeDefaults<UVantrelUISettings>()->DefaultVideoPlayerWidget = {};
    EXPECT_FALSE(Frontend->PlayVideo(Request(Source("Movies/Intro.mp4", 1.0), "intro")));
    EXPECT_FALSE(Frontend->bIsPlayingVideo);
    // A refused request hears nothing, not even "cut". The caller has to go by the false result,
    // since no callback will follow.
    EXPECT_TRUE(Log.empty());
}

TEST_F(VideoPlayback, TheBinkPlayerOpensEachFileAsBinkAndAPathlessRequestFailsItsOpen)
{
    // The extension is found in any case and every occurrence is replaced, not just the last:
    // "a.mp4.Mp4" becomes "a.bk2.bk2". A path without it, or an empty one, comes back unchanged.
    for (const auto& [Given, Opened] : std::vector<std::pair<FString, FString>>{
             {"Movies/Intro.MP4", "Movies/Intro.bk2"}, {"a.mp4.Mp4", "a.bk2.bk2"}, {"Movies/Raw", "Movies/Raw"}, {"", ""}})
    {
        EXPECT_EQ(UActivatableVideoPlayer::ToBinkPath(Given), Opened) << Given;
    }
    ChangeDefaults<UVantrelUISettings>()->DefaultVideoPlayerWidget = TSoftClassPtr<UQSActivatableWidget>(UBinkTestVideoPlayer::StaticClass());
    ASSERT_TRUE(Frontend->PlayVideo(Request(Source("Movies/Intro.MP4", 1.0), "intro")));
    UActivatableVideoPlayer* Playing = Player();
    ASSERT_NE(Playing, nullptr);
    ASSERT_NE(Playing->BinkMediaPlayer, nullptr);
    Seconds(1.2f);
    EXPECT_THAT(Playing->BinkMediaPlayer->GetRequestedPaths(), ElementsAre("Movies/Intro.bk2"));
    // With a Bink player present the ordinary one is never asked to open anything, so no video is
    // played twice.
    EXPECT_TRUE(Playing->MediaPlayer->GetRequestedPaths().empty());
    EXPECT_THAT(Log, ElementsAre("intro started 1.0", "queue started", "intro ended", "queue finished"));

    // A request that names no file fails its open: the player ends and what was queued ends unplayed.
    Log.clear();
    ASSERT_TRUE(Frontend->PlayVideo(Request(Source("Movies/Long.mp4", 1.0), "long")));
    // Accepted by PlayVideo() because it does have a media source. The missing path comes to light
    // only when the video is opened, unlike a null source, which is refused at once.
    ASSERT_TRUE(Frontend->PlayVideo(Request(Source("", 1.0), "nameless")));
    ASSERT_TRUE(Frontend->PlayVideo(Request(Source("Movies/After.mp4", 1.0), "after")));
    Seconds(1.2f);
    EXPECT_THAT(Log, ElementsAre("long started 1.0", "queue started", "long ended", "nameless cut", "after cut", "queue finished"));
    EXPECT_FALSE(Frontend->bIsPlayingVideo);
}

namespace
{
// The game's user settings, whose master volume the videos follow.
class VideoPlaybackWithSettings : public VideoPlayback
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Without this class the cast of the engine's user settings gives null and there would be
        // no master volume to follow.
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
};
} // namespace

TEST_F(VideoPlaybackWithSettings, TheBinkPlayerTakesTheLanguagesTrackBeforeItsFirstFileAndTheMasterVolumeForEach)
{
    auto* Settings = Cast<UOstraGameUserSettings>(Engine()->GetGameUserSettings());
    ASSERT_NE(Settings, nullptr);
    // The setting runs on a scale of 100 and the player's volume on a scale of 1, so 40 is
    // expected as 0.4 below.
    ASSERT_TRUE(Settings->SetSetting(EOstraSetting::Audio_Volume_Master, 40.0f, EOstraSettingChangeMode::Regular));
    ChangeDefaults<UVantrelUISettings>()->DefaultVideoPlayerWidget = TSoftClassPtr<UQSActivatableWidget>(UBinkTestVideoPlayer::StaticClass());
    ASSERT_TRUE(Frontend->PlayVideo(Request(Source("Movies/Intro.mp4", 0.5), "intro")));
    UActivatableVideoPlayer* Playing = Player();
    ASSERT_NE(Playing, nullptr);
    UMediaPlayer* Bink = Playing->BinkMediaPlayer;
    ASSERT_NE(Bink, nullptr);
    // Checked before any frame is ticked, while the file has yet to open: the track has to be
    // chosen by then to hold from the first file on.
    EXPECT_EQ(Bink->GetAudioTrack(), UULocalizationBlueprintLibrary::GetBinkMediaPlayerLocalizationSoundTrackIndex());
    EXPECT_FLOAT_EQ(Bink->GetVolume(), 0.4f);

    // Once a file was opened the track stays as it stands; the volume follows the setting for every video.
    Bink->SetAudioTrack(5);
    // Changed while the first video is still queued or playing, so the 0.8 at the end shows that
    // the volume was taken anew and not kept from the first request.
    ASSERT_TRUE(Settings->SetSetting(EOstraSetting::Audio_Volume_Master, 80.0f, EOstraSettingChangeMode::Regular));
    ASSERT_TRUE(Frontend->PlayVideo(Request(Source("Movies/Second.mp4", 0.5), "second")));
    // 42 frames take the player past the first video's 0.5 seconds and into the second, which is
    // when its path appears among the requested ones.
    Seconds(0.7f);
    EXPECT_THAT(Bink->GetRequestedPaths(), ElementsAre("Movies/Intro.bk2", "Movies/Second.bk2"));
    EXPECT_EQ(Bink->GetAudioTrack(), 5);
    EXPECT_FLOAT_EQ(Bink->GetVolume(), 0.8f);
}
