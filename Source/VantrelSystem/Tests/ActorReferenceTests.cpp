/*
 * Checks how actor references resolve into actors and into stubs, and which of Resolved, Pending
 * and Failed comes back. A fixture swaps in test doubles for the community and quest services; a
 * test then puts a reference type into the fixture's reference, fills the doubles' maps and
 * collects what the resolve context hands to a callback. The collected list and the result are
 * checked separately, because a resolve can hand over stubs and still answer Pending or Failed, or
 * hand over nothing and answer Resolved. The abstract reference kinds are checked without the
 * fixture, from their class objects alone.
 */
#include "Actors/ActorReference.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "EngineTestFixture.h"
#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestSystemInterface.h"
#include "ActorStubDoubles.h"
#include "PopulationDoubles.h"
#include "QuestSystemDouble.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

#include <map>

namespace
{

class ActorReferenceTest : public FEngineTest
{
protected:
    // The double classes go in before the base set-up and the services are fetched after it,
    // because the lookups need the world and the game instance. Fetched earlier, the two pointers
    // would have nothing to come from.
    void SetUp() override
    {
        FServiceDoubles::Install({UTestCommunity::StaticClass(), UTestQuestSystem::StaticClass()});
        FEngineTest::SetUp();
        Communities = World()->GetSubsystem<UTestCommunity>();
        Quests = GameInstance()->GetSubsystem<UTestQuestSystem>();
        // The table has exactly two rows, Baker and Smith. The all-rows test depends on this: it
        // fills in Baker alone first, then Smith, to go from Failed to Resolved.
        Table = NewObject<UDataTable>(World(), UDataTable::StaticClass(), FName("DT_Village"));
        Table->SetRowStruct(FTableRowBase::StaticStruct());
        Table->AddRow(FName("Baker"), FTableRowBase());
        Table->AddRow(FName("Smith"), FTableRowBase());
    }
    // Undoes SetUp in reverse order, so the doubles stay installed until the base has finished its
    // own tear-down.
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Replaces whatever type the reference held before, so a test can call it again to switch to
    // another kind. The returned pointer is the same object that the reference holds; filling in
    // its fields afterwards changes what gets resolved.
    template <typename T>
    T* MakeReference()
    {
        T* Type = NewObject<T>(World());
        Reference.ReferenceType = Type;
        return Type;
    }
    // Without a pawn the stub has no actor behind it, yet resolving for stubs still hands it over.
    UTestActorStub* MakeStub(uint32 Id, APawn* Pawn = nullptr)
    {
        auto* Stub = NewObject<UTestActorStub>(World());
        Stub->Id = Id;
        Stub->Pawn = Pawn;
        return Stub;
    }
    APawn* SpawnPawn() { return World()->SpawnActor<APawn>(); }
    // Collects the actors in the order they are handed over. The callback's 0 lets the walk go on:
    // the tagged test receives two actors through it. OutResult is overwritten by each call, so a
    // check of it belongs directly after the call it is about.
    std::vector<AActor*> Actors(EActorReferenceResolveResult& OutResult) const
    {
        std::vector<AActor*> Found;
        OutResult = FActorReferenceResolveContext(World(), Reference).ResolveActors([&Found](AActor* Actor) -> uint8 {
            Found.push_back(Actor);
            return 0;
        });
        return Found;
    }
    // The stub counterpart of Actors. It records ids rather than pointers, so tests can compare
    // against plain numbers.
    std::vector<uint32> StubIds(EActorReferenceResolveResult& OutResult) const
    {
        std::vector<uint32> Found;
        OutResult = FActorReferenceResolveContext(World(), Reference).ResolveStubs([&Found](UActorStub* Stub) -> uint8 {
            Found.push_back(Stub->GetStubId());
            return 0;
        });
        return Found;
    }

    UTestCommunity* Communities = nullptr;
    UTestQuestSystem* Quests = nullptr;
    UDataTable* Table = nullptr;
    // Starts without a type in each test, since GoogleTest builds a new fixture object per test;
    // the empty-reference test relies on that.
    FActorReference Reference;
};
} // namespace


TEST_F(ActorReferenceTest, AnEmptyReferenceOrAMissingWorldFails)
{
    EActorReferenceResolveResult Result;
    EXPECT_TRUE(Actors(Result).empty());
    EXPECT_EQ(Result, EActorReferenceResolveResult::Failed);
    // With a type now set, the missing world is the only reason left for the failure below.
    MakeReference<UPlayerReference>();
    EXPECT_EQ(FActorReferenceResolveContext(nullptr, Reference).ResolveActors([](AActor*) -> uint8 { return 0; }), EActorReferenceResolveResult::Failed);
}

