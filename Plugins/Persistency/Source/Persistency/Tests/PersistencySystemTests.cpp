// The persistency world service: persistent ids, bindings, per-id state, its save section; the persistency
// component and the id provider.
#include "Core/Log.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PersistentIDProvider.h"
#include "SaveFileLayout.h"
#include "SaveReaderImpl.h"
#include "SaveSystemTestFixture.h"
#include "SaveTestUtils.h"
#include "SaveWriterImpl.h"

#include <gmock/gmock.h>

namespace
{
// The GUID is set between the deferred spawn and FinishSpawning, so anything that reads it while
// spawning finishes sees the final value. Spawning a plain AActor this way does not register it:
// its id stays 0 until RegisterActor is called.
AActor* SpawnWithGuid(UWorld* World, const FGuid& Guid, UClass* Class = AActor::StaticClass())
{
    FActorSpawnParameters Params;
    Params.bDeferConstruction = true;
    AActor* Actor = World->SpawnActor(Class, FTransform(), Params);
    Actor->PersistentActorGuid = Guid;
    Actor->FinishSpawning(FTransform());
    return Actor;
}

// Writes the service's section at a save version and answers the file.
std::vector<uint8> WriteSection(UPersistencySystemImpl& Service, ESaveVersion Version)
{
    return SaveTest::WriteSave(FName(), Version, [&](FSaveWriterImpl& Writer) {
        // The two sections nest in the same order and under the same names as in ReadSection;
        // change one helper and the other must follow. They close in reverse order when the lambda
        // ends.
        SaveSection Root(Writer, "Root");
        SaveSection Section(Writer, "PersistencySystemImpl");
        EXPECT_TRUE(Service.Save(Writer)) << Writer.GetErrorText();
    });
}

// Opens the bytes as a save and loads the service from its section. The answer is true only if
// Load accepts the data and the archive holds no error afterwards. OutSections, when given,
// receives the section count of the whole file, so "Root" and the service's own section are
// included in it.
bool ReadSection(UPersistencySystemImpl& Service, std::vector<uint8> Bytes, int32* OutSections = nullptr)
{
    SaveTest::FOpenedSave Save(std::move(Bytes));
    EXPECT_TRUE(Save.bOpened);
    if (OutSections)
        *OutSections = Save->GetNumSections();
    SaveSection Root(*Save, "Root");
    SaveSection Section(*Save, "PersistencySystemImpl");
    EXPECT_TRUE(Section.IsOpen());
    return Service.Load(*Save) && !Save->IsError();
}

class FPersistencyTest : public FSaveSystemTest
{
protected:
    // The service of a fresh world.
    UPersistencySystemImpl* FreshService()
    {
        LoadTestMap("/Game/Maps/SaveTestNorth");
        return Persistency();
    }
};

} // namespace

class UTestIdProvider : public UObject, public IPersistentIDProvider
{
    QS_CLASS(UTestIdProvider, UObject)
public:
    int32 GetPersistentID() const override { return 17; }
};

// A pawn that carries a persistency component, needed to show that the component leaves pawns
// unregistered even when their GUID is set.
class ASaveTestPersistentPawn : public APawn
{
    QS_CLASS(ASaveTestPersistentPawn, APawn)
public:
    ASaveTestPersistentPawn() { Persistency = UPersistencyComponent::CreateDefaultPersistencyComponent(this, "Persistency"); }
    UPersistencyComponent* Persistency = nullptr;
};
QS_IMPLEMENT_CLASS(UTestIdProvider, "PersistencyTests", [](auto& C) { C.template Interface<IPersistentIDProvider>(); })
QS_IMPLEMENT_CLASS(ASaveTestPersistentPawn, "PersistencyTests")

