// Population areas: starting and stopping with the player's capsule in the outer box and the start conditions, the
// generated community table, the stubs' ids kept across stops, streaming and saves, the load fix-up, and the dynamic
// spawn and action points placed on the navigation mesh inside the inner box.
#include "ActorStub.h"
#include "ActorStubSystemInterface.h"
#include "Actors/ActionPoint.h"
#include "Actors/FactValuePopulationAreaConditionType.h"
#include "Actors/GuardArea.h"
#include "Actors/PopulationArea.h"
#include "Actors/SpawnPoint.h"
#include "Actors/WayPoint.h"
#include "CommunitySaveRecords.h"
#include "CommunityTestFixture.h"
#include "Content/Curves.h"
#include "Content/DataTable.h"
#include "Core/Hash.h"
#include "Core/Random.h"
#include "Extensions/PopulationExtension.h"
#include "Extensions/PopulationExtensionComponent_SpawnLocationProvider.h"
#include "FactsDB.h"
#include "GeneratedContent.h"
#include "GuardAreaReceiver.h"
#include "Core/VectorText.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/ChildActorComponent.h"
#include "Framework/PlayerController.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "PersistencyComponent.h"
#include "PopulationDoubles.h"
#include "PopulationTags.h"
#include "QuestSystemInterface.h"
#include "SaveSystemDouble.h"
#include "Tags/GameplayTagsManager.h"

#include <gtest/gtest.h>

namespace
{
// A pawn that takes a guard area, and an area that counts its pawn-spawned hook.
class AAreaGuardedPawn : public APawn, public IGuardAreaReceiver
{
    QS_CLASS(AAreaGuardedPawn, APawn)
public:
    void SetGuardAreaFlag(bool) override {}
    // Keeps the pointer exactly as it is handed over, so a test can compare it with the area and
    // tell whether the area itself or some other actor was given as guard area.
    void SetGuardArea(UObject* InGuardArea) override { GuardArea = InGuardArea; }
    UObject* GuardArea = nullptr;
};

class AHookedPopulationArea : public ATestPopulationArea
{
    QS_CLASS(AHookedPopulationArea, ATestPopulationArea)
public:
    // Records one pair per call. The entry's quantity stands in for the entry, so a test sees
    // which entry the hook was given without holding a pointer into the area's entries.
    void OnEntryPawnSpawned(APawn& Pawn, const FPopulationAreaEntry& Entry) override { Hooked.emplace_back(&Pawn, Entry.Quantity); }
    std::vector<std::pair<APawn*, uint32>> Hooked;
};

// An action point of the market, as a child actor.
class AMarketActionPoint : public AActionPoint
{
    QS_CLASS(AMarketActionPoint, AActionPoint)
public:
    // The tag is added in the constructor, so every instance a child actor component makes carries
    // it from the start. It is the same tag the tests get from Tag("Community.Market"), which is
    // how they find these points again.
    AMarketActionPoint() { CommunityTags.AddTag(UGameplayTagsManager::Get().AddTag("Community.Market", "", EGameplayTagSourceType::DataTable, FName("PopulationAreaTests"))); }
};

// Spawn locations for a whole group of entries at once: at most three, whatever the count asked for.
class UAreaPoolExtension : public UPopulationExtension, public IPopulationExtensionInterface_SpawnLocationProvider
{
    QS_CLASS(UAreaPoolExtension, UPopulationExtension)
public:
    // The answer is the same for every request: with EntryGroup the area puts the needs of all
    // entries of this extension into one request instead of asking entry by entry.
    EPopulationSpawnDistributionScope GetSpawnDistributionMethod(const FPopulationSpawnLocationRequest&) override
    {
        return EPopulationSpawnDistributionScope::EntryGroup;
    }
    // Locations go in at X 0, 100 and 200, facing +Y (yaw 90). A count of 4 gives three locations
    // and still returns true, so the caller has to cope with fewer than it asked for; a count of 0
    // adds nothing and returns false.
    bool ProvideLocations(const FPopulationSpawnLocationRequest& Request, std::vector<FPopulationSpawnLocation>& OutLocations) override
    {
        ++Asked;
        AskedCount = Request.Count;
        for (int32 Index = 0; Index < std::min(Request.Count, 3); ++Index)
        {
            OutLocations.push_back({FVector(100.0 * Index, 0.0, 0.0), FVector(0.0, 1.0, 0.0)});
        }
        return Request.Count > 0;
    }
    int32 Asked = 0;
    int32 AskedCount = 0;
};
} // namespace
QS_IMPLEMENT_CLASS(AAreaGuardedPawn, "PopulationTests", [](auto& C) { C.template Interface<IGuardAreaReceiver>(); })
QS_IMPLEMENT_CLASS(AHookedPopulationArea, "PopulationTests")
QS_IMPLEMENT_CLASS(AMarketActionPoint, "PopulationTests")
QS_IMPLEMENT_CLASS(UAreaPoolExtension, "PopulationTests", [](auto& C) { C.template Interface<IPopulationExtensionInterface_SpawnLocationProvider>(); })

namespace
{
// Registers the tag when it is first needed, so no tag table has to be loaded. Several tests and
// AMarketActionPoint ask for the same name and rely on getting equal tags.
FGameplayTag Tag(const char* Name) { return UGameplayTagsManager::Get().AddTag(Name, "", EGameplayTagSourceType::DataTable, FName("PopulationAreaTests")); }

// The four words differ, so a record that swapped or dropped one would not match. GetTypeHash of
// this GUID is also the key that attached points and by-tag spawn points are expected to carry.
const FGuid AreaGuid(0x11111111, 0x22222222, 0x33333333, 0x44444444);

// The maximum equals the quantity, so an entry has no spare room unless a test raises MaxQuantity
// itself. The definition's path matters too: it becomes the second half of the generated row's
// name.
FPopulationAreaEntry MakeEntry(EPopulationAreaEntryBehavior Behavior, ENPCRole Role, uint32 Quantity)
{
    FPopulationAreaEntry Entry;
    Entry.PawnDefinition = TSoftClassPtr<UPawnDefinitionBase>(FSoftObjectPath("/Game/NPC/Def_Villager.Def_Villager_C"));
    Entry.Behavior = Behavior;
    Entry.NPCRole = Role;
    Entry.Quantity = Quantity;
    Entry.MaxQuantity = Quantity;
    return Entry;
}

// A floor (top at z 0, 3200 across) with its navigation mesh, a player character possessed by the player controller
// standing outside the areas, and areas at the origin whose inner box is 3000 across and whose outer box is 4000; the
// shared generator seeded.
class FPopulationAreaTest : public FCommunityWorldTest
{
protected:
    // Supplies the engine configuration with the collision profile for pawn triggers; the outer
    // box is expected to carry the PawnTrigger profile.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", PawnTriggerProfileConfig}};
    }
    void SetUp() override
    {
        // The base set-up comes first because the world, its subsystems and the player controller
        // used below come from it.
        FCommunityWorldTest::SetUp();
        FMath::SRand(7);
        BuildFloor();
        // The outer box reaches 400 × 5 = 2000 from the centre and the floor 1600, so at 2800 the
        // player stands clear of both. An area at the origin therefore does not start until a test
        // broadcasts an overlap or moves the player.
        Player = World()->SpawnActor<ACharacter>(ACharacter::StaticClass(), FTransform(FVector(2800, 2800, 100)));
        APlayerController* Controller = World()->GetFirstPlayerController();
        ASSERT_NE(Controller, nullptr);
        // Possession is what sets this character apart from any other one: an area must react to
        // the player's character and ignore one that no player controls.
        Controller->Possess(Player);
        ASSERT_TRUE(Player->IsPlayerControlled());
    }
    void BuildFloor()
    {
        auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        // Box extents are half sizes: 50 up from a centre at z -50 puts the top at z 0, and 1600
        // each way makes the floor 3200 across, slightly wider than the 3000 of the inner box.
        Floor->SetBoxExtent(FVector(1600, 1600, 50));
        Floor->SetWorldTransform(FTransform(FQuat(), FVector(0, 0, -50)));
        UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(World());
        // A failing ASSERT returns from this helper only, not from the test that called it; the
        // caller goes on and its own checks fail later.
        ASSERT_NE(Navigation, nullptr);
        // Built after the floor is placed, since the mesh is made from the geometry that exists at
        // this moment. The check below expects the data to be ready as soon as the call returns,
        // without ticking.
        Navigation->Build();
        ASSERT_NE(Navigation->GetReadyNavData(), nullptr);
    }

