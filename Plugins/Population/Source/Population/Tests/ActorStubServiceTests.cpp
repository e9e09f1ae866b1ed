// The actor stubs and their ids: the id counters and their saved record, the stub's persistent record, the stub
// service's creation, lookup and destruction of stubs, the player's stub, and the stubs' debug texts.
#include "ActorIdCounters.h"
#include "Actors/ActionPoint.h"
#include "ActorIdSystemImpl.h"
#include "ActorStubDebug.h"
#include "ActorStubComponent.h"
#include "ActorStubInterface.h"
#include "ActorStubDoubles.h"
#include "ActorStubPS.h"
#include "ActorStubSystemImpl.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "PersistencySystemInterface.h"
#include "PersistentStateRegistry.h"
#include "PopulationBlueprintFunctionLibrary.h"
#include "PopulationSettings.h"
#include "PopulationSystemImpl.h"
#include "ScopedConsoleVariable.h"
#include "SaveFileLayout.h"
#include "SaveReaderImpl.h"
#include "SaveWriterImpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace
{
// Writes with Write into a whole save of the version, then opens it and reads with Read; false when the save did
// not open.
bool RoundTrip(ESaveVersion Version, const std::function<void(SaveArchiveBase&)>& Write, const std::function<void(SaveArchiveBase&)>& Read)
{
    // The bytes stay in Output after the writer is gone, and the reader works on its own copy with
    // its own scratch buffer, so nothing but the saved bytes passes from Write to Read.
    std::vector<uint8> Output;
    std::vector<uint8> Scratch(SaveFileLayout::ScratchSize);
    {
        FSaveWriterImpl Writer(Output, Scratch, NAME_None, Version);
        Writer.WriteHeader();
        {
            // The root section has to close before the tables and the footer are written, hence
            // the inner scope.
            SaveSection Root(Writer, FName("Root"));
            Write(Writer);
        }
        Writer.WriteTablesAndFooter();
        if (Writer.IsError())
        {
            return false;
        }
    }
    std::vector<uint8> ReadScratch(SaveFileLayout::ScratchSize);
    FSaveReaderImpl Reader(std::make_shared<const std::vector<uint8>>(Output), ReadScratch);
    if (!Reader.Open())
    {
        return false;
    }
    // Opening the same root section puts Read at the position where Write began.
    SaveSection Root(Reader, FName("Root"));
    Read(Reader);
    // True means that the save opened, not that Read succeeded. A load that is meant to fail still
    // returns true, so callers check the reader's error state inside Read.
    return true;
}

std::vector<ESaveVersion> AllSaveVersions()
{
    // The walk goes through the numeric values from Initial to Current, so a newly added version
    // is covered as soon as Current moves on to it.
    std::vector<ESaveVersion> Versions;
    for (uint16 V = uint16(ESaveVersion::Initial); V <= uint16(ESaveVersion::Current); ++V)
    {
        Versions.push_back(ESaveVersion(V));
    }
    return Versions;
}
} // namespace

// An even id is twice its counter and an odd id is twice its counter less one. Both counters start
// at 2, which gives 4 and 3, and each moves on by itself. After loading 10 and 7 the next ids are
// 20 and 13.
TEST(ActorIdSystem, HandsOutOddAndEvenIdsFromThreeAndFourAndGoesOnFromLoadedCounters)
{
    auto* Ids = NewObject<UActorIdSystemImpl>();
    EXPECT_EQ(Ids->GenerateId(true), 3u);
    EXPECT_EQ(Ids->GenerateId(false), 4u);
    EXPECT_EQ(Ids->GenerateId(true), 5u);
    EXPECT_EQ(Ids->GenerateId(false), 6u);

    ASSERT_TRUE(RoundTrip(
        ESaveVersion::Current,
        [](SaveArchiveBase& Writer) {
            // The saved order is the even counter first, then the odd one. The fields are written
            // by hand here so that the test also pins that order.
            int32 Even = 10;
            int32 Odd = 7;
            Writer << Even << Odd;
        },
        [&](SaveArchiveBase& Reader) { EXPECT_TRUE(Ids->Load(Reader)); }));
    const FActorIdCounters Loaded = static_cast<const UActorIdSystemInterface*>(Ids)->GetCounters();
    EXPECT_EQ(Loaded.EvenCounter, 10);
    EXPECT_EQ(Loaded.OddCounter, 7);
    EXPECT_EQ(Ids->GenerateId(false), 20u);
    EXPECT_EQ(Ids->GenerateId(true), 13u);
    Ids->MarkAsGarbage();
}