TEST_F(FPersistencyTest, GuidsGetOddIdsFromAboveAMilliardInTheOrderTheyAreSeen)
{
    UPersistencySystemImpl* Service = FreshService();
    // The counter holds the last id given out and moves on by 2 before each new one. From
    // 1000000001 the first GUID therefore gets 1000000003, the second 1000000005, and every id
    // stays odd.
    EXPECT_EQ(Service->GetNextPersistentId(), 1000000001);
    AActor* A = SpawnWithGuid(World(), FGuid(1, 0, 0, 0));
    AActor* B = SpawnWithGuid(World(), FGuid(2, 0, 0, 0));
    EXPECT_EQ(Service->GetIdForActor(A), 0) << "a lookup adds nothing";
    EXPECT_EQ(Service->RegisterActor(A), 1000000003);
    EXPECT_EQ(Service->RegisterActor(B), 1000000005);
    EXPECT_EQ(Service->RegisterActor(A), 1000000003);
    // Registering one GUID twice uses up a single id: the third GUID takes 1000000007 and the
    // repeat leaves the counter there.
    Service->RegisterGuid(FGuid(3, 0, 0, 0));
    Service->RegisterGuid(FGuid(3, 0, 0, 0));
    EXPECT_EQ(Service->GetNextPersistentId(), 1000000007);
    // RegisterActor made a record for each of A and B, while RegisterGuid only assigned an id, so
    // three known GUIDs leave two records.
    EXPECT_EQ(Service->GetNumPersistentRecords(), 2);
    EXPECT_EQ(Service->GetObjectForId(1000000003), A);
    EXPECT_EQ(Service->GetObjectForGuid(FGuid(2, 0, 0, 0)), B);
    EXPECT_EQ(Service->GetObjectForGuid(FGuid(9, 0, 0, 0)), nullptr);
    // Zero stands for "no id", both for a null actor here and for the failed lookup above.
    EXPECT_EQ(Service->RegisterActor(nullptr), 0);
}

TEST_F(FPersistencyTest, ActorsSharingAGuidShareOneRecordAndTheLaterBindingWins)
{
    UPersistencySystemImpl* Service = FreshService();
    AActor* First = SpawnWithGuid(World(), FGuid());
    AActor* Second = SpawnWithGuid(World(), FGuid());
    const int32 Id = Service->RegisterActor(First);
    EXPECT_EQ(Service->RegisterActor(Second), Id) << "the zero GUID is a GUID like any other";
    EXPECT_EQ(Service->GetObjectForId(Id), Second);

    auto* State = Service->GetPersistentData<FSaveTestDoorPS>(Id, true);
    ASSERT_NE(State, nullptr);
    EXPECT_TRUE(State->bLocked) << "made with the type's defaults";
    State->OpenCount = 4;
    // Removing the later binding does not bring back First, although it was registered under the
    // same id; the id is left without an object.
    EXPECT_TRUE(Service->UnregisterActor(Second));
    EXPECT_EQ(Service->GetObjectForId(Id), nullptr);
    EXPECT_EQ(Service->GetPersistentData<FSaveTestDoorPS>(Id, false), State) << "unbinding keeps the state";
    EXPECT_EQ(Service->GetNumPersistentRecords(), 1);
    EXPECT_FALSE(Service->UnregisterActor(SpawnWithGuid(World(), FGuid(5, 5, 5, 5))));
}

