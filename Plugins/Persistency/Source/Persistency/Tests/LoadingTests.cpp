// Loading: the read and check of the slot, the level change, the savables of the new world, the end of the load.
#include "Core/Log.h"
#include "Core/PlatformTime.h"
#include "Core/StringUtils.h"
#include "Framework/Pawn.h"
#include "Framework/WorldPartitionStreaming.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "SaveFileLayout.h"
#include "SaveReaderImpl.h"
#include "SaveSystemTestFixture.h"
#include "SaveWorldInfo.h"
#include "SaveWriterImpl.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
// Drives the save service through loads, from a stored slot or from a byte array, and checks
// stage, log, world and savables after each step. An accepted load stands in PreLoading, opens its
// level in the next frame and stays in Loading until each savable class named in the save has
// registered. Then the sections are read, PostLoading waits for streaming, and the stage returns
// to Idle through DoneLoading. Tests therefore call the load, run one frame and only then register
// savables, since those registered earlier belong to the old world. The fixture has the service
// write a real slot, or builds a payload with the writer where a test needs its own version, level
// or sections.
class FLoadingTest : public FSaveSystemTest
{
protected:
    // Saves the test map with a savable holding 42 and a door opened three times, the player at (300, 40, 100).
    void SaveTestSlot(const FString& Slot = "Slot")
    {
        USaveTestSavable* Savable = AddSavable();
        Savable->Value = 42;
        Savable->Text = "kept";
        AActor* Door = World()->FindActorByName("Door");
        ASSERT_NE(Door, nullptr);
        // The id outlives the level change while the actor does not, so the state is looked up by
        // DoorId in the reloaded world.
        DoorId = Persistency()->GetIdForActor(Door);
        Persistency()->GetPersistentData<FSaveTestDoorPS>(DoorId, true)->OpenCount = 3;
        // Saving is also locked by a real-time cooldown, which has to be over before SaveToSlot
        // can succeed.
        PassCooldown();
        Pawn()->SetActorLocationAndRotation(FVector(300, 40, 100), FRotator(0, 90, 0));
        // A fatal assertion in here leaves only this helper; the calling test runs on to its own
        // checks.
        ASSERT_TRUE(Service()->SaveToSlot(Slot));
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_TRUE(Storage.HasFile(Slot, ESaveFileKind::Data));
    }

    // Runs frames until the stage is one of the given, at most 20.
    bool RunUntilStage(ESaveGameStage Wanted)
    {
        // The stage is tested before each frame, so a stage already reached costs no frame. One
        // that comes and goes within a single frame is not noticed, which is why tests wait for
        // stages that last, mostly Idle.
        for (int32 Frame = 0; Frame < 20 && Service()->GetSaveGameStage() != Wanted; ++Frame)
            NextFrame();
        // The loop also ends on its frame limit, so the stage decides the answer and not the frame
        // count.
        return Service()->GetSaveGameStage() == Wanted;
    }

    // A payload of the save version: a "Root" holding the world information, the build number 1234 and the sections
    // that Sections writes.
    std::vector<uint8> WritePayload(ESaveVersion Version, const FSaveWorldInfo& Info, const std::function<void(FSaveWriterImpl&)>& Sections)
    {
        std::vector<uint8> Bytes;
        std::vector<uint8> Scratch(SaveFileLayout::ScratchSize);
        // The writer keeps a reference to Bytes and a span over Scratch, so both must outlive it.
        // The default name is None, which stores the body uncompressed.
        FSaveWriterImpl Writer(Bytes, Scratch, FName(), Version);
        EXPECT_TRUE(Writer.WriteHeader());
        {
            // The block closes Root through its destructor before the tables are written; a
            // section still open at that point puts the writer in its error state.
            SaveSection Root(Writer, "Root");
            EXPECT_TRUE(Info.Write(Writer));
            // A named variable, because the archive operator takes its operand by non-const
            // reference. The number is written at every version and lies in Root itself, between
            // the world information and the savables' sections.
            int32 Build = 1234;
            Writer << Build;
            Sections(Writer);
        }
        Writer.WriteTablesAndFooter();
        EXPECT_FALSE(Writer.IsError()) << Writer.GetErrorText();
        return Bytes;
    }
    static FSaveWorldInfo TestLevelInfo(std::vector<FName> Savables, const FString& Level = "/Game/Maps/SaveTest.SaveTest")
    {
        // The names given here are what the load waits for: a test must register one savable of
        // each listed class, or the load stays in Loading until its timeout.
        FSaveWorldInfo Info;
        Info.World = FSoftObjectPath(Level);
        Info.SavableClassNames = std::move(Savables);
        return Info;
    }

