// The volumes that shape the open world around the player: towns, the world's border, the areas that hold the
// player in, chat areas, and the level of a region's NPCs.
#include "FlowTestGraphs.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/SkeletalMeshComponent.h"
#include "ActorStubDoubles.h"
#include "BiomesDistanceOffset.h"
#include "Characters/Player/WorldBorderHandler.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Content/DataTable.h"
#include "EngineTestFixture.h"
#include "FactsDB.h"
#include "Framework/BlockingVolume.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CollisionProfile.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionStreaming.h"
#include "GameFrameworkDoubles.h"
#include "Object/ObjectSaveContext.h"
#include "ProgressionDoubles.h"
#include "QuestSystemDouble.h"
#include "Regions/QuillstoneRegionConfigDataAsset.h"
#include "Regions/RegionTypes.h"
#include "SaveSystemDouble.h"
#include "ServiceDoubles.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "SpatialTestLayers.h"
#include "Tags/GameplayTagsManager.h"
#include "World/ChatArea.h"
#include "World/ChatAreaUser.h"
#include "World/ChatParticipantFilter.h"
#include "World/CityAreaVolume.h"
#include "CityAreaNotification.h"
#include "World/ConstrainingArea.h"
#include "World/WorldBorderVolume.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

using testing::ElementsAre;
using testing::Pair;

namespace
{
// Infinite duration keeps the effect active until something removes it, so the constraining-area
// test can count penalties without one running out by itself.
class UWorldVolumeTestPenalty : public UGameplayEffect
{
    QS_CLASS(UWorldVolumeTestPenalty, UGameplayEffect)
public:
    UWorldVolumeTestPenalty() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};

// Beyond the reach of the volumes spawned here: the farthest town is centred at 5000 with a half
// size of 500, so it ends at 5500 on this axis. Moving the player here therefore always means
// leaving.
const FVector Outside(20000.0, 0.0, 0.0);

// Gives the tests a world with service doubles, known collision profiles and a possessed player
// who starts outside. Loading ranges, the biome offset and the shadow switch are reached through
// statics rather than the world, so the fixture has to reset them itself.
class WorldVolumeTest : public FEngineTest
{
protected:
    // The volumes depend on overlaps, so the profiles are spelled out. PawnTrigger is query-only,
    // overlaps Pawn and Traversal and ignores the other channels it names. With bTraceType=False,
    // Traversal is an object channel rather than a trace channel.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=/Game/Maps/Empty\n"
                           "[/Script/Engine.CollisionProfile]\n"
                           "+DefaultChannelResponses=(Channel=ECC_GameTraceChannel5,DefaultResponse=ECR_Block,bTraceType=False,Name=\"Traversal\")\n"
                           "+Profiles=(Name=\"Pawn\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"Pawn\")\n"
                           "+Profiles=(Name=\"PawnTrigger\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\",CustomResponses=("
                           "(Channel=\"WorldStatic\",Response=ECR_Ignore),(Channel=\"WorldDynamic\",Response=ECR_Ignore),"
                           "(Channel=\"Pawn\",Response=ECR_Overlap),(Channel=\"Visibility\",Response=ECR_Ignore),(Channel=\"Camera\",Response=ECR_Ignore),"
                           "(Channel=\"Traversal\",Response=ECR_Overlap)))\n"}};
    }
    void SetUp() override
    {
        // Both lists run in the same order, a double in the first against the type it stands in
        // for in the second. Keep the positions aligned when adding one. The install comes before
        // the base SetUp so that the subsystems created there are already the doubles.
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestQuestSystem::StaticClass(), UTestMappins::StaticClass(),
                                  UTestCharacterDevelopment::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UQuestSystemInterface::StaticClass(), UMappinSystemInterface::StaticClass(),
                                  UCharacterDevelopmentSubsystem::StaticClass()});
        FEngineTest::SetUp();
        // Collision profiles are held globally, so they are read again once this fixture's config
        // is in place. TearDown reloads them too, so that later tests don't inherit these.
        UCollisionProfile::Reload();
        FWorldPartitionStreaming::ResetAllLoadingRangeOverrides();
        BiomesDistanceOffset::Set(0.0f);
        DoubleCalls().clear();
        // The player starts outside, so a volume spawned later at the origin doesn't begin with
        // him in it. He is possessed because the volumes tell the player from other characters.
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>(nullptr, FTransform(Outside));
        World()->GetFirstPlayerController()->Possess(Player);
    }
    // The global values are reset after the base teardown, not before it, because a town that goes
    // out of play there can still change the loading ranges.
    void TearDown() override
    {
        FEngineTest::TearDown();
        UCollisionProfile::Reload();
        FServiceDoubles::Uninstall();
        FWorldPartitionStreaming::ResetAllLoadingRangeOverrides();
        BiomesDistanceOffset::Set(0.0f);
        ShadowSwitch()->ResetToDefault();
    }
    // The tests read this as a number: 1 while the player is in a walled town, 0 otherwise.
    static IConsoleVariable* ShadowSwitch() { return FConsoleManager::Get().FindVariable("r.Shadow.ov.DistanceScaleMultiplier.Enable"); }
    // The double lets a test play the part of a restore: it sets bLoadingGame and broadcasts
    // GameLoaded by hand.
    UTestSaveSystem* Saves() const { return Engine()->GetEngineSubsystem<UTestSaveSystem>(); }
    UFactsDB* Facts() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->GetFactsDB(); }
    // A volume whose brush is a box of the half size around the place.
    template <typename T>
    T* SpawnBox(const FVector& Place, const FVector& Extent = FVector(500.0, 500.0, 500.0), const std::function<void(T&)>& Prepare = nullptr)
    {
        // Spawning is deferred so that the brush size and whatever Prepare sets are in place
        // before FinishSpawning starts the actor. A volume that read its settings at begin play
        // would otherwise see the defaults.
        T* Volume = World()->SpawnActorDeferred<T>(nullptr, FTransform(Place));
        Volume->BrushComponent->SetBoxExtent(Extent);
        if (Prepare)
        {
            Prepare(*Volume);
        }
        Volume->FinishSpawning(FTransform(Place));
        return Volume;
    }
    // An empty result means that no override is set, which differs from an override that happens
    // to equal the usual range.
    static std::optional<int32> Named(const char* Name) { return FWorldPartitionStreaming::GetLoadingRangeOverride(FName(Name)); }

    AQuillstonePlayerCharacter* Player = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UWorldVolumeTestPenalty, "QuillstoneTests")