TEST_F(FPersistencyTest, StateIsMadeOnlyWhenAskedForAndEvenIdsAreKeptApart)
{
    UPersistencySystemImpl* Service = FreshService();
    // With the create flag off, a miss returns null and leaves no empty record behind, which the
    // FindRecord check confirms.
    EXPECT_EQ(Service->GetPersistentData(41, false, FSaveTestDoorPS::StaticStruct()), nullptr);
    EXPECT_EQ(Service->FindRecord(41), nullptr);
    void* Odd = Service->GetPersistentData(41, true, FSaveTestDoorPS::StaticStruct());
    void* Even = Service->GetPersistentData(42, true, FSaveTestDoorPS::StaticStruct());
    ASSERT_NE(Odd, nullptr);
    ASSERT_NE(Even, nullptr);
    EXPECT_EQ(Service->GetPersistentData(41, true, FSaveTestDoorPS::StaticStruct()), Odd);
    EXPECT_NE(Service->GetPersistentData(41, true, FSaveTestUnknownPS::StaticStruct()), Odd);
    // A record holds one instance per state type, so asking id 41 for a second type extends its
    // record instead of replacing the first instance.
    EXPECT_EQ(Service->FindRecord(41)->Types.size(), 2u);
    // The parity of the id picks the store: 41 is odd and counts as persistent, 42 is even and
    // counts as transient.
    EXPECT_EQ(Service->GetNumPersistentRecords(), 1);
    EXPECT_EQ(Service->GetNumTransientRecords(), 1);
    EXPECT_EQ(Service->GetPersistentData(41, true, nullptr), nullptr);
}

TEST_F(FPersistencyTest, ObjectsBindToIdsTheyAreGiven)
{
    UPersistencySystemImpl* Service = FreshService();
    UObject* Stub = NewObject<UTestIdProvider>(World());
    UObject* Other = NewObject<UTestIdProvider>(World());
    // The caller's id decides the binding. The provider's own GetPersistentID would answer 17, yet
    // the object is found under 7.
    Service->RegisterObjectWithId(Stub, 7);
    EXPECT_EQ(Service->GetObjectForId(7), Stub);
    // The result tells whether the given object was the one bound to the id, not whether a binding
    // was removed.
    EXPECT_FALSE(Service->UnregisterObjectWithId(Other, 7));
    EXPECT_EQ(Service->GetObjectForId(7), nullptr) << "the binding is cleared either way";
    // The mismatched call above cleared id 7, so Stub has to be bound again before the matching
    // case can be tried.
    Service->RegisterObjectWithId(Stub, 7);
    EXPECT_TRUE(Service->UnregisterObjectWithId(Stub, 7));
    EXPECT_FALSE(Service->UnregisterObjectWithId(Stub, 9));
    EXPECT_TRUE(Stub->Implements(UPersistentIDProvider::StaticClass()));
}

TEST_F(FPersistencyTest, SoftActorsAreKnownByTheGuidRememberedForTheirPathOrByTheLoadedActor)
{
    UPersistencySystemImpl* Service = FreshService();
    const TSoftObjectPtr<AActor> Unloaded(FSoftObjectPath("/Game/Maps/Far.Far:PersistentLevel.Chest"));
    EXPECT_EQ(Service->GetIdForSoftActor(Unloaded), 0);
    EXPECT_FALSE(Service->GetGuidForSoftActor(Unloaded).IsValid());
    // Remembering a GUID for a path also assigns it an id: the lookup below gives 1000000003
    // without a RegisterGuid call.
    Service->SetGuidForSoftActor(Unloaded, FGuid(7, 7, 7, 7));
    EXPECT_EQ(Service->GetGuidForSoftActor(Unloaded), FGuid(7, 7, 7, 7));
    EXPECT_EQ(Service->GetIdForSoftActor(Unloaded), 1000000003);

    AActor* Loaded = SpawnWithGuid(World(), FGuid(8, 8, 8, 8));
    // This pointer has no GUID remembered for its path. The service reads the GUID from the loaded
    // actor instead, and the id appears once that actor is registered.
    const TSoftObjectPtr<AActor> Soft(Loaded);
    EXPECT_EQ(Service->GetIdForSoftActor(Soft), 0) << "its GUID has no id yet";
    const int32 Id = Service->RegisterActor(Loaded);
    EXPECT_EQ(Service->GetIdForSoftActor(Soft), Id);
}

