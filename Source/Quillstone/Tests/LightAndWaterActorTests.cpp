// The significance-managed light's registration and shadow rating, and the water actor's tracking of characters.
#include "Abilities/AbilitySystemComponent.h"
#include "Core/ConsoleManager.h"
#include "Core/Tasks.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/LightComponent.h"
#include "Framework/NiagaraDataChannel.h"
#include "Framework/SignificanceManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "TraversalTestMatchers.h"
#include "Settings/QuillstoneSignificanceSettings.h"
#include "VantrelAbilityTags.h"
#include "World/QsWaterActor.h"
#include "World/QuillstoneLightBase.h"

#include <gmock/gmock.h>

namespace
{
// Spawns light actors with chosen lights and places viewpoints by hand, so shadow changes come
// from explicit calls to the significance manager's Update.
class LightSignificanceTest : public FEngineTest
{
protected:
    // A light actor whose lights are made by the test before it begins play.
    AQuillstoneLightBase* SpawnLights(const std::vector<std::pair<bool, float>>& Lights)
    {
        // Deferred, because the lights have to be in LightComponents before the actor begins play
        // and registers them.
        auto* Actor = World()->SpawnActorDeferred<AQuillstoneLightBase>(nullptr, FTransform());
        for (const auto& [bShadows, Distance] : Lights)
        {
            auto* Light = Cast<ULightComponent>(Actor->AddComponentByClass(ULightComponent::StaticClass()));
            Light->CastShadows = bShadows;
            Light->MaxDrawDistance = Distance;
            Actor->LightComponents.push_back(Light);
        }
        // A null entry ends the list, so tests that spawn through this helper also show that gaps
        // are tolerated.
        Actor->LightComponents.push_back(nullptr);
        Actor->FinishSpawning(FTransform());
        return Actor;
    }
    USignificanceManager* Manager() const { return USignificanceManager::Get(World()); }
    static FTransform At(double X, double Y, double Z = 0.0) { return FTransform(FVector(X, Y, Z)); }
};

TEST_F(LightSignificanceTest, OnlyShadowCastingLightsWithADrawDistanceRegisterAndOnlyWithBothSettings)
{
    ASSERT_NE(Manager(), nullptr);
    // The four lights have no draw distance, no shadows, both, and a negative distance. The
    // negative one registers too, so zero is what excludes a light.
    AQuillstoneLightBase* Lights = SpawnLights({{true, 0.0f}, {false, 1000.0f}, {true, 1000.0f}, {true, -500.0f}});
    const std::vector<bool> Registered{false, false, true, true};
    for (size_t Index = 0; Index < Registered.size(); ++Index)
    {
        EXPECT_EQ(Manager()->IsRegistered(Lights->LightComponents[Index]), Registered[Index]) << Index;
    }
    // A viewpoint this far off is out of range for the registered lights, so theirs go dark while
    // the unregistered light is not touched.
    Manager()->Update({At(1e6, 0.0)});
    EXPECT_TRUE(Lights->LightComponents[0]->CastShadows) << "an unregistered light keeps its shadows";
    EXPECT_FALSE(Lights->LightComponents[2]->CastShadows);
    // Destroying the actor has to take its lights out of the manager again, which brings the count
    // back to 0.
    Lights->Destroy();
    EXPECT_EQ(Manager()->GetNumManagedObjects(), 0);

    // Each pass switches exactly one of the two settings on. Both are written each time, before
    // the spawn, since registration reads them then.
    for (const bool bCastShadowSetting : {true, false})
    {
        auto* Settings = ChangeDefaults<UQuillstoneSignificanceSettings>();
        Settings->SignificanceEnabled = !bCastShadowSetting;
        Settings->CastShadowEnabled = bCastShadowSetting;
        SpawnLights({{true, 1000.0f}});
        EXPECT_EQ(Manager()->GetNumManagedObjects(), 0);
    }
}

TEST_F(LightSignificanceTest, ShadowsFollowTheHorizontalDistanceToTheNearestViewpoint)
{
    AQuillstoneLightBase* Actor = SpawnLights({{true, 1000.0f}});
    ULightComponent* Light = Actor->LightComponents[0];
    // Range 0.9 x 1000 = 900 on x and y; height plays no part.
    struct FCase
    {
        std::vector<FTransform> Viewpoints;
        bool bShadows;
    };
    // The distance is a straight line on the plane: (700, 600) is about 922 away and out of range
    // though each axis is below 900, while (600, 600) is about 849 and inside. In the last case
    // the nearer viewpoint decides.
    const FCase Cases[] = {{{At(900.0, 0.0, 5000.0)}, true},
                           {{At(900.1, 0.0)}, false},
                           {{At(0.0, 0.0, -3000.0)}, true},
                           {{At(700.0, 600.0)}, false},
                           {{At(5000.0, 0.0), At(600.0, 600.0)}, true}};
    for (const FCase& Case : Cases)
    {
        Manager()->Update(Case.Viewpoints);
        EXPECT_EQ(Light->CastShadows, Case.bShadows) << Case.Viewpoints.back().GetLocation().X;
    }
    // A light whose dynamic data may not change keeps its shadows.
    Light->SetMobility(EComponentMobility::Static);
    Manager()->Update({At(1e6, 0.0)});
    EXPECT_TRUE(Light->CastShadows);
}

TEST_F(LightSignificanceTest, TheMultiplierScalesTheRangeOnlyWhileSwitchedOn)
{
    AQuillstoneLightBase* Actor = SpawnLights({{true, 1000.0f}});
    UObject* Light = Actor->LightComponents[0];
    struct FCase
    {
        const char* Scale;
        const char* Enable;
        const char* Multiplier;
        double Distance;
        float Significance;
    };
    // The range is 1000 x 0.9 x scale, times the multiplier while it is enabled. With 0.5 it
    // shrinks to 450, so 500 is out and 450 still in. An enable value of 0.5 counts as on and -1
    // as off.
    const FCase Cases[] = {{"1", "0", "0.5", 900.0, 1.0f}, {"1", "1", "0.5", 500.0, 0.0f}, {"1", "1", "0.5", 450.0, 1.0f},
                           {"1", "1", "2", 1800.0, 1.0f},  {"1", "0.5", "0.5", 500.0, 0.0f}, {"1", "-1", "0.5", 900.0, 1.0f},
                           {"2", "0", "1", 1800.0, 1.0f},  {"2", "0", "1", 1801.0, 0.0f}};
    for (const FCase& Case : Cases)
    {
        // The three variables are scoped to one pass of the loop, so no case inherits the values
        // of the one before.
        FScopedConsoleVariable Scale("r.Shadow.DistanceScale", Case.Scale);
        FScopedConsoleVariable Enable("r.Shadow.ov.DistanceScaleMultiplier.Enable", Case.Enable);
        FScopedConsoleVariable Multiplier("r.Shadow.ov.DistanceScaleMultiplier", Case.Multiplier);
        EXPECT_EQ(AQuillstoneLightBase::CalculateShadowSignificance(Light, At(0.0, Case.Distance)), Case.Significance)
            << Case.Scale << " " << Case.Enable << " " << Case.Multiplier << " " << Case.Distance;
    }
    // A ratio of 0 leaves only the light's own x and y.
    Actor->ShadowCastingDistanceRatio = 0.0f;
    // With a range of 0 the limit itself still counts as inside, and height is ignored, so a point
    // straight above gives 1 while 0.01 to the side gives 0.
    EXPECT_EQ(AQuillstoneLightBase::CalculateShadowSignificance(Light, At(0.0, 0.0, 800.0)), 1.0f);
    EXPECT_EQ(AQuillstoneLightBase::CalculateShadowSignificance(Light, At(0.01, 0.0)), 0.0f);
}

TEST_F(LightSignificanceTest, AWorkerReadsTheRangeVariablesAsTheLastRenderSyncPointLeftThem)
{
    AQuillstoneLightBase* Actor = SpawnLights({{true, 1000.0f}});
    UObject* Light = Actor->LightComponents[0];
    // Marks the calling thread as the game thread, so that it and a worker can be given different
    // copies of the variables. The first sync then stores the scale from before the change.
    FGameThreadQueue::SetGameThread();
    FConsoleManager::Get().SyncRenderThreadCopies();
    // 1350 lies outside the range of 900 and inside 1800: the game thread sees the doubled scale at once.
    FScopedConsoleVariable Scale("r.Shadow.DistanceScale", "2");
    // Waiting for the task keeps the captured references valid. The start value of -1 is neither
    // of the possible answers, so a task that did not run would show.
    auto OnWorker = [&] {
        float Significance = -1.0f;
        FTasks::Launch([&] { Significance = AQuillstoneLightBase::CalculateShadowSignificance(Light, At(0.0, 1350.0)); }).Wait();
        return Significance;
    };
    EXPECT_EQ(AQuillstoneLightBase::CalculateShadowSignificance(Light, At(0.0, 1350.0)), 1.0f);
    // The worker still uses the copy with the range of 900, so 1350 is outside. After the next
    // sync it sees 1800 and agrees with the game thread.
    EXPECT_EQ(OnWorker(), 0.0f);
    FConsoleManager::Get().SyncRenderThreadCopies();
    EXPECT_EQ(OnWorker(), 1.0f);
}

// Water whose mesh is a box with its surface at z = 0.
class ATestWaterActor : public AQsWaterActor
{
    QS_CLASS(ATestWaterActor, AQsWaterActor)
public:
    ATestWaterActor()
    {
        Mesh = CreateDefaultSubobject<UBoxComponent>(FName("WaterMesh"));
        SetRootComponent(Mesh);
        // The extent is half the size, so the top lies 100 above the actor. Spawned at z = -100,
        // the surface comes to z = 0.
        Mesh->SetBoxExtent(FVector(1000, 1000, 100));
    }
    UBoxComponent* Mesh = nullptr;
};

class WaterActorTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Water = World()->SpawnActor<ATestWaterActor>(nullptr, FTransform(FVector(0, 0, -100)));
        Water->NiagaraDataChannel = NewObject<UNiagaraDataChannelAsset>(World());
        // At z = 40 with a half height of 90 the capsule's bottom is at -50, which makes the
        // swimmer 50 deep.
        Swimmer = SpawnCharacter(FVector(0, 0, 40));
    }
    // A character standing with its capsule's bottom 50 below the surface.
    ACharacter* SpawnCharacter(const FVector& Location)
    {
        auto* Character = World()->SpawnActor<ACharacter>(nullptr, FTransform(Location));
        Character->GetCapsuleComponent()->SetCapsuleSize(30.0f, 90.0f);
        auto* Abilities = Cast<UAbilitySystemComponent>(Character->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
        // The character serves as both owner and avatar of its ability system, the component on
        // which the water's tags are counted.
        Abilities->InitAbilityActorInfo(Character, Character);
        return Character;
    }
    // Enter and Leave broadcast the mesh's overlap events by hand, so a test decides when they
    // happen, whatever the actor's position.
    void Enter(AActor* Actor) { Water->Mesh->OnComponentBeginOverlap.Broadcast(Water->Mesh, Actor, nullptr, 0, false, FHitResult()); }
    void Leave(AActor* Actor) { Water->Mesh->OnComponentEndOverlap.Broadcast(Water->Mesh, Actor, nullptr, 0); }
    // Counts the records written to the data channel. A trace that misses the surface writes none,
    // so it is not counted here.
    size_t Traces() const { return UNiagaraDataChannelLibrary::GetWriteRecords(World()).size(); }
    int32 Tags(ACharacter* Character, const FGameplayTag& Tag) const { return Character->FindComponentByClass<UAbilitySystemComponent>()->GetTagCount(Tag); }

    ATestWaterActor* Water = nullptr;
    ACharacter* Swimmer = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(ATestWaterActor, "QuillstoneTests")

TEST_F(WaterActorTest, ACharacterIsTracedOnceAtEntryAndAgainOnlyAfterMovingMoreThan30Units)
{
    EXPECT_EQ(Water->InWaterTagApplicationDepth, 95.0f);
    EXPECT_FALSE(Water->IsActorTickEnabled());
    Enter(Swimmer);
    // The second entry of the same character must not add a record or a second tag count, as
    // checked below.
    Enter(Swimmer);
    Enter(World()->SpawnActor<AActor>());
    ASSERT_EQ(Water->ActorsInWater.size(), 1u) << "once per character, and characters only";
    EXPECT_TRUE(Water->IsActorTickEnabled());
    Water->Tick(0.1f);
    // The swimmer has not moved since the first tick, so this one adds no trace.
    Water->Tick(0.1f);
    ASSERT_EQ(Traces(), 1u);
    const FNiagaraDataChannelWriteRecord& First = *UNiagaraDataChannelLibrary::GetWriteRecords(World())[0];
    EXPECT_EQ(First.SearchParams.OwningComponent, Water->Mesh);
    EXPECT_EQ(First.SearchParams.Location, FVector(0, 0, 40));
    EXPECT_FALSE(First.bVisibleToGame);
    EXPECT_TRUE(First.bVisibleToCPU && First.bVisibleToGPU);
    EXPECT_NEAR(First.Positions.at(FName("Position"))[0].Z, 0.0, 1e-3);
    EXPECT_EQ(First.Vectors.at(FName("Velocity"))[0], FVector(0, 0, 0));
    EXPECT_EQ(Tags(Swimmer, TAG_Traversal_InWater), 1);
    EXPECT_EQ(Tags(Swimmer, TAG_Traversal_InDeepWater), 0) << "50 deep is below 95";

    // Each axis is compared on its own: 30 and -30 are both not more than 30, although the
    // straight distance is about 42.
    Swimmer->SetActorLocation(FVector(30, -30, 40));
    Water->Tick(0.1f);
    EXPECT_EQ(Traces(), 1u);
    Swimmer->SetActorLocation(FVector(31, 0, 40));
    Water->Tick(0.1f);
    ASSERT_EQ(Traces(), 2u);
    // Velocity is the way moved since the last trace at (0, 0), not divided by the tick time. The
    // skipped move to (30, -30) did not change the recorded location, or this would read (1, 30,
    // 0).
    EXPECT_EQ(UNiagaraDataChannelLibrary::GetWriteRecords(World())[1]->Vectors.at(FName("Velocity"))[0], FVector(31, 0, 0));
    EXPECT_EQ(Water->ActorsInWater[0].ActorLocation, FVector(31, 0, 40));
    EXPECT_EQ(Water->Mesh->GetCustomPrimitiveData(), (std::vector<float>{31.0f, 0.0f, 40.0f, 1.0f}));
}

TEST_F(WaterActorTest, EachCharacterWritesItsOwnFourMaterialFloatsAndLeavingDropsItsTags)
{
    // Sets the depth for the deep water tag to 0 for this test, so a depth of 50, too shallow in
    // the test before, now counts as deep.
    FScopedConsoleVariable Depth("ov.Water.TraversalDepth", "0");
    ACharacter* Second = SpawnCharacter(FVector(200, 0, 40));
    Enter(Swimmer);
    Enter(Second);
    Water->Tick(0.1f);
    // Each character takes four floats, its location and a 1, at four times its index in
    // ActorsInWater.
    EXPECT_EQ(Water->Mesh->GetCustomPrimitiveData(), (std::vector<float>{0.0f, 0.0f, 40.0f, 1.0f, 200.0f, 0.0f, 40.0f, 1.0f}));
    EXPECT_EQ(Tags(Second, TAG_Traversal_InDeepWater), 1) << "any positive depth is deep at 0";

    Leave(Swimmer);
    EXPECT_EQ(Tags(Swimmer, TAG_Traversal_InWater) + Tags(Swimmer, TAG_Traversal_InDeepWater), 0);
    ASSERT_EQ(Water->ActorsInWater.size(), 1u);
    EXPECT_EQ(Water->ActorsInWater[0].ActorPtr.Get(), Second);
    EXPECT_TRUE(Water->IsActorTickEnabled());
    // Leaving a second time must do nothing. Second stays tracked until its own call, and only
    // then does the tick switch off.
    Leave(Swimmer);
    Leave(Second);
    EXPECT_FALSE(Water->IsActorTickEnabled());
    EXPECT_EQ(Tags(Second, TAG_Traversal_InWater), 0);
}

TEST_F(WaterActorTest, EndPlayReleasesEveryCharacterAndAMissCountsAsTheFirstTrace)
{
    // Standing high above the water: the surface lies beyond the trace, and standing still it is not looked for again.
    ACharacter* Above = SpawnCharacter(FVector(0, 300, 400));
    Enter(Above);
    Enter(Swimmer);
    Water->Tick(0.1f);
    Water->Tick(0.1f);
    EXPECT_EQ(Traces(), 1u) << "only the swimmer's trace hit";
    EXPECT_EQ(Tags(Above, TAG_Traversal_InWater), 0);
    // Above entered first and so has index 0. Its flag is set even though the trace missed, which
    // is why the second tick does not try again.
    EXPECT_TRUE(Water->ActorsInWater[0].bDidFirstUpdateWhenEnteredWater);
    Water->Destroy();
    EXPECT_EQ(Tags(Swimmer, TAG_Traversal_InWater), 0);
    EXPECT_TRUE(Water->ActorsInWater.empty());
}

TEST_F(WaterActorTest, TheLookupFindsARecordedObjectByItsIndexAndAnswersMinusOneOtherwise)
{
    ACharacter* Second = SpawnCharacter(FVector(200, 0, 40));
    EXPECT_EQ(Water->FindActorInWaterIndex(Swimmer), -1) << "nothing recorded yet";
    Enter(Swimmer);
    Enter(Second);
    EXPECT_EQ(Water->FindActorInWaterIndex(Swimmer), 0);
    EXPECT_EQ(Water->FindActorInWaterIndex(Second), 1);
    // Null and an object that never entered both give -1, so a caller has to check the result
    // before using it as an index.
    EXPECT_EQ(Water->FindActorInWaterIndex(nullptr), -1);
    EXPECT_EQ(Water->FindActorInWaterIndex(Water), -1) << "never recorded";
    Leave(Swimmer);
    // Removal closes the gap, so Second moves from 1 to 0. An index is good only until the next
    // character leaves.
    EXPECT_EQ(Water->FindActorInWaterIndex(Second), 0) << "the others keep their order";
}
