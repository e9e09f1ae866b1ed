/*
 * Drives the engine's save service frame by frame and checks the state it reports, the log lines
 * it writes and the files that reach the fixture's storage. A test that wants to save first
 * registers a savable and then lets the cooldown pass, in that order, because registering restarts
 * the cooldown. A started save only finishes over later frames, so tests call RunUntilIdle before
 * they look at its result. The service and its storage belong to the fixture and are set up anew
 * for each test.
 */
#include "SaveBlocker.h"
// The save system service: its start, its savables, the save lock, the playthrough, the global save game, events.
#include "Core/Log.h"
#include "GlobalSaveGame.h"
#include "PersistencySettings.h"
#include "SaveGame/SaveGameStatics.h"
#include "SaveSystemBlueprintFunctionLibrary.h"
#include "SaveSystemBlueprintLibrary.h"
#include "SaveSystemTestFixture.h"
#include "SaveThumbnailCapture.h"

#include <gmock/gmock.h>

TEST_F(FSaveSystemTest, TheServiceStartsWithTheEngineAndTheWorldsPersistencyServiceRegisters)
{
    ASSERT_NE(Service(), nullptr);
    EXPECT_EQ(GetSaveSystem(), Service());
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Idle);
    EXPECT_EQ(Service()->GetBuildNumber(), 271441);
    ASSERT_NE(Persistency(), nullptr);
    EXPECT_TRUE(Persistency()->IsRegisteredWithSaveSystem());
    // The world's persistency service is itself a savable and the only one until a test adds its
    // own. The cast gives the matcher the interface pointer type that the list holds.
    EXPECT_THAT(Service()->GetSavables(), testing::ElementsAre(static_cast<ISaveGameInterface*>(Persistency())));
    EXPECT_EQ(Service()->GetSavableWorld(), World());
    ASSERT_NE(Service()->GetGlobalSaveGame(), nullptr);
    EXPECT_FALSE(Service()->HasSeenNewGamePlusPopup());
    EXPECT_EQ(Service()->GetGlobalSaveGame()->NumHonorModeSuccesses, 0);
    EXPECT_EQ(Service()->GetGlobalSaveGame()->NumHonorModeFailures, 0);
}

namespace
{
// The service keeps a pointer to the blocker and asks it again at each check, so a blocker must be
// unregistered before it goes out of scope.
struct FTestSaveBlocker : ISaveBlocker
{
    bool IsBlockingSave() const override { return bBlocking; }
    FString GetSaveBlockDescription() const override { return "Player in combat"; }
    bool bBlocking = true;
};
} // namespace

TEST_F(FSaveSystemTest, ABlockingBlockerLocksSavingAndARefusedSaveNamesIt)
{
    USaveSystemImpl* S = Service();
    AddSavable();
    // With the cooldown still running, the lock reason could be RealTimeCooldownNotPassed and
    // would say nothing about the blocker.
    PassCooldown();
    FTestSaveBlocker Blocker;
    S->RegisterSaveBlocker(&Blocker);
    // Registering the same blocker twice must not call for two removals: the single
    // UnregisterSaveBlocker below lifts the lock although bBlocking is true again.
    S->RegisterSaveBlocker(&Blocker);
    EXPECT_EQ(S->GetSaveLockReason(), ESaveLockReason::LockedSavable);
    {
        FLogCapture Capture;
        EXPECT_FALSE(S->TryAutosave("Quest", "Gate", false, EQuestAutosaveType::Default));
        // The type, source and name of the refused save fill the brackets, and the blocker's own
        // description follows on a second line.
        EXPECT_TRUE(Capture.Contains("Cannot save game [Auto][Quest][Gate] because of: [LockedSavable]\nBlocker: Player in combat"));
    }
    // No frame runs between the change and the check, so the reason has to be worked out when
    // asked for and not kept from an earlier tick.
    Blocker.bBlocking = false;
    EXPECT_EQ(S->GetSaveLockReason(), ESaveLockReason::NoReason);
    Blocker.bBlocking = true;
    S->UnregisterSaveBlocker(&Blocker);
    EXPECT_EQ(S->GetSaveLockReason(), ESaveLockReason::NoReason);
}