TEST_F(FPersistencyTest, ASaveKeepsOnlyRegisteredStateOfOddIds)
{
    UPersistencySystemImpl* Service = FreshService();
    // The first GUID of a fresh service gets 1000000003, which is why the literal id below refers
    // to this pair.
    Service->RegisterGuid(FGuid(1, 2, 3, 4));
    Service->GetPersistentData<FSaveTestDoorPS>(1000000003, true)->OpenCount = 9;
    Service->GetPersistentData<FSaveTestUnknownPS>(1000000003, true)->Value = 5;
    // Id 8 is even, so its state lives in the transient store and must not show up in the file.
    Service->GetPersistentData<FSaveTestDoorPS>(8, true)->OpenCount = 1;
    const std::vector<uint8> Bytes = WriteSection(*Service, ESaveVersion::Current);

    // NextPersistentId, one pair, one record with one instance (the unregistered type is skipped).
    SaveTest::FOpenedSave Save(Bytes);
    ASSERT_TRUE(Save.bOpened);
    SaveSection Root(*Save, "Root");
    SaveSection Section(*Save, "PersistencySystemImpl");
    // The variables follow the stored order: counter, number of pairs, four GUID words and an id
    // per pair, number of records, then id, instance count and type name. Their widths matter as
    // well: Count is a single byte, and a wider type would shift all that follows. The door's own
    // values come after the type name and are left unread.
    int32 Next = 0, Pairs = 0, Records = 0, Id = 0;
    uint32 A = 0, B = 0, C = 0, D = 0;
    int32 PairId = 0;
    uint8 Count = 0;
    FName Type;
    *Save << Next << Pairs << A << B << C << D << PairId << Records << Id << Count << Type;
    EXPECT_EQ(Next, 1000000003);
    EXPECT_EQ(Pairs, 1);
    EXPECT_EQ(FGuid(A, B, C, D), FGuid(1, 2, 3, 4));
    EXPECT_EQ(PairId, 1000000003);
    EXPECT_EQ(Records, 1);
    EXPECT_EQ(Id, 1000000003);
    // The record holds two instances in memory, but the count covers only those written; counting
    // the skipped one would make a reader expect an instance that is not there.
    EXPECT_EQ(Count, 1);
    EXPECT_EQ(Type, FName("SaveTestDoorPS"));
    EXPECT_FALSE(Save->IsError());
}

class FPersistencyRoundTrip : public FPersistencyTest, public testing::WithParamInterface<int32>
{
};

TEST_P(FPersistencyRoundTrip, EveryRecordReadsBackUnderEverySaveVersion)
{
    const ESaveVersion Version = ESaveVersion(GetParam());
    UPersistencySystemImpl* Written = FreshService();
    Written->RegisterGuid(FGuid(1, 0, 0, 0));
    // Words with the top bit set show that all 32 bits of each GUID part survive the trip.
    Written->RegisterGuid(FGuid(0xFFFFFFFF, 2, 3, 0x80000000));
    for (int32 Id : {1000000003, 1000000005, 7})
    {
        auto* Door = Written->GetPersistentData<FSaveTestDoorPS>(Id, true);
        // The remainder gives each record its own value, 3, 5 and 7, so state read back under the
        // wrong id would be noticed.
        Door->OpenCount = Id % 1000;
        Door->bLocked = Id == 7;
    }
    // Asking again with the create flag must find the existing state; a new instance would lose
    // the OpenCount of 5 that is checked after the load.
    Written->GetPersistentData<FSaveTestDoorPS>(1000000005, true);
    Written->GetPersistentData<FSaveTestDoorPS>(4, true)->OpenCount = 99;
    const std::vector<uint8> Bytes = WriteSection(*Written, Version);
    // The expected values are copied now because the next FreshService call loads the map again,
    // and Written belongs to the world that is replaced.
    const int32 NextId = Written->GetNextPersistentId();
    const auto Ids = Written->GetIdsByGuid();

    UPersistencySystemImpl* Read = FreshService();
    // State made before the load and not in the save stays.
    Read->GetPersistentData<FSaveTestDoorPS>(11, true)->OpenCount = 11;
    int32 Sections = 0;
    ASSERT_TRUE(ReadSection(*Read, Bytes, &Sections));
    // "Root" and the service's section make 2. Older versions add one for each of the three saved
    // instances, giving 5; the even id 4 adds none.
    EXPECT_EQ(Sections, Version < ESaveVersion::RemovedNodePerEachPS ? 2 + 3 : 2) << "a section per instance before version 111";
    EXPECT_EQ(Read->GetNextPersistentId(), NextId);
    EXPECT_EQ(Read->GetIdsByGuid(), Ids);
    // Three records come from the file and the fourth is id 11, made before the load: loading
    // merges into the service and does not empty it first.
    EXPECT_EQ(Read->GetNumPersistentRecords(), 4);
    EXPECT_EQ(Read->GetNumTransientRecords(), 0) << "even ids are never saved";
    for (int32 Id : {1000000003, 1000000005, 7})
    {
        const auto* Door = Read->GetPersistentData<FSaveTestDoorPS>(Id, false);
        ASSERT_NE(Door, nullptr) << Id;
        EXPECT_EQ(Door->OpenCount, Id % 1000) << Id;
        EXPECT_EQ(Door->bLocked, Id == 7) << Id;
    }
    EXPECT_EQ(Read->GetPersistentData<FSaveTestDoorPS>(11, false)->OpenCount, 11);
}