    // A payload as the service writes it, at any save version: the world's persistency state, a build number.
    std::vector<uint8> MakePayload(ESaveVersion Version, const FString& Level = "/Game/Maps/SaveTest.SaveTest", bool bReducedGrid = false,
                                   bool bReducedBiome = false)
    {
        // Only the persistency service is awaited, and it registers by itself with the new world.
        // A load of this payload therefore gets from PreLoading to PostLoading in one frame
        // without AddSavable.
        FSaveWorldInfo Info = TestLevelInfo({FName("PersistencySystemImpl")}, Level);
        Info.PlayerLocation = FVector(1, 2, 3);
        Info.bReducedGridRange = bReducedGrid;
        Info.bReducedBiomeRange = bReducedBiome;
        // The section holds the live world's state at this moment, so a test sets the persistent
        // data it wants to find again before it calls MakePayload.
        return WritePayload(Version, Info, [this](FSaveWriterImpl& Writer) {
            SaveSection Section(Writer, "PersistencySystemImpl");
            EXPECT_TRUE(Persistency()->Save(Writer));
        });
    }

    // Set by SaveTestSlot.
    int32 DoorId = 0;
};
} // namespace

// Follows one successful load through every observable stage. The checks between two frames belong
// to one stage, so an added or removed NextFrame shifts all that follow.
TEST_F(FLoadingTest, ASaveLoadsBackAcrossTheLevelChangeWithItsSavablesAndPlayer)
{
    SaveTestSlot();
    // Leaves the saved map first, so that finding SaveTest open later proves that the load changed
    // the level.
    LoadTestMap("/Game/Maps/SaveTestNorth");
    std::vector<FString> Loaded;
    // Records the slot together with the stage at the time of the call; the expected "Slot
    // DoneLoading" shows that listeners are told after streaming has ended but before the service
    // is Idle again.
    Service()->BindOnGameLoaded(USaveSystemInterface::FOnGameLoaded::CreateLambda([&](const FString& Slot) {
        Loaded.push_back(Slot + " " + StaticEnum<ESaveGameStage>()->GetNameStringByValue(int64(Service()->GetSaveGameStage())));
    }));
    FLogCapture Capture;
    FVector Location;
    FRotator Rotation;

    // The slot is read and checked inside this call; only the level change is left to the next
    // frame.
    ASSERT_TRUE(Service()->LoadGame("Slot"));
    EXPECT_TRUE(Capture.Contains("Game LOADING..."));
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::PreLoading);
    EXPECT_TRUE(Service()->IsLoadingGame());
    EXPECT_FALSE(Service()->GetLoadedPlayerTransform(Location, Rotation)) << "not before the level change";
    EXPECT_EQ(Service()->GetCurrentSlotName(), "Slot");
    EXPECT_EQ(World()->GetMapName(), "SaveTestNorth") << "the level opens in the next frame";

    // The level change: the old world's savables leave, the new world's persistency service comes and is read.
    NextFrame();
    ASSERT_EQ(World()->GetMapName(), "SaveTest");
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Loading);
    // The save names two classes, but the persistency service has registered with the new world by
    // now and is off the list.
    EXPECT_THAT(Service()->GetAwaitedSavables(), testing::ElementsAre(FName("SaveTestSavable")));
    EXPECT_EQ(Service()->GetSaveLockReason(), ESaveLockReason::AwaitedSavables);
    ASSERT_TRUE(Service()->GetLoadedPlayerTransform(Location, Rotation));
    EXPECT_TRUE(Location.Equals(FVector(300, 40, 100)));
    EXPECT_NEAR(Rotation.Yaw, 90.0, 1e-9);
    // The load places a streaming source where the player stood in the save, so that the world
    // partition streams in the cells around that position.
    AActor* Source = Service()->GetStreamingSourceActor();
    ASSERT_NE(Source, nullptr);
    EXPECT_EQ(Source->GetWorld(), World());
    EXPECT_EQ(Source->GetName(), "LoadGameStreamingSource");
    EXPECT_TRUE(Source->GetActorLocation().Equals(FVector(300, 40, 100)));
    auto* Streaming = Cast<UWorldPartitionStreamingSourceComponent>(Source->FindComponentByName("StreamingSource"));
    ASSERT_NE(Streaming, nullptr);
    EXPECT_EQ(Streaming->Priority, EStreamingSourcePriority::Highest);
    EXPECT_TRUE(Streaming->IsStreamingSourceEnabled());

    // The last awaited savable registers: every section is read.
    USaveTestSavable* Savable = AddSavable();
    // No frame runs between the registration and these checks: registering the last awaited
    // savable reads all sections within the call.
    EXPECT_EQ(Savable->Value, 42);
    EXPECT_EQ(Savable->Text, "kept");
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::PostLoading);
    // Asked with false, so the record is not created by the question and a null answer would mean
    // that the load lost it.
    const auto* Door = Persistency()->GetPersistentData<FSaveTestDoorPS>(DoorId, false);
    ASSERT_NE(Door, nullptr);
    EXPECT_EQ(Door->OpenCount, 3);

    // Streaming completes; the load ends and is cleaned up.
    ASSERT_TRUE(RunUntilStage(ESaveGameStage::Idle));
    EXPECT_THAT(Loaded, testing::ElementsAre("Slot DoneLoading"));
    EXPECT_TRUE(Capture.Contains("Game LOADED!"));
    EXPECT_TRUE(Service()->DidLastLoadSucceed());
    // The transform and the streaming source exist only for the length of the load; both are gone
    // once the stage is Idle.
    EXPECT_FALSE(Service()->GetLoadedPlayerTransform(Location, Rotation));
    EXPECT_EQ(Service()->GetStreamingSourceActor(), nullptr);
    EXPECT_EQ(World()->FindActorByName("LoadGameStreamingSource"), nullptr);
    NextFrame();
    EXPECT_TRUE(Service()->IsSaveSystemReady());
}