TEST_F(WorldVolumeTest, ATownHoldsItsSettingsWhileThePlayersCapsuleIsInsideAndUndoesThemWhenHeLeaves)
{
    const FGameplayTag Visited = UGameplayTagsManager::Get().AddTag("Test.Facts.CityVisited", "", EGameplayTagSourceType::DataTable, FName("CityTests"));
    // One snapshot of all that a town may touch. Comparing the whole of it also shows that a kind
    // of town leaves the other kind's settings alone.
    struct FState
    {
        std::optional<int32> VeryClose;
        std::optional<int32> Close;
        float Offset;
        float Shadows;
        int32 Fact;
    };
    struct FCase
    {
        bool bWalled;
        FState Inside;
        FState Left;
    };
    // An open town overrides the two loading ranges and nothing else; its fact stays 0 although
    // the tag is set. A walled town leaves the ranges alone, sets the biome offset to 7500, turns
    // the shadow switch on and records the visit. Leaving undoes all of this except the fact,
    // which stays 1.
    const FCase Cases[] = {
        {false, {3400, 6600, 0.0f, 0.0f, 0}, {std::nullopt, std::nullopt, 0.0f, 0.0f, 0}},
        {true, {std::nullopt, std::nullopt, 7500.0f, 1.0f, 1}, {std::nullopt, std::nullopt, 0.0f, 0.0f, 1}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.bWalled ? "walled" : "open");
        // Facts outlast the town that set them and recorded calls pile up, so both are emptied
        // before the next case.
        Facts()->ClearAllFacts();
        DoubleCalls().clear();
        auto* Town = SpawnBox<ACityAreaVolume>(FVector::ZeroVector(), FVector(500.0, 500.0, 500.0), [&](ACityAreaVolume& Volume) {
            Volume.bWithinCityWalls = Case.bWalled;
            Volume.OnOverlapAchievementTag = Visited;
        });
        const auto Expect = [&](const FState& State) {
            EXPECT_EQ(Named("VeryCloseRange"), State.VeryClose);
            EXPECT_EQ(Named("CloseRange"), State.Close);
            EXPECT_EQ(BiomesDistanceOffset::Get(), State.Offset);
            EXPECT_EQ(ShadowSwitch()->GetFloat(), State.Shadows);
            EXPECT_EQ(Facts()->FactGetInt(Visited), State.Fact);
        };
        const FState Untouched{std::nullopt, std::nullopt, 0.0f, 0.0f, 0};
        // An NPC walking in, or the player's mesh alone, changes nothing.
        auto* Npc = World()->SpawnActor<ACharacter>(nullptr, FTransform(Outside + FVector(0.0, 1000.0, 0.0)));
        // The move puts the NPC at the town's centre, a real overlap by a pawn that isn't the
        // player.
        Npc->SetActorLocation(FVector::ZeroVector());
        // The overlap is broadcast by hand with the mesh as the touching component. The actor is
        // the player, so checking the actor alone would wrongly let this through; the town must
        // also compare the component with his capsule.
        Town->BrushComponent->OnComponentBeginOverlap.Broadcast(Town->BrushComponent, Player, Player->GetMesh(), 0, false, FHitResult());
        Expect(Untouched);

        // 100 from the centre is well within the half size of 500, so the move starts a genuine
        // capsule overlap.
        Player->SetActorLocation(FVector(100.0, 0.0, 0.0));
        Expect(Case.Inside);
        Player->SetActorLocation(Outside);
        Expect(Case.Left);
        std::vector<FString> MapCalls;
        std::copy_if(DoubleCalls().begin(), DoubleCalls().end(), std::back_inserter(MapCalls), [](const FString& Call) { return Call.starts_with("Mappins."); });
        // The call carries the town's centre, its half size and the length of that half size: the
        // square root of 3 x 500 x 500 is 866.025. Exact equality also shows that the bounds are
        // sent once, and not again on leaving.
        EXPECT_EQ(MapCalls, Case.bWalled ? std::vector<FString>{"Mappins.CityBounds 0 0 0 500 500 500 866.025"} : std::vector<FString>{})
            << "only a walled town is shown on the map";
        Npc->Destroy();
        // The town must go before the next case, which spawns its own at the same place.
        Town->Destroy();
    }
}