// The end of testing::Range is exclusive, so the + 1 is what brings the current version into the
// run.
INSTANTIATE_TEST_SUITE_P(EverySaveVersion, FPersistencyRoundTrip, testing::Range(0, int32(ESaveVersion::Current) + 1),
                         [](const testing::TestParamInfo<int32>& Info) { return StaticEnum<ESaveVersion>()->GetNameStringByValue(Info.param); });

TEST_F(FPersistencyTest, BadRecordsFailTheLoadAndUnknownTypesOnlyWhereTheyCannotBeSkipped)
{
    struct FCase
    {
        const char* What;
        ESaveVersion Version;
        int32 Id;
        const char* Type;
        bool bLoads;
        const char* Message;
    };
    // An unknown type has a payload of unknown length. Without a section around it the reader
    // cannot find the next record and the load must fail; with one, the section's end shows where
    // to go on. An even id is refused because such ids are never written.
    const FCase Cases[] = {
        {"even id", ESaveVersion::Current, 8, "SaveTestDoorPS", false, "persistent record of the even id 8"},
        {"unknown type", ESaveVersion::Current, 9, "RetiredPS", false, "holds state of the type RetiredPS, which this build does not know"},
        {"unknown type in its own section", ESaveVersion::SavingSavegameMetadata, 9, "RetiredPS", true, "unknown state type RetiredPS skipped"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        const bool bNodes = Case.Version < ESaveVersion::RemovedNodePerEachPS;
        const std::vector<uint8> Bytes = SaveTest::WriteSave(FName(), Case.Version, [&](FSaveWriterImpl& Writer) {
            SaveSection Root(Writer, "Root");
            SaveSection Section(Writer, "PersistencySystemImpl");
            int32 Next = 1000000001, Pairs = 0, Records = 2, Id = Case.Id, Payload = 123456, SecondId = 13, OpenCount = 6;
            uint8 Count = 1;
            FName Type(Case.Type);
            bool bLocked = false;
            Writer << Next << Pairs << Records << Id << Count;
            {
                // The optional opens a section only for the older versions, and its block closes
                // it before the second record begins, so that record lies outside the first one's
                // section.
                std::optional<SaveSection> Node;
                if (bNodes)
                    Node.emplace(Writer, "PSNode");
                Writer << Type << Payload;
            }
            // A second record after it, to be read in step.
            FName Door("SaveTestDoorPS");
            Writer << SecondId << Count;
            std::optional<SaveSection> Node;
            if (bNodes)
                Node.emplace(Writer, "PSNode");
            Writer << Door << OpenCount << bLocked;
        });
        UPersistencySystemImpl* Service = FreshService();
        FLogCapture Capture;
        EXPECT_EQ(ReadSection(*Service, Bytes), Case.bLoads);
        EXPECT_TRUE(Capture.Contains(Case.Message));
        if (Case.bLoads)
        {
            // Finding 6 under id 13 proves that the reader passed over the unknown payload exactly
            // and went on at the second record.
            const auto* Door = Service->GetPersistentData<FSaveTestDoorPS>(13, false);
            ASSERT_NE(Door, nullptr);
            EXPECT_EQ(Door->OpenCount, 6);
        }
    }
}

TEST_F(FPersistencyTest, APlacedActorWithAPersistencyComponentRegistersWhilePlaying)
{
    auto* Door = Cast<ASaveTestDoor>(World()->FindActorByName("Door"));
    ASSERT_NE(Door, nullptr);
    const int32 Id = Persistency()->GetIdForActor(Door);
    EXPECT_EQ(Id, 1000000003) << "the map's first GUID";
    EXPECT_EQ(Door->Persistency->GetPersistentId(), Id);
    EXPECT_EQ(Persistency()->GetObjectForId(Id), Door);
    // Destroying the actor clears the service's binding, while the component keeps the id it
    // already had. Door is still read below, so no garbage collection may run in between.
    Door->Destroy();
    EXPECT_EQ(Persistency()->GetObjectForId(Id), nullptr);
    EXPECT_EQ(Door->Persistency->GetPersistentId(), Id) << "the id stays after play ends";
    // The query looks at the root component only. The door's component has an id and still yields
    // 0 here, unlike the action point in the next test, whose root is a persistency component.
    EXPECT_EQ(QueryPersistencyComponent(Door), 0) << "its persistency component is not its root";
}

TEST_F(FPersistencyTest, TheComponentAsksAgainWhileItsOwnersGuidHasNoIdAndNeverRegistersPawns)
{
    auto* Point = World()->SpawnActorDeferred<ASaveTestActionPoint>(nullptr, FTransform());
    Point->PersistentActorGuid = FGuid(4, 4, 4, 4);
    auto* Root = Cast<UPersistencyComponent>(Point->GetRootComponent());
    ASSERT_NE(Root, nullptr);
    // The GUID is set but has no id yet. This 0 must not be remembered as the final answer, since
    // the same component has to return the real id after RegisterGuid.
    EXPECT_EQ(Root->GetPersistentId(), 0);
    EXPECT_EQ(QueryPersistencyComponent(Point), 0);
    Persistency()->RegisterGuid(Point->PersistentActorGuid);
    EXPECT_EQ(Root->GetPersistentId(), Persistency()->GetIdForActor(Point));
    EXPECT_NE(QueryPersistencyComponent(Point), 0);
    // Until now only the GUID had an id; finishing the spawn is what binds the actor itself to it.
    Point->FinishSpawning(FTransform());
    EXPECT_EQ(Persistency()->GetObjectForId(QueryPersistencyComponent(Point)), Point);
    EXPECT_EQ(QueryPersistencyComponent(nullptr), 0);

    FActorSpawnParameters Params;
    Params.bDeferConstruction = true;
    auto* Pawn = World()->SpawnActor<ASaveTestPersistentPawn>(nullptr, FTransform(), Params);
    Pawn->PersistentActorGuid = FGuid(6, 6, 6, 6);
    Pawn->FinishSpawning(FTransform());
    EXPECT_EQ(Persistency()->GetIdForActor(Pawn), 0) << "a pawn's id comes from its actor stub";
    // Giving the GUID an id rules out the simple reason for a 0: the pawn's component still
    // reports none, though a lookup could now succeed.
    Persistency()->RegisterGuid(Pawn->PersistentActorGuid);
    EXPECT_EQ(Pawn->Persistency->GetPersistentId(), 0);
}