    // A new world whose population makes the extensions of the given classes.
    void RestartWorld(std::vector<UPopulationExtension*> Extensions = {})
    {
        // Set before the reload, so that the new world's population finds the list when it is
        // made. Calling this without an argument empties the list, which gives a world without
        // extensions.
        ChangeDefaults<UPopulationSettings>()->ExtensionCDOs = std::move(Extensions);
        ReloadMap();
        // The old world's subsystem went with the reload, so the fixture's pointer is fetched
        // anew. Area and actor pointers a test took before this call are equally stale and must
        // not be used afterwards; save records and entries are plain values and stay usable.
        Communities = Cast<UCommunitySystemImpl>(World()->GetSubsystem<UCommunitySystemInterface>());
        ASSERT_NE(Communities, nullptr);
        BuildFloor();
        Player = World()->SpawnActor<ACharacter>(ACharacter::StaticClass(), FTransform(FVector(2800, 2800, 100)));
        World()->GetFirstPlayerController()->Possess(Player);
    }

    // Spawning is deferred so that the GUID, the entries, the box sizes and whatever Setup changes
    // are in place before FinishSpawning runs begin play, where an area may already start. The
    // std::type_identity_t keeps T out of deduction from Setup, so a plain lambda converts to the
    // std::function.
    template <typename T = ATestPopulationArea>
    T* MakeArea(std::vector<FPopulationAreaEntry> Entries, const FGuid& Guid = AreaGuid, const std::type_identity_t<std::function<void(T&)>>& Setup = {},
                const FVector& Location = FVector())
    {
        auto* Area = World()->SpawnActorDeferred<T>(T::StaticClass(), FTransform(Location));
        Area->PersistentActorGuid = Guid;
        Area->Entries = std::move(Entries);
        // Extents are multiplied by the component's scale: 500 × 3 = 1500 each way and 40 × 5 =
        // 200 up and down. The outer box below comes to 400 × 5 = 2000 and the same height, so it
        // encloses the inner one although its extent is smaller.
        Area->InnerCollisionComponent->SetBoxExtent(FVector(500, 500, 40));
        Area->OuterCollisionComponent->SetBoxExtent(FVector(400, 400, 40));
        if (Setup)
        {
            Setup(*Area);
        }
        Area->FinishSpawning(FTransform(Location));
        return Area;
    }
    // Raises the overlap event by hand and leaves the player where it is, so the area learns of
    // the player through the event and not from a position. Other and Component can be replaced
    // separately, which lets a test break one condition at a time.
    void Enter(APopulationArea& Area, AActor* Other = nullptr, UPrimitiveComponent* Component = nullptr)
    {
        Area.OuterCollisionComponent->OnComponentBeginOverlap.Broadcast(Area.OuterCollisionComponent, Other ? Other : Player,
                                                                        Component ? Component : Player->GetCapsuleComponent(), 0, false, FHitResult());
    }
    void Leave(APopulationArea& Area)
    {
        Area.OuterCollisionComponent->OnComponentEndOverlap.Broadcast(Area.OuterCollisionComponent, Player, Player->GetCapsuleComponent(), 0);
    }
    // The stub ids of every entry of the area's community, entry by entry.
    std::vector<std::vector<uint32>> StubIds(const APopulationArea& Area) const
    {
        std::vector<FCommunityEntry*> Made;
        // The lists are used by entry index, so they must come in the order of the area's entries.
        // A handle whose community was released yields no entries and thus an empty result.
        Communities->GetEntries(Area.CommunityHandle, Made);
        std::vector<std::vector<uint32>> Ids;
        for (const FCommunityEntry* Entry : Made)
        {
            std::vector<uint32>& Of = Ids.emplace_back();
            for (const UActorStub* Stub : Entry->Stubs)
            {
                Of.push_back(Stub->GetStubId());
            }
        }
        return Ids;
    }

    // Replaced by RestartWorld, so it has to be read again after each call and not kept in a local
    // variable.
    ACharacter* Player = nullptr;
};

TEST_F(FPopulationAreaTest, IsBuiltWithItsBoxesAndStartsOnlyForThePlayersCapsule)
{
    ATestPopulationArea* Area = MakeArea({MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Filler_NoSave, 1)});
    EXPECT_EQ(Area->GetRootComponent(), Area->Root);
    EXPECT_EQ(Area->OuterCollisionComponent->GetFName(), FName("OuterCollisionComp"));
    EXPECT_EQ(Area->OuterCollisionComponent->GetRelativeTransform().GetScale3D(), FVector(5, 5, 5));
    EXPECT_EQ(Area->OuterCollisionComponent->GetCollisionProfileName(), FName("PawnTrigger"));
    EXPECT_TRUE(Area->OuterCollisionComponent->bGenerateOverlapEvents);
    EXPECT_EQ(Area->InnerCollisionComponent->GetFName(), FName("InnerCollisionComp"));
    EXPECT_EQ(Area->InnerCollisionComponent->GetRelativeTransform().GetScale3D(), FVector(3, 3, 5));
    EXPECT_FALSE(Area->InnerCollisionComponent->bGenerateOverlapEvents);
    FHitResult Hit;
    // Both ends lie inside the boxes, 100 above the floor and below their top at 200, and the
    // player stands far off. Nothing but the area's own boxes could block this pawn trace.
    EXPECT_FALSE(World()->LineTraceSingleByChannel(Hit, FVector(-1000, 0, 100), FVector(1000, 0, 100), ECollisionChannel::ECC_Pawn))
        << "the inner box stops no one";
    ASSERT_NE(Area->PersistencyComponent, nullptr);
    EXPECT_EQ(Area->PersistencyComponent->GetFName(), FName("PersistencyComp"));
    EXPECT_TRUE(Area->bActivationAllowed);

    ACharacter* Stranger = World()->SpawnActor<ACharacter>();
    // The stranger comes with its own real capsule, so the only thing wrong is the actor. The next
    // call turns this round: the right actor with a component that is not its capsule.
    Enter(*Area, Stranger, Stranger->GetCapsuleComponent());
    EXPECT_FALSE(Area->bStarted) << "not the player";
    Enter(*Area, Player, Area->InnerCollisionComponent);
    EXPECT_FALSE(Area->bStarted) << "not the player's capsule";
    Enter(*Area);
    EXPECT_TRUE(Area->bStarted);
    EXPECT_NE(Area->CommunityHandle, 0u);
    // A row name is the entry's index, an underscore and the path of the pawn definition; the
    // index keeps two entries with the same definition apart.
    EXPECT_EQ(Area->RowNames, std::vector<FName>{FName("0_/Game/NPC/Def_Villager.Def_Villager_C")});
}

TEST_F(FPopulationAreaTest, StopsOnlyAfterThePlayerStayedOutForTenSecondsAndComingBackCancelsTheStop)
{
    ATestPopulationArea* Area = MakeArea({MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Filler_NoSave, 1)});
    Enter(*Area);
    ASSERT_TRUE(Area->bStarted);
    Leave(*Area);
    EXPECT_TRUE(Area->IsLeaveTimerPending());
    Loop.TickSeconds(5.0);
    Enter(*Area);
    EXPECT_FALSE(Area->IsLeaveTimerPending()) << "coming back cancels the pending stop";
    // 5 + 6 = 11 seconds have passed since the exit, more than the ten the stop waits. Had the
    // return left the timer running, it would have fired by now.
    Loop.TickSeconds(6.0);
    EXPECT_TRUE(Area->bStarted) << "the player is inside: the old timer must not stop the area";

    Leave(*Area);
    Loop.TickSeconds(5.0);
    // The second exit comes 5 seconds after the first. The next two ticks reach 9.5 and then 10.5
    // seconds from the first exit but only 5.5 from the second, so the stop at the end shows that
    // the time is counted from the first.
    Leave(*Area);
    Loop.TickSeconds(4.5);
    EXPECT_TRUE(Area->bStarted) << "a second exit does not restart the timer";
    Loop.TickSeconds(1.0);
    EXPECT_FALSE(Area->bStarted);
    EXPECT_FALSE(Area->bPlayerInside);
}

