// The extras menu's media: the music player's songs, pauses, advance and silence of the game's music, two players at
// once with the sound engine calling back from its own thread, and the comic's pages in the player's language.
#include "EngineTestFixture.h"
#include "MusicSubsystemDouble.h"
#include "ServiceDoubles.h"
#include "UISystem/Media/ComicViewerWidget.h"
#include "UISystem/Media/MusicPlayerWidget.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Content/AssetRegistry.h"
#include "Content/Texture2D.h"
#include "Core/Paths.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using testing::ElementsAre;

// Runs the music player against a sound device whose clock the test moves and a double of the
// game's music subsystem. A test builds a table with Song() and Table(), hands it to Open(),
// clicks entries and moves time with Play(); Changes then holds what each player reported. The
// sound device is one shared object, so the set-up resets it before each test.
class MusicPlayer : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the base set-up and come out after its tear-down, so they are
        // registered for the whole life of whatever the base fixture creates. GameMusic() depends
        // on this: it asks for UOstraAudioMusicSubsystem and expects to get the double.
        FServiceDoubles::Install({UTestMusicSubsystem::StaticClass()}, {UOstraAudioMusicSubsystem::StaticClass()});
        FEngineTest::SetUp();
        FAkAudioDevice::Get()->ResetForTests();
        FAkAudioDevice::Get()->SetClockDrivenByTest(true);
    }
    void TearDown() override
    {
        // The device outlives the test, so its clock setting is put back here and does not carry
        // over to the next one.
        FAkAudioDevice::Get()->SetClockDrivenByTest(false);
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // The length set here is what GetCurrentPlayDuration() is expected to report, and what the
    // tests measure their Play() steps against.
    UAkAudioEvent* Song(float Seconds)
    {
        auto* Event = NewObject<UAkAudioEvent>(World());
        Event->MaximumDuration = Seconds;
        return Event;
    }
    // Rows are named Song0, Song1 and so on in the order given, and that order gives the entry
    // index a click uses.
    UDataTable* Table(const std::vector<UAkAudioEvent*>& Songs)
    {
        auto* Made = NewObject<UDataTable>(World());
        Made->SetRowStruct(FMusicPlayerEntry::StaticStruct());
        for (size_t Index = 0; Index < Songs.size(); ++Index)
        {
            FMusicPlayerEntry Row;
            // A null song still gets its row, with the event left unset, which is how a test makes
            // an entry that cannot play.
            if (Songs[Index])
            {
                Row.AudioEvent = TSoftObjectPtr<UAkAudioEvent>(FSoftObjectPath(Songs[Index]));
            }
            Made->AddRow(FName(QS::Printf("Song%zu", Index)), Row);
        }
        return Made;
    }
    // The table is set before the widget is activated, and the listener is added after, so Changes
    // holds only what happens once the player is open.
    UMusicPlayerWidget* Open(UDataTable* Songs)
    {
        auto* Player = NewObject<UMusicPlayerWidget>(World());
        Player->SetOwningPlayer(World()->GetFirstPlayerController());
        Player->PlayerEntriesDataTable = Songs;
        Player->AddToViewport();
        Player->ActivateWidget();
        Player->OnEntryChanged.AddLambda([this, Player](int32 Previous, int32 Current) { Changes[Player].emplace_back(Previous, Current); });
        return Player;
    }
    // The sound engine's clock moves on and its callbacks arrive from its own thread; then the widgets tick.
    void Play(float Seconds)
    {
        // The order matters: the clock must pass a song's end before the pump can deliver that
        // end, and the tick comes last so the widget sees it within the same call. Play(0.0f)
        // moves no song on but still delivers waiting callbacks and ticks one frame.
        FAkAudioDevice::Get()->AdvanceClock(Seconds);
        FAkAudioDevice::Get()->PumpCallbacks();
        Loop.TickFrames(1);
    }
    // Looks up by the player's present playing id, so the answer changes when the player moves to
    // another song.
    const FAkAudioDevice::FPost* PostOf(const UMusicPlayerWidget* Player) const { return FAkAudioDevice::Get()->FindPost(Player->GetPlayingId()); }
    UTestMusicSubsystem* GameMusic() const { return Cast<UTestMusicSubsystem>(GameInstance()->GetSubsystem<UOstraAudioMusicSubsystem>()); }

    // Pairs of previous and current entry for each player, in order, where -1 stands for no entry.
    std::map<const UMusicPlayerWidget*, std::vector<std::pair<int32, int32>>> Changes;
};