TEST_F(FSaveSystemTest, SaveLockReasonsAreTestedInTheirOrder)
{
    USaveSystemImpl* S = Service();
    // Registering zeroes the cooldown.
    USaveTestSavable* Savable = AddSavable();
    EXPECT_EQ(S->GetSaveLockReason(), ESaveLockReason::RealTimeCooldownNotPassed);
    EXPECT_TRUE(S->IsSavingLocked());
    PassCooldown();
    EXPECT_EQ(S->GetSaveLockReason(), ESaveLockReason::NoReason);
    EXPECT_FALSE(S->IsSavingLocked());
    Savable->bLocked = true;
    EXPECT_EQ(S->GetSaveLockReason(), ESaveLockReason::LockedSavable);

    // A running save locks before the cooldown and the savables are looked at, also while its picture is made.
    Savable->bLocked = false;
    ASSERT_TRUE(S->TryManualSave());
    EXPECT_EQ(S->GetSaveLockReason(), ESaveLockReason::NoIdleSaveGameStage);
    FLogCapture Capture;
    EXPECT_FALSE(S->TryAutosave("Quest", "Gate", false, EQuestAutosaveType::Default));
    EXPECT_TRUE(Capture.Contains("Cannot save game [Auto][Quest][Gate] because of: [NoIdleSaveGameStage]"));
    // One frame is not enough to finish the save, so the stage still locks. RunUntilIdle then
    // carries it to its end.
    NextFrame();
    EXPECT_EQ(S->GetSaveLockReason(), ESaveLockReason::NoIdleSaveGameStage);
    ASSERT_TRUE(RunUntilIdle());
    // A picture being made outside a save locks as well.
    PassCooldown();
    // The service hands out its capture as const. The cast lets the test start one while the stage
    // is Idle, which is the only way to see TakingScreenshot apart from NoIdleSaveGameStage.
    ASSERT_TRUE(const_cast<SaveThumbnailCapture*>(S->GetThumbnailCapture())->Start(Engine()->GameViewport, 320.0f, 180.0f, nullptr));
    EXPECT_EQ(S->GetSaveLockReason(), ESaveLockReason::TakingScreenshot);
    ASSERT_TRUE(RunUntilIdle());

    // Without savables: NoSavables after NoWorld and AwaitedSavables.
    S->UnregisterSavable(Savable);
    // Both have to go, because the persistency service alone would keep the list from being empty.
    S->UnregisterSavable(Persistency());
    EXPECT_EQ(S->GetSaveLockReason(), ESaveLockReason::NoSavables);
    EXPECT_TRUE(S->IsSavingLocked());
    S->RegisterSavable(Persistency());

    // Without a world: NoWorld first of all.
    Engine()->SetClientTravel("/Game/Maps/Missing");
    // The travel is carried out during the frame. As the map does not exist, the engine is left
    // without a world.
    NextFrame();
    ASSERT_EQ(World(), nullptr);
    EXPECT_EQ(S->GetSaveLockReason(), ESaveLockReason::NoWorld);
    EXPECT_TRUE(S->IsSaveOrLoadInProgress());
    // Drops the refusals logged earlier, so the match below can only come from the next call.
    Capture.Clear();
    EXPECT_FALSE(S->TryAutosave("Quest", "Gate", false, EQuestAutosaveType::Default));
    EXPECT_TRUE(Capture.Contains("because of: [NoWorld]"));
}

TEST_F(FSaveSystemTest, OneSavablePerClassIsRegistered)
{
    FLogCapture Capture;
    USaveTestSavable* First = AddSavable();
    USaveTestSavable* Second = NewObject<USaveTestSavable>(World());
    Service()->RegisterSavable(Second);
    Service()->RegisterSavable(First);
    // The two are the world's persistency service and First. Another object of the same class and
    // a repeated registration of First are both turned away, each with its own log line.
    EXPECT_EQ(Service()->GetSavables().size(), 2u);
    EXPECT_EQ(Capture.Count("a savable of class SaveTestSavable is registered already"), 2);
    AddSavable<USaveTestOtherSavable>();
    EXPECT_EQ(Service()->GetSavables().size(), 3u);
}