TEST_F(ActorReferenceTest, ThePlayerReferenceHandsOverThePlayerPawnAndItsStub)
{
    MakeReference<UPlayerReference>();
    APawn* Pawn = World()->GetFirstPlayerController()->GetPawn();
    ASSERT_NE(Pawn, nullptr);
    EActorReferenceResolveResult Result;
    EXPECT_EQ(Actors(Result), (std::vector<AActor*>{Pawn}));
    EXPECT_EQ(Result, EActorReferenceResolveResult::Resolved);

    // A player pawn without a stub component gives no stubs but still counts as Resolved, unlike a
    // static reference, which fails when asked for stubs.
    EXPECT_TRUE(StubIds(Result).empty());
    EXPECT_EQ(Result, EActorReferenceResolveResult::Resolved);
    auto* StubComponent = NewObject<UTestStubComponent>(Pawn);
    Pawn->AddOwnedComponent(StubComponent);
    StubComponent->Stub = MakeStub(7);
    EXPECT_EQ(StubIds(Result), (std::vector<uint32>{7}));
    EXPECT_EQ(FActorReferenceResolveContext(World(), Reference).GetFirstStub(), StubComponent->Stub);
}

TEST_F(ActorReferenceTest, ThePlayerReferenceWithoutAPawnResolvesToNothing)
{
    MakeReference<UPlayerReference>();
    // The controller stays and only its pawn goes. The result is still Resolved, so callers must
    // not take Resolved as proof that an actor was handed over; GetFirstActor answers null here.
    World()->GetFirstPlayerController()->UnPossess();
    EActorReferenceResolveResult Result;
    EXPECT_TRUE(Actors(Result).empty());
    EXPECT_EQ(Result, EActorReferenceResolveResult::Resolved);
    EXPECT_EQ(FActorReferenceResolveContext(World(), Reference).GetFirstActor(), nullptr);
}

TEST_F(ActorReferenceTest, AStaticReferenceIsPendingUntilItsActorIsLoaded)
{
    auto* Static = MakeReference<UStaticActorReference>();
    // The path names an actor that has not been spawned. The reference is valid because it is
    // filled in, but resolving can only answer Pending.
    Static->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath("/Game/Maps/Empty.Empty.PersistentLevel.Barrel"));
    EXPECT_TRUE(Static->IsValid());
    EActorReferenceResolveResult Result;
    EXPECT_TRUE(Actors(Result).empty());
    EXPECT_EQ(Result, EActorReferenceResolveResult::Pending);

    FActorSpawnParameters Params;
    Params.Name = FName("Barrel");
    AActor* Barrel = World()->SpawnActor(AActor::StaticClass(), FTransform(), Params);
    // The reference is pointed at the spawned actor's own path, so the lookup no longer depends on
    // the path written out above.
    Static->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath(Barrel));
    EXPECT_EQ(Actors(Result), (std::vector<AActor*>{Barrel}));
    EXPECT_EQ(Result, EActorReferenceResolveResult::Resolved);
    // Asking for stubs fails even though the actor itself has just been resolved.
    EXPECT_EQ(StubIds(Result), std::vector<uint32>());
    EXPECT_EQ(Result, EActorReferenceResolveResult::Failed);
}

TEST_F(ActorReferenceTest, TheShortTextOfAStaticReferenceDropsTheUniqueIdSuffix)
{
    auto* Static = NewObject<UStaticMappinableReference>(World());
    // The short text is what follows the last dot, cut at the unique-id marker:
    // "Chapel_UAID_0800200C9A66_1234" becomes "Chapel". "Chapel_Door" stays whole, so an
    // underscore alone must not cut the name. The long text is the full path.
    const struct
    {
        const char* Path;
        const char* Short;
    } Cases[] = {
        {"/Game/Maps/City.City:PersistentLevel.Chapel_UAID_0800200C9A66_1234", "Chapel"},
        {"/Game/Maps/City.City:PersistentLevel.Chapel_Door", "Chapel_Door"},
        {"", ""},
    };
    for (const auto& Case : Cases)
    {
        Static->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath(Case.Path));
        EXPECT_EQ(Static->ToString(true), Case.Short) << Case.Path;
        EXPECT_EQ(Static->ToString(false), Case.Path);
    }
    EXPECT_FALSE(Static->IsValid());
}