TEST(ActorIdSystem, CountersRoundTripUnderEverySaveVersionAndReservedOnesAreRefused)
{
    for (ESaveVersion Version : AllSaveVersions())
    {
        FActorIdCounters Written{41, 17};
        FActorIdCounters Read;
        ASSERT_TRUE(RoundTrip(
            Version, [&](SaveArchiveBase& Writer) { EXPECT_TRUE(Written.Serialize(Writer)); }, [&](SaveArchiveBase& Reader) { EXPECT_TRUE(Read.Serialize(Reader)); }))
            << int32(Version);
        EXPECT_EQ(Read.EvenCounter, 41) << int32(Version);
        EXPECT_EQ(Read.OddCounter, 17) << int32(Version);
    }
    {
        // The last counters that still hand out an id within the stubs' range load.
        FActorIdCounters Written{FActorIdCounters::MaxCounter, FActorIdCounters::MaxCounter};
        FActorIdCounters Read;
        ASSERT_TRUE(RoundTrip(
            ESaveVersion::Current, [&](SaveArchiveBase& Writer) { EXPECT_TRUE(Written.Serialize(Writer)); },
            [&](SaveArchiveBase& Reader) { EXPECT_TRUE(Read.Serialize(Reader)); }));
        // The highest counter gives the even id ActorStubIds::Last exactly, and the odd id one
        // below it, so neither kind can pass the range.
        EXPECT_EQ(uint32(Read.EvenCounter) * 2u, ActorStubIds::Last);
    }
    // Below 2 the reserved ids come again; past MaxCounter the ids pass what a stub's name can number, and at
    // 0x7fffffff the next id overflowed the counter.
    for (const auto& [Even, Odd] : {std::pair{1, 5}, std::pair{5, 0}, std::pair{-3, -3}, std::pair{0x7fffffff, 5},
                                    std::pair{5, FActorIdCounters::MaxCounter + 1}})
    {
        // The pairs are written as plain integers, so the values reach the file whatever the
        // counters' own Serialize would accept. The casts are there because the archive's operator
        // takes a mutable reference even when writing.
        FActorIdCounters Read;
        ASSERT_TRUE(RoundTrip(
            ESaveVersion::Current, [&](SaveArchiveBase& Writer) { Writer << const_cast<int32&>(Even) << const_cast<int32&>(Odd); },
            [&](SaveArchiveBase& Reader) {
                EXPECT_FALSE(Read.Serialize(Reader));
                EXPECT_TRUE(Reader.IsError());
            }));
        // One bad counter refuses the pair: for {1, 5} the odd counter is acceptable, yet it is
        // not taken over either. Both keep their starting value of 2, so ids can still be handed
        // out after the failed load.
        EXPECT_EQ(Read.EvenCounter, 2) << Even << " " << Odd;
        EXPECT_EQ(Read.OddCounter, 2) << Even << " " << Odd;
    }
}

TEST(ActorStubRecord, IsFortyBytesWithoutALocationAndIsRegisteredAsActorStubPS)
{
    // The size is pinned because the record is saved by its bytes as they lie in memory. A new or
    // reordered field would shift what existing saves hold.
    EXPECT_EQ(sizeof(FActorStubPS), 40u);
    const FActorStubPS Record;
    // The largest finite double marks a missing location. Zero could not do so, as it is a valid
    // place in the world.
    EXPECT_EQ(Record.Location.X, 1.7976931348623157e308);
    EXPECT_EQ(Record.Location.Z, 1.7976931348623157e308);
    EXPECT_FALSE(Record.HasLocation());
    RegisterActorStubPersistentState();
    const FPersistentStateType* Type = PersistentStateRegistry::Get().Find("ActorStubPS");
    ASSERT_NE(Type, nullptr);
    EXPECT_EQ(Type->Type, FActorStubPS::StaticStruct());
}

// The layout is 24 bytes of location, yaw at 24, community object id at 28, slot at 32, state at
// 33, flags at 34, quest level at 36 and the unused bytes from 37. The save holds 39 bytes, so the
// last unused byte, at offset 39, stays out of it.
TEST(ActorStubRecord, WritesItsFirstThirtyNineBytesAsTheyLieAndReadsThemBackUnderEverySaveVersion)
{
    FActorStubPS Written;
    Written.Location = FVector(1.5, -2.25, 300.0);
    Written.Yaw = 90.5f;
    Written.CommunityObjectId = 1000000001;
    Written.SlotIndex = 3;
    Written.PersistentState = 9;
    Written.Flags = {EActorStubRecordFlag::ActionPointUseStarted, EActorStubRecordFlag::CreatedByCommunity};
    // The quest level and the unused bytes get distinct values, so that a shifted or swapped byte
    // shows up in the comparison.
    Written.QuestLevel = 0xA1;
    const uint8 Tail[3] = {0xA2, 0xA3, 0xA4};
    std::memcpy(Written.Unused, Tail, 3);
    // The record's layout by offset, as the save holds it.
    std::vector<uint8> Expected(39);
    const double Parts[3] = {1.5, -2.25, 300.0};
    std::memcpy(&Expected[0], Parts, 24);
    std::memcpy(&Expected[24], &Written.Yaw, 4);
    std::memcpy(&Expected[28], &Written.CommunityObjectId, 4);
    Expected[32] = 3;
    Expected[33] = 9;
    // ActionPointUseStarted is 0x80 and CreatedByCommunity is 0x200, together 0x280.
    const uint16 Flags = 0x280;
    std::memcpy(&Expected[34], &Flags, 2);
    Expected[36] = 0xA1;
    std::memcpy(&Expected[37], Tail, 2);

    for (ESaveVersion Version : AllSaveVersions())
    {
        FActorStubPS Read;
        // A nonzero value is put in the byte that is not saved, so the check after the load can
        // tell that it was cleared and not merely left alone.
        Read.Unused[2] = 0x55;
        ASSERT_TRUE(RoundTrip(
            Version,
            [&](SaveArchiveBase& Writer) {
                // Positions are taken relative to the start, because the header and the section
                // already lie in front of the record.
                const int64 Start = Writer.Tell();
                EXPECT_TRUE(SerializeActorStubPS(Written, Writer));
                EXPECT_EQ(Writer.Tell() - Start, 39);
            },
            [&](SaveArchiveBase& Reader) {
                // The raw bytes are compared first, then the reader goes back to the start and
                // loads the same bytes as a record. This catches a layout change that writing and
                // reading would otherwise hide by making it in both directions.
                std::vector<uint8> Raw(39);
                const int64 Start = Reader.Tell();
                Reader.Serialize(Raw.data(), 39);
                EXPECT_EQ(Raw, Expected) << int32(Version);
                Reader.Seek(Start);
                EXPECT_TRUE(SerializeActorStubPS(Read, Reader));
            }))
            << int32(Version);
        // The comparison stops at 39 bytes since the last one differs by design: it is 0xA4 in the
        // written record and 0 in the loaded one.
        EXPECT_EQ(std::memcmp(&Read, &Written, 39), 0) << int32(Version);
        EXPECT_EQ(Read.Unused[2], 0) << "byte 39 is cleared on load";
    }
}

