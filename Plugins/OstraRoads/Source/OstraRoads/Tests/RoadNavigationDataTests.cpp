/*
 * Tests how roads enter the engine's navigation: the mesh class with its search function and
 * options provider, the chunks that stamp the road area on the ground, and the volume that votes
 * on road use for characters entering it. The mesh tests spawn their chunks and obstacles before
 * building the mesh, then ask it for areas or options. The volume tests broadcast the overlap
 * events by hand and read the outcome from a controller that records votes and refreshes.
 */
#include "RoadsNavMeshScene.h"

#include "AI/AIController.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsNavMeshAreas.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsQuerierOptions.h"
#include "OstraRoadsVolume.h"

#include <gtest/gtest.h>

namespace
{
// An AI controller that keeps the road-use votes it is given and counts its refreshes.
class ARoadsVoteController : public AAIController, public IOstraRoadsAgentInterface
{
    QS_CLASS(ARoadsVoteController, AAIController)
public:
    void SetUseRoadsMode(EOstraRoadsUseMode Mode, EOstraRoadsUseRoadsChannel Channel) override { Modes.Set(Mode, Channel); }
    EOstraRoadsUseMode GetUseRoadsMode() const override { return Modes.Get(); }
    // Nothing is refreshed here; the count lets a test tell a volume that stayed out of it from
    // one that set the mode it already had.
    void RefreshRoadsFollowing() override { ++Refreshes; }

    FOstraRoadsUseModes Modes;
    int32 Refreshes = 0;
};
} // namespace

QS_IMPLEMENT_CLASS(ARoadsVoteController, "OstraRoadsTests", [](auto& C) { C.template Interface<IOstraRoadsAgentInterface>(); })

namespace
{
using FOptions = FOstraRoadsPathFindingOptions;

class RoadNavigationData : public RoadsNavMeshScene
{
};

TEST_F(RoadNavigationData, TheConfiguredMeshInstallsTheRoadSearchAndOptionsOnInstancesOnly)
{
    AOstraRoadsNavMesh* Mesh = BuildMesh();
    ASSERT_NE(Mesh, nullptr);
    EXPECT_EQ(Mesh->FindPathImplementation, &AOstraRoadsNavMesh::FindPathWithRoads);
    EXPECT_EQ(Mesh->RoadOptionsProvider, &OstraRoads::FillRoadOptionsFromQuerier);
    const auto* Defaults = GetDefault<AOstraRoadsNavMesh>();
    // The class default object must stay without the road search and the provider, so both have to
    // be set while an instance is being made and not in what the defaults share.
    EXPECT_NE(Defaults->FindPathImplementation, &AOstraRoadsNavMesh::FindPathWithRoads);
    EXPECT_EQ(Defaults->RoadOptionsProvider, nullptr);
    EXPECT_GT(RoadArea(*Mesh), 0) << "the road area is among the supported areas";
    EXPECT_EQ(GetDefault<UOstraNavArea_Road>()->DefaultCost, 1.0f);
}

TEST_F(RoadNavigationData, AChunkStampsItsOutlinesOfThreeOrMoreVerticesOverPlainGroundOnly)
{
    auto* Obstacle = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
    Obstacle->SetBoxExtent(FVector(60, 60, 50));
    // With a half height of 50 and its centre at Z 50, the box stands on the floor at Z 0. It
    // covers X 540 to 660 and Y 1040 to 1160, inside the third outline, so two areas compete for
    // the same ground.
    Obstacle->SetWorldTransform(FTransform(FQuat(), FVector(600, 1100, 50)));
    Obstacle->bDynamicObstacle = true;
    AOstraRoadsNavDataChunk* Chunk = SpawnChunk({{FVector(-1000, -100, 0), FVector(1000, -100, 0), FVector(0, 100, 0)},
                                                 {FVector(-1000, 500, 0), FVector(1000, 500, 0)},
                                                 Rectangle(-1000, 1000, 1000, 1200)});
    Chunk->SerializedVolumes[2].bIsCrossing = true;
    AOstraRoadsNavMesh* Mesh = BuildMesh();
    ASSERT_NE(Mesh, nullptr);

    const FCompositeNavModifier& Modifiers = Chunk->GetRoadModifiers();
    ASSERT_EQ(Modifiers.Areas.size(), 2u) << "the outline of two vertices is skipped; a crossing's is like a segment's";
    for (const FAreaNavModifier& Area : Modifiers.Areas)
    {
        EXPECT_EQ(Area.GetAreaClass().Get(), UOstraNavArea_Road::StaticClass());
        // Replacing only the default area is what keeps obstacles alive under a road: ground that
        // already has another area is left as it is.
        EXPECT_EQ(Area.GetAreaClassToReplace().Get(), UNavArea_Default::StaticClass());
    }
    // The triangle narrows from 2000 wide at Y -100 to its tip at Y 100. At Y -50 it still reaches
    // from X -750 to 750, so this point is well inside.
    EXPECT_EQ(AreaAt(*Mesh, FVector(0, -50, 0)), UOstraNavArea_Road::StaticClass()) << "a triangle";
    EXPECT_EQ(AreaAt(*Mesh, FVector(0, 1100, 0)), UOstraNavArea_Road::StaticClass());
    EXPECT_EQ(AreaAt(*Mesh, FVector(0, 800, 0)), UNavArea_Default::StaticClass());
    EXPECT_EQ(AreaAt(*Mesh, FVector(0, 500, 0)), UNavArea_Default::StaticClass());
    EXPECT_EQ(AreaAt(*Mesh, FVector(600, 1100, 0)), UNavArea_Obstacle::StaticClass()) << "an obstacle under the road stays";

    // Built once: the outlines never change at run time.
    Chunk->SerializedVolumes.clear();
    // With the source outlines cleared, a rebuild would yield no areas; still getting 2 shows that
    // the modifiers made earlier are handed out again.
    FNavigationRelevantData Again;
    Chunk->GetNavigationData(Again);
    EXPECT_EQ(Again.Modifiers.Areas.size(), 2u);
}

TEST_F(RoadNavigationData, AQueryMarkedForDefaultOptionsTakesThemWithHybridPathsAllowedOthersAskTheQuerier)
{
    AOstraRoadsNavMesh* Mesh = BuildMesh();
    ASSERT_NE(Mesh, nullptr);
    FPathFindingQuery Query;
    Query.Querier = Roads();
    Query.NavDataFlags = EOstraRoadsNavDataFlags::DefaultRoadOptions;
    FOptions Options;
    Options.Flags = 0;
    ASSERT_TRUE(Mesh->GetRoadPathOptions(Query, Options));
    // The querier is the roads service, yet neither its context name nor its road path flag
    // appears: the mark on the query keeps the querier from being asked.
    EXPECT_EQ(Options.Flags, FOptions::bNavMeshIfNoRoadPath | FOptions::bHybridAllowed);
    EXPECT_TRUE(Options.ContextName.IsNone());

    Query.NavDataFlags = 0;
    ASSERT_TRUE(Mesh->GetRoadPathOptions(Query, Options));
    // Options still holds the hybrid flag from the call before. Its absence here shows that the
    // options are set afresh and not added to what the caller passed in.
    EXPECT_EQ(Options.Flags, FOptions::bNavMeshIfNoRoadPath | FOptions::bRoadPath | FOptions::bNavMeshResultAsRoadPath);
    EXPECT_EQ(Options.ContextName, FName("RoadsSubsystem"));

    Query.Querier = nullptr;
    // With neither the mark nor a querier there is nothing to take options from, and the call
    // reports that by returning false.
    EXPECT_FALSE(Mesh->GetRoadPathOptions(Query, Options));
}

// The road volume and an AI character standing outside it, possessed by a controller that keeps votes.
class RoadsVolumeTest : public RoadsService
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", PawnTriggerProfileConfig}};
    }
    void SetUp() override
    {
        RoadsService::SetUp();
        Volume = World()->SpawnActor<AOstraRoadsVolume>();
        Character = World()->SpawnActor<ACharacter>();
        Controller = World()->SpawnActor<ARoadsVoteController>();
        Controller->Possess(Character);
    }
    // Raises the overlap event directly, so no movement or physics step is needed and a test can
    // pair an actor with whatever component it likes.
    void Enter(AActor* Other, UPrimitiveComponent* Component)
    {
        Volume->BrushComponent->OnComponentBeginOverlap.Broadcast(Volume->BrushComponent, Other, Component, 0, false, FHitResult());
    }

    AOstraRoadsVolume* Volume = nullptr;
    ACharacter* Character = nullptr;
    ARoadsVoteController* Controller = nullptr;
};