TEST_F(FPopulationAreaTest, StartsAtBeginPlayWithThePlayerInsideAndFollowsAFactCondition)
{
    const FGameplayTag Fact = Tag("Facts.Test.AreaClosed");
    auto* Quests = GameInstance()->GetSubsystem<UQuestSystemInterface>();
    ASSERT_NE(Quests, nullptr);
    Quests->OnBeginPlay(nullptr);
    UFactsDB* Facts = Quests->GetFactsDB();
    ASSERT_NE(Facts, nullptr);
    // Moved before the area exists and with no overlap broadcast: (100, 100, 100) lies within the
    // outer box, 2000 each way and 200 in height, so begin play has to find the player there by
    // itself.
    Player->SetActorLocation(FVector(100, 100, 100));
    ATestPopulationArea* Area = MakeArea({MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Filler_NoSave, 1)}, AreaGuid, [&](ATestPopulationArea& A) {
        auto* Condition = NewObject<UFactValuePopulationAreaConditionType>(&A);
        Condition->Fact = Fact;
        Condition->Condition = EFactCompareSign::FC_FactIsEqual;
        Condition->Value = 0;
        // The null element stands for an unset slot in the list. It must neither be called nor
        // count as a condition that fails, or the area would stay stopped.
        A.StartConditions = {Condition, nullptr};
    });
    EXPECT_TRUE(Area->bStarted) << "a fact never set reads 0; a null condition is skipped";
    Facts->FactSetInt(Fact, 1);
    EXPECT_FALSE(Area->bStarted);
    // No overlap is raised here. The area still knows that the player is inside, so the fact's
    // change alone must start it again.
    Facts->FactSetInt(Fact, 0);
    EXPECT_TRUE(Area->bStarted);
    // The tick lets the destruction finish before the fact changes once more. There is nothing to
    // compare afterwards: the last line passes if the change no longer reaches the destroyed area.
    Area->Destroy();
    Loop.Tick();
    Facts->FactSetInt(Fact, 1);
}

TEST_F(FPopulationAreaTest, GeneratesOneCommunityRowPerEntry)
{
    const FGameplayTag Market = Tag("Community.Market");
    // The four entries differ in behaviour, hours, role and quantity, so a value written to the
    // wrong row shows up. Quantities 2, 3, 1 and 4 also identify the rows.
    FPopulationAreaEntry Night = MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Filler_NoSave, 2);
    Night.DayPhaseActivity = EPopulationDayPhaseActivity::OnlyNight;
    Night.ActionPointChangeFrequency = EActionPointChangeFrequency::Frequent;
    Night.CrowdDefaultDayQuantityMin = 2;
    Night.CrowdDefaultNightQuantityMax = 7;
    FPopulationAreaEntry Walkers = MakeEntry(EPopulationAreaEntryBehavior::WayPointsByTag, ENPCRole::Scene_PartialSave, 3);
    Walkers.DayPhaseActivity = EPopulationDayPhaseActivity::OnlyDay;
    Walkers.CommunityObjectTag = Market;
    Walkers.RespawnPolicy = ERespawnPolicy::After6Hours;
    FPopulationAreaEntry Route = MakeEntry(EPopulationAreaEntryBehavior::AttachedSpawnAndActionPointsInOrder, ENPCRole::Filler_NoSave, 1);
    Route.CommunityObjectTag = Market;
    FPopulationAreaEntry Crowd = MakeEntry(EPopulationAreaEntryBehavior::Crowd, ENPCRole::Crowd_NoSave, 4);
    Crowd.PawnDefinition = TSoftClassPtr<UPawnDefinitionBase>(FSoftObjectPath("/Game/NPC/Def_Crowd.Def_Crowd_C"));
    ATestPopulationArea* Area = MakeArea({Night, Walkers, Route, Crowd}, AreaGuid, [](ATestPopulationArea& A) { A.bIsOpenWorldEncounter = true; });
    Enter(*Area);
    ASSERT_NE(Area->GeneratedDataTable, nullptr);
    EXPECT_EQ(Area->GeneratedDataTable->GetRowNames(),
              (std::vector<FName>{FName("0_/Game/NPC/Def_Villager.Def_Villager_C"), FName("1_/Game/NPC/Def_Villager.Def_Villager_C"),
                                  FName("2_/Game/NPC/Def_Villager.Def_Villager_C"), FName("3_/Game/NPC/Def_Crowd.Def_Crowd_C")}));
    std::vector<const FCommunityRow*> Rows;
    // Keeps pointers into the table, which remain good as long as the area holds it and no row is
    // added. The rows must come in entry order, because the loop further down pairs them with the
    // expectations by index.
    Area->GeneratedDataTable->ForeachRow<FCommunityRow>("test", [&](FName, const FCommunityRow& Row) { Rows.push_back(&Row); });
    ASSERT_EQ(Rows.size(), 4u);
    for (const FCommunityRow* Row : Rows)
    {
        EXPECT_EQ(Row->SpawnStyle, ESpawnStyle::Auto);
        // The same for each of the four rows, even for the route whose spawn place is an action
        // point; what sets the rows' points apart is the spawn key checked further down.
        EXPECT_EQ(Row->SpawnpointTag, TAG_Internal_DynamicSpawnPoint);
        EXPECT_TRUE(Row->bIsOpenWorldEncounter);
        EXPECT_FALSE(Row->bPlayerCanEasilyEscape);
        ASSERT_EQ(Row->Phases.size(), 1u);
        EXPECT_EQ(Row->Phases[0].PhaseName, FName("Phase"));
        ASSERT_EQ(Row->Phases[0].LifeCycle.size(), 1u);
    }
    struct FExpected
    {
        ECommunityObjectType SpawnPlace;
        FGameplayTag ObjectTag;
        ECommunityObjectType ObjectType;
        ECommunityObjectSelectionPolicy Selection;
        ECommunityBehavior Behavior;
        ETimeOfDay From, To;
        uint32 Quantity;
    };
    // A night entry runs from hour 20 to hour 8, past midnight, and a day entry from 8 to 20. The
    // two entries that leave the day phase alone get 0 to 0. The first row looks for the area's
    // dynamic action points, the next two for the designer's tag, and the crowd row keeps the
    // empty tag it came with.
    const FExpected Expected[] = {
        {ECommunityObjectType::SpawnPoint, TAG_Internal_DynamicActionPoint, ECommunityObjectType::ActionPoint, ECommunityObjectSelectionPolicy::Random,
         ECommunityBehavior::Default, ETimeOfDay::Hour_20, ETimeOfDay::Hour_8, 2},
        {ECommunityObjectType::SpawnPoint, Market, ECommunityObjectType::WayPoint, ECommunityObjectSelectionPolicy::Random, ECommunityBehavior::Default,
         ETimeOfDay::Hour_8, ETimeOfDay::Hour_20, 3},
        {ECommunityObjectType::ActionPoint, Market, ECommunityObjectType::ActionPoint, ECommunityObjectSelectionPolicy::Route, ECommunityBehavior::Default,
         ETimeOfDay::Hour_0, ETimeOfDay::Hour_0, 1},
        {ECommunityObjectType::SpawnPoint, FGameplayTag(), ECommunityObjectType::ActionPoint, ECommunityObjectSelectionPolicy::Random, ECommunityBehavior::Crowd,
         ETimeOfDay::Hour_0, ETimeOfDay::Hour_0, 4},
    };
    for (size_t Index = 0; Index < 4; ++Index)
    {
        // Adds the row's index to each failure in this pass, since the messages would otherwise
        // look alike for all four rows.
        SCOPED_TRACE(Index);
        const FCommunityPhase& Phase = Rows[Index]->Phases[0];
        EXPECT_EQ(Rows[Index]->SpawnPlace, Expected[Index].SpawnPlace);
        EXPECT_EQ(Phase.CommunityObjectTag, Expected[Index].ObjectTag);
        EXPECT_EQ(Phase.CommunityObjectType, Expected[Index].ObjectType);
        EXPECT_EQ(Phase.CommunityObjectSelectionPolicy, Expected[Index].Selection);
        EXPECT_EQ(Phase.CommunityBehavior, Expected[Index].Behavior);
        EXPECT_EQ(Phase.LifeCycle[0].Hour, Expected[Index].From);
        EXPECT_EQ(Phase.LifeCycle[0].EndHour, Expected[Index].To);
        EXPECT_EQ(Phase.Quantity, Expected[Index].Quantity);
    }
    EXPECT_EQ(Rows[0]->Phases[0].ActionPointChangeFrequency, EActionPointChangeFrequency::Frequent);
    EXPECT_EQ(Rows[0]->Phases[0].CrowdDefaultDayQuantityMin, 2);
    EXPECT_EQ(Rows[0]->Phases[0].CrowdDefaultNightQuantityMax, 7);
    EXPECT_EQ(Rows[1]->NPCRole, ENPCRole::Scene_PartialSave);
    EXPECT_EQ(Rows[1]->RespawnPolicy, ERespawnPolicy::After6Hours);
    EXPECT_EQ(Rows[1]->PawnDefinition.ToString(), "/Game/NPC/Def_Villager.Def_Villager_C");
    EXPECT_EQ(Rows[3]->Phases[0].CommunityBehavior, ECommunityBehavior::Crowd);

    // Each row's stubs look for their points under the row's keys.
    EXPECT_EQ(Area->GetSpawnKey(0), Area->CommunityHandle * 1000 + 1);
    // The key is the community handle times 1000 plus the row's number from 1: handle 3 would give
    // 3001 for the first row and 3002 for the second. It changes whenever the area gets a new
    // community.
    EXPECT_EQ(Area->GetObjectKey(0), Area->CommunityHandle * 1000 + 1);
    // A by-tag row spawns under the GUID's hash, which does not depend on the handle. Its way
    // points are found by tag and its object key is 0, while the route below has the hash for both
    // keys because both its spawn and its action points are attached.
    EXPECT_EQ(Area->GetSpawnKey(1), GetTypeHash(AreaGuid));
    EXPECT_EQ(Area->GetObjectKey(1), 0u);
    EXPECT_EQ(Area->GetSpawnKey(2), GetTypeHash(AreaGuid));
    EXPECT_EQ(Area->GetObjectKey(2), GetTypeHash(AreaGuid));
    std::vector<FCommunityEntry*> Made;
    Communities->GetEntries(Area->CommunityHandle, Made);
    ASSERT_EQ(Made.size(), 4u);
    EXPECT_EQ(Made[0]->AreaGuid, (std::array<uint32, 4>{0x11111111, 0x22222222, 0x33333333, 0x44444444}));
    // An ASSERT, because the next line reads the first stub; with an empty list it would read past
    // the end.
    ASSERT_FALSE(Made[1]->Stubs.empty()) << "a day row in the day";
    EXPECT_EQ(Made[1]->Stubs[0]->Assignment.SpawnAreaKey, GetTypeHash(AreaGuid));
    EXPECT_TRUE(Made[0]->Stubs.empty()) << "a night row by day";
}