TEST_F(FSaveSystemTest, TheCooldownIsNeverNegativeAndFollowsTheSetting)
{
    AddSavable();
    const float Cooldown = GetDefault<UPersistencySettings>()->AllSavesMinimalCooldown;
    EXPECT_FLOAT_EQ(Cooldown, 3.0f);
    EXPECT_FLOAT_EQ(Service()->GetRemainingSaveCooldown(), 3.0f);
    // Sixty frames take one second off the cooldown, from 3.0 to 2.0. The tolerance covers the
    // rounding of sixty small steps.
    Frames(60);
    EXPECT_NEAR(Service()->GetRemainingSaveCooldown(), 2.0f, 1e-3);
    PassCooldown();
    // Ten more seconds pass after the cooldown has run out. The exact comparison with 0 shows that
    // the remainder stops there and does not go on to -10.
    Frames(600);
    EXPECT_EQ(Service()->GetRemainingSaveCooldown(), 0.0f);
}

TEST_F(FSaveSystemTest, TheReadyEventComesOnTheFirstIdleTickAfterARegistration)
{
    int32 Ready = 0;
    const FDelegateHandle Handle = Service()->BindOnSaveSystemReady(USaveSystemInterface::FOnSaveSystemReady::CreateLambda([&] { ++Ready; }));
    // This frame lets the event for the registrations made at world start go out, so that Before
    // already includes it.
    NextFrame();
    EXPECT_TRUE(Service()->IsSaveSystemReady());
    const int32 Before = Ready;
    AddSavable();
    EXPECT_FALSE(Service()->IsSaveSystemReady());
    NextFrame();
    // The second idle frame shows that the event comes once per registration and not on each idle
    // tick.
    NextFrame();
    EXPECT_EQ(Ready, Before + 1);
    EXPECT_TRUE(Service()->IsSaveSystemReady());
    EXPECT_TRUE(Service()->UnbindOnSaveSystemReady(Handle));
    EXPECT_FALSE(Service()->UnbindOnSaveSystemReady(Handle));
    // An unbound delegate is refused, which the caller sees as an invalid handle.
    EXPECT_FALSE(Service()->BindOnSaveSystemReady(USaveSystemInterface::FOnSaveSystemReady()).IsValid());
}

TEST_F(FSaveSystemTest, PlaythroughsAndHonorMode)
{
    EXPECT_FALSE(Service()->GetPlaythroughId().Value.IsValid());
    const FPlaythroughId First = Service()->StartNewPlaythrough();
    EXPECT_TRUE(First.Value.IsValid());
    EXPECT_EQ(Service()->GetPlaythroughId(), First);
    Service()->HandleReturnToMainMenu();
    EXPECT_NE(Service()->GetPlaythroughId(), First);
    Service()->SetHonorModeEnabled(true);
    // The call above leaves the mode off in this state, and the success reported below leaves its
    // counter at 0.
    EXPECT_FALSE(Service()->IsHonorModeEnabled());
    Service()->HandleHonorModeSuccess();
    Service()->HandleDefeat();
    EXPECT_EQ(Service()->GetGlobalSaveGame()->NumHonorModeSuccesses, 0);
}

TEST(SaveSystemBuildNumber, IsTheNumberAfterTheLastDash)
{
    struct FCase
    {
        const char* Tag;
        int32 Expected;
    };
    // Digits are read from the last dash up to the first other character, so "a-12x" gives 12 and
    // "a-x" gives 0. Without a dash, or with nothing behind it, the number passed in stays as it
    // was. A number too large for int32 ends at its maximum.
    const FCase Cases[] = {
        {USaveSystemImpl::BuildTag, 271441},
        {"a-12", 12},
        {"a-12x", 12},
        {"a-x", 0},
        {"no dash", 77},
        {"ends-", 77},
        {"a-99999999999", std::numeric_limits<int32>::max()},
    };
    for (const FCase& Case : Cases)
    {
        // None of the tags contains 77, so finding it afterwards proves that the parser left the
        // value alone.
        int32 Number = 77;
        USaveSystemImpl::ParseBuildNumber(Case.Tag, Number);
        EXPECT_EQ(Number, Case.Expected) << Case.Tag;
    }
}