TEST_F(WorldVolumeTest, AnOpenTownKeepsItsRangesWhileASaveIsRestoredAndTheLoadsEndAppliesWhatHoldsWhereThePlayerStands)
{
    // Set before the towns are spawned, so they come into play in the middle of a restore.
    Saves()->bLoadingGame = true;
    // The town the player stands in joins after the other, so that its post-load call comes first.
    auto* Far = SpawnBox<ACityAreaVolume>(FVector(5000.0, 0.0, 0.0));
    auto* Near = SpawnBox<ACityAreaVolume>(FVector::ZeroVector());
    // The registry keeps the order of joining. The near town's post-load call runs first and
    // applies the ranges; the far one follows and finds the player outside. If it cleared the
    // shared ranges on that ground, it would wipe what the near town had just set.
    EXPECT_EQ(GetCityAreaVolumeRegistry().List(), (std::vector<ACityAreaVolume*>{Far, Near}));
    Player->SetActorLocation(FVector(100.0, 0.0, 0.0));
    Player->SetActorLocation(Outside);
    // Leaving during a restore must not drop the ranges, since the player may be moved about
    // before he reaches his final place.
    EXPECT_EQ(Named("CloseRange"), 6600) << "left while the save is restored";

    // The load ends with the player in the near town, whose ranges got lost on the way.
    Player->SetActorLocation(FVector(100.0, 0.0, 0.0));
    // Clearing the overrides while the player stays inside leaves no new overlap to bring them
    // back, so whatever is found after the broadcast came from the post-load call.
    FWorldPartitionStreaming::ResetAllLoadingRangeOverrides();
    // The flag goes down before the broadcast, so the towns' handlers already see the restore as
    // finished.
    Saves()->bLoadingGame = false;
    Saves()->GameLoaded.Broadcast("Slot");
    EXPECT_THAT(FWorldPartitionStreaming::ListLoadingRanges(), ElementsAre(Pair(FName("CloseRange"), 6600), Pair(FName("VeryCloseRange"), 3400)))
        << "the far town, left, does not undo the near one";

    // The post-load calls run once.
    FWorldPartitionStreaming::ResetAllLoadingRangeOverrides();
    // The player still stands in the near town, so a handler that was still bound would set the
    // ranges again. An empty list proves that it isn't.
    Saves()->GameLoaded.Broadcast("Slot");
    EXPECT_TRUE(FWorldPartitionStreaming::ListLoadingRanges().empty());
    // Out of play, an open town takes its ranges with it.
    Player->SetActorLocation(Outside);
    // He was already inside, so he first has to leave; the fresh overlap puts back the ranges that
    // were reset above.
    Player->SetActorLocation(FVector(100.0, 0.0, 0.0));
    // Destroyed with the player still inside, so the ranges have to be dropped by the end of play
    // and not by an ordinary leave.
    Near->Destroy();
    EXPECT_TRUE(FWorldPartitionStreaming::ListLoadingRanges().empty());
    EXPECT_EQ(GetCityAreaVolumeRegistry().List(), std::vector<ACityAreaVolume*>{Far});
}

TEST_F(WorldVolumeTest, TheCityAreaNotificationAppliesTheTownsAtTheArrivalPlaceLeavingBeforeEntering)
{
    // The player stays outside throughout this test, so the ranges can come only from the
    // announced place and not from an overlap.
    SpawnBox<ACityAreaVolume>(FVector::ZeroVector());
    SpawnBox<ACityAreaVolume>(FVector(5000.0, 0.0, 0.0));
    // A fast travel announces where the player will stand, in this world: the near town holds there.
    GetCityAreaNotification().Broadcast(World(), FVector(100.0, 0.0, 0.0));
    // Both towns share the same two overrides. If the far town's leaving were handled after the
    // near town's entering, it would clear them, hence leaving first.
    EXPECT_THAT(FWorldPartitionStreaming::ListLoadingRanges(), ElementsAre(Pair(FName("CloseRange"), 6600), Pair(FName("VeryCloseRange"), 3400)));
    // Another world's arrival changes nothing here; an arrival outside every town leaves them.
    GetCityAreaNotification().Broadcast(nullptr, Outside);
    // The null world comes with a place outside both towns. Without the world check, this
    // broadcast would have cleared the ranges.
    EXPECT_EQ(Named("CloseRange"), 6600);
    GetCityAreaNotification().Broadcast(World(), Outside);
    EXPECT_TRUE(FWorldPartitionStreaming::ListLoadingRanges().empty());
}

TEST_F(WorldVolumeTest, OfTwoWorldBordersTheFirstGivesTheDefinitionWhichLeavingTheLastClears)
{
    // Keeps the flag and the definition's name from each report in order, so that repeated reports
    // show up as well as wrong ones.
    std::vector<std::pair<bool, FName>> Reports;
    Player->OnOutOfWorldBounds.AddLambda([&](bool bOut, const FWorldBorderDef& Definition) { Reports.emplace_back(bOut, Definition.Name); });
    // North covers -500 to 500 on the X axis and the next border 400 to 1400, so they share the
    // strip from 400 to 500.
    auto* North = SpawnBox<AWorldBorderVolume>(FVector::ZeroVector(), FVector(500.0, 500.0, 500.0),
                                               [](AWorldBorderVolume& Volume) { Volume.WorldBorderDefName = FName("North"); });
    SpawnBox<AWorldBorderVolume>(FVector(900.0, 0.0, 0.0), FVector(500.0, 500.0, 500.0),
                                 [](AWorldBorderVolume& Volume) { Volume.WorldBorderDefName = FName("Sea"); });
    // A border placed without a name of its own uses this one.
    EXPECT_EQ(GetDefault<AWorldBorderVolume>()->WorldBorderDefName, FName("Generic"));
    // Neither the player's mesh nor an NPC counts.
    North->BrushComponent->OnComponentBeginOverlap.Broadcast(North->BrushComponent, Player, Player->GetMesh(), 0, false, FHitResult());
    World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(100.0, 0.0, 0.0)));
    EXPECT_TRUE(Reports.empty());

    // Into the north border, on into the overlap of both, then out of the north one, then out of the sea.
    const auto* Handler = Player->GetWorldBorderHandler();
    ASSERT_NE(Handler, nullptr);
    // The stops are chosen against the two boxes: 100 is in North alone, 450 in both, 1000 in Sea
    // alone, and the last move leaves both.
    Player->SetActorLocation(FVector(100.0, 0.0, 0.0));
    Player->SetActorLocation(FVector(450.0, 0.0, 0.0));
    Player->SetActorLocation(FVector(1000.0, 0.0, 0.0));
    ASSERT_TRUE(Handler->GetConfiguration().has_value());
    // The player now stands in Sea alone, yet North still holds: the definition isn't handed over
    // when its own border is left, and is cleared only with the last one.
    EXPECT_EQ(Handler->GetConfiguration()->Name, FName("North")) << "the first border's definition holds";
    Player->SetActorLocation(Outside);
    EXPECT_FALSE(Handler->GetConfiguration().has_value());
    const FName N("North");
    // There are two entries and two exits, all naming North. The flag is true on entering a border
    // volume and false on leaving one. The last report still carries the definition, although the
    // handler holds none afterwards.
    EXPECT_EQ(Reports, (std::vector<std::pair<bool, FName>>{{true, N}, {true, N}, {false, N}, {false, N}}));
}