// The two slots fail at different points, a missing one when its file is read and a damaged one
// when its content is checked, and each point logs its own message. From there both take the same
// path.
TEST_F(FLoadingTest, AMissingOrDamagedSlotEndsTheLoadWithAnErrorAndKeepsTheWorld)
{
    SaveTestSlot();
    auto Damaged = Storage.GetFile("Slot", ESaveFileKind::Data);
    // The writer puts the tables and the footer last, so the front half lacks at least the footer.
    Damaged.resize(Damaged.size() / 2);
    Storage.SetFile("Damaged", ESaveFileKind::Data, Damaged);
    struct FCase
    {
        const char* Slot;
        const char* Error;
    };
    for (const FCase& Case : {FCase{"Missing", "Game LOAD ERROR!"}, FCase{"Damaged", "Game RESTORE ERROR!"}})
    {
        // Compared by address afterwards: an equal pointer shows that no level was opened.
        UWorld* Before = World();
        FLogCapture Capture;
        EXPECT_FALSE(Service()->LoadGame(Case.Slot)) << Case.Slot;
        EXPECT_TRUE(Capture.Contains(Case.Error)) << Case.Slot;
        // The failure is known inside the call, but the outcome is logged and the stage goes back
        // to Idle only in the next frame.
        EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::DoneLoading);
        NextFrame();
        EXPECT_TRUE(Capture.Contains("LOADING ERROR!")) << Case.Slot;
        EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Idle);
        EXPECT_EQ(World(), Before);
        EXPECT_FALSE(Service()->DidLastLoadSucceed());
        EXPECT_TRUE(Service()->GetAwaitedSavables().empty());
    }
    PassCooldown();
    EXPECT_TRUE(Service()->TryQuicksave()) << "a failed load leaves nothing that locks saving";
    ASSERT_TRUE(RunUntilIdle());
}

// Three ways in which reading the sections can fail once the level has changed. Each block starts
// a new load of the same slot, which works because the previous failure ended in Idle.
TEST_F(FLoadingTest, AFailingSavableOrANewSavableWithoutSectionFailsTheLoad)
{
    SaveTestSlot();
    {
        ASSERT_TRUE(Service()->LoadGame("Slot"));
        NextFrame();
        // Built without AddSavable so that the failure is armed before registration, which reads
        // the section at once.
        USaveTestSavable* Failing = NewObject<USaveTestSavable>(World());
        Failing->bFailLoad = true;
        FLogCapture Capture;
        Service()->RegisterSavable(Failing);
        EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::DoneLoading);
        NextFrame();
        EXPECT_TRUE(Capture.Contains("LOADING ERROR!"));
    }
    {
        // A damaged record: its reason is logged once, with the section, then the outcome.
        ASSERT_TRUE(Service()->LoadGame("Slot"));
        NextFrame();
        USaveTestSavable* Damaged = NewObject<USaveTestSavable>(World());
        Damaged->LoadError = "the record is damaged";
        FLogCapture Capture;
        Service()->RegisterSavable(Damaged);
        NextFrame();
        std::vector<FString> Errors;
        // Keeps the errors only, and the exact list then proves that the reason is not logged a
        // second time by another layer.
        for (const FLogLine& Line : Capture.GetLines())
            if (Line.Verbosity == ELogVerbosity::Error)
                Errors.push_back(Line.Message);
        EXPECT_THAT(Errors, testing::ElementsAre("Loading failed: SaveTestSavable could not read its state: the record is damaged (slot Slot)",
                                                   "LOADING ERROR!"));
    }
    {
        ASSERT_TRUE(Service()->LoadGame("Slot"));
        NextFrame();
        // Registered during the load, not in the save: it must find its data and cannot.
        AddSavable<USaveTestOtherSavable>();
        // The newcomer is not among the awaited classes, so its registration does not start the
        // reading; the next AddSavable does.
        EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Loading);
        FLogCapture Capture;
        AddSavable();
        EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::DoneLoading);
        EXPECT_TRUE(Capture.Contains("SaveTestOtherSavable could not read its state"));
        NextFrame();
        EXPECT_TRUE(Capture.Contains("LOADING ERROR!"));
    }
}