TEST(ActorStubRecord, EachFlagIsSavedAsTheBitItHadBeforeItWasNamedAndReadsBackAsItselfUnderEverySaveVersion)
{
    // The masks saves were written with before the flags had an enumeration.
    const std::pair<EActorStubRecordFlag, uint16> OldMasks[] = {
        {EActorStubRecordFlag::HostileToPlayer, 0x1},       {EActorStubRecordFlag::Immortal, 0x2},
        {EActorStubRecordFlag::Invulnerable, 0x4},          {EActorStubRecordFlag::RandomizedChatter, 0x8},
        {EActorStubRecordFlag::TorchLit, 0x10},             {EActorStubRecordFlag::TorchOnlyAtNight, 0x20},
        {EActorStubRecordFlag::WantUnconscious, 0x40},      {EActorStubRecordFlag::ActionPointUseStarted, 0x80},
        {EActorStubRecordFlag::PlacedBySpawnCheck, 0x100},  {EActorStubRecordFlag::CreatedByCommunity, 0x200},
        {EActorStubRecordFlag::AttackWindowPresent, 0x400}, {EActorStubRecordFlag::Transient, 0x800},
    };
    for (ESaveVersion Version : AllSaveVersions())
    {
        // Flags are tried one at a time, so two flags that traded bits are noticed, which a record
        // holding both would not reveal.
        for (const auto& [Flag, Mask] : OldMasks)
        {
            FActorStubPS Written;
            Written.Flags = Flag;
            FActorStubPS Read;
            ASSERT_TRUE(RoundTrip(
                Version, [&](SaveArchiveBase& Writer) { EXPECT_TRUE(SerializeActorStubPS(Written, Writer)); },
                [&](SaveArchiveBase& Reader) {
                    std::vector<uint8> Raw(39);
                    const int64 Start = Reader.Tell();
                    Reader.Serialize(Raw.data(), 39);
                    uint16 Saved = 0;
                    // The flags are the two bytes at offset 34 of the saved record. Checking them
                    // there, and not just after the load, ties the enumeration to the bits in
                    // existing saves.
                    std::memcpy(&Saved, &Raw[34], 2);
                    EXPECT_EQ(Saved, Mask) << int32(Version);
                    Reader.Seek(Start);
                    EXPECT_TRUE(SerializeActorStubPS(Read, Reader));
                }))
                << int32(Version);
            EXPECT_EQ(Read.Flags, Flag) << int32(Version) << " mask " << Mask;
        }
    }
}

TEST(ActorStubRecord, ALocationOrYawThatIsNotANumberFailsTheLoadAndKeepsTheRecord)
{
    FActorStubPS Damaged;
    // Eight bytes of 0xFF form a double that is not a number. One bad coordinate is enough to
    // refuse the whole record.
    std::memset(&Damaged.Location.Y, 0xFF, 8);
    FActorStubPS Read;
    // This yaw is a marker: a load that copied into the record before checking the location would
    // overwrite it.
    Read.Yaw = 12.0f;
    ASSERT_TRUE(RoundTrip(
        ESaveVersion::Current, [&](SaveArchiveBase& Writer) { SerializeActorStubPS(Damaged, Writer); },
        [&](SaveArchiveBase& Reader) {
            EXPECT_FALSE(SerializeActorStubPS(Read, Reader));
            EXPECT_TRUE(Reader.IsError());
        }));
    EXPECT_EQ(Read.Yaw, 12.0f);
    EXPECT_FALSE(Read.HasLocation());
}

// LogLines keeps its storage order and OldestIndex says where reading begins. With 2 as the oldest
// of five, the lines run 2, 3, 4 and then wrap to 0 and 1.
TEST(ActorStubDebug, LogLinesComeOldestFirstAcrossTheRingsEnd)
{
    auto* Debug = NewObject<UActorStubDebug>();
    for (int32 Index = 0; Index < 5; ++Index)
    {
        auto* Line = NewObject<UActorStubDebugLogLine>(Debug);
        Line->Line = std::to_string(Index);
        Debug->LogLines.push_back(Line);
    }
    const struct
    {
        int32 Oldest;
        const char* Order;
    } Cases[] = {{0, "01234"}, {2, "23401"}, {4, "40123"}};
    for (const auto& Case : Cases)
    {
        Debug->OldestIndex = Case.Oldest;
        FString Order;
        for (const UActorStubDebugLogLine* Line : Debug->GetLogLines())
        {
            Order += Line->Line;
        }
        EXPECT_EQ(Order, Case.Order) << Case.Oldest;
    }
    Debug->MarkAsGarbage();
}