TEST_F(WorldVolumeTest, AConstrainingAreaWallsInOnlyAPlayerInsideAndPenalisesLeavingOnce)
{
    // The wall stands 5000 above the ground, away from the places the player is moved to.
    auto* Wall = World()->SpawnActor<ABlockingVolume>(nullptr, FTransform(FVector(0.0, 0.0, 5000.0)));
    auto* Area = World()->SpawnActorDeferred<AConstrainingArea>(nullptr, FTransform());
    Area->PenaltyEffectClass = UWorldVolumeTestPenalty::StaticClass();
    Area->ConnectedBlockingVolume = Wall;
    Area->FinishSpawning(FTransform());
    // With a radius of 1200, the player is inside at 100 and outside at 20000.
    EXPECT_EQ(Area->CapsuleComp->GetUnscaledCapsuleRadius(), 1200.0f);
    EXPECT_FALSE(Area->IsActive()) << "until the next tick";
    // Activation is put off to the next tick, so without this frame the checks below would meet an
    // inactive area.
    Loop.TickFrames(1);
    ASSERT_TRUE(Area->IsActive());
    // The wall counts as up only when both the actor's collision and its brush's collision are on;
    // switching off either one takes it down.
    const auto WallOn = [Wall] { return Wall->GetActorEnableCollision() && Wall->BrushComponent->GetCollisionEnabled() != ECollisionEnabled::NoCollision; };
    EXPECT_FALSE(WallOn()) << "activated with the player outside";
    UAbilitySystemComponent* Abilities = Player->FindComponentByClass<UAbilitySystemComponent>();
    ASSERT_NE(Abilities, nullptr);
    const auto Penalties = [Abilities] { return Abilities->GetActiveEffectsOfClass(UWorldVolumeTestPenalty::StaticClass()).size(); };

    Player->SetActorLocation(FVector(100.0, 0.0, 0.0));
    EXPECT_TRUE(WallOn());
    // The location is set directly, without a sweep, so the player gets out although the wall is
    // up. This is how the test brings about the leaving that the penalty is for.
    Player->SetActorLocation(Outside);
    EXPECT_EQ(Penalties(), 1u);
    EXPECT_TRUE(Area->GetPenaltyHandle().IsValid());
    Player->SetActorLocation(FVector(100.0, 0.0, 0.0));
    EXPECT_EQ(Penalties(), 0u) << "coming back lifts it";
    // He goes out again so that a penalty is active when the area is switched off. Deactivation
    // then has both a wall and a penalty to clear, with the player still outside.
    Player->SetActorLocation(Outside);
    EXPECT_EQ(Penalties(), 1u);

    Area->SetActive(false);
    EXPECT_FALSE(WallOn());
    EXPECT_EQ(Penalties(), 0u);
    EXPECT_FALSE(Area->GetPenaltyHandle().IsValid());
    // Activated with the player inside, the wall goes up at once; an inactive area ignores him.
    Player->SetActorLocation(FVector(100.0, 0.0, 0.0));
    EXPECT_FALSE(WallOn());
    // The player doesn't move here, so no new overlap begins. Activation has to look for him
    // itself.
    Area->SetActive(true);
    EXPECT_TRUE(WallOn());
}

TEST_F(WorldVolumeTest, AChatAreaLoadedWithOldDialoguesMovesThemInOrderWithoutInputs)
{
    // The area is created without being spawned, and PostLoad is called by hand, so the conversion
    // runs without begin play.
    auto* Area = NewObject<AChatArea>(World());
    const std::vector<FString> Paths{"/Game/Dialogues/D_A.D_A", "/Game/Dialogues/D_B.D_B", "/Game/Dialogues/D_C.D_C"};
    for (const FString& Path : Paths)
    {
        Area->Dialogues.emplace_back(FSoftObjectPath(Path));
    }
    Area->PostLoad();
    EXPECT_TRUE(Area->Dialogues.empty());
    ASSERT_EQ(Area->DialoguesV2.size(), 3u);
    for (size_t Index = 0; Index < Paths.size(); ++Index)
    {
        EXPECT_EQ(Area->DialoguesV2[Index].Dialogue.ToSoftObjectPath().ToString(), Paths[Index]);
        EXPECT_TRUE(Area->DialoguesV2[Index].InputName.IsNone());
    }
    // The newer list wins: the old one is only emptied.
    Area->Dialogues.emplace_back(FSoftObjectPath(Paths[0]));
    // Both lists now hold entries. The old one is dropped instead of appended, so the count stays
    // at 3 rather than 4.
    Area->PostLoad();
    EXPECT_TRUE(Area->Dialogues.empty());
    EXPECT_EQ(Area->DialoguesV2.size(), 3u);
    EXPECT_EQ(Area->ActivationDistance, 800.0f);
    // The default cooldown includes its lower end, 15, and excludes its upper end, 20.
    EXPECT_TRUE(Area->Cooldown.Contains(15.0f));
    EXPECT_FALSE(Area->Cooldown.Contains(20.0f));
}