// Finishing is a second pass over the savables. It starts after the last Load, so a savable may
// rely on the others' loaded state in it.
TEST_F(FLoadingTest, EverySavableFinishesTheLoadOnceAfterAllHaveReadAndARefusalFailsIt)
{
    // Added before the slot is saved, so the save names both classes and both are awaited.
    AddSavable<USaveTestOtherSavable>()->Value = 7;
    SaveTestSlot();
    for (const bool bRefuse : {false, true})
    {
        ASSERT_TRUE(Service()->LoadGame("Slot"));
        NextFrame();
        // Read in the order they register: the first one's Load runs before the second's.
        USaveTestSavable* First = NewObject<USaveTestSavable>(World());
        USaveTestSavable* Second = NewObject<USaveTestOtherSavable>(World());
        std::vector<FString> Seen;
        First->PostLoad = [&] {
            Seen.push_back(QS::Printf("first after %d+%d loads", First->Loads, Second->Loads));
            return !bRefuse;
        };
        Second->PostLoad = [&] {
            Seen.push_back(QS::Printf("second after %d+%d loads", First->Loads, Second->Loads));
            return true;
        };
        FLogCapture Capture;
        Service()->RegisterSavable(First);
        EXPECT_TRUE(Seen.empty()) << "not before every awaited savable has read";
        Service()->RegisterSavable(Second);
        // A refusal ends the pass: the second savable's PostLoad is not called. The counts are 1+1
        // in both rounds, since both sections were read before the first PostLoad.
        if (bRefuse)
            EXPECT_THAT(Seen, testing::ElementsAre("first after 1+1 loads"));
        else
            EXPECT_THAT(Seen, testing::ElementsAre("first after 1+1 loads", "second after 1+1 loads"));
        EXPECT_EQ(Capture.Contains("SaveTestSavable could not finish the load"), bRefuse);
        ASSERT_TRUE(RunUntilStage(ESaveGameStage::Idle));
        EXPECT_EQ(Capture.Contains("Game LOADED!"), !bRefuse);
        EXPECT_EQ(Capture.Contains("LOADING ERROR!"), bRefuse);
        EXPECT_EQ(First->PostLoads, 1);
    }
}