TEST_F(FPopulationAreaTest, AnUnsavedAreaForgetsItsCommunityAtStopAndASavedOneKeepsItsStubIds)
{
    ATestPopulationArea* Unsaved = MakeArea({MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Filler_NoSave, 2),
                                             MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Crowd_NoSave, 1)},
                                            FGuid(9, 9, 9, 9));
    Enter(*Unsaved);
    ASSERT_TRUE(Unsaved->bStarted);
    EXPECT_TRUE(Unsaved->bAllEntriesNoSave);
    // Copied before the stop, which sets the area's own handle to 0; the old value is needed to
    // ask whether the community still has entries.
    const uint32 Handle = Unsaved->CommunityHandle;
    // Stopped directly, without an exit and its wait, so the area still counts the player as
    // inside. That is why UpdateActivation alone starts it again below.
    Unsaved->Stop();
    EXPECT_EQ(Unsaved->CommunityHandle, 0u);
    EXPECT_EQ(Communities->GetDataSourceId(Unsaved), 0u);
    std::vector<FCommunityEntry*> Left;
    Communities->GetEntries(Handle, Left);
    EXPECT_TRUE(Left.empty());
    // The record itself outlives the community and only its packed data is empty: with no saved
    // role among the entries there are no ids worth keeping.
    ASSERT_NE(Communities->FindAreaRecord({9, 9, 9, 9}), nullptr);
    EXPECT_TRUE(Communities->FindAreaRecord({9, 9, 9, 9})->PackedData.empty());
    EXPECT_TRUE(Unsaved->DynamicSpawnPoints.empty()) << "numbered by the released community";
    Unsaved->UpdateActivation();
    ASSERT_NE(Unsaved->CommunityHandle, 0u);
    ASSERT_FALSE(Unsaved->DynamicSpawnPoints.empty());
    // Points left from the first run would carry the old handle's number, and the new community's
    // stubs, which search by the new key, would not find them.
    EXPECT_EQ(Unsaved->DynamicSpawnPoints[0]->TagIndex, Unsaved->CommunityHandle * 1000 + 1) << "the new community's points";
    Unsaved->Stop();

    // One entry with a saved role is enough to keep the whole community, although the first entry
    // alone would let it go. Only the second entry's ids are compared from here on, since an
    // unsaved role's ids are not promised to return.
    ATestPopulationArea* Saved = MakeArea({MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Filler_NoSave, 1),
                                           MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Scene_PartialSave, 2)});
    Enter(*Saved);
    const std::vector<std::vector<uint32>> First = StubIds(*Saved);
    ASSERT_EQ(First.size(), 2u);
    ASSERT_EQ(First[1].size(), 2u);
    EXPECT_EQ(First[1][0] % 2, 1u) << "a saved role's stubs have odd ids";
    // The pointer is remembered so that the restart can be seen to fill the same table object
    // again instead of making another.
    UDataTable* Table = Saved->GeneratedDataTable;
    Saved->Stop();
    EXPECT_NE(Saved->CommunityHandle, 0u) << "the community stays";
    EXPECT_FALSE(Communities->FindAreaRecord({0x11111111, 0x22222222, 0x33333333, 0x44444444})->PackedData.empty());
    // Emptied by hand, so that the size checked below can only come from the restart filling the
    // list again.
    Saved->ActiveEntries.clear();
    Saved->UpdateActivation();
    EXPECT_EQ(Saved->GeneratedDataTable, Table) << "a table of the same row count is reused";
    EXPECT_EQ(Saved->ActiveEntries.size(), 2u);
    EXPECT_EQ(StubIds(*Saved)[1], First[1]);

    // Streamed out and in: a new area of the same GUID takes the same ids back.
    Saved->Destroy();
    // The tick completes the destruction, so the old area is gone before another one with the same
    // GUID appears.
    Loop.Tick();
    ATestPopulationArea* Again = MakeArea({MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Filler_NoSave, 1),
                                           MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Scene_PartialSave, 2)});
    Enter(*Again);
    EXPECT_EQ(StubIds(*Again)[1], First[1]);

    // Saved, the world reloaded and the save read: the same ids again.
    const FCommunitySaveRecord Save = Communities->MakeSaveRecord();
    // The record has to be made before this call, because Communities points to the old world's
    // subsystem until RestartWorld replaces it.
    RestartWorld();
    // Applied before the area starts: the community takes its stub ids from the record when it is
    // made, and ids handed out earlier would be new ones.
    Communities->ApplySaveRecord(Save);
    ATestPopulationArea* Loaded = MakeArea({MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Filler_NoSave, 1),
                                            MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Scene_PartialSave, 2)});
    Enter(*Loaded);
    ASSERT_TRUE(Loaded->bStarted);
    EXPECT_EQ(StubIds(*Loaded)[1], First[1]);
}

TEST_F(FPopulationAreaTest, TheLoadFixUpRaisesMaximaAndGivesTheDefaultRainCurve)
{
    ATestPopulationArea* Area = MakeArea({});
    // Not made with MakeEntry, which sets the maximum to the quantity. Here each maximum starts
    // below its lower bound: 3 under 5, 2 under 4 and 1 under 6. PostLoad is then called by hand
    // and must lift them to 5, 4 and 6.
    FPopulationAreaEntry Entry;
    Entry.Quantity = 5;
    Entry.MaxQuantity = 3;
    Entry.CrowdDefaultDayQuantityMin = 4;
    Entry.CrowdDefaultDayQuantityMax = 2;
    Entry.CrowdDefaultNightQuantityMin = 6;
    Entry.CrowdDefaultNightQuantityMax = 1;
    Area->Entries = {Entry};
    Area->PostLoad();
    EXPECT_EQ(Area->Entries[0].MaxQuantity, 5u);
    EXPECT_EQ(Area->Entries[0].CrowdDefaultDayQuantityMax, 4);
    EXPECT_EQ(Area->Entries[0].CrowdDefaultNightQuantityMax, 6);
    ASSERT_NE(Area->Entries[0].RainCurve, nullptr);
    EXPECT_EQ(Area->Entries[0].RainCurve->GetPathName(), DefaultPopulationAreaRainCurve);
}

