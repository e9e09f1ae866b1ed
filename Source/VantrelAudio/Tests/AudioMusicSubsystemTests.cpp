#include "AudioMusicSubsystem.h"
#include "EngineTestFixture.h"
#include "PresentationDoubles.h"
#include "SaveSystemDouble.h"
#include "SaveSystemInterface.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

QS_DEFINE_NATIVE_TAG(TAG_TestMusic_Fight, "Test.Music.Fight");
QS_DEFINE_NATIVE_TAG(TAG_TestMusic_Calm, "Test.Music.Calm");

namespace
{
class MusicServiceTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install(Doubles(), {UAudioMusicSubsystem::StaticClass(), USaveSystemInterface::StaticClass(), UCinematicSubsystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    virtual std::vector<const UClass*> Doubles() const
    {
        return {UTestMusic::StaticClass(), UTestSaveSystem::StaticClass(), UTestCinematics::StaticClass()};
    }
    UTestMusic* Music() const { return GameInstance()->GetSubsystem<UTestMusic>(); }
    UTestSaveSystem* SaveSystem() const { return Cast<UTestSaveSystem>(GetSaveSystem()); }
    UTestCinematics* Cinematics() const { return World()->GetSubsystem<UTestCinematics>(); }
    bool BoundToPlayback() const { return Cinematics()->OnPlaybackStarted.Contains(Music(), FName("OnDialogueStarted")); }
};

class MusicServiceAloneTest : public MusicServiceTest
{
protected:
    std::vector<const UClass*> Doubles() const override { return {UTestMusic::StaticClass()}; }
};
} // namespace


TEST_F(MusicServiceTest, JoiningTheGameRegistersTheSavableAndHearsLoadsAndPlaybackStarts)
{
    ASSERT_NE(Music(), nullptr);
    ASSERT_NE(SaveSystem(), nullptr);
    ASSERT_NE(Cinematics(), nullptr);
    Music()->RegisterWithGame();
    EXPECT_EQ(SaveSystem()->Registrations(Music()), 1);
    EXPECT_TRUE(Music()->SaveLoadedHandle.IsValid());
    SaveSystem()->GameLoaded.Broadcast("Slot");
    EXPECT_EQ(Music()->SaveLoadedCalls, 1);
    Cinematics()->OnPlaybackStarted.Broadcast(nullptr, false);
    EXPECT_EQ(Music()->DialogueStartedCalls, 1);
}

TEST_F(MusicServiceTest, LeavingTheGameUndoesAllThreeSoASecondMapStartsClean)
{
    for (int32 Map = 0; Map < 2; ++Map)
    {
        Music()->RegisterWithGame();
        Music()->UnregisterFromGame();
    }
    EXPECT_EQ(SaveSystem()->Registrations(Music()), 0);
    EXPECT_FALSE(Music()->SaveLoadedHandle.IsValid());
    EXPECT_FALSE(SaveSystem()->GameLoaded.IsBound());
    EXPECT_FALSE(BoundToPlayback());
    Cinematics()->OnPlaybackStarted.Broadcast(nullptr, true);
    SaveSystem()->GameLoaded.Broadcast("Slot");
    EXPECT_EQ(Music()->DialogueStartedCalls, 0);
    EXPECT_EQ(Music()->SaveLoadedCalls, 0);
}

TEST_F(MusicServiceAloneTest, WithoutTheSaveAndCinematicServicesTheirStepsAreSkipped)
{
    ASSERT_NE(Music(), nullptr);
    Music()->SaveLoadedHandle = FDelegateHandle::Generate();
    Music()->RegisterWithGame();
    Music()->UnregisterFromGame();
    EXPECT_FALSE(Music()->SaveLoadedHandle.IsValid());
}

TEST_F(MusicServiceAloneTest, RoomsAreLeftByTheirLastEntryAndEveryChangeRefreshesTheMusic)
{
    UTestMusic* M = Music();
    M->RoomStates = {{FName("Audio.Logic.Tavern"), FName("Music_Tavern")}, {FName("Audio.Logic.Crypt"), FName("Music_Crypt")},
                     {FName("Audio.Logic.Quiet"), NAME_None}};
    const std::vector<FName> Tavern = {FName("Room.Tavern"), FName("audio.logic.tavern")};
    const std::vector<FName> TavernTag = {FName("Audio.Logic.Tavern")};
    const std::vector<FName> Crypt = {FName("Audio.Logic.Crypt")};

    // Nothing is entered yet: leaving refreshes nothing.
    M->LeaveMusicRoom(Crypt);
    EXPECT_EQ(M->Refreshes, 0);

    M->EnterMusicRoom(Tavern);
    M->EnterMusicRoom(Crypt);
    M->EnterMusicRoom(TavernTag);
    EXPECT_EQ(M->Refreshes, 3);
    M->LeaveMusicRoom({FName("Room.Tavern")});
    EXPECT_EQ(M->Refreshes, 3);

    // A prefix in other letter cases names the room too; the last Tavern goes.
    M->LeaveMusicRoom({FName("AUDIO.LOGIC.Tavern")});
    EXPECT_EQ(M->RoomMusicStates, (std::vector<FName>{FName("Music_Tavern"), FName("Music_Crypt")}));
    EXPECT_EQ(M->Refreshes, 4);

    // A room with no state changes nothing; a valid state that is not listed still refreshes.
    M->LeaveMusicRoom({FName("Audio.Logic.Quiet")});
    EXPECT_EQ(M->Refreshes, 4);
    M->LeaveMusicRoom(Crypt);
    M->LeaveMusicRoom(Crypt);
    EXPECT_EQ(M->RoomMusicStates, (std::vector<FName>{FName("Music_Tavern")}));
    EXPECT_EQ(M->Refreshes, 6);
}

TEST_F(MusicServiceAloneTest, APendingMacroStateIsAppliedOnceAndTheMusicAlwaysRefreshes)
{
    UTestMusic* M = Music();
    M->ApplyPendingMacroMusicState();
    EXPECT_TRUE(M->MacroStates.empty());
    EXPECT_EQ(M->Refreshes, 1);
    M->PendingMacroMusicState = FName("Macro_Night");
    M->ApplyPendingMacroMusicState();
    M->ApplyPendingMacroMusicState();
    EXPECT_EQ(M->MacroStates, (std::vector<FName>{FName("Macro_Night")}));
    EXPECT_EQ(M->Refreshes, 3);
}

TEST_F(MusicServiceAloneTest, TheExplicitStackIgnoresARepeatedTopAndPopsToTheEmptyTag)
{
    UTestMusic* M = Music();
    ASSERT_NE(M, nullptr);
    const FGameplayTag Fight = TAG_TestMusic_Fight;
    const FGameplayTag Calm = TAG_TestMusic_Calm;
    M->PushExplicitMusicState(Calm);
    M->PushExplicitMusicState(Fight);
    M->PushExplicitMusicState(Fight);
    EXPECT_EQ(M->ExplicitStack, (std::vector<FGameplayTag>{Calm, Fight})) << "a push equal to the top is ignored";
    EXPECT_EQ(M->PopExplicitMusicState(), Fight);
    EXPECT_EQ(M->PeekExplicitMusicState(), Calm);
    EXPECT_EQ(M->PopExplicitMusicState(), Calm);
    EXPECT_EQ(M->RefreshedTops, (std::vector<FGameplayTag>{Calm, Fight, Fight, Calm, FGameplayTag()})) << "every push and pop refreshes";
    EXPECT_EQ(M->PopExplicitMusicState(), FGameplayTag());
    EXPECT_EQ(M->Refreshes, 5) << "popping an empty stack changes nothing";
}