// The level change starts the new world's savables afresh and the sections are applied one savable at a time: a
// refused load gives every savable what its class held before the load, and the game runs on as it was.
TEST_F(FLoadingTest, ARefusedLoadGivesEverySavableWhatItsClassHeldBeforeTheLoad)
{
    USaveTestSavable* HeldSecond = AddSavable<USaveTestOtherSavable>();
    HeldSecond->Value = 7;
    SaveTestSlot();
    // SaveTestSlot adds its own savable last, so the back of the list is that one.
    USaveTestSavable* HeldFirst = Savables.back();
    struct FCase
    {
        const char* What;
        std::function<void(USaveTestSavable& Second)> Refuse;
    };
    const FCase Cases[] = {
        {"a damaged record", [](USaveTestSavable& S) { S.LoadError = "the record is damaged"; }},
        {"a refused section", [](USaveTestSavable& S) { S.bFailLoad = true; }},
        {"a load that cannot finish", [](USaveTestSavable& S) { S.PostLoad = [] { return false; }; }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // These differ from the slot's 42, "kept" and 7, so the checks can tell the state from
        // before the load from the saved one.
        HeldFirst->Value = 5;
        HeldFirst->Text = "before";
        HeldSecond->Value = 6;
        ASSERT_TRUE(Service()->LoadGame("Slot"));
        NextFrame();
        USaveTestSavable* First = NewObject<USaveTestSavable>(World());
        USaveTestSavable* Second = NewObject<USaveTestOtherSavable>(World());
        Case.Refuse(*Second);
        // The old state comes back through another Load, so the refusal must not hold for that
        // second call.
        Second->bRefuseOnce = true;
        FLogCapture Capture;
        Service()->RegisterSavable(First);
        Service()->RegisterSavable(Second);
        ASSERT_TRUE(RunUntilStage(ESaveGameStage::Idle));
        EXPECT_FALSE(Service()->DidLastLoadSucceed());
        EXPECT_EQ(First->Loads, 2) << "its section, then what it held";
        EXPECT_EQ(First->Value, 5);
        EXPECT_EQ(First->Text, "before");
        EXPECT_EQ(Second->Value, 6) << "the refusing one too";
        // Lower verbosity values are more severe, so this counts warnings and everything worse.
        EXPECT_EQ(std::ranges::count_if(Capture.GetLines(), [](const FLogLine& Line) { return Line.Verbosity <= ELogVerbosity::Warning; }), 2)
            << "the refusal and the outcome, no more";
        Second->PostLoad = nullptr;
        // This round's savables are what the classes hold when the next load starts, so the
        // pointers move on to them.
        HeldFirst = First;
        HeldSecond = Second;
    }

    // A savable whose state cannot be kept says that it keeps what it has.
    HeldFirst->bFailSave = true;
    ASSERT_TRUE(Service()->LoadGame("Slot"));
    NextFrame();
    USaveTestSavable* First = NewObject<USaveTestSavable>(World());
    USaveTestSavable* Second = NewObject<USaveTestOtherSavable>(World());
    Second->bFailLoad = true;
    FLogCapture Capture;
    Service()->RegisterSavable(First);
    Service()->RegisterSavable(Second);
    ASSERT_TRUE(RunUntilStage(ESaveGameStage::Idle));
    // First had read its section, with 42, before the second savable refused.
    EXPECT_EQ(First->Value, 42) << "as the refused load gave it";
    EXPECT_TRUE(Capture.Contains("SaveTestSavable keeps the state of the refused load: its state from before could not be given back"));
}

// A savable tells through FirstSaveVersion since when saves hold its section. Without a section in
// the save, an older save passes it over, while a save of that version or newer fails the load.
TEST_F(FLoadingTest, ASaveOlderThanANewSavablesSectionLeavesItAloneAndANewerOneWithoutTheSectionFails)
{
    struct FCase
    {
        ESaveVersion First; // of the savable that registers during the load and has no section
        ESaveVersion Save;
        bool bLoads;
    };
    // With SavingBarberHairStyles as the first version, a save of SavingCharDevStartingLevel is
    // older and loads, and a save of SavingBarberHairStyles itself should hold the section and
    // fails. The last row shows that Invalid counts as older than Initial.
    const FCase Cases[] = {
        {ESaveVersion::SavingBarberHairStyles, ESaveVersion::SavingCharDevStartingLevel, true},
        {ESaveVersion::SavingBarberHairStyles, ESaveVersion::SavingBarberHairStyles, false},
        {ESaveVersion::SavingBarberHairStyles, ESaveVersion::Current, false},
        {ESaveVersion::SavingAttributes, ESaveVersion::SavingPersistentGamplayEffects, true},
        {ESaveVersion::SavingAttributes, ESaveVersion::SavingAttributes, false},
        {ESaveVersion::Initial, ESaveVersion::Initial, false},
        {ESaveVersion::Initial, ESaveVersion::Invalid, true},
    };
    for (const FCase& Case : Cases)
    {
        const FString Where = StaticEnum<ESaveVersion>()->GetNameStringByValue(int64(Case.First)) + " in a save of " +
                              StaticEnum<ESaveVersion>()->GetNameStringByValue(int64(Case.Save));
        // The save holds the persistency service's section and the test savable's, written at its version.
        const std::vector<uint8> Bytes =
            WritePayload(Case.Save, TestLevelInfo({FName("PersistencySystemImpl"), FName("SaveTestSavable")}), [this](FSaveWriterImpl& Writer) {
                {
                    SaveSection Section(Writer, "PersistencySystemImpl");
                    Persistency()->Save(Writer);
                }
                // The fields are written by hand in the order in which the savable reads them, the
                // number and then the text.
                SaveSection Section(Writer, "SaveTestSavable");
                int32 Value = 8;
                FString Text = "read";
                Writer << Value << Text;
            });

        Service()->LoadGameFromBytes(Bytes);
        NextFrame();
        auto* Newcomer = AddSavable<USaveTestOtherSavable>();
        // Set after registration but still in time: the newcomer is not looked at until the
        // awaited SaveTestSavable registers below.
        Newcomer->FirstSaveVersion = Case.First;
        Newcomer->Value = 3;
        FLogCapture Capture;
        AddSavable();
        ASSERT_TRUE(RunUntilStage(ESaveGameStage::Idle)) << Where;
        EXPECT_EQ(Service()->DidLastLoadSucceed(), Case.bLoads) << Where;
        EXPECT_EQ(Capture.Contains("SaveTestOtherSavable could not read its state"), !Case.bLoads) << Where;
        // A missing section is noticed before Load is called. The single call in the refused case
        // is therefore the one that hands back the old state, and a passed-over savable sees none.
        EXPECT_EQ(Newcomer->Loads, Case.bLoads ? 0 : 1) << Where << ": a refused load gives it back what it held";
        EXPECT_EQ(Newcomer->Value, 3) << Where << ": it keeps what it has";
        // A fresh map drops this round's savables, so that the newcomer does not count as held
        // state in the next case.
        LoadTestMap();
    }
}

TEST_F(FLoadingTest, AStateTypeThisBuildDoesNotKnowFailsTheLoadCleanly)
{
    USaveTestSavable* Savable = AddSavable();
    Savable->Value = 5;
    // Written by a build that knew this type: an unknown name with its four bytes, then the savable's section.
    const std::vector<uint8> Bytes =
        WritePayload(ESaveVersion::Current, TestLevelInfo({FName("PersistencySystemImpl"), FName("SaveTestSavable")}), [Savable](FSaveWriterImpl& Writer) {
            {
                SaveSection Section(Writer, "PersistencySystemImpl");
                // Follows the persistency service's layout: no pairs, one record, and in it one
                // state with its type name. No length stands before the state's bytes, so a reader
                // that does not know the type cannot skip them and has to fail.
                int32 Next = 1000000003, Pairs = 0, Records = 1, Id = 1000000003, Payload = 77;
                uint8 Count = 1;
                FName Type("RetiredDoorPS");
                Writer << Next << Pairs << Records << Id << Count << Type << Payload;
            }
            SaveSection Section(Writer, "SaveTestSavable");
            Savable->Save(Writer);
        });

    PassCooldown();
    FLogCapture Capture;
    Service()->LoadGameFromBytes(Bytes);
    NextFrame();
    AddSavable();
    NextFrame();
    EXPECT_TRUE(Capture.Contains("holds state of the type RetiredDoorPS, which this build does not know"));
    EXPECT_TRUE(Capture.Contains("LOADING ERROR!"));
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Idle);
}