// --- dynamic points ---

TEST_F(FPopulationAreaTest, RandomPointsMakeSpawnPointsApartOnTheMeshAndActionPointsPerMontage)
{
    // Quantity and maximum differ in both entries so that the counts show which of the two is
    // used: the spawn points come to 2 and 1, following the quantity and not the maximum of 3.
    FPopulationAreaEntry Plain = MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Filler_NoSave, 2);
    Plain.MaxQuantity = 3;
    FPopulationAreaEntry Acting = MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Filler_NoSave, 1);
    Acting.MaxQuantity = 3;
    Acting.Montages = {TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/Anim/AM_Sweep.AM_Sweep"))};
    ATestPopulationArea* Area = MakeArea({Plain, Acting});
    Enter(*Area);
    ASSERT_TRUE(Area->bStarted);
    const uint32 Base = Area->CommunityHandle * 1000;
    std::map<uint32, int32> SpawnPoints;
    for (const ADynamicSpawnPoint* Point : Area->DynamicSpawnPoints)
    {
        ++SpawnPoints[Point->TagIndex];
        EXPECT_TRUE(Area->IsInside(Point->GetActorLocation()));
        // The points sit on the navigation mesh, whose surface may lie a little off the collision
        // floor at z 0, hence the tolerance of 20.
        EXPECT_NEAR(Point->GetActorLocation().Z, 0.0, 20.0) << "on the floor";
        EXPECT_TRUE(Point->DynamicCommunityTags.HasTagExact(TAG_Internal_DynamicSpawnPoint));
        for (const ADynamicSpawnPoint* Other : Area->DynamicSpawnPoints)
        {
            if (Other != Point)
            {
                // The pairs run over the points of both entries together, so the 50 units must
                // also hold between points placed for different entries.
                EXPECT_GE(FVector::Dist(Other->GetActorLocation(), Point->GetActorLocation()), 50.0);
            }
        }
    }
    EXPECT_EQ(SpawnPoints, (std::map<uint32, int32>{{Base + 1, 2}, {Base + 2, 1}}));
    std::map<std::pair<uint32, bool>, int32> ActionPoints;
    for (const ADynamicActionPoint* Point : Area->DynamicActionPoints)
    {
        // Counts by tag index and by whether the slot has no montage, so true in the key means a
        // point without one. The plain entry is expected to have 4 such points; the acting one has
        // 3 with its montage and 1 without.
        ++ActionPoints[{Point->TagIndex, Point->ActionSlot->AnimMontage.IsNull()}];
        EXPECT_TRUE(Point->DynamicCommunityTags.HasTagExact(TAG_Internal_DynamicActionPoint));
    }
    EXPECT_EQ(ActionPoints, (std::map<std::pair<uint32, bool>, int32>{{{Base + 1, true}, 4}, {{Base + 2, false}, 3}, {{Base + 2, true}, 1}}));
}

TEST_F(FPopulationAreaTest, ByTagEntriesTakeTheWayPointsInsideOrRandomPlacesFacingNinety)
{
    const FGameplayTag Market = Tag("Community.Market");
    const FGameplayTag Square = Tag("Community.Square");
    // Spawned deferred so that the tag is there before FinishSpawning. The yaw of 30 differs from
    // the 90 given to random places, so a spawn point's rotation tells where it came from.
    auto* Inside = World()->SpawnActorDeferred<AWayPoint>(AWayPoint::StaticClass(), FTransform(FRotator(0, 30, 0), FVector(100, 50, 0)));
    Inside->CommunityTags.AddTag(Square);
    Inside->FinishSpawning(FTransform(FRotator(0, 30, 0), FVector(100, 50, 0)));
    // At X 2500 this point carries the right tag but lies beyond the inner box, which ends at
    // 1500. It must not be used although the tag matches.
    auto* Outside = World()->SpawnActorDeferred<AWayPoint>(AWayPoint::StaticClass(), FTransform(FVector(2500, 0, 0)));
    Outside->CommunityTags.AddTag(Square);
    Outside->FinishSpawning(FTransform(FVector(2500, 0, 0)));
    FPopulationAreaEntry Random = MakeEntry(EPopulationAreaEntryBehavior::WayPointsByTag, ENPCRole::Scene_PartialSave, 3);
    // No way point in this world carries Market, so this entry falls back to random places, while
    // the Square entry below has one match inside the box.
    Random.CommunityObjectTag = Market;
    FPopulationAreaEntry Placed = MakeEntry(EPopulationAreaEntryBehavior::ActionPointsByTag, ENPCRole::Scene_PartialSave, 2);
    Placed.CommunityObjectTag = Square;
    ATestPopulationArea* Area = MakeArea({Random, Placed});
    Enter(*Area);
    // Three points for the first entry and two for the second, in entry order. The second entry
    // has a single way point to use, so both of its spawn points end up on the same spot.
    ASSERT_EQ(Area->DynamicSpawnPoints.size(), 5u);
    for (size_t Index = 0; Index < 5; ++Index)
    {
        const ADynamicSpawnPoint* Point = Area->DynamicSpawnPoints[Index];
        EXPECT_EQ(Point->TagIndex, GetTypeHash(AreaGuid));
        if (Index < 3)
        {
            EXPECT_NEAR(Point->GetActorRotation().Yaw, 90.0, 1e-3);
            EXPECT_TRUE(Area->IsInside(Point->GetActorLocation()));
        }
        else
        {
            EXPECT_EQ(Point->GetActorLocation(), FVector(100, 50, 0)) << "the way point inside the inner box";
            EXPECT_NEAR(Point->GetActorRotation().Yaw, 30.0, 1e-3);
        }
    }
    EXPECT_TRUE(Area->DynamicActionPoints.empty());
}

TEST_F(FPopulationAreaTest, ARandomLocationIsReachableInsideTheInnerBoxAndKeepsItsDistances)
{
    ATestPopulationArea* Area = MakeArea({});
    FVector Location(1, 2, 3);
    EXPECT_TRUE(Area->GetRandomLocationInsideInnerBoxComponent(nullptr, Location, EKeepDistanceToPoints::NoDistance, 0.0f, 0.0f))
        << "minimum distance 0 ignores the (missing) context actor";
    EXPECT_TRUE(Area->IsInside(Location));
    FVector Untouched(1, 2, 3);
    // The player stands at (2800, 2800) and the farthest corner of the inner box at (-1500,
    // -1500), about 6081 away, so no place can be 100000 from it. The call fails and must leave
    // the output as it was, which the caller may rely on.
    EXPECT_FALSE(Area->GetRandomLocationInsideInnerBoxComponent(Player, Untouched, EKeepDistanceToPoints::NoDistance, 0.0f, 100000.0f));
    EXPECT_EQ(Untouched, FVector(1, 2, 3));

    // 300² + 400² = 250000 = 500², so the edge counts as inside. The next line moves one unit
    // further, 300² + 401² = 250801, and falls out.
    EXPECT_TRUE(Area->IsInsideCombatBuffer(FVector(300, 400, 999), 500.0f)) << "exactly at the radius, height ignored";
    EXPECT_FALSE(Area->IsInsideCombatBuffer(FVector(300, 401, 0), 500.0f));
    // From the centre there is no direction to push along, so +X is chosen, and the result takes
    // the area's own height 0 instead of the location's 7. The line below has a direction: (30,
    // 40) is 50 long, is stretched tenfold to (300, 400) and keeps its height.
    EXPECT_EQ(Area->GetClosestCombatBufferEdgePoint(FVector(0, 0, 7), 500.0f), FVector(500, 0, 0)) << "the centre itself: along +X";
    EXPECT_TRUE(Area->GetClosestCombatBufferEdgePoint(FVector(30, 40, 7), 500.0f).Equals(FVector(300, 400, 7)));

    ATestPopulationArea* Away = MakeArea({}, FGuid(5, 5, 5, 5), {}, FVector(9000, 9000, 0));
    EXPECT_FALSE(Away->GetRandomLocationInsideInnerBoxComponent(nullptr, Untouched, EKeepDistanceToPoints::NoDistance, 0.0f, 0.0f)) << "no mesh there";
}