TEST_F(ActorReferenceTest, ATaggedReferenceHandsOverTheLiveOwnersAndForgetsTheDeadEntries)
{
    auto* Tagged = MakeReference<UTaggedActorReference>();
    EXPECT_EQ(Tagged->ToString(false), "Tagged Actor [None]");
    EActorReferenceResolveResult Result;
    Actors(Result);
    EXPECT_EQ(Result, EActorReferenceResolveResult::Failed);

    Tagged->ActorRequest.Tag = FGameplayTag::RequestGameplayTag("Time.IsDay");
    ASSERT_TRUE(Tagged->ActorRequest.Tag.IsValid());
    EXPECT_EQ(Tagged->ToString(true), "Tagged Actor [Time.IsDay]");
    APawn* First = SpawnPawn();
    APawn* Second = SpawnPawn();
    APawn* Doomed = SpawnPawn();
    // Gives the owner a quest component and returns it weakly, as the observer's lists hold it, so
    // an entry can outlive its owner and go stale.
    auto Component = [](AActor* Owner) {
        auto* Made = NewObject<UQuestComponent>(Owner);
        Owner->AddOwnedComponent(Made);
        return TWeakObjectPtr<UQuestComponent>(Made);
    };
    // Bound by reference, so the size check further down sees the observer's own list as resolving
    // left it, not a copy.
    auto& Entries = Quests->Observer->TaggedQuestComponents[FQuestActorKey{Tagged->ActorRequest.Tag}].Components;
    // The doomed pawn sits between the two survivors, so the test also shows that dropping a dead
    // entry neither ends the walk nor changes the order of the rest.
    Entries = {Component(First), Component(Doomed), Component(Second)};
    Quests->Observer->TaggedQuestComponents[FQuestActorKey{FGameplayTag::RequestGameplayTag("Time")}].Components = {Component(Doomed)};
    Doomed->Destroy();

    EXPECT_EQ(Actors(Result), (std::vector<AActor*>{First, Second}));
    EXPECT_EQ(Result, EActorReferenceResolveResult::Resolved);
    // Resolving removed the dead entry from the list itself: three entries went in and two remain.
    EXPECT_EQ(Entries.size(), 2u);
    StubIds(Result);
    EXPECT_EQ(Result, EActorReferenceResolveResult::Failed);
}

TEST_F(ActorReferenceTest, ARowWhoseStubIsNotSpawnedIsPendingForActorsButHandsOverTheStub)
{
    auto* Row = MakeReference<UCommunityStubReferenceType>();
    Row->CommunityStubDefinition = {Table, FName("Baker")};
    Communities->Communities[Table] = 3;
    // The row is known to the community, but its stub 11 has no pawn yet.
    Communities->Rows[{Table, FName("Baker")}] = {ECommunityEntryStatus::Pending, {MakeStub(11)}};

    EActorReferenceResolveResult Result;
    EXPECT_TRUE(Actors(Result).empty());
    EXPECT_EQ(Result, EActorReferenceResolveResult::Pending);
    // The stub arrives although the result is Pending, so a caller's callback may already have run
    // when it learns that the row is not complete.
    EXPECT_EQ(StubIds(Result), (std::vector<uint32>{11}));
    EXPECT_EQ(Result, EActorReferenceResolveResult::Pending);

    APawn* Baker = SpawnPawn();
    // Replaces the whole entry with a new stub object of the same id, now with a pawn, which turns
    // the same reference from Pending to Resolved.
    Communities->Rows[{Table, FName("Baker")}] = {ECommunityEntryStatus::Resolved, {MakeStub(11, Baker)}};
    EXPECT_EQ(Actors(Result), (std::vector<AActor*>{Baker}));
    EXPECT_EQ(Result, EActorReferenceResolveResult::Resolved);
    EXPECT_TRUE(Row->IsStubBacked());
    EXPECT_EQ(Row->ToString(true), "DT_Village/Baker");
}

TEST_F(ActorReferenceTest, AllRowsFailWhenOneRowIsNotPartOfTheCommunity)
{
    auto* AllRows = MakeReference<UCommunityStubAllRowsReferenceType>();
    AllRows->CommunityDefinition = Table;
    Communities->Communities[Table] = 3;
    // Smith is left out on purpose. Stub 1 of Baker is still handed over before the missing row
    // makes the whole result Failed.
    Communities->Rows[{Table, FName("Baker")}] = {ECommunityEntryStatus::Resolved, {MakeStub(1, SpawnPawn())}};
    EActorReferenceResolveResult Result;
    EXPECT_EQ(StubIds(Result), (std::vector<uint32>{1}));
    EXPECT_EQ(Result, EActorReferenceResolveResult::Failed);

    // One row may have several stubs: Baker's one and Smith's two give 1, 2, 3, in the order of
    // the table's rows.
    Communities->Rows[{Table, FName("Smith")}] = {ECommunityEntryStatus::Resolved, {MakeStub(2), MakeStub(3)}};
    EXPECT_EQ(StubIds(Result), (std::vector<uint32>{1, 2, 3}));
    EXPECT_EQ(Result, EActorReferenceResolveResult::Resolved);
    EXPECT_EQ(FActorReferenceResolveContext(World(), Reference).GetFirstStub()->GetStubId(), 1u);
}

