#include "AudioMusicSubsystem.h"
#include "EngineTestFixture.h"
#include "PresentationDoubles.h"
#include "SaveSystemDouble.h"
#include "SaveSystemInterface.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class UTestMusic : public UAudioMusicSubsystem
{
    QS_CLASS(UTestMusic, UAudioMusicSubsystem)
    QS_SERVICE_DOUBLE()
public:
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
