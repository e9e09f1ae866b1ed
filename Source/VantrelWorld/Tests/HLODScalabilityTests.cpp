// The HLOD scalability service: its batches through the world's HLOD actors and the distance rule of its layer
// (the hiding range is 1000 throughout).
#include "Core/StringUtils.h"
#include "WorldTestTypes.h"
#include "Framework/BoxComponent.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionHLOD.h"
#include "HLOD/HLODScalabilitySubsystem.h"
#include "Core/ConsoleManager.h"

#include <gmock/gmock.h>

namespace
{
// The actors below get their layer only through these name prefixes, to which a number or letter
// is added. Only the first belongs to the managed layer; actors with the second must stay visible
// at any distance.
const char* ManagedName = "HLOD0_rivoruze_dadivu_hlodlayer_instanced_without_nanite_";
const char* OtherName = "HLOD0_Rivoruze_Dadivu_HLODLayer_Instanced_";

class HLODScalabilityTest : public FWorldObjectsTest
{
protected:
    void SetUp() override
    {
        FWorldObjectsTest::SetUp();
        // The range is a console variable shared by the whole process. TearDown resets it, or
        // tests that run later would still use 1000.
        FConsoleManager::Get().FindVariable("ov.HLODScalabilitySubsystem.Range")->Set("1000");
        CameraTarget = World()->SpawnActor<AActor>();
        // A bare actor has no component to hold a location, so without this one the camera target
        // could not be moved.
        CameraTarget->AddComponentByClass(USceneComponent::StaticClass());
        World()->GetFirstPlayerController()->PlayerCameraManager->SetViewTarget(CameraTarget);
        PlaceCamera(FVector(0, 0, 0));
    }
    void TearDown() override
    {
        FConsoleManager::Get().FindVariable("ov.HLODScalabilitySubsystem.Range")->ResetToDefault();
        FWorldObjectsTest::TearDown();
    }
    void PlaceCamera(const FVector& Location)
    {
        CameraTarget->SetActorLocation(Location);
        // The camera manager keeps its own view location, so moving the target is not enough; the
        // update with zero time passes the new location on before the next Tick.
        World()->GetFirstPlayerController()->PlayerCameraManager->UpdateCamera(0.0f);
    }
    // An HLOD actor with a box of half extent 100 at the place.
    AWorldPartitionHLOD* SpawnHLOD(const FString& Name, const FVector& Location)
    {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        auto* Actor = Cast<AWorldPartitionHLOD>(World()->SpawnActor(AWorldPartitionHLOD::StaticClass(), FTransform(Location), Params));
        auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(FVector(100, 100, 100));
        // The location is set again now that the box exists, so the box stands there even if the
        // actor had no root when it was spawned.
        Actor->SetActorLocation(Location);
        return Actor;
    }
    // This reads the box, so it shows the combined effect of the distance flag and the world
    // partition flag.
    static bool Shown(const AWorldPartitionHLOD* Actor) { return Actor->FindComponentByClass<UBoxComponent>()->IsVisible(); }
    UHLODScalabilitySubsystem* Subsystem() const { return World()->GetSubsystem<UHLODScalabilitySubsystem>(); }

    AActor* CameraTarget = nullptr;
};
} // namespace

TEST_F(HLODScalabilityTest, BatchesOf250CoverEveryHLODActorWhateverItsLayer)
{
    ASSERT_NE(Subsystem(), nullptr);
    std::vector<AWorldPartitionHLOD*> Actors;
    for (int32 Index = 0; Index < 600; ++Index)
    {
        // Odd indices get the managed name and even ones the other, all far beyond the range. The
        // plain actors spawned in between must not count towards a batch.
        Actors.push_back(SpawnHLOD(QS::Printf("%s%d", Index % 2 ? ManagedName : OtherName, Index), FVector(100000, 0, 0)));
        World()->SpawnActor<AActor>();
    }
    Subsystem()->Tick(0.1f);
    EXPECT_EQ(Subsystem()->GetNextActorIndex(), 250);
    // The first batch covers indices 0 to 249. 249 is odd, so it is managed and hidden; 248 is
    // even and stays visible; 251 belongs to the next batch.
    EXPECT_FALSE(Shown(Actors[249]));
    EXPECT_TRUE(Shown(Actors[251])) << "not reached yet";
    EXPECT_TRUE(Shown(Actors[248])) << "another layer";
    Subsystem()->Tick(0.1f);
    EXPECT_EQ(Subsystem()->GetNextActorIndex(), 500);
    Subsystem()->Tick(0.1f);
    // The third batch holds only the last 100 actors. The index returns to 0 there; the batch is
    // not filled up from the beginning, which would have left it at 150.
    EXPECT_EQ(Subsystem()->GetNextActorIndex(), 0);
    EXPECT_FALSE(Shown(Actors[599]));
    Subsystem()->Tick(0.1f);
    EXPECT_EQ(Subsystem()->GetNextActorIndex(), 250);

    // Without a camera manager nothing moves on.
    APlayerController* Player = World()->GetFirstPlayerController();
    APlayerCameraManager* Camera = Player->PlayerCameraManager;
    // The manager is put back right after the Tick, before anything else needs it. The index has
    // to stay at 250, so no batch is lost.
    Player->PlayerCameraManager = nullptr;
    Subsystem()->Tick(0.1f);
    Player->PlayerCameraManager = Camera;
    EXPECT_EQ(Subsystem()->GetNextActorIndex(), 250);

    // Shutting down has to undo the hiding, or actors outside the range would stay hidden with
    // nothing left to show them again.
    Subsystem()->Deinitialize();
    EXPECT_TRUE(std::all_of(Actors.begin(), Actors.end(), [](const AWorldPartitionHLOD* Actor) { return Actor->IsVisibleByDistance(); }));
}