TEST_F(RoadsVolumeTest, IsAPawnTriggerListeningFromBeginPlayUntilEndPlay)
{
    EXPECT_EQ(Volume->BrushComponent->GetCollisionProfileName(), FName("PawnTrigger"));
    EXPECT_TRUE(Volume->BrushComponent->bGenerateOverlapEvents);
    EXPECT_TRUE(Volume->BrushComponent->OnComponentBeginOverlap.IsBoundToObject(Volume));
    Volume->Destroy();
    EXPECT_FALSE(Volume->BrushComponent->OnComponentBeginOverlap.IsBoundToObject(Volume));
}

TEST_F(RoadsVolumeTest, SetsTheVolumeChannelOfAnAICharactersControllerOnlyWhileSwitchedOn)
{
    Volume->Mode = EOstraRoadsUseMode::Disable;
    // A vote of Enable goes into the volume's own channel first. Volume->Mode is Disable, so an
    // overlap that gets through is bound to change the answer.
    Controller->SetUseRoadsMode(EOstraRoadsUseMode::Enable, EOstraRoadsUseRoadsChannel::Volume);
    Enter(Character, Character->GetCapsuleComponent());
    EXPECT_EQ(Controller->GetUseRoadsMode(), EOstraRoadsUseMode::Enable) << "off by default";
    EXPECT_EQ(Controller->Refreshes, 0);

    FScopedRoadsVariable On("ov.Roads.EnableRoadsVolume", 1);
    // An actor that is no AI character is turned away, and so is the right character when it
    // reports a component other than its capsule. Without the second rule, one entry could count
    // once for each overlapping component.
    Enter(World()->SpawnActor<AActor>(), nullptr);
    Enter(Character, Volume->BrushComponent);
    EXPECT_EQ(Controller->Refreshes, 0) << "neither another actor nor another component than the capsule";

    // The volume's Disable replaces the earlier Enable, since both use the same channel, and the
    // controller is told to refresh once.
    Enter(Character, Character->GetCapsuleComponent());
    EXPECT_EQ(Controller->GetUseRoadsMode(), EOstraRoadsUseMode::Disable);
    EXPECT_EQ(Controller->Refreshes, 1);
    Volume->BrushComponent->OnComponentEndOverlap.Broadcast(Volume->BrushComponent, Character, Character->GetCapsuleComponent(), 0);
    EXPECT_EQ(Controller->GetUseRoadsMode(), EOstraRoadsUseMode::Disable) << "walking out keeps the vote";
}
} // namespace