TEST_F(WorldVolumeTest, ARegionsNpcsFollowThePlayersLevelWithinTheRegionsBounds)
{
    auto* Table = NewObject<UDataTable>(World());
    Table->SetRowStruct(FRegionData::StaticStruct());
    FRegionData Region;
    Region.MinNpcLevel = 10;
    Region.MaxNpcLevel = 20;
    Region.NpcLevelModifier = 2;
    Table->AddRow(FName("Hills"), Region);
    auto* Config = NewObject<UQuillstoneRegionConfigDataAsset>(World());
    Config->RegionDataTable = Table;
    auto* Development = GameInstance()->GetSubsystem<UTestCharacterDevelopment>();
    ASSERT_NE(Development, nullptr);
    // The modifier is added first and the sum is then held to the region's limits: 1 + 2 = 3 is
    // raised to 10, 13 + 2 = 15 stays, and 30 + 2 = 32 is cut to 20.
    for (const auto& [PlayerLevel, Expected] : {std::pair{1, 10}, {13, 15}, {30, 20}})
    {
        Development->SetCurrentLevel(PlayerLevel);
        EXPECT_EQ(Config->GetRegionLevel(Player, 0), Expected) << PlayerLevel;
    }
}

namespace
{
// The AI side of a chat: answers the area's check as told and writes down what it hears.
class UChatTestUser : public UObject, public IChatAreaUser
{
    QS_CLASS(UChatTestUser, UObject)
public:
    bool AcceptsChatArea(const AChatArea&) const override
    {
        // The interface method is const, which is why the list it writes to is mutable.
        Heard.push_back("asked");
        return bAccepts;
    }
    void OnChatStarted(AChatArea&) override { Heard.push_back("started"); }
    // The stub's id goes into the entry, so a test can check who was let go and in what order.
    void ReleaseFromChat(AChatArea&, UOstraAIStub& Stub) override { Heard.push_back("released " + std::to_string(Stub.GetStubId())); }
    bool bAccepts = true;
    mutable std::vector<FString> Heard;
};

// Lets every NPC take part but the one it refuses.
class UChatTestContext : public UObject, public IChatParticipantFilter
{
    QS_CLASS(UChatTestContext, UObject)
public:
    // NPCs are compared by address. With Refused left null, everyone is accepted.
    bool AcceptsChatParticipant(const UOstraAIStub& Stub) const override { return &Stub != Refused; }
    const UOstraAIStub* Refused = nullptr;
};

// Its availability can be switched off, which makes a dialogue fail to start although the NPC has
// a pawn and the right voice.
class AChatTestCharacter : public ACinematicCharacter
{
    QS_CLASS(AChatTestCharacter, ACinematicCharacter)
public:
    bool IsAvailableForCinematics() const override { return bAvailable; }
    bool bAvailable = true;
};

// Holds the dialogue's graph until the test stops it.
class UChatTestHoldNode : public UFlowNode
{
    QS_CLASS(UChatTestHoldNode, UFlowNode)
public:
    // No output is triggered, so the flow never passes this node and the dialogue can't finish by
    // itself.
    void ExecuteInput(const FName&) override {}
};

// Adds what a chat needs: spatial layers, voices, NPC stubs with pawns, and dialogues held open.
// The members are public because case lambdas reach them through a ChatAreaTest reference, which
// C++ forbids for protected members when the code belongs to a derived test class.
class ChatAreaTest : public WorldVolumeTest
{
public:
    void SetUp() override
    {
        // The layers must exist before the base SetUp creates the world that uses them, and
        // TearDown releases them after that world is gone.
        Layers = std::make_unique<FSpatialTestLayers>();
        WorldVolumeTest::SetUp();
        UGameplayTagsManager::Get().AddTag("OstraAI.Situation.ChatAreaDialogueAvailable", "", EGameplayTagSourceType::DataTable, FName("ChatTests"));
    }
    void TearDown() override
    {
        // The stubs' elements were added by hand, so they are taken out by hand, while the world
        // and its subsystem still exist.
        for (FOstraSpatialElement* Element : StubElements)
        {
            World()->GetSubsystem<UOstraSpatialSubsystem>()->RemoveElement(Element);
        }
        WorldVolumeTest::TearDown();
        Layers.reset();
    }
    // The same name gives the same tag on every call, which is what ties a stub, its pawn, a
    // cached chat and a dialogue's participant together.
    FGameplayTag Voice(const char* Name) const
    {
        return UGameplayTagsManager::Get().AddTag(FString("Test.Voices.") + Name, "", EGameplayTagSourceType::DataTable, FName("ChatTests"));
    }
    template <typename TStub = UTestActorStub>
    TStub* MakeStub(uint32 Id, const char* VoiceName, const FVector& Location)
    {
        auto* Stub = NewObject<TStub>(World());
        Stub->Id = Id;
        Stub->Location = Location;
        Stub->VoiceTag = Voice(VoiceName);
        // In the stubs' layer as the stub system would put it.
        StubElements.push_back(
            World()->GetSubsystem<UOstraSpatialSubsystem>()->AddProxyElement(Stub, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs)));
        return Stub;
    }
    FVantrelChatDesc Chat(std::initializer_list<const char*> Names, int32 DialogueIndex = 0) const
    {
        FVantrelChatDesc Desc;
        for (const char* Name : Names)
        {
            Desc.ParticipantsVoiceTags.AddTag(Voice(Name));
        }
        Desc.DialogueIndex = DialogueIndex;
        return Desc;
    }
    // A gameplay dialogue whose participants are bound by these voices, held until stopped.
    UCinematicDialogue* MakeDialogue(const FString& Name, std::initializer_list<const char*> Voices)
    {
        // The package gets the asset's name, which gives the usual path of the form
        // /Game/Dialogues/Name.Name, so that a soft pointer can name the asset.
        auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Dialogues/" + Name));
        auto* Asset = NewObject<UCinematicDialogue>(Package, nullptr, FName(Name));
        Asset->PlaybackMode = EDialoguePlaybackMode::Gameplay;
        Asset->bBindByVoiceTag = true;
        for (const char* Name : Voices)
        {
            FDialogueSequenceActor Participant;
            Participant.VoiceTag = Voice(Name);
            Asset->Spawners.push_back(Participant);
        }
        FlowTestGraphs::AddStartHoldFinish<UChatTestHoldNode>(*Asset);
        return Asset;
    }
    // An NPC of the AI in reach of the area, with its pawn.
    UTestAIStub* MakeNpc(uint32 Id, const char* VoiceName, const FVector& Location)
    {
        auto* Stub = MakeStub<UTestAIStub>(Id, VoiceName, Location);
        auto* Pawn = World()->SpawnActor<AChatTestCharacter>(nullptr, FTransform(Location));
        // The pawn carries its stub's voice. The dialogue finds its characters by that tag, so a
        // different one here would leave the participant unbound.
        Pawn->VoiceTag = Stub->VoiceTag;
        Stub->Pawn = Pawn;
        return Stub;
    }
    // An area of one chat of Smith and Guard, chosen, with its two NPCs assigned; its dialogue is the second entry,
    // which starts at the input "Gossip".
    AChatArea* MakeChosenChat()
    {
        auto* Area = World()->SpawnActor<AChatArea>(nullptr, FTransform());
        // The half diagonal is 500 (from 300 and 400), so the NPCs at distances of 100 and 200
        // from the centre are within reach.
        Area->AreaComponent->SetBoxExtent(FVector(300.0, 400.0, 0.0));
        // The counter keeps asset names unique, since one test may call this several times.
        Dialogue = MakeDialogue("DLG_Chat" + std::to_string(++Made), {"Smith", "Guard"});
        Area->DialoguesV2 = {{TSoftObjectPtr<UCinematicDialogue>(FSoftObjectPath("/Game/Dialogues/DLG_Other.DLG_Other")), NAME_None},
                             {Dialogue, FName("Gossip")}};
        // The index 1 points at the second entry of DialoguesV2, not at a position in CachedChats.
        Area->CachedChats = {Chat({"Smith", "Guard"}, 1)};
        Smith = MakeNpc(3, "Smith", FVector(100.0, 0.0, 0.0));
        Guard = MakeNpc(5, "Guard", FVector(0.0, 200.0, 0.0));
        // This is more than a check: a successful call also chooses the chat, and
        // RequestChosenChat relies on that. The player's place is 200 from Smith, within the
        // activation distance of 800.
        EXPECT_TRUE(Area->IsChatDialogueAvailable(FVector(300.0, 0.0, 0.0)));
        // Assigned by hand in place of the AI. The order matters, as the NPCs are let go in it.
        Area->AssignedStubs = {Smith, Guard};
        // A new user and context each time, so nothing heard or refused in an earlier chat carries
        // over.
        User = NewObject<UChatTestUser>(World());
        Context = NewObject<UChatTestContext>(World());
        return Area;
    }
    std::unique_ptr<FSpatialTestLayers> Layers;
    std::vector<FOstraSpatialElement*> StubElements;
    int32 Made = 0;
    UCinematicDialogue* Dialogue = nullptr;
    UTestAIStub* Smith = nullptr;
    UTestAIStub* Guard = nullptr;
    UChatTestUser* User = nullptr;
    UChatTestContext* Context = nullptr;
};
} // namespace