namespace
{
// Gives the tests the stub service of a fresh engine world and a short way to make stubs through
// it. Stubs are made by the service and not directly, so they arrive with an id, a persistent
// record and a population entry.
class FActorStubServiceTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Service = World()->GetSubsystem<UActorStubSystemImpl>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use Service
        // without checking it again.
        ASSERT_NE(Service, nullptr);
    }
    // A RequestedId of 0 lets the service generate the id, and bOdd then picks its parity. A given
    // id wins over bOdd: asking for 7 with bOdd false still makes stub 7. The result is null when
    // the service makes no stub, or one of another class.
    UTestActorStub* Create(const char* BaseName, uint32 RequestedId, bool bOdd = false, const FCommunityRow* Row = nullptr)
    {
        FActorStubCreateParams Params;
        Params.StubClass = UTestActorStub::StaticClass();
        Params.BaseName = FName(BaseName);
        Params.RequestedId = RequestedId;
        Params.bOddId = bOdd;
        Params.Row = Row;
        Params.CommunityNumber = 12;
        Params.IdentityNumbers[0] = 12001;
        return Cast<UTestActorStub>(Service->CreateStub(Params));
    }
    UActorStubSystemImpl* Service = nullptr;
};
} // namespace

TEST_F(FActorStubServiceTest, MakesNamedStubsUnderGivenOrGeneratedIdsWithTheirRecords)
{
    // The stub keeps a pointer to the row and no copy, so the row has to stay alive while the stub
    // uses it.
    const FCommunityRow Row;
    UTestActorStub* Seven = Create("Row", 7, false, &Row);
    ASSERT_NE(Seven, nullptr);
    EXPECT_EQ(Seven->GetName(), "Row_7");
    EXPECT_EQ(Seven->GetStubId(), 7u);
    EXPECT_EQ(Seven->Row, &Row);
    EXPECT_EQ(Seven->CommunityNumber, 12);
    EXPECT_EQ(Seven->IdentityNumbers[0], 12001);
    EXPECT_EQ(Seven->PhaseIndex, -1);
    EXPECT_EQ(Seven->LifePhaseIndex, 255);
    EXPECT_TRUE(Seven->StateFlags.Has(EActorStubStateFlag::RegisteredWithPopulation));
    auto* Persistency = World()->GetSubsystem<UPersistencySystemInterface>();
    ASSERT_NE(Persistency, nullptr);
    // The stub does not own its record. It points at the one persistency holds under the stub's
    // id, which is how state can outlast the stub.
    EXPECT_EQ(Seven->PersistentRecord, Persistency->GetPersistentData<FActorStubPS>(7, false));
    EXPECT_EQ(Service->FindStubById(7), Seven);

    UTestActorStub* Odd = Create("Guard", 0, true);
    UTestActorStub* Even = Create("Crowd", 0, false);
    ASSERT_NE(Odd, nullptr);
    ASSERT_NE(Even, nullptr);
    EXPECT_EQ(Odd->GetStubId() % 2, 1u);
    EXPECT_EQ(Even->GetStubId() % 2, 0u);
    // Generated ids stay above 2, and the player's stub uses id 1, so a generated stub cannot take
    // its place.
    EXPECT_GT(Odd->GetStubId(), 2u);
    EXPECT_GT(Even->GetStubId(), 2u);
    EXPECT_EQ(Service->FindStubById(Odd->GetStubId()), Odd);
    EXPECT_EQ(Service->FindStubById(12345), nullptr);

    FActorStubCreateParams Abstract;
    Abstract.StubClass = UActorStub::StaticClass();
    // Asked for the base stub class itself, the service answers null, so callers have to check the
    // result.
    EXPECT_EQ(Service->CreateStub(Abstract), nullptr);
}

// What a destroyed stub leaves behind depends on its id's parity. Stub 7 keeps location and flags
// in its record, while stub 8's record is put back to having no location and no flags.
TEST_F(FActorStubServiceTest, AnEvenStubsRecordForgetsItsPlaceWhenDestroyedAndAnOddOnesStays)
{
    UTestActorStub* Seven = Create("Kept", 7);
    UTestActorStub* Eight = Create("Gone", 8);
    for (UActorStub* Stub : {static_cast<UActorStub*>(Seven), static_cast<UActorStub*>(Eight)})
    {
        Stub->PersistentRecord->Location = FVector(100.0, 200.0, 300.0);
        Stub->PersistentRecord->Flags = EActorStubRecordFlag::CreatedByCommunity;
    }
    // The record pointers are taken before the stubs go, because destroying a stub clears its own
    // pointer while the record stays with persistency.
    FActorStubPS* SevenRecord = Seven->PersistentRecord;
    FActorStubPS* EightRecord = Eight->PersistentRecord;
    Service->DestroyStub(Seven);
    Service->DestroyStub(Eight);
    EXPECT_EQ(Service->FindStubById(7), nullptr);
    EXPECT_EQ(Service->FindStubById(8), nullptr);
    EXPECT_EQ(Seven->PersistentRecord, nullptr);
    EXPECT_TRUE(SevenRecord->Location.Equals(FVector(100.0, 200.0, 300.0)));
    EXPECT_EQ(SevenRecord->Flags, EActorStubRecordFlag::CreatedByCommunity);
    EXPECT_EQ(EightRecord->Location.X, 1.7976931348623157e308);
    // Setting X to the marker is all the reset does to the location: Y keeps its 200. Code that
    // reads such a record must ask whether it has a location before using any coordinate.
    EXPECT_EQ(EightRecord->Location.Y, 200.0);
    EXPECT_TRUE(EightRecord->Flags.IsEmpty());

    // Made again under its id, the odd stub resumes from its record.
    UTestActorStub* Again = Create("Kept", 7);
    // The same record object is found again, not an equal copy, so the place stored before the
    // destruction is there for the new stub.
    EXPECT_EQ(Again->PersistentRecord, SevenRecord);
}