TEST_F(MusicPlayer, TheGamesMusicRestsWhileThePlayerIsOpenAndTheSongPausesAndResumesWithTheFade)
{
    UMusicPlayerWidget* Player = Open(Table({Song(10.0f), Song(10.0f)}));
    // Opening is enough to pause the game's music; no song has been clicked yet.
    EXPECT_THAT(GameMusic()->Calls, ElementsAre("pause"));
    Player->OnEntryClicked(0);
    const AkPlayingID Playing = Player->GetPlayingId();
    ASSERT_NE(Playing, 0u);
    // Clicking the entry that is already playing toggles its pause instead of starting it again.
    Player->OnEntryClicked(0);
    EXPECT_TRUE(Player->IsPaused);
    Player->OnEntryClicked(0);
    EXPECT_FALSE(Player->IsPaused);
    using FAction = std::pair<AkActionOnEventType, AkTimeMs>;
    // Both actions sit on the same post, each with a 500 ms fade, which shows that resuming did
    // not post the song a second time.
    EXPECT_THAT(PostOf(Player)->Actions, ElementsAre(FAction{AkActionOnEventType::Pause, 500}, FAction{AkActionOnEventType::Resume, 500}));
    Play(0.0f);
    EXPECT_FLOAT_EQ(Player->GetCurrentPlayDuration(), 10.0f);
    // The table has entries 0 and 1, so -1 and 2 lie just outside either end. Neither click may
    // disturb the current song.
    for (int32 Outside : {-1, 2})
    {
        Player->OnEntryClicked(Outside);
    }
    EXPECT_EQ(Player->GetPlayingId(), Playing);

    // Closing does three things at once: it resumes the game's music, stops the song and clears
    // the played entry.
    Player->DeactivateWidget();
    EXPECT_THAT(GameMusic()->Calls, ElementsAre("pause", "resume"));
    EXPECT_FALSE(FAkAudioDevice::Get()->IsPlaying(Playing));
    EXPECT_EQ(Player->PlayedEntry, -1);
}

TEST_F(MusicPlayer, ASwitchIgnoresTheStoppedSongsEndAndTheListStopsAfterItsLastSong)
{
    UMusicPlayerWidget* Player = Open(Table({Song(5.0f), Song(3.0f)}));
    Player->OnEntryClicked(0);
    Play(1.0f);
    // The switch comes 1 s into a 5 s song, so the first song ends by being stopped, not by
    // running out.
    Player->OnEntryClicked(1);
    Play(0.0f); // the first song's end arrives
    Play(0.0f);
    EXPECT_EQ(Player->PlayedEntry, 1) << "the stopped song's end does not skip ahead";
    EXPECT_NE(Player->GetPlayingId(), 0u);
    // 3.5 s outlasts the 3 s song. As it is the last entry, the player goes to -1 rather than back
    // to entry 0.
    Play(3.5f);
    EXPECT_EQ(Player->PlayedEntry, -1);
    EXPECT_EQ(Player->GetPlayingId(), 0u);
    // A switch is reported as one step from 0 to 1, without passing through -1.
    EXPECT_THAT(Changes[Player], ElementsAre(std::pair{-1, 0}, std::pair{0, 1}, std::pair{1, -1}));
}

TEST_F(MusicPlayer, TwoPlayersKeepTheirOwnSongsWhileTheSoundEngineCallsBackFromItsThread)
{
    UMusicPlayerWidget* First = Open(Table({Song(2.0f), Song(20.0f)}));
    UMusicPlayerWidget* Second = Open(Table({Song(8.0f), Song(9.0f), Song(30.0f)}));
    First->OnEntryClicked(0);
    Second->OnEntryClicked(0);
    Play(1.0f);
    Second->OnEntryClicked(1); // the second ignores one end; the first must not
    // The clock stands at 2.5 s, past the first player's 2 s song, while the second player's 9 s
    // song has run for only 1.5 s.
    Play(1.5f);                // the first song ends
    EXPECT_EQ(First->PlayedEntry, 1);
    EXPECT_EQ(Second->PlayedEntry, 1);
    EXPECT_FLOAT_EQ(Second->GetCurrentPlayDuration(), 9.0f);
    // The second player's song has now had 1.5 + 9 = 10.5 s, more than its 9 s; the first player's
    // 20 s song is still running.
    Play(9.0f); // the second's song ends
    EXPECT_EQ(Second->PlayedEntry, 2);
    EXPECT_EQ(First->PlayedEntry, 1);
    EXPECT_FLOAT_EQ(First->GetCurrentPlayDuration(), 20.0f);
}

TEST_F(MusicPlayer, ATableOfAnotherRowOrASongWithoutAnEventPlaysNothingWithAWarning)
{
    auto* Wrong = NewObject<UDataTable>(World());
    // The rows are of a type the player cannot read as songs, and the click ends in the same
    // warning as a row with no event.
    Wrong->SetRowStruct(FComicData::StaticStruct());
    Wrong->AddRow(FName("NotASong"), FComicData());
    UMusicPlayerWidget* Silent = Open(Wrong);
    UMusicPlayerWidget* Gap = Open(Table({nullptr, Song(1.0f)}));
    FLogCapture Log;
    Silent->OnEntryClicked(0);
    Gap->OnEntryClicked(0);
    EXPECT_EQ(Silent->GetPlayingId(), 0u);
    EXPECT_EQ(Gap->GetPlayingId(), 0u);
    EXPECT_TRUE(FAkAudioDevice::Get()->GetPosts().empty());
    EXPECT_EQ(Log.Count("NotASong has no audio event"), 1);
    EXPECT_EQ(Log.Count("Song0 has no audio event"), 1);
    Play(2.0f);
    // The clicked entry becomes the played one even though nothing was posted for it.
    EXPECT_EQ(Gap->PlayedEntry, 0) << "nothing ends, so nothing moves the list on";
}