// The area is handed its caller as a plain UObject, so the class has to declare the interface for
// the area to find it.
QS_IMPLEMENT_CLASS(UChatTestUser, "QuillstoneTests", [](auto& C) { C.template Interface<IChatAreaUser>(); })
QS_IMPLEMENT_CLASS(UChatTestContext, "QuillstoneTests", [](auto& C) { C.template Interface<IChatParticipantFilter>(); })
QS_IMPLEMENT_CLASS(AChatTestCharacter, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UChatTestHoldNode, "QuillstoneTests")

TEST_F(ChatAreaTest, AChatIsAvailableWhenTheVoicesOfACachedChatAreInReachAndTheLongestUnplayedOneIsChosen)
{
    auto* Area = World()->SpawnActor<AChatArea>(nullptr, FTransform());
    Area->AreaComponent->SetBoxExtent(FVector(300.0, 400.0, 0.0));
    ASSERT_NE(Area->GetSpatialElement(), nullptr) << "in the chat-area layer while it plays";
    const auto Chat = [this](std::initializer_list<const char*> Names) {
        FVantrelChatDesc Desc;
        for (const char* Name : Names)
        {
            Desc.ParticipantsVoiceTags.AddTag(Voice(Name));
        }
        return Desc;
    };
    // The third and fourth chats need Baker, who is out of reach, so the choice is between the
    // first two. The fourth shows that a chat with one voice missing doesn't count.
    Area->CachedChats = {Chat({"Smith", "Guard"}), Chat({"Smith"}), Chat({"Baker"}), Chat({"Smith", "Guard", "Baker"})};
    MakeStub(1, "Smith", FVector(100.0, 0.0, 0.0));
    MakeStub(2, "Guard", FVector(0.0, 200.0, 0.0));
    // Out of the area's reach (its box's half diagonal, 500).
    MakeStub(3, "Baker", FVector(3000.0, 0.0, 0.0));

    // The distance is measured from the nearest NPC and not from the area's centre: 901 - 100 =
    // 801, just over the limit of 800.
    EXPECT_FALSE(Area->IsChatDialogueAvailable(FVector(901.0, 0.0, 0.0))) << "the nearest NPC is 801 from the player";
    EXPECT_EQ(Area->GetChosenChat(), -1);
    // 900 - 100 = 800 is exactly the activation distance, which still counts.
    ASSERT_TRUE(Area->IsChatDialogueAvailable(FVector(900.0, 0.0, 0.0)));
    EXPECT_EQ(Area->GetChosenChat(), 0) << "never played: the first";
    EXPECT_EQ(Area->GetParticipants().size(), 2u);

    // With a time recorded for the first chat, the second, still unplayed, becomes the one that
    // has waited longest.
    Area->SetChatLastPlayedTime(0, 5.0);
    ASSERT_TRUE(Area->IsChatDialogueAvailable(FVector(900.0, 0.0, 0.0)));
    EXPECT_EQ(Area->GetChosenChat(), 1);
    EXPECT_EQ(Area->GetParticipants().size(), 1u);

    // Chats, NPCs and distance are all still good, so the refusal can come only from the time.
    Area->NextChatTime = World()->GetTimeSeconds() + 10.0;
    EXPECT_FALSE(Area->IsChatDialogueAvailable(FVector(900.0, 0.0, 0.0))) << "before the next chat time";
    Area->Destroy();
}