TEST_F(FActorStubServiceTest, FindsAStubByItsBoundPawnOnly)
{
    UTestActorStub* Stub = Create("Row", 9);
    APawn* Pawn = World()->SpawnActor<APawn>(APawn::StaticClass(), FTransform());
    EXPECT_EQ(Service->FindStubByPawn(Pawn), nullptr);
    // The pawn is set straight on the stub, without OnPawnAssigned, and the lookup has to find it
    // even so.
    Stub->Pawn = Pawn;
    EXPECT_EQ(Service->FindStubByPawn(Pawn), Stub);
    // A null pawn must not match a stub whose own pawn is empty.
    EXPECT_EQ(Service->FindStubByPawn(nullptr), nullptr);
}

// The component is the link between an actor's movement and its stub. It forwards moves while it
// has a stub and is in play, so the test walks through three states: unbound, bound and ended.
TEST_F(FActorStubServiceTest, AStubComponentHandsEveryMoveOfItsActorToItsBoundStubUntilItsPlayEnds)
{
    UTestActorStub* Stub = Create("Row", 11, true);
    ASSERT_NE(Stub, nullptr);
    APawn* Pawn = World()->SpawnActor<APawn>(APawn::StaticClass(), FTransform());
    // The scene component comes first to give the pawn a transform that can be moved.
    Pawn->AddComponentByClass(USceneComponent::StaticClass());
    auto* Component = Cast<UActorStubComponent>(Pawn->AddComponentByClass(UActorStubComponent::StaticClass()));
    ASSERT_NE(Component, nullptr);
    // Whether adding the component already began its play depends on the state of the world, so
    // BeginPlay is called just when that has not happened.
    if (!Component->HasBegunPlay())
    {
        Component->BeginPlay();
    }
    // Unbound, a move reaches no stub.
    Stub->SetStubLocationAndYaw(FVector(5.0, 5.0, 5.0), 45.0f);
    Pawn->SetActorLocation(FVector(10.0, 20.0, 30.0));
    EXPECT_TRUE(Stub->GetStubLocation().Equals(FVector(5.0, 5.0, 5.0)));
    Component->SetStub(Stub);
    // The actor's rotation reaches the stub as a yaw alone: 180 degrees here.
    Pawn->SetActorLocationAndRotation(FVector(-900.0, 600.0, 100.0), FRotator(0.0, 180.0, 0.0));
    EXPECT_TRUE(Stub->GetStubLocation().Equals(FVector(-900.0, 600.0, 100.0)));
    EXPECT_FLOAT_EQ(Stub->GetStubYaw(), 180.0f);
    // After the end of play the stub keeps the last place it was given, and the later move to (1,
    // 2, 3) must not reach it.
    Component->EndPlay(EEndPlayReason::Destroyed);
    Pawn->SetActorLocation(FVector(1.0, 2.0, 3.0));
    EXPECT_TRUE(Stub->GetStubLocation().Equals(FVector(-900.0, 600.0, 100.0)));
}

// The plain text is the stub's name followed by its assignment, or by [DEAD] in place of the
// assignment. The extended text puts a pawn mark in front. Pawn and death are independent: the
// last check has a stub that is dead and still has a pawn.
TEST_F(FActorStubServiceTest, DebugTextsShowThePawnMarkTheNameAndDeathOrTheAssignment)
{
    UTestActorStub* Stub = Create("Row", 7);
    EXPECT_EQ(Stub->GetDebugString(), "Row_7, Invalid: (None/0/0) obj: null");
    EXPECT_EQ(Stub->GetDebugStringEx(), "[  ] Row_7, Invalid: (None/0/0) obj: null");
    Stub->bPawnDead = true;
    EXPECT_EQ(Stub->GetDebugString(), "Row_7, [DEAD]");
    EXPECT_EQ(Stub->GetDebugStringEx(), "[  ] Row_7, [DEAD]");
    Stub->Pawn = World()->SpawnActor<APawn>(APawn::StaticClass(), FTransform());
    EXPECT_EQ(Stub->GetDebugStringEx(), "[P] Row_7, [DEAD]");
}