TEST_F(FSaveSystemTest, TheGlobalSaveGameIsWrittenWhenItChangesOrQueuedWhileSavingIsLocked)
{
    FLogCapture Capture;
    // Right after the world started the cooldown locks saving: the write waits.
    Service()->MarkNewGamePlusPopupShown();
    EXPECT_TRUE(Service()->HasSeenNewGamePlusPopup());
    EXPECT_TRUE(Service()->IsGlobalSaveQueued());
    EXPECT_TRUE(Capture.Contains("Couldn't do global save, queueing to save later"));
    // The flag is already set in memory while the storage has no file yet, so the two differ until
    // the queued write is done.
    EXPECT_FALSE(Storage.HasFile("Global", ESaveFileKind::Data));

    // It goes with the next return to Idle.
    AddSavable();
    PassCooldown();
    ASSERT_TRUE(Service()->TryQuicksave());
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(Service()->IsGlobalSaveQueued());
    ASSERT_TRUE(Storage.HasFile("Global", ESaveFileKind::Data));
    // The slot is read back as a separate object, so the check concerns the stored bytes and not
    // the service's own copy. Cast gives null if the slot holds another class.
    auto* Stored = Cast<UGlobalSaveGame>(FSaveGameStatics::LoadGameFromSlot("Global", 0));
    ASSERT_NE(Stored, nullptr);
    EXPECT_TRUE(Stored->bHasSeenNewGamePlusPopup);

    // Unlocked, it is written at once.
    PassCooldown();
    Service()->ForgetNewGamePlusPopupShown();
    EXPECT_FALSE(Service()->IsGlobalSaveQueued());
    // No frame runs after the change, so the new value has to be readable as soon as
    // ForgetNewGamePlusPopupShown returns.
    Stored = Cast<UGlobalSaveGame>(FSaveGameStatics::LoadGameFromSlot("Global", 0));
    ASSERT_NE(Stored, nullptr);
    EXPECT_FALSE(Stored->bHasSeenNewGamePlusPopup);
}

TEST_F(FSaveSystemTest, AQueuedGlobalSaveIsNotLostAtShutdown)
{
    Service()->MarkNewGamePlusPopupShown();
    ASSERT_TRUE(Service()->IsGlobalSaveQueued());
    // No save returns to Idle in this test, so the shutdown is the last chance for the queued
    // write. From here on the result is read through the slot functions, not through the service.
    Loop.Exit();
    auto* Stored = Cast<UGlobalSaveGame>(FSaveGameStatics::LoadGameFromSlot("Global", 0));
    ASSERT_NE(Stored, nullptr);
    EXPECT_TRUE(Stored->bHasSeenNewGamePlusPopup);
}

TEST_F(FSaveSystemTest, TheBlueprintLibrariesForwardToTheService)
{
    AddSavable();
    EXPECT_TRUE(USaveSystemBlueprintFunctionLibrary::IsSavingLocked());
    EXPECT_FALSE(USaveSystemBlueprintFunctionLibrary::TryQuicksave());
    EXPECT_FALSE(USaveSystemBlueprintFunctionLibrary::HasSavesToLoad());
    // This call passes a null context while the cooldown is also still running. The accepted call
    // below differs in both respects.
    EXPECT_FALSE(USaveSystemBlueprintLibrary::ScheduleAutosave(nullptr, "Script", "Here"));
    PassCooldown();
    EXPECT_FALSE(USaveSystemBlueprintFunctionLibrary::IsSavingLocked());
    EXPECT_TRUE(USaveSystemBlueprintLibrary::ScheduleAutosave(Service(), "Script", "Here"));
    ASSERT_TRUE(RunUntilIdle());
    // With no earlier saves in storage, the first autosave takes index 0.
    EXPECT_TRUE(Storage.HasFile("Autosave0", ESaveFileKind::Data));
    EXPECT_TRUE(USaveSystemBlueprintFunctionLibrary::HasSavesToLoad());
}