TEST_F(ChatAreaTest, AChosenChatLoadsItsDialogueThenPlaysItWithItsNpcsAndAtItsEndLetsThemGoAndDrawsTheCooldown)
{
    AChatArea* Area = MakeChosenChat();
    // The true asks for the caller's consent, which is why "asked" comes before "started" below.
    Area->RequestChosenChat(Context, true, User);
    ASSERT_NE(Area->GetStreamingHandle(), nullptr);
    EXPECT_TRUE(Area->GetStreamingHandle()->IsLoadingInProgress());
    EXPECT_FALSE(Area->IsChatDialogueAvailable(FVector(300.0, 0.0, 0.0))) << "busy while the dialogue loads";
    EXPECT_TRUE(User->Heard.empty()) << "the start waits for the load";

    Loop.Tick();
    UCinematicDialogue* Instance = Area->PlayingDialogueInstance.Get();
    ASSERT_NE(Instance, nullptr);
    // What plays is an instance made from the asset, so bindings and the start input belong to
    // this one chat.
    EXPECT_EQ(Instance->TemplateAsset, Dialogue);
    EXPECT_EQ(Instance->StartInputName, FName("Gossip"));
    EXPECT_EQ(Instance->FindBoundCharacter(Smith->VoiceTag), Smith->GetPawn());
    EXPECT_EQ(Instance->FindBoundCharacter(Guard->VoiceTag), Guard->GetPawn());
    EXPECT_EQ(User->Heard, (std::vector<FString>{"asked", "started"}));
    EXPECT_FALSE(Area->IsChatDialogueAvailable(FVector(300.0, 0.0, 0.0))) << "a chat plays";

    // Lets time pass after the start, so the last-played time checked below can be told from the
    // moment the chat began.
    Loop.TickFrames(30);
    const double Now = World()->GetTimeSeconds();
    // Seeding, drawing once and seeding again lets the test know the number the area will get.
    // This holds as long as the cooldown is the first draw after StopDialogue; another draw before
    // it would shift the result.
    FMath::SRand(77);
    const int32 Draw = FMath::Rand();
    FMath::SRand(77);
    Instance->StopDialogue(true);
    EXPECT_EQ(User->Heard, (std::vector<FString>{"asked", "started", "released 3", "released 5"}));
    // The pointer must have been reset, not merely left pointing at an object that has gone.
    EXPECT_TRUE(Area->PlayingDialogueInstance.IsExplicitlyNull());
    EXPECT_EQ(Area->GetStreamingHandle(), nullptr);
    EXPECT_EQ(Area->GetChosenChat(), -1);
    EXPECT_DOUBLE_EQ(Area->GetChatLastPlayedTime(0), Now);
    // The sum is done in float and then widened, as the expected value has to match the area's own
    // rounding. A draw of 0 gives 15 seconds and one of 32767 gives 20.
    EXPECT_DOUBLE_EQ(Area->NextChatTime, Now + double(15.0f + 5.0f * (float(Draw) / 32767.0f))) << "15 to 20 s, from the shared generator";
    EXPECT_FALSE(Area->IsChatDialogueAvailable(FVector(300.0, 0.0, 0.0))) << "in its cooldown";
}