TEST_F(FPopulationAreaTest, WaitsForTheNavigationMeshToCoverItsInnerBox)
{
    ATestPopulationArea* Area = MakeArea({MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Filler_NoSave, 1)}, AreaGuid, {}, FVector(20000, 0, 0));
    // The broadcast counts as entering even though the player is nowhere near, so the area starts.
    // It is marked started while its points are still outstanding: the floor's mesh ends at 1600
    // and this inner box begins at 18500.
    Enter(*Area);
    EXPECT_TRUE(Area->bStarted);
    EXPECT_TRUE(Area->IsWaitingForNavigation());
    Loop.TickSeconds(1.0);
    EXPECT_TRUE(Area->DynamicSpawnPoints.empty());
    // Stopping has to end the wait too, or the points would still be placed for a stopped area
    // once a mesh appeared.
    Area->Stop();
    EXPECT_FALSE(Area->IsWaitingForNavigation());
}

TEST_F(FPopulationAreaTest, EntryGroupProvidersShareTheirClasssPoolAmongTheEntries)
{
    FPopulationAreaEntry First = MakeEntry(EPopulationAreaEntryBehavior::ActionPointsByTag, ENPCRole::Filler_NoSave, 2);
    First.PopulationExtensionConfig.InitializeAs<FPopulationExtensionConfig>().ExtensionClass = UAreaPoolExtension::StaticClass();
    // A copy, so both entries name the same extension class and fall into one group. Entries are
    // plain data and may be made before RestartWorld and used after it.
    FPopulationAreaEntry Second = First;
    RestartWorld({GetMutableDefault<UAreaPoolExtension>()});
    ATestPopulationArea* Area = MakeArea({First, Second});
    // Fetched before the area starts, so the counters below belong to the very object that the
    // area asks.
    auto* Extension = Cast<UAreaPoolExtension>(Area->GetEntryExtension(First));
    ASSERT_NE(Extension, nullptr);
    Enter(*Area);
    EXPECT_EQ(Extension->Asked, 1) << "one request for the group";
    // 2 + 2, the quantities of both entries in one request. The extension gives three locations at
    // most, so one of the four wanted places stays without a spawn point and the area carries on
    // with the rest.
    EXPECT_EQ(Extension->AskedCount, 4);
    ASSERT_EQ(Area->DynamicSpawnPoints.size(), 3u) << "the pool held three";
    // The locations were added at X 0, 100 and 200, so the first point made gets the last of them.
    EXPECT_EQ(Area->DynamicSpawnPoints[0]->GetActorLocation(), FVector(200, 0, 0)) << "taken from the pool's end";
    EXPECT_NEAR(Area->DynamicSpawnPoints[0]->GetActorRotation().Yaw, 90.0, 1e-3) << "facing the location's orientation";
    for (const ADynamicSpawnPoint* Point : Area->DynamicSpawnPoints)
    {
        EXPECT_EQ(Point->TagIndex, GetTypeHash(AreaGuid));
    }
}

TEST_F(FPopulationAreaTest, AttachedPointsTakeTheAreasHashAndTheOrderedOnesBecomeARoute)
{
    const FGameplayTag Market = Tag("Community.Market");
    // Declared outside the lambda because Setup fills it while MakeArea is still running;
    // afterwards the positions 0 to 3 identify the three action points and the guard area.
    std::vector<UChildActorComponent*> Holders;
    FPopulationAreaEntry Route = MakeEntry(EPopulationAreaEntryBehavior::AttachedSpawnAndActionPointsInOrder, ENPCRole::Filler_NoSave, 1);
    Route.CommunityObjectTag = Market;
    ATestPopulationArea* Area = MakeArea({Route}, AreaGuid, [&](ATestPopulationArea& A) {
        for (UClass* Class : {AMarketActionPoint::StaticClass(), AMarketActionPoint::StaticClass(), AMarketActionPoint::StaticClass(), AGuardArea::StaticClass()})
        {
            auto* Holder = Cast<UChildActorComponent>(A.AddComponentByClass(UChildActorComponent::StaticClass()));
            Holder->SetChildActorClass(Class);
            Holders.push_back(Holder);
        }
        A.bUseAttachedGuardArea = true;
        // The names put holder 2 first and holder 0 last, with an unknown name between them, and
        // leave out holder 1. So the route can match neither the order in which the components
        // were added nor the full set of points. The entries are already in the area when Setup
        // runs.
        A.Entries[0].ActionPointOrderComponentNames = {Holders[2]->GetFName(), FName("Missing"), Holders[0]->GetFName()};
    });
    const auto Point = [&](size_t Index) { return Cast<AActionPoint>(Holders[Index]->GetChildActor()); };
    EXPECT_EQ(Area->Entries[0].ActionPointOrderResolved, (std::vector<AActionPoint*>{Point(2), Point(0)})) << "the missing one dropped";
    EXPECT_EQ(Area->GuardArea.Get(), Holders[3]->GetChildActor());
    const uint32 Hash = GetTypeHash(AreaGuid);
    std::vector<AActionPoint*> Registered;
    // The visitor returns false each time and collects all three points, so false here means go
    // on. Holder 1's point is among them: registration goes by tag and hash and does not depend on
    // being named in the route.
    Communities->ForEachActionPoint(Market, Hash, [&](AActionPoint* Found) {
        Registered.push_back(Found);
        return false;
    }, false);
    EXPECT_EQ(Registered.size(), 3u) << "registered under the area's hash";
    Enter(*Area);
    EXPECT_EQ(Point(2)->IndexOnRoute, 0);
    // The last flag belongs to the final resolved point alone. The dropped name leaves no gap in
    // the numbering: the points get 0 and 1, and the second one ends the route.
    EXPECT_FALSE(Point(2)->bLastOnRoute);
    EXPECT_EQ(Point(0)->IndexOnRoute, 1);
    EXPECT_TRUE(Point(0)->bLastOnRoute);
    EXPECT_EQ(Point(1)->IndexOnRoute, -1) << "not on the route";
    // With attached points the stubs spawn at the action points themselves, so nothing has to be
    // placed on the mesh.
    EXPECT_TRUE(Area->DynamicSpawnPoints.empty());
}

TEST_F(FPopulationAreaTest, ASpawnedPawnOfTheAreaIsRecordedGuardedAndHookedAndADespawnForgetsIt)
{
    auto* Area = MakeArea<AHookedPopulationArea>({MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Filler_NoSave, 2)});
    Enter(*Area);
    std::vector<FCommunityEntry*> Made;
    Communities->GetEntries(Area->CommunityHandle, Made);
    ASSERT_EQ(Made.size(), 1u);
    ASSERT_EQ(Made[0]->Stubs.size(), 2u);
    // The event carries only a stub id and the area has to find the stub and its entry from it;
    // the second stub is used so that simply taking the first would fail.
    UActorStub* Stub = Made[0]->Stubs[1];
    Area->OnSpawnEvent(ESpawnEventType::Spawn, Stub->GetStubId());
    EXPECT_TRUE(Area->SpawnedCharacters.empty()) << "a stub without a pawn changes nothing";
    auto* Pawn = World()->SpawnActor<AAreaGuardedPawn>();
    // Set by hand in place of a real spawn, because the area reads the pawn from the stub when the
    // event arrives.
    Stub->Pawn = Pawn;
    Area->OnSpawnEvent(ESpawnEventType::Spawn, Stub->GetStubId());
    ASSERT_EQ(Area->SpawnedCharacters.count(Stub->GetStubId()), 1u);
    EXPECT_EQ(Pawn->GuardArea, Area) << "the area is its own guard area";
    // Exactly one pair, so the earlier event without a pawn did not reach the hook. The quantity
    // of 2 shows that the hook got the entry this stub belongs to.
    EXPECT_EQ(Area->Hooked, (std::vector<std::pair<APawn*, uint32>>{{Pawn, 2u}}));
    Area->OnSpawnEvent(ESpawnEventType::Despawn, Stub->GetStubId());
    // An id the area never recorded must pass without effect, just like a despawn of a pawn that
    // is already forgotten.
    Area->OnSpawnEvent(ESpawnEventType::Despawn, 12345);
    EXPECT_TRUE(Area->SpawnedCharacters.empty());
}