TEST_F(HLODScalabilityTest, AManagedActorIsShownOnlyStrictlyWithinTheRangeOfItsBox)
{
    AWorldPartitionHLOD* Actor = SpawnHLOD(QS::Printf("%sA", ManagedName), FVector(10000, 0, 0));
    struct FCase
    {
        FVector Camera;
        bool bShown;
    };
    // The box spans x 9900 to 10100.
    const FCase Cases[] = {{FVector(10050, 50, -50), true}, {FVector(8900, 0, 0), false}, {FVector(8901, 0, 0), true},
                           {FVector(10000, 1100, 0), false}, {FVector(9000, 600, 300), false}, {FVector(9500, 500, 0), true}};
    for (const FCase& Case : Cases)
    {
        PlaceCamera(Case.Camera);
        // A single actor fits in one batch, so each Tick judges it again from the new camera
        // place.
        Subsystem()->Tick(0.1f);
        EXPECT_EQ(Shown(Actor), Case.bShown) << Case.Camera.X << " " << Case.Camera.Y << " " << Case.Camera.Z;
    }
}

TEST_F(HLODScalabilityTest, EitherFlagHidesTheActor)
{
    AWorldPartitionHLOD* Actor = SpawnHLOD(QS::Printf("%sB", ManagedName), FVector(10000, 0, 0));
    Actor->SetVisibilityFromWorldPartition(false);
    PlaceCamera(FVector(10000, 0, 0));
    Subsystem()->Tick(0.1f);
    EXPECT_TRUE(Actor->IsVisibleByDistance());
    EXPECT_FALSE(Shown(Actor)) << "world partition keeps it hidden within range";
    PlaceCamera(FVector(0, 0, 0));
    Subsystem()->Tick(0.1f);
    // No Tick follows, so changing this flag must combine with the stored distance flag at once,
    // without showing the actor for a moment.
    Actor->SetVisibilityFromWorldPartition(true);
    EXPECT_FALSE(Shown(Actor)) << "the distance keeps it hidden when world partition shows it";
    PlaceCamera(FVector(10000, 0, 0));
    Subsystem()->Tick(0.1f);
    EXPECT_TRUE(Shown(Actor));
}

TEST_F(HLODScalabilityTest, TheWorldKeepsItsHLODActorsInActorOrderAsTheyAreSpawnedAndDestroyed)
{
    std::vector<AWorldPartitionHLOD*> Actors;
    for (int32 Index = 0; Index < 300; ++Index)
    {
        Actors.push_back(SpawnHLOD(QS::Printf("%s%d", ManagedName, Index), FVector(100000, 0, 0)));
        World()->SpawnActor<AActor>();
    }
    // Every fifth actor goes, 60 in all, which leaves gaps throughout the list and 240 actors
    // alive.
    for (int32 Index = 0; Index < 300; Index += 5)
    {
        Actors[size_t(Index)]->Destroy();
    }
    std::vector<AWorldPartitionHLOD*> Live;
    // Live keeps the order of spawning and serves as the expected order. The check also reads the
    // destroyed actors, so those objects must still exist here.
    std::copy_if(Actors.begin(), Actors.end(), std::back_inserter(Live), [](AWorldPartitionHLOD* Actor) { return !Actor->IsActorBeingDestroyed(); });
    std::vector<AWorldPartitionHLOD*> Kept;
    for (const TWeakObjectPtr<AWorldPartitionHLOD>& Entry : AWorldPartitionHLOD::GetWorldActors(World()))
    {
        // An entry left behind by a destroyed actor would give null here and break the comparison.
        Kept.push_back(Entry.Get());
    }
    EXPECT_EQ(Kept, Live);

    // 240 live actors fit one batch: the pass wraps at once and reaches the last.
    Subsystem()->Tick(0.1f);
    EXPECT_EQ(Subsystem()->GetNextActorIndex(), 0);
    EXPECT_FALSE(Shown(Actors[299]));
}