TEST_F(ChatAreaTest, AChatIsAbandonedWithoutItsDialogueContextCallersConsentOrAnyNpcReady)
{
    // The arguments for StartChat, kept together so that a case can spoil one of them and leave
    // the rest valid.
    struct FStart
    {
        TSoftObjectPtr<UCinematicDialogue> Dialogue;
        TWeakObjectPtr<UObject> Context;
        bool bCheck = false;
        UObject* Caller = nullptr;
    };
    struct FCase
    {
        const char* Name;
        std::function<void(ChatAreaTest&, AChatArea&, FStart&)> Arrange;
        std::vector<FString> Heard;
    };
    // Each case breaks one condition of a chat that is otherwise ready. The consent check is off
    // by default, so "asked" is heard only where a case turns it on and has a caller to ask. The
    // first case uses the entry whose asset was never created.
    const FCase Cases[] = {
        {"the dialogue is not loaded", [](ChatAreaTest&, AChatArea& Area, FStart& Start) { Start.Dialogue = Area.DialoguesV2[0].Dialogue; }, {}},
        {"the context is gone", [](ChatAreaTest&, AChatArea&, FStart& Start) { Start.Context.Reset(); }, {}},
        {"the check has no caller", [](ChatAreaTest&, AChatArea&, FStart& Start) {
             Start.bCheck = true;
             Start.Caller = nullptr;
         }, {}},
        {"the caller turns the area down", [](ChatAreaTest& T, AChatArea&, FStart& Start) {
             Start.bCheck = true;
             T.User->bAccepts = false;
         }, {"asked"}},
        {"an assigned NPC is gone", [](ChatAreaTest&, AChatArea& Area, FStart&) { Area.AssignedStubs.emplace_back(); }, {}},
        {"the context refuses an NPC", [](ChatAreaTest& T, AChatArea&, FStart&) { T.Context->Refused = T.Guard; }, {}},
        {"an NPC has no pawn", [](ChatAreaTest& T, AChatArea&, FStart&) { T.Guard->Pawn.Reset(); }, {}},
        {"an NPC is not at its action point", [](ChatAreaTest&, AChatArea& Area, FStart&) { Area.bActorsMustBeInActionPoints = true; }, {}},
        {"the dialogue does not start", [](ChatAreaTest& T, AChatArea&, FStart&) { Cast<AChatTestCharacter>(T.Smith->GetPawn())->bAvailable = false; }, {}},
    };
    for (const FCase& Case : Cases)
    {
        AChatArea* Area = MakeChosenChat();
        // Remembered beforehand because a chat that never started must not hold back the next one.
        const double NextChatTime = Area->NextChatTime;
        FStart Start{Dialogue, Context, false, User};
        Case.Arrange(*this, *Area, Start);

        EXPECT_FALSE(Area->StartChat(Start.Dialogue, 1, Start.Context, Start.bCheck, Start.Caller)) << Case.Name;
        EXPECT_EQ(Area->GetChosenChat(), -1) << Case.Name;
        EXPECT_TRUE(Area->AssignedStubs.empty()) << Case.Name;
        EXPECT_TRUE(Area->PlayingDialogueInstance.IsExplicitlyNull()) << Case.Name;
        EXPECT_EQ(Area->NextChatTime, NextChatTime) << Case.Name << ": no cooldown";
        EXPECT_EQ(User->Heard, Case.Heard) << Case.Name;
        // Nothing may stay registered as playing, even in the last case, where the failure comes
        // as late as the dialogue's own start.
        EXPECT_TRUE(World()->GetSubsystem<UCinematicSubsystem>()->ActiveGameplayDialogues.empty()) << Case.Name;
        Area->Destroy();
    }
}

TEST_F(ChatAreaTest, EndingPlayCancelsTheLoadAndStopsListeningToThePlayingDialogue)
{
    AChatArea* Loading = MakeChosenChat();
    Loading->RequestChosenChat(Context, false, User);
    // Destroyed before the tick in which the load would finish, so its completion must not reach
    // the area any more.
    Loading->Destroy();
    Loop.Tick();
    EXPECT_TRUE(World()->GetSubsystem<UCinematicSubsystem>()->ActiveGameplayDialogues.empty()) << "the load's start never runs";
    EXPECT_TRUE(User->Heard.empty());

    AChatArea* Playing = MakeChosenChat();
    // StartChat is called directly, without a request, as the dialogue is already in memory.
    ASSERT_TRUE(Playing->StartChat(Dialogue, -1, Context, false, User));
    UCinematicDialogue* Instance = Playing->PlayingDialogueInstance.Get();
    ASSERT_NE(Instance, nullptr);
    EXPECT_TRUE(Instance->StartInputName.IsNone()) << "-1 starts at the default entry";
    Playing->Destroy();
    EXPECT_TRUE(Playing->PlayingDialogueInstance.IsExplicitlyNull());
    EXPECT_TRUE(Playing->AssignedStubs.empty());
    // The dialogue outlives the area and is stopped afterwards. Had the area kept its binding,
    // this would call back into it and add "released" entries.
    Instance->StopDialogue(true);
    EXPECT_EQ(User->Heard, (std::vector<FString>{"started"})) << "no NPC let go by an area that ended";
}

TEST_F(ChatAreaTest, CookingGathersTheVoicesOfEachLoadedDialogueIntoItsCachedChat)
{
    auto* Area = NewObject<AChatArea>(World());
    UCinematicDialogue* Pair = MakeDialogue("DLG_Pair", {"Smith", "Guard"});
    // With no participants there are no voices to match, so this dialogue gets no cached chat.
    UCinematicDialogue* Silent = MakeDialogue("DLG_Silent", {});
    UCinematicDialogue* Solo = MakeDialogue("DLG_Solo", {"Baker"});
    Area->DialoguesV2 = {{Pair, NAME_None},
                         {TSoftObjectPtr<UCinematicDialogue>(FSoftObjectPath("/Game/Dialogues/DLG_Unloaded.DLG_Unloaded")), NAME_None},
                         {Silent, NAME_None},
                         {Solo, FName("Alone")}};
    // A stale entry: the dialogue at index 0 has Smith and Guard, not Baker. It shows whether a
    // save rebuilt the cache or left it alone.
    Area->CachedChats = {Chat({"Baker"}, 0)};
    Area->PreSave(FObjectPreSaveContext());
    ASSERT_EQ(Area->CachedChats.size(), 1u) << "a plain save keeps the cache";
    EXPECT_EQ(Area->CachedChats[0].DialogueIndex, 0);

    // Naming a target platform makes this a cooking save, and the cache is then rebuilt from
    // scratch, not added to.
    Area->PreSave(FObjectPreSaveContext("Windows"));
    ASSERT_EQ(Area->CachedChats.size(), 2u);
    EXPECT_EQ(Area->CachedChats[0].DialogueIndex, 0);
    EXPECT_EQ(Area->CachedChats[0].ParticipantsVoiceTags, Chat({"Smith", "Guard"}).ParticipantsVoiceTags);
    // The index is the dialogue's place in DialoguesV2, so it stays 3 although the entries at 1
    // and 2 were skipped. Numbering by position in the cache would start the wrong dialogue.
    EXPECT_EQ(Area->CachedChats[1].DialogueIndex, 3);
    EXPECT_EQ(Area->CachedChats[1].ParticipantsVoiceTags, Chat({"Baker"}).ParticipantsVoiceTags);
}