TEST_F(FPopulationAreaTest, AsItsNpcsGuardAreaTheAreaAnswersFromItsInnerBoxAndTheCircleAroundIt)
{
    // The inner box: extent 500 scaled 3 each way horizontally, so 1500; the circle around it 1500 × sqrt 2.
    IGuardAreaInterface* Guard = Cast<IGuardAreaInterface>(MakeArea({}));
    ASSERT_NE(Guard, nullptr);
    EXPECT_EQ(Guard->GetSoftGuardAreaCollisionComponent(), Cast<APopulationArea>(Guard->GetGuardAreaActor())->InnerCollisionComponent);
    // The buffer's edge lies 1500 × sqrt 2 = 2121.32 from the centre, at the location's height.
    struct FCase
    {
        FVector Location;
        bool bInside;
        bool bInBuffer;
        FVector EdgePoint;
        FVector BufferEdgePoint;
    };
    // For (1400, 100) the +X face is nearest, 100 away, giving (1500, 100); the circle's point is
    // the location stretched by 2121.32 / 1403.57 = 1.5114, giving (2115.9, 151.1). X 2121 and
    // 2122 lie on either side of the radius. At the centre both answers go along +X, but the box's
    // point keeps the height 5 while the circle's takes the area's 0.
    const FCase Cases[] = {
        {FVector(1400, 100, 7), true, true, FVector(1500, 100, 7), FVector(2115.929, 151.138, 7)},
        {FVector(100, -1450, -30), true, true, FVector(100, -1500, -30), FVector(145.951, -2116.294, -30)},
        {FVector(3000, 100, 7), false, false, FVector(1500, 100, 7), FVector(2120.143, 70.671, 7)},
        {FVector(2121, 0, 999), false, true, FVector(1500, 0, 999), FVector(2121.320, 0, 999)},
        {FVector(2122, 0, 0), false, false, FVector(1500, 0, 0), FVector(2121.320, 0, 0)},
        {FVector(0, 0, 5), true, true, FVector(1500, 0, 5), FVector(2121.320, 0, 0)},
    };
    for (const FCase& Case : Cases)
    {
        // Put into each message, as the failing line is the same for all the cases.
        const FString Where = ToString(Case.Location);
        EXPECT_EQ(Guard->IsInside(Case.Location), Case.bInside) << Where;
        EXPECT_EQ(Guard->IsInsideCombatBuffer(Case.Location), Case.bInBuffer) << Where;
        EXPECT_TRUE(Guard->GetClosestEdgePoint(Case.Location).Equals(Case.EdgePoint, 1e-3)) << Where << " -> " << ToString(Guard->GetClosestEdgePoint(Case.Location));
        EXPECT_TRUE(Guard->GetClosestCombatBufferEdgePoint(Case.Location).Equals(Case.BufferEdgePoint, 1e-2))
            << Where << " -> " << ToString(Guard->GetClosestCombatBufferEdgePoint(Case.Location));
    }
    EXPECT_FALSE(Guard->IsRestricted());
    EXPECT_FALSE(Guard->ShouldAggroMembersWhenStealingIsNoticed());
    EXPECT_EQ(Guard->GetReactionTimeOverride(), -1.0f);
}

// --- the packed entries ---

TEST(PopulationAreaPackedEntries, ReadBackWhatWasPackedAndRefuseDamagedWords)
{
    FCommunityEntry First;
    First.RespawnId = 7;
    First.StubIds = {11, 13};
    First.FreeStubIds = {9};
    FCommunityEntry Second;
    // This entry has no stub ids and no free ones. It must still come back at its own index, since
    // the position links packed data to the area's entries.
    Second.RespawnId = 8;
    const std::vector<int32> Words = PackAreaEntries({&First, &Second});
    std::vector<FPackedAreaEntry> Read;
    ASSERT_TRUE(UnpackAreaEntries(Words, Read));
    EXPECT_EQ(Read, (std::vector<FPackedAreaEntry>{{0, 7, {11, 13}, {9}}, {1, 8, {}, {}}}));
    // No words at all is a valid record of an area with nothing saved, not a damaged one: the call
    // succeeds and also empties the list left from the read before.
    EXPECT_TRUE(UnpackAreaEntries(std::vector<int32>{}, Read));
    EXPECT_TRUE(Read.empty());
    std::vector<std::vector<int32>> Damaged = {{-1}, {1}, {1, int32(0xFFFF0000u), 3, 5}, {3, int32(0xFFFF0000u), 3, 0}};
    std::vector<int32> WrongNext = Words;
    WrongNext[1] = int32(5u << 16);
    std::vector<int32> Extra = Words;
    // All entries read well here before the surplus word is met. The refusal must still leave the
    // output empty, so that no caller goes on with half a record.
    Extra.push_back(4);
    Damaged.push_back(WrongNext);
    Damaged.push_back(Extra);
    for (const std::vector<int32>& Case : Damaged)
    {
        EXPECT_FALSE(UnpackAreaEntries(Case, Read)) << Case.size() << " words";
        EXPECT_TRUE(Read.empty());
    }
}

// Areas that count the spawn schedules, listed with the area manager's double as the game's areas list themselves.
class ASchedulingPopulationArea : public ATestPopulationArea
{
    QS_CLASS(ASchedulingPopulationArea, ATestPopulationArea)
public:
    void ScheduleSpawnActivator() override
    {
        // Counted before the base class does the real scheduling, so the areas behave as usual
        // while being counted.
        ++Schedules;
        Super::ScheduleSpawnActivator();
    }
    int32 Schedules = 0;
};

class FPopulationAreaSwitchTest : public FPopulationAreaTest
{
protected:
    void SetUp() override
    {
        // Installed before the base set-up, which creates the game instance and world that have to
        // pick up the double; the tear-down goes the other way and uninstalls only when they are
        // gone.
        FServiceDoubles::Install({UTestPopulationAreaManager::StaticClass()});
        FPopulationAreaTest::SetUp();
        Manager = Cast<UTestPopulationAreaManager>(GetPopulationAreaManager(World()->GetGameInstance()));
        ASSERT_NE(Manager, nullptr);
        Population = World()->GetSubsystem<UPopulationSystemInterface>();
        ASSERT_NE(Population, nullptr);
    }
    void TearDown() override
    {
        FPopulationAreaTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    ASchedulingPopulationArea* MakeListedArea(const FGuid& Guid, const FVector& Location = FVector())
    {
        auto* Area = MakeArea<ASchedulingPopulationArea>({MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Filler_NoSave, 1)}, Guid, {}, Location);
        // The area is entered in the manager's list by hand after it has begun play. Enabling and
        // day phase changes reach areas through that list, so one made with MakeArea alone would
        // not be found.
        Manager->OnPopulationAreaBeginPlay(Area);
        return Area;
    }
    UTestPopulationAreaManager* Manager = nullptr;
    UPopulationSystemInterface* Population = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(ASchedulingPopulationArea, "PopulationTests")

TEST_F(FPopulationAreaSwitchTest, DisablingAStreamedInAreaStopsItAndEnablingStartsItAgainWithThePlayerInside)
{
    ASchedulingPopulationArea* Area = MakeListedArea(AreaGuid);
    // A second area at the same place, started by the same player: only the GUID can tell the two
    // apart when one is switched off.
    ASchedulingPopulationArea* Other = MakeListedArea(FGuid(9, 9, 9, 9), FVector(0, 0, 0));
    Enter(*Area);
    Enter(*Other);
    ASSERT_TRUE(Area->bStarted && Other->bStarted);

    Population->SetPopulationAreaEnabled(AreaGuid, false);
    EXPECT_FALSE(Area->bActivationAllowed);
    EXPECT_FALSE(Area->bStarted);
    EXPECT_TRUE(Other->bStarted) << "only the area of the GUID is switched";
    // Entering is still noted while the area is disabled, it just does not start. Enabling it
    // below then starts it without a further overlap.
    Enter(*Area);
    EXPECT_FALSE(Area->bStarted) << "a disabled area stays stopped with the player inside";

    Population->SetPopulationAreaEnabled(AreaGuid, true);
    EXPECT_TRUE(Area->bActivationAllowed);
    EXPECT_TRUE(Area->bStarted);
    Population->SetPopulationAreaEnabled(FGuid(7, 7, 7, 7), false);
    EXPECT_TRUE(Area->bStarted && Other->bStarted) << "a GUID of no streamed-in area changes nothing";
}

TEST_F(FPopulationAreaSwitchTest, ADayPhaseChangeReschedulesTheSpawnsOfTheStartedAreasOnly)
{
    ASchedulingPopulationArea* Started = MakeListedArea(AreaGuid);
    ASchedulingPopulationArea* Stopped = MakeListedArea(FGuid(9, 9, 9, 9));
    Enter(*Started);
    ASSERT_TRUE(Started->bStarted);
    ASSERT_FALSE(Stopped->bStarted);
    // Starting an area may schedule spawns itself, so the count is taken after the start and only
    // the increase is compared. The stopped area was never started and must remain at 0.
    const int32 Before = Started->Schedules;

    Population->NotifyDayPhaseChanged(2);
    EXPECT_EQ(Started->Schedules, Before + 1);
    EXPECT_EQ(Stopped->Schedules, 0);
}

namespace
{
// Areas while a save is restored: the save system is the double, loading until the test raises the load's end.
class FPopulationAreaLoadTest : public FPopulationAreaTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestSaveSystem::StaticClass()}, {USaveSystemInterface::StaticClass()});
        FPopulationAreaTest::SetUp();
        Saves = Cast<UTestSaveSystem>(GetSaveSystem());
        ASSERT_NE(Saves, nullptr);
        // Set only after the base set-up, so the world is built normally and each test body begins
        // in the middle of a load.
        Saves->bLoadingGame = true;
    }
    void TearDown() override
    {
        FPopulationAreaTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestSaveSystem* Saves = nullptr;
};
} // namespace