// The two numbers in the brackets are the failed attempts and the assignment's value, here 2 and
// 5. The type tag stands in front, and the object's name or null follows.
TEST_F(FActorStubServiceTest, TheAssignmentTextNamesTheTypeTagCountersObjectAndTheActionPointsPlaceOnItsRoute)
{
    UTestActorStub* Stub = Create("Row", 7);
    FStubCommunityAssignment& Assignment = Stub->Assignment;
    Assignment.WantedType = ECommunityObjectType::ActionPoint;
    Assignment.WorkCategory = FName("Smith");
    Assignment.FailedAttempts = 2;
    Assignment.Value = 5;
    // The work category is shown while an action point is wanted and none is held. Once the point
    // is assigned below, the same category no longer appears.
    EXPECT_EQ(Stub->GetAssignmentDebugString(), "AP: (None/2/5) obj: null (WorkCat.: Smith)") << "wanted, not held";
    auto* Point = World()->SpawnActor<AActionPoint>(AActionPoint::StaticClass(), FTransform());
    Assignment.Object = Point;
    Assignment.ObjectType = ECommunityObjectType::ActionPoint;
    EXPECT_EQ(Stub->GetAssignmentDebugString(), "AP: (None/2/5) obj: " + Point->GetName()) << "off any route";
    struct FCase
    {
        int16 Index;
        bool bLast;
        const char* Suffix;
    };
    for (const FCase& Case : {FCase{0, false, " 1st on route"}, FCase{1, false, " 2nd on route"}, FCase{2, true, " 3rd on route (last)"}, FCase{3, false, " 4th on route"}})
    {
        // The index on the route counts from zero and the text from one, so index 2 reads as 3rd.
        // Being last is a separate flag that adds its own mark.
        Point->IndexOnRoute = Case.Index;
        Point->bLastOnRoute = Case.bLast;
        EXPECT_EQ(Stub->GetAssignmentDebugString(), "AP: (None/2/5) obj: " + Point->GetName() + Case.Suffix);
    }
    // Object and type are cleared together, as they describe the same held object. The tag then
    // comes from the wanted type, and for types other than an action point the work category stays
    // out although it is still set.
    Assignment.Object.Reset();
    Assignment.ObjectType = ECommunityObjectType::Invalid;
    for (const auto& [Type, Tag] : {std::pair{ECommunityObjectType::WayPoint, "WP"}, std::pair{ECommunityObjectType::SpawnPoint, "SP"},
                                    std::pair{ECommunityObjectType::None, "None"}})
    {
        Assignment.WantedType = Type;
        EXPECT_EQ(Stub->GetAssignmentDebugString(), FString(Tag) + ": (None/2/5) obj: null");
    }
}

// Resolved means that the stub has a pawn. The service raises an event on a change and not on a
// call, so clearing the pawn twice gives a single Lost.
TEST_F(FActorStubServiceTest, AStubIsResolvedWhileItsPawnLivesAndTheServiceRaisesEachChange)
{
    UTestActorStub* Stub = Create("Row", 9);
    std::vector<std::pair<uint32, EActorStubEvent>> Events;
    const FDelegateHandle Handle = Service->OnStubEvent.AddLambda([&Events](uint32 Id, EActorStubEvent Event) { Events.emplace_back(Id, Event); });
    EXPECT_FALSE(Service->IsStubResolved(9));
    Stub->OnPawnAssigned(World()->SpawnActor<APawn>(APawn::StaticClass(), FTransform()));
    EXPECT_TRUE(Service->IsStubResolved(9));
    Stub->ClearSpawnedPawn();
    Stub->ClearSpawnedPawn();
    EXPECT_FALSE(Service->IsStubResolved(9));
    // An id that no stub has counts as unresolved, so callers may ask about any id.
    EXPECT_FALSE(Service->IsStubResolved(12345));
    EXPECT_EQ(Events, (std::vector<std::pair<uint32, EActorStubEvent>>{{9, EActorStubEvent::Resolved}, {9, EActorStubEvent::Lost}})) << "a stub without a pawn loses none";
    // The lambda refers to the local Events, so it has to be removed before the test returns. An
    // event raised while the world is torn down would otherwise write to a dead vector.
    Service->OnStubEvent.Remove(Handle);
}

// A cinematic involves two parties: the stub is told directly and the service is told by id. Both
// are set and cleared in pairs here, since the checks cover the record's priority as well as the
// population's mark.
TEST_F(FActorStubServiceTest, APawnInCinematicModeIsKeptSpawnedAndItsPopulationRecordMarkedUntilItLeaves)
{
    UTestActorStub* Stub = Create("Row", 9);
    auto* Population = World()->GetSubsystem<UPopulationSystemImpl>();
    ASSERT_NE(Population, nullptr);
    const FRegEntry* Record = Population->FindRecord(9);
    ASSERT_NE(Record, nullptr);
    // The original priority is remembered so the test can show that leaving the cinematic restores
    // it, whatever the stub started with.
    const ESpawnPriority Before = Record->SpawnPriority;

    Stub->SetInCinematic(true);
    Service->SetStubInCinematic(9, true);
    EXPECT_EQ(Record->SpawnPriority, ESpawnPriority::AlwaysSpawned);
    EXPECT_TRUE(Population->IsStubMarkedInCinematic(9));
    Stub->SetInCinematic(false);
    Service->SetStubInCinematic(9, false);
    EXPECT_EQ(Record->SpawnPriority, Before);
    EXPECT_FALSE(Population->IsStubMarkedInCinematic(9));
    EXPECT_TRUE(Stub->PersistentRecord->Flags.IsEmpty()) << "the saved record carries no cinematic mark";

    // Another keep reason outlives the cinematic; an unknown id changes nothing.
    Stub->SetActorStubFlags(true, StubStateFlag_QuestWaiting);
    // With two reasons to stay spawned, dropping the cinematic one must not restore the old
    // priority, because the quest still needs the pawn.
    Stub->SetInCinematic(true);
    Stub->SetInCinematic(false);
    EXPECT_EQ(Record->SpawnPriority, ESpawnPriority::AlwaysSpawned);
    Service->SetStubInCinematic(12345, true);
    // Marking an id without a stub must leave nothing behind, or a stub given that id later would
    // begin marked.
    EXPECT_FALSE(Population->IsStubMarkedInCinematic(12345));
}

