#include "AudioMusicSubsystem.h"
#include "EngineTestFixture.h"
#include "PresentationDoubles.h"
#include "SaveSystemDouble.h"
#include "SaveSystemInterface.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{
class UTestMusic : public UAudioMusicSubsystem
{
    QS_CLASS(UTestMusic, UAudioMusicSubsystem)
    QS_SERVICE_DOUBLE()
public:
    FName FindRoomMusicState(FName RoomTag) const override
    {
        const auto It = RoomStates.find(RoomTag);
        return It == RoomStates.end() ? NAME_None : It->second;
    }
    void SetMacroMusicState(FName State) override { MacroStates.push_back(State); }
    void RefreshMusicState() override { ++Refreshes; }
    std::map<FName, FName> RoomStates;
    std::vector<FName> MacroStates;
    int32 Refreshes = 0;
    void OnSaveLoaded() override { ++SaveLoadedCalls; }
    void OnDialogueStarted(UCinematicDialogue*, bool) override { ++DialogueStartedCalls; }
    bool Save(SaveArchiveBase&) override { return true; }
    bool Load(SaveArchiveBase&) override { return true; }
    void PerformMusicJump(double) override {}
    void PauseMusic() override {}
    void ResumeMusic() override {}
    int32 SaveLoadedCalls = 0;
    int32 DialogueStartedCalls = 0;
};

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

QS_IMPLEMENT_CLASS(UTestMusic, "VantrelAudioTests", [](auto& C) { C.TestDouble(); })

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