TEST_F(FPopulationAreaLoadTest, AnAreaTheRestoredPlayerStandsInStartsAtTheLoadsEndWithItsSavedStubs)
{
    // A function instead of a vector, because MakeArea consumes the entries it is given and the
    // same list is needed once before the reload and once after it.
    const auto Entries = [] { return std::vector<FPopulationAreaEntry>{MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Scene_PartialSave, 2)}; };
    // Lifted for the first half, since an area does not start during a load and this one has to
    // run to produce the stub ids to save.
    Saves->bLoadingGame = false;
    ATestPopulationArea* Saved = MakeArea(Entries());
    Enter(*Saved);
    const std::vector<std::vector<uint32>> First = StubIds(*Saved);
    ASSERT_EQ(First.size(), 1u);
    ASSERT_EQ(First[0].size(), 2u);
    const FCommunitySaveRecord Save = Communities->MakeSaveRecord();

    RestartWorld();
    // A real load restores the id counter past the saved ids: new stubs could not take them by chance.
    auto* StubSystem = World()->GetSubsystem<UActorStubSystemInterface>();
    ASSERT_NE(StubSystem, nullptr);
    FActorStubCreateParams Other;
    Other.StubClass = UTestActorStub::StaticClass();
    Other.BaseName = FName("Other");
    Other.bOddId = true;
    // The first area used two odd ids for its saved role. Four odd-numbered stubs in the fresh
    // world use up the early ones, so equal ids at the end must come from the record and not from
    // counting up again from the start.
    for (int32 Made = 0; Made < 4; ++Made)
    {
        ASSERT_NE(StubSystem->CreateStub(Other), nullptr);
    }
    // Loading again before the three areas are made, so that neither begin play nor an overlap may
    // start them yet.
    Saves->bLoadingGame = true;
    ATestPopulationArea* Loaded = MakeArea(Entries());
    // Unsaved roles: their new stubs take none of the saved ids.
    const auto Unsaved = [] { return std::vector<FPopulationAreaEntry>{MakeEntry(EPopulationAreaEntryBehavior::RandomPoints, ENPCRole::Filler_NoSave, 1)}; };
    // Placed and Away lie 5000 above and below the origin and the boxes reach only 200 up and
    // down, so the player can be in at most one of the three areas at a time.
    ATestPopulationArea* Placed = MakeArea(Unsaved(), FGuid(5, 5, 5, 5), {}, FVector(0, 0, 5000));
    ATestPopulationArea* Away = MakeArea(Unsaved(), FGuid(6, 6, 6, 6), {}, FVector(0, 0, -5000));
    Enter(*Loaded);
    EXPECT_FALSE(Loaded->bStarted) << "the area records come after the player";
    // Applied after the area exists and was entered but before the load's end is broadcast. Had
    // the area started on entering, its community would have been made without these ids.
    Communities->ApplySaveRecord(Save);
    // The load put the player in the second area's box without telling it.
    Player->SetActorLocation(FVector(0, 0, 5000));

    // Still loading while the load's end is told, as the save system does.
    Saves->GameLoaded.Broadcast("Slot");
    // This area starts from the overlap it received during the load. The one above received none
    // and has to find the player by position, and the one below has neither and stays stopped.
    ASSERT_TRUE(Loaded->bStarted);
    EXPECT_EQ(StubIds(*Loaded), First) << "the saved ids";
    EXPECT_TRUE(Placed->bStarted) << "where the player stands at the load's end decides";
    EXPECT_FALSE(Away->bStarted);
}

// Each member of an area or a phase is a stub the population keeps (a quantity of 1e9 held the load at gigabytes,
// 2^31 ended it in bad_alloc): content beyond what the game holds is refused naming the document, the property
// and the limit.
TEST_F(FPopulationAreaTest, CountsBeyondWhatThePopulationHoldsAreRefusedNamingTheDocumentThePropertyAndTheLimit)
{
    using FJson = nlohmann::json;
    FGeneratedContent Content;
    // Starts from a table that ships with the content and changes a single value, so a refusal can
    // be put down to that value and not to an incomplete document.
    FJson Table = FGeneratedContent::ReadSource("Content/Data/DT_DemoCommunity.json");
    Table["Rows"][0]["Phases"][0]["Quantity"] = 1e9;
    // The demo's tags are not this test's: the refusal to see is the quantity's.
    Table["Rows"][0]["Phases"][0].erase("CommunityObjectTag");
    Content.Write("/Game/Data/DT_CrowdedCommunity", Table);
    const FString TableRefusal = FGeneratedContent::LoadFails("/Game/Data/DT_CrowdedCommunity");
    EXPECT_NE(TableRefusal.find("DT_CrowdedCommunity.json"), FString::npos) << TableRefusal;
    EXPECT_NE(TableRefusal.find("Quantity: 1,000,000,000, beyond the limit of 10,000"), FString::npos) << TableRefusal;

    const FJson Demo = FGeneratedContent::ReadSource("Content/Maps/Demo.json");
    FJson Area;
    for (const FJson& Actor : Demo["Actors"])
        if (Actor.value("Name", "") == "DemoSquareArea")
            Area = Actor;
    // Stops here if the map has no actor of that name; otherwise the cases below would fail for a
    // reason that has nothing to do with limits.
    ASSERT_TRUE(Area.is_object());
    Area["Class"] = ATestPopulationArea::StaticClass()->GetPathName();
    // 2147483648 is one more than a signed 32-bit integer holds, and -1 would become 4294967295 in
    // the unsigned quantity, so the check has to look at the number as written, before any
    // conversion. The montages case is refused for its length, 17 against 16, and not for the
    // empty strings in it.
    const struct
    {
        const char* Field;
        FJson Value;
        const char* Refusal;
    } Cases[] = {
        {"Quantity", 1e9, "Quantity: 1,000,000,000, beyond the limit of 10,000"},
        {"MaxQuantity", 2147483648.0, "MaxQuantity: 2,147,483,648, beyond the limit of 10,000"},
        {"Quantity", -1, "Quantity: -1, below the least of 0"},
        {"Montages", FJson(size_t(17), FJson("")), "Montages: 17 values, beyond the limit of 16"},
        {"MontagelessActionPointNumberMultiplier", 1e30, "MontagelessActionPointNumberMultiplier: 1e+30, beyond the limit of 16"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Refusal);
        // A fresh copy for each case, so that the damage of one case does not carry over and hide
        // the refusal of the next.
        FJson Damaged = Area;
        Damaged["Properties"]["Entries"][0][Case.Field] = Case.Value;
        // Each case overwrites the same map. The version block is taken over from the demo map so
        // the actor is read as it is there, and no other actor is present that could cause an
        // error of its own.
        Content.Write("/Game/Maps/CrowdedArea", FJson{{"CustomVersions", Demo["CustomVersions"]}, {"Actors", FJson::array({Damaged})}});
        FString Error;
        EXPECT_FALSE(Loop.LoadMap("/Game/Maps/CrowdedArea", Error));
        EXPECT_NE(Error.find("CrowdedArea.json"), FString::npos) << Error;
        EXPECT_NE(Error.find(Case.Refusal), FString::npos) << Error;
    }
}