// The state starts at 0, and passing 0 through the same call puts it back, so no separate reset
// exists here. The call for id 12345 finds no stub and has to return quietly.
TEST_F(FActorStubServiceTest, TheServiceGivesAStubItsInteractionStateAndIgnoresAnUnknownId)
{
    UTestActorStub* Stub = Create("Row", 9);
    EXPECT_EQ(Stub->GetInteractionState(), 0);
    Service->SetStubInteractionState(9, 3, FActorStubInteractionParams());
    EXPECT_EQ(Stub->GetInteractionState(), 3);
    Service->SetStubInteractionState(12345, 5, FActorStubInteractionParams());
    Service->SetStubInteractionState(9, 0, FActorStubInteractionParams());
    EXPECT_EQ(Stub->GetInteractionState(), 0);
}

namespace
{
// A pawn that binds its stub component when it is told which stub it stands for.
class ABindingStubPawn : public APawn, public IActorStubInterface
{
    QS_CLASS(ABindingStubPawn, APawn)
public:
    void RelaxCollisionsForSpawning() override {}
    void OnAssignedToStub(UActorStub* Stub) override
    {
        ++Assigned;
        // The component is used without a check, so it must be on the pawn before the pawn is
        // assigned to a stub.
        FindComponentByClass<UActorStubComponent>()->SetStub(Stub);
    }
    bool BlockPawnsLater() override { return false; }
    bool LetPawnsPassNow() override { return false; }
    void AppendDebugText(FString&) const override {}
    int32 Assigned = 0;
};
} // namespace
// The interface is registered with the reflected class in addition to the C++ inheritance above.
QS_IMPLEMENT_CLASS(ABindingStubPawn, "PopulationTests", [](auto& C) { C.template Interface<IActorStubInterface>(); })

TEST_F(FActorStubServiceTest, APawnOfTheStubInterfaceIsToldWhichStubItNowStandsFor)
{
    // The id does not matter in this test, so 0 leaves it to the service.
    UTestActorStub* Stub = Create("Row", 0);
    ASSERT_NE(Stub, nullptr);
    auto* Pawn = World()->SpawnActor<ABindingStubPawn>(ABindingStubPawn::StaticClass(), FTransform());
    auto* Component = Cast<UActorStubComponent>(Pawn->AddComponentByClass(UActorStubComponent::StaticClass()));
    // The component is already added at this point, since assigning the pawn calls
    // OnAssignedToStub at once. The count of 1 shows that the pawn is told a single time.
    Stub->OnPawnAssigned(Pawn);
    EXPECT_EQ(Pawn->Assigned, 1);
    EXPECT_EQ(Component->GetStub(), Stub);
}

// Two conditions decide about the postponed reveal: the stub's HideRequested flag and the console
// variable. The cases leave out one condition at a time, and either one missing shows the pawn
// right away.
TEST_F(FActorStubServiceTest, AnAssignedPawnWaitsHiddenForItsRevealOnlyWhenTheStubAsksAndRevealsAreOn)
{
    struct FCase
    {
        bool bAsks;
        const char* Enabled;
        bool bPostponed;
    };
    for (const FCase& Case : {FCase{true, "1", true}, FCase{true, "0", false}, FCase{false, "1", false}})
    {
        SCOPED_TRACE(std::string(Case.bAsks ? "asks, " : "does not ask, ") + Case.Enabled);
        // The variable gets its former value back at the end of each round, so no case affects the
        // next one or another test.
        FScopedConsoleVariable Enabled("ov.stub.PostponedRevealEnabled", Case.Enabled);
        UTestActorStub* Stub = Create("Row", 0);
        ASSERT_NE(Stub, nullptr);
        if (Case.bAsks)
        {
            // The flag has to be set before the assignment, as that is when the pawn is hidden or
            // left visible.
            Stub->StateFlags.Add(EActorStubStateFlag::HideRequested);
        }
        APawn* Pawn = World()->SpawnActor<APawn>(APawn::StaticClass(), FTransform());
        auto* Component = Cast<UActorStubComponent>(Pawn->AddComponentByClass(UActorStubComponent::StaticClass()));
        // The library functions start from a pawn or a component and need the bound component to
        // get to the stub, so the binding is made by hand for this plain pawn.
        Component->SetStub(Stub);
        Stub->OnPawnAssigned(Pawn);
        EXPECT_EQ(Stub->GetPawn(), Pawn);
        EXPECT_EQ(Pawn->IsHidden(), Case.bPostponed);
        EXPECT_EQ(Stub->IsInPostponedReveal(), Case.bPostponed);
        EXPECT_EQ(UPopulationBlueprintFunctionLibrary::IsInPostponedSpawnRevealState(Pawn), Case.bPostponed);
        EXPECT_EQ(UPopulationBlueprintFunctionLibrary::IsComponentOwnerInPostponedSpawnRevealState(Component), Case.bPostponed);

        // The reveal is called in the cases without a postponement too, where it must leave the
        // visible pawn as it is.
        Stub->RevealPostponedPawn();
        EXPECT_FALSE(Pawn->IsHidden());
        EXPECT_FALSE(Stub->IsInPostponedReveal());
        EXPECT_FALSE(UPopulationBlueprintFunctionLibrary::IsInPostponedSpawnRevealState(Pawn));
    }
    // No actor, no component, an unbound component.
    EXPECT_FALSE(UPopulationBlueprintFunctionLibrary::IsInPostponedSpawnRevealState(nullptr));
    EXPECT_FALSE(UPopulationBlueprintFunctionLibrary::IsComponentOwnerInPostponedSpawnRevealState(nullptr));
    APawn* Plain = World()->SpawnActor<APawn>(APawn::StaticClass(), FTransform());
    // A pawn without a stub component, or with one that has no stub, is an ordinary question with
    // the answer false, so scripts can ask about any actor.
    EXPECT_FALSE(UPopulationBlueprintFunctionLibrary::IsInPostponedSpawnRevealState(Plain));
    auto* Unbound = Cast<UActorStubComponent>(Plain->AddComponentByClass(UActorStubComponent::StaticClass()));
    EXPECT_FALSE(UPopulationBlueprintFunctionLibrary::IsComponentOwnerInPostponedSpawnRevealState(Unbound));
}