TEST_F(ActorReferenceTest, StubReferencesFailWithoutACommunityOrAFilledInEntry)
{
    auto* Row = MakeReference<UCommunityStubReferenceType>();
    EActorReferenceResolveResult Result;
    EXPECT_EQ(Row->ToString(false), "None/None");
    StubIds(Result);
    EXPECT_EQ(Result, EActorReferenceResolveResult::Failed); // no community for no table

    // Registers a community for the null table, so the lookup that failed above now succeeds and
    // the unfilled row is what remains to fail on.
    Communities->Communities[nullptr] = 5;
    StubIds(Result);
    EXPECT_EQ(Result, EActorReferenceResolveResult::Failed); // community, but the reference is not filled in

    auto* AllRows = MakeReference<UCommunityStubAllRowsReferenceType>();
    // The callback returns 0, so the 1 comes from the walk itself, which has no table to go
    // through.
    EXPECT_EQ(AllRows->ForEachCommunityEntry([](const UDataTable*, FName) -> uint8 { return 0; }), 1);
    EXPECT_EQ(AllRows->ToString(true), "None");
}

TEST_F(ActorReferenceTest, TheContextAnswersTheCommunityServiceForStubReferencesOnly)
{
    auto* Row = MakeReference<UCommunityStubReferenceType>();
    Row->CommunityStubDefinition = {Table, FName("Smith")};
    FActorReferenceResolveContext Context(World(), Reference);
    EXPECT_EQ(Context.GetCommunityDefinition(), Table);
    EXPECT_EQ(Context.GetCommunitySystem(), Communities);
    ASSERT_NE(Context.GetStubFilter(), nullptr);
    EXPECT_TRUE(Context.GetStubFilter()->Accepts(*MakeStub(1)));
    EXPECT_EQ(Context.GetResolveOwner(), nullptr);

    // The same fixture reference now holds a player reference, and a new context is built to ask
    // about it.
    MakeReference<UPlayerReference>();
    EXPECT_EQ(FActorReferenceResolveContext(World(), Reference).GetCommunityDefinition(), nullptr);
    EXPECT_EQ(FActorReferenceResolveContext(nullptr, Reference).GetCommunitySystem(), nullptr);
}

TEST_F(ActorReferenceTest, EncounterReferencesAreValidButResolveNothing)
{
    auto* Encounter = MakeReference<UUEncounterActorReference>();
    // Being valid does not promise that a reference can be resolved: this kind passes the check
    // and still fails below.
    EXPECT_TRUE(Encounter->IsValid());
    EXPECT_FALSE(Encounter->IsStubBacked());
    EActorReferenceResolveResult Result;
    Actors(Result);
    EXPECT_EQ(Result, EActorReferenceResolveResult::Failed);
}

TEST_F(ActorReferenceTest, ADefaultPlayerReferenceIsMadeInItsOuter)
{
    // A local reference is used, so the type found in it can only come from the call under test.
    FActorReference Made;
    MakeDefaultPlayerReference(Made, World());
    ASSERT_TRUE(Cast<UPlayerReference>(Made.ReferenceType));
    EXPECT_EQ(Made.ReferenceType->GetOuter(), World());
}

// The abstract kinds cannot be made, by code or by content.
TEST(ActorReferenceAbstractTest, AbstractKindsHaveNoInstances)
{
    // Without a factory or a default object there is nothing to make an instance from, so both are
    // checked besides the flag. The class name is added to each check to show which of the two
    // kinds failed.
    for (UClass* Class : {UActorReferenceType::StaticClass(), UBaseStubReference::StaticClass()})
    {
        EXPECT_TRUE(Class->HasAnyClassFlags(EClassFlags::Abstract)) << Class->GetName();
        EXPECT_EQ(Class->GetFactory(), nullptr) << Class->GetName();
        EXPECT_EQ(Class->GetDefaultObject(), nullptr) << Class->GetName();
    }
}