// The parameter is an int32 and not the enum because testing::Range steps through its values by
// arithmetic.
class FLoadEveryVersion : public FLoadingTest, public testing::WithParamInterface<int32>
{
};

TEST_P(FLoadEveryVersion, ThePayloadLoadsWithWhatItsVersionStores)
{
    const ESaveVersion Version = ESaveVersion(GetParam());
    // Must come before MakePayload, which saves the live world's state.
    Persistency()->GetPersistentData<FSaveTestDoorPS>(1000000007, true)->OpenCount = 5;
    // The ranges are static state shared by the whole process; cleared here, any value seen below
    // comes from this load.
    FWorldPartitionStreaming::ResetAllLoadingRangeOverrides();
    FWorldPartitionStreaming::SetReducedRuntimeBiomeRange(0.0f);
    // The payload asks for both reductions at every version, but a version that did not store a
    // flag reads it as false. With the grid range stored from 60 and the biome range from 104,
    // version 80 gives 3400 and 6600 for the grids and 0 for the biomes.
    const bool bGrid = Version >= ESaveVersion::SavingReducedWorldGridRangeState;
    const bool bBiome = Version >= ESaveVersion::SavingReducedRuntimeBiomesState;

    Service()->LoadGameFromBytes(MakePayload(Version, "/Game/Maps/SaveTest.SaveTest", true, true));
    ASSERT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::PreLoading);
    // Applied within the call, while the old level is still open, so the new level streams with
    // the right ranges from its start.
    EXPECT_EQ(FWorldPartitionStreaming::GetLoadingRangeOverride("VeryCloseRange").value_or(0), bGrid ? 3400 : 0);
    EXPECT_EQ(FWorldPartitionStreaming::GetLoadingRangeOverride("CloseRange").value_or(0), bGrid ? 6600 : 0);
    EXPECT_EQ(FWorldPartitionStreaming::GetReducedRuntimeBiomeRange(), bBiome ? 7500.0f : 0.0f);
    NextFrame();
    ASSERT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::PostLoading);
    // Saves from before SavingBuildVersion answer 0, although this payload carries 1234 at every
    // version.
    EXPECT_EQ(Service()->GetBuildNumber(), Version >= ESaveVersion::SavingBuildVersion ? 1234 : 0);
    FVector Location;
    FRotator Rotation;
    ASSERT_TRUE(Service()->GetLoadedPlayerTransform(Location, Rotation));
    EXPECT_TRUE(Location.Equals(FVector(1, 2, 3)));
    const auto* Door = Persistency()->GetPersistentData<FSaveTestDoorPS>(1000000007, false);
    ASSERT_NE(Door, nullptr);
    EXPECT_EQ(Door->OpenCount, 5);
    ASSERT_TRUE(RunUntilStage(ESaveGameStage::Idle));
    EXPECT_TRUE(Service()->DidLastLoadSucceed());
    // A build number of an old save holds until the next map starts loading.
    LoadTestMap();
    EXPECT_EQ(Service()->GetBuildNumber(), 271441);
    // Cleared again because the overrides would otherwise outlive this test.
    FWorldPartitionStreaming::ResetAllLoadingRangeOverrides();
    FWorldPartitionStreaming::SetReducedRuntimeBiomeRange(0.0f);
}

// Range leaves out its end, hence the + 1 that brings Current in. The version's name becomes part
// of the test's name, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(EverySaveVersion, FLoadEveryVersion, testing::Range(0, int32(ESaveVersion::Current) + 1),
                         [](const testing::TestParamInfo<int32>& Info) { return StaticEnum<ESaveVersion>()->GetNameStringByValue(Info.param); });