TEST_F(FActorStubServiceTest, TheScriptLibraryAsksTheWorldsPopulationWhetherAStubIsSeen)
{
    auto* Population = Cast<UPopulationSystemImpl>(World()->GetSubsystem<UPopulationSystemInterface>());
    ASSERT_NE(Population, nullptr);
    UTestActorStub* Stub = Create("Row", 0);
    ASSERT_NE(Stub, nullptr);
    FRegEntry* Record = Population->FindRecord(Stub->GetStubId());
    ASSERT_NE(Record, nullptr);
    for (const auto& [Visibility, bVisible] : {std::pair{EVisibilityType::BecomesVisible, true}, std::pair{EVisibilityType::Visible, true},
                                               std::pair{EVisibilityType::NotVisibleButSeenRecently, false}})
    {
        // The visibility is written straight into the population's record, so the test needs no
        // camera or update. BecomesVisible already counts as visible, while having been seen
        // recently does not.
        Record->Visibility = Visibility;
        EXPECT_EQ(UPopulationBlueprintFunctionLibrary::IsStubVisible(Stub, Stub), bVisible) << int(Visibility);
    }
    EXPECT_FALSE(UPopulationBlueprintFunctionLibrary::IsStubVisible(Stub, nullptr));
    // Either argument may be null, and the answer is then false.
    EXPECT_FALSE(UPopulationBlueprintFunctionLibrary::IsStubVisible(nullptr, Stub));
    // The stub object still exists after this but its population record is gone, so Record must
    // not be used any further.
    Population->UnregisterStub(Stub);
    EXPECT_FALSE(UPopulationBlueprintFunctionLibrary::IsStubVisible(Stub, Stub)) << "no record";
}

namespace
{
// Runs the service tests' setup with the test stub class configured as the player's class.
class FPlayerStubTest : public FActorStubServiceTest
{
protected:
    void SetUp() override
    {
        // The class has to be configured before the base SetUp, because the world set up there
        // already makes its player's stub from this setting.
        GetMutableDefault<UPopulationSettings>()->DefaultPlayerStubClass = TSoftClassPtr<UActorStub>(FSoftObjectPath(UTestActorStub::StaticClass()->GetPathName()));
        FActorStubServiceTest::SetUp();
    }
    void TearDown() override
    {
        FActorStubServiceTest::TearDown();
        // The settings object is the class default that all tests in the process share, so the
        // base stub's path is put back. This comes after the base TearDown, when this test's world
        // no longer needs the setting.
        GetMutableDefault<UPopulationSettings>()->DefaultPlayerStubClass = TSoftClassPtr<UActorStub>(FSoftObjectPath("/Script/Population.ActorStub"));
    }
};
} // namespace

TEST_F(FPlayerStubTest, ThePlayersStubIsIdOneOfTheConfiguredClassWithARowOfItsOwn)
{
    // The test has created nothing so far: the player's stub came with the world.
    UActorStub* Player = Service->GetPlayerStub();
    ASSERT_NE(Player, nullptr);
    EXPECT_EQ(Player->GetClass(), UTestActorStub::StaticClass());
    EXPECT_EQ(Player->GetStubId(), 1u);
    EXPECT_EQ(Service->FindStubById(1), Player);
    // The player is not listed in a community table, so the service supplies a row. Its values
    // give the player the fully saved quest role and keep the stub spawned.
    ASSERT_NE(Player->Row, nullptr);
    EXPECT_EQ(Player->Row->NPCRole, ENPCRole::Quest_FullSave);
    EXPECT_EQ(Player->Row->SpawnPriority, ESpawnPriority::AlwaysSpawned);
    EXPECT_NE(Player->PersistentRecord, nullptr);

    // After a load the loaded world makes its player's stub once every savable has read its state.
    Service->DestroyStub(Player);
    // Destroying the stub also clears the service's own reference, so it hands out null and not a
    // dead stub. This is the state in which PostLoadGame has to make a new one.
    EXPECT_EQ(Service->GetPlayerStub(), nullptr);
    EXPECT_TRUE(Service->PostLoadGame());
    ASSERT_NE(Service->GetPlayerStub(), nullptr);
    EXPECT_EQ(Service->GetPlayerStub()->GetStubId(), 1u);
    UActorStub* Again = Service->GetPlayerStub();
    // A second call finds the stub in place and keeps it, so a load does not replace a player's
    // stub that others may already refer to.
    EXPECT_TRUE(Service->PostLoadGame());
    EXPECT_EQ(Service->GetPlayerStub(), Again);
}