class ComicViewer : public FEngineTest
{
};

TEST_F(ComicViewer, ThePagesOfALanguageLeaveOutAPageWithoutAnImage)
{
    auto* Viewer = NewObject<UComicViewerWidget>(World());
    auto* Art = NewObject<UTexture2D>(World());
    FComicPageData Drawn;
    // Only the first of the two tiles points at a texture; the unset one is dropped, leaving one
    // tile on the page.
    Drawn.Tiles = {TSoftObjectPtr<UTexture2D>(FSoftObjectPath(Art)), TSoftObjectPtr<UTexture2D>()};
    Viewer->PageData[EOstraLanguage::English].PageData = {Drawn, FComicPageData(), Drawn};
    Viewer->PageData[EOstraLanguage::German].PageData = {Drawn};
    FLogCapture Log;
    const std::vector<FComicPageData> English = Viewer->GetPagesForLanguage(EOstraLanguage::English);
    ASSERT_EQ(English.size(), 2u);
    EXPECT_EQ(English[0].Tiles.size(), 1u);
    // The number in the warning is the page's zero-based place in the full list, before the empty
    // page is left out.
    EXPECT_EQ(Log.Count("page 1 has no image"), 1);
    EXPECT_EQ(Viewer->GetPagesForLanguage(EOstraLanguage::German).size(), 1u);
    // A language with no pages gives an empty list, not those of another language.
    EXPECT_TRUE(Viewer->GetPagesForLanguage(EOstraLanguage::French).empty());
    EXPECT_EQ(Viewer->GetCurrentPages().size(), 2u);
}

TEST_F(MusicPlayer, TheBundledPlayerPlaysItsTwoSongsInTurnAndStops)
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    FLogCapture Log;
    UClass* Class = TSoftClassPtr<UMusicPlayerWidget>(FSoftObjectPath("/Game/UI/Media/WBP_DemoMusicPlayer.WBP_DemoMusicPlayer_C")).LoadSynchronous();
    ASSERT_NE(Class, nullptr);
    const auto* Defaults = Cast<UMusicPlayerWidget>(Class->GetDefaultObject());
    ASSERT_NE(Defaults->PlayerEntriesDataTable, nullptr);
    EXPECT_EQ(Defaults->PlayerEntriesDataTable->GetRowNames(), (std::vector<FName>{FName("DawnSong"), FName("DuskSong")}));
    // The table comes from the loaded class's default object, but the player opened here is a
    // plain UMusicPlayerWidget.
    UMusicPlayerWidget* Player = Open(Defaults->PlayerEntriesDataTable);
    Player->OnEntryClicked(0);
    // Each song's event loads before it is posted, and each lasts 2 s.
    for (int32 Step = 0; Step < 8; ++Step)
    {
        // Even steps let a song load and be posted; odd steps outlast it. Eight steps move the
        // clock 4 x 2.5 = 10 s, well beyond the 4 s the two songs need.
        Play(Step % 2 == 0 ? 0.0f : 2.5f);
    }
    EXPECT_EQ(Player->PlayedEntry, -1);
    EXPECT_THAT(Changes[Player], ElementsAre(std::pair{-1, 0}, std::pair{0, 1}, std::pair{1, -1}));
    // Only content lines at warning level or worse fail the test; other categories may warn.
    for (const FLogLine& Line : Log.GetLines())
        EXPECT_TRUE(Line.Verbosity > ELogVerbosity::Warning || Line.Category != "LogContent") << Line.Category << ": " << Line.Message;
    FAssetRegistry::Get().ClearContentRoot();
}

TEST_F(ComicViewer, TheBundledComicHasTwoPagesInEachOfItsTwoLanguages)
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    FLogCapture Log;
    UClass* Class = TSoftClassPtr<UComicViewerWidget>(FSoftObjectPath("/Game/UI/Media/WBP_DemoComic.WBP_DemoComic_C")).LoadSynchronous();
    ASSERT_NE(Class, nullptr);
    const auto* Comic = Cast<UComicViewerWidget>(Class->GetDefaultObject());
    for (const EOstraLanguage Language : {EOstraLanguage::English, EOstraLanguage::German})
    {
        const std::vector<FComicPageData> Pages = Comic->GetPagesForLanguage(Language);
        ASSERT_EQ(Pages.size(), 2u);
        // Loading the second page's tile proves that its path leads to a real texture, which the
        // page count alone would not show.
        EXPECT_NE(Pages[1].Tiles.at(0).LoadSynchronous(), nullptr);
    }
    EXPECT_TRUE(Comic->GetPagesForLanguage(EOstraLanguage::French).empty());
    // Stricter than the bundled player's test: a warning in any category fails.
    for (const FLogLine& Line : Log.GetLines())
        EXPECT_GT(Line.Verbosity, ELogVerbosity::Warning) << Line.Category << ": " << Line.Message;
    FAssetRegistry::Get().ClearContentRoot();
}
} // namespace