TEST_F(FLoadingTest, ASaveWithoutReducedRangesResetsThem)
{
    FWorldPartitionStreaming::SetLoadingRangeOverride("VeryCloseRange", 3400);
    FWorldPartitionStreaming::SetLoadingRangeOverride("CloseRange", 6600);
    FWorldPartitionStreaming::SetReducedRuntimeBiomeRange(7500.0f);
    // Both flags are false by default here, and false is applied too: it removes the overrides
    // instead of leaving the ranges of the game before the load.
    Service()->LoadGameFromBytes(MakePayload(ESaveVersion::Current));
    EXPECT_FALSE(FWorldPartitionStreaming::GetLoadingRangeOverride("VeryCloseRange").has_value());
    EXPECT_FALSE(FWorldPartitionStreaming::GetLoadingRangeOverride("CloseRange").has_value());
    EXPECT_EQ(FWorldPartitionStreaming::GetReducedRuntimeBiomeRange(), 0.0f);
    ASSERT_TRUE(RunUntilStage(ESaveGameStage::Idle));
}

TEST_F(FLoadingTest, ASaveNamingALevelThisBuildLacksIsRefusedBeforeTheWorldChanges)
{
    UWorld* Before = World();
    FLogCapture Capture;
    Service()->LoadGameFromBytes(MakePayload(ESaveVersion::Current, "/Game/Maps/Nowhere.Nowhere"));
    // The message names the package, without the object part after the dot. The level is looked up
    // inside the call, so the refusal comes before any world is torn down.
    EXPECT_TRUE(Capture.Contains("the level /Game/Maps/Nowhere does not exist"));
    EXPECT_TRUE(Capture.Contains("Game RESTORE ERROR!"));
    NextFrame();
    EXPECT_EQ(World(), Before);
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Idle);
}

TEST_F(FLoadingTest, LoadsAreRefusedWhileASaveOrLoadRunsAndForBadSlotNames)
{
    SaveTestSlot();
    PassCooldown();
    // No frame runs after this, so the save is still in AsyncSaving when the load is asked for.
    ASSERT_TRUE(Service()->TryQuicksave());
    FLogCapture Capture;
    EXPECT_FALSE(Service()->LoadGame("Slot"));
    EXPECT_TRUE(Capture.Contains("LoadGame: a save or load is in progress (stage AsyncSaving)"));
    ASSERT_TRUE(RunUntilIdle());
    // An empty name, a path upwards and a separator are turned down before the stage moves. That
    // differs from a well-formed name without a file, which passes through DoneLoading.
    for (const char* Slot : {"", "../Slot", "a/b"})
    {
        EXPECT_FALSE(Service()->LoadGame(Slot)) << Slot;
        EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Idle);
    }
}

TEST_F(FLoadingTest, ALoadWhoseSavablesNeverRegisterFailsAfterItsWait)
{
    SaveTestSlot();
    ASSERT_TRUE(Service()->LoadGame("Slot"));
    NextFrame();
    ASSERT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Loading);
    FLogCapture Capture;
    // At 60 frames a second the 10 s are 600 frames: after 595 the load still waits, and the 10
    // below carry it past the limit.
    Frames(int32(USaveSystemImpl::AwaitedSavablesTimeout * 60) - 5);
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Loading);
    Frames(10);
    EXPECT_TRUE(Capture.Contains("the save's savables SaveTestSavable did not register within 10 s"));
    EXPECT_TRUE(Capture.Contains("LOADING ERROR!"));
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Idle);
    // The failed load clears its awaited list, which would otherwise go on locking saves.
    EXPECT_NE(Service()->GetSaveLockReason(), ESaveLockReason::AwaitedSavables);
}

TEST_F(FLoadingTest, UnregisteringTheLastSavableWhilePreLoadingMovesToLoading)
{
    SaveTestSlot();
    ASSERT_TRUE(Service()->LoadGame("Slot"));
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::PreLoading);
    // Walks a copy, because unregistering changes the service's own list.
    for (ISaveGameInterface* Savable : std::vector<ISaveGameInterface*>(Service()->GetSavables()))
    {
        Service()->UnregisterSavable(Savable);
    }
    // Reached without a frame: the last savable leaving is what moves the stage on, as it does
    // when the old world is torn down.
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Loading);
}

TEST_F(FLoadingTest, AQuickloadWhileTheServiceIsBusyWaitsForItForTwoSeconds)
{
    SaveTestSlot("Quicksave0");
    PassCooldown();
    // A later date makes the second quick save the newest, so the quick load has to choose
    // Quicksave1 over Quicksave0.
    FPlatformTime::SetCalendarOverride({2030, 5, 1, 13, 0, 0, 0});
    ASSERT_TRUE(Service()->TryQuicksave());
    ASSERT_TRUE(RunUntilIdle());

    // Free within the wait: the newest quick save loads.
    ASSERT_TRUE(Service()->LoadGame("Quicksave0"));
    // Refused for now, but the call starts the two-second wait in which the service retries by
    // itself.
    EXPECT_FALSE(Service()->TryQuickload());
    EXPECT_FLOAT_EQ(Service()->GetQuickloadRetryTime(), 2.0f);
    NextFrame();
    EXPECT_FALSE(Service()->TryQuickload());
    EXPECT_LT(Service()->GetQuickloadRetryTime(), 2.0f) << "a second call does not restart the wait";
    // The first load ends, and in the same frame the quick load starts.
    AddSavable();
    // Registering the savable took the first load out of Loading at once, so finding this stage
    // again can only be the second load.
    ASSERT_TRUE(RunUntilStage(ESaveGameStage::Loading));
    EXPECT_EQ(Service()->GetCurrentSlotName(), "Quicksave1");
    EXPECT_EQ(Service()->GetQuickloadRetryTime(), 0.0f);
    AddSavable();
    ASSERT_TRUE(RunUntilStage(ESaveGameStage::Idle));

    // Busy for longer: the retry lapses.
    ASSERT_TRUE(Service()->LoadGame("Quicksave0"));
    EXPECT_FALSE(Service()->TryQuickload());
    // 150 frames are 2.5 s, past the two-second retry but well short of the 10 s after which the
    // waiting load would fail.
    Frames(150);
    EXPECT_LE(Service()->GetQuickloadRetryTime(), 0.0f);
    AddSavable();
    ASSERT_TRUE(RunUntilStage(ESaveGameStage::Idle));
    // Gives a retry that had not lapsed the frames to start; the slot name would then be
    // Quicksave1.
    Frames(2);
    EXPECT_EQ(Service()->GetCurrentSlotName(), "Quicksave0");
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Idle);
}

TEST_F(FLoadingTest, OpeningASaveForReadingLeavesTheServiceAloneAndAnswersFailuresToo)
{
    SaveTestSlot();
    auto Bytes = std::make_shared<std::vector<uint8>>();
    std::vector<uint8> Scratch;
    EXPECT_EQ(Service()->OpenSaveForReading("Missing", Bytes, Scratch), nullptr);
    auto Reader = Service()->OpenSaveForReading("Slot", Bytes, Scratch);
    ASSERT_NE(Reader, nullptr);
    EXPECT_FALSE(Reader->IsError());
    // Scratch came in empty; the call sizes it for the reader, which needs it and Bytes for as
    // long as it reads.
    EXPECT_EQ(Scratch.size(), size_t(SaveFileLayout::ScratchSize));
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Idle);

    std::vector<std::shared_ptr<FSaveReaderImpl>> Answers;
    int32 Calls = 0;
    for (const char* Slot : {"Slot", "Missing"})
    {
        // The callback writes to locals of the test, so the frame that delivers the answers has to
        // run before they go out of scope.
        Service()->OpenSaveForReadingAsync(Slot, [&](std::shared_ptr<FSaveReaderImpl> Opened) {
            ++Calls;
            Answers.push_back(std::move(Opened));
        });
    }
    EXPECT_EQ(Calls, 0) << "never inside the call";
    NextFrame();
    // One frame delivers both answers in the order of the requests. A missing slot is answered
    // with null, so a caller can count on being called back.
    ASSERT_EQ(Calls, 2);
    ASSERT_NE(Answers[0], nullptr);
    EXPECT_FALSE(Answers[0]->IsError());
    EXPECT_TRUE(Answers[0]->OpenSection("SaveTestSavable"));
    int32 Value = 0;
    *Answers[0] << Value;
    EXPECT_EQ(Value, 42);
    EXPECT_EQ(Answers[1], nullptr);
}

TEST_F(FLoadingTest, TheLastSaveIsTheNewestOneAndTheFirstVisitedOnATie)
{
    AddSavable();
    PassCooldown();
    // B and C share a date and D is the newest. D is saved as a debug autosave and does not count,
    // so the choice is between B and C, and the first visited wins.
    const FPlatformTime::FCalendarTime Dates[] = {{2030, 1, 1, 0, 0, 0, 0}, {2030, 2, 1, 0, 0, 0, 0}, {2030, 2, 1, 0, 0, 0, 0}, {2031, 1, 1, 0, 0, 0, 0}};
    const char* Slots[] = {"A", "B", "C", "D"};
    for (int32 I = 0; I < 4; ++I)
    {
        // The date goes into the save's metadata, so the calendar is set before each save.
        FPlatformTime::SetCalendarOverride(Dates[I]);
        if (I < 3)
            ASSERT_TRUE(Service()->SaveToSlot(Slots[I]));
        else
            ASSERT_TRUE(Service()->TryAutosave("Cheat", "", true, EQuestAutosaveType::Debug)) << "debug saves are never the last save";
        ASSERT_TRUE(RunUntilIdle());
        PassCooldown();
    }
    EXPECT_TRUE(Service()->HasSavesToLoad());
    ASSERT_TRUE(Service()->LoadLastSave());
    // C's equal date does not displace B: only a strictly newer save replaces the one found so
    // far.
    EXPECT_EQ(Service()->GetCurrentSlotName(), "B");
}
