/*
 * Rates candidate stage locations of an environment query by how well a set of camera and
 * character positions would fit there. RunTest asks the querier for the positioning data and one
 * default rotation, then builds a stage transform for each item that projects onto navigation.
 * ScorePlacement moves the stored positions through that transform and runs three kinds of checks
 * against the world: camera to character, character against geometry, and character to character.
 * The pass ratios are blended by weight into one score from 0 to 1.
 */
#include "Cinematic/EnvQueryTest_MovieSetObstruction.h"
#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "Cinematic/MovieSetPositioningDataSource.h"
#include "Framework/NavigationSystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UEnvQueryTest_MovieSetObstruction, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, CameraVisibilityWeight);
    QS_PROPERTY(C, CharacterCollisionWeight);
    QS_PROPERTY(C, CharacterLineOfSightWeight);
    QS_PROPERTY(C, CharacterCapsuleRadius);
    QS_PROPERTY(C, CharacterCapsuleHalfHeight);
    QS_PROPERTY(C, NavProjectionExtent);
})

namespace
{
// Passed and tried checks of one kind; undefined while nothing was tried.
struct FCheckRatio
{
    int32 Passed = 0;
    // Stays 0 when no check of this kind could be made, and the final blend then leaves the kind
    // out instead of dividing by zero.
    int32 Tried = 0;
    void Add(bool bPassed)
    {
        ++Tried;
        Passed += bPassed ? 1 : 0;
    }
};

bool ProjectsOntoNavigation(const UWorld& World, const FVector& Point, const FVector& Extent)
{
    FVector Projected;
    return FNavigationSystem::ProjectPointToNavigation(&World, Point, Projected, Extent);
}
} // namespace

UEnvQueryTest_MovieSetObstruction::UEnvQueryTest_MovieSetObstruction()
{
    // RunTest reads every item as a location, so only vector-based items fit.
    ValidItemType = UEnvQueryItemType_VectorBase::StaticClass();
    Cost = EEnvTestCost::High;
}

FText UEnvQueryTest_MovieSetObstruction::GetDescriptionTitle() const
{
    return QS_LOCTEXT("EnvQueryTest_MovieSetObstruction", "Title", "Movie Set Obstruction");
}

FText UEnvQueryTest_MovieSetObstruction::GetDescriptionDetails() const
{
    return QS_LOCTEXT("EnvQueryTest_MovieSetObstruction", "Description", "Checks whether a movie set can be placed without visible collision or obstructing cameras.");
}

// Data holds positions relative to the stage, so each one goes through Stage before it is tested.
// Returns 0 when no kind with a positive weight had anything to test.
float UEnvQueryTest_MovieSetObstruction::ScorePlacement(const UWorld& World, const FMovieSetPositioningData& Data, const FTransform& Stage) const
{
    const auto IsClear = [&World](const FVector& From, const FVector& To) { return !World.LineTraceTestByChannel(From, To, ECollisionChannel::ECC_Visibility); };
    FCheckRatio Cameras;
    for (const FMovieSetCharacterPositionsForCameraPosition& View : Data.CharacterPositionsByCameraPosition)
    {
        // The size is cast to int32 so that a negative index compares as negative. A view with a
        // bad camera index is skipped and does not count as a failed check.
        if (View.CameraPositionIndex < 0 || View.CameraPositionIndex >= int32(Data.CameraPositions.size()))
        {
            continue;
        }
        const FVector Camera = Stage.TransformPosition(Data.CameraPositions[size_t(View.CameraPositionIndex)]);
        for (int32 Index : View.CharacterPositionIndices)
        {
            if (Index >= 0 && Index < int32(Data.CharacterPositions.size()))
            {
                Cameras.Add(IsClear(Camera, Stage.TransformPosition(Data.CharacterPositions[size_t(Index)].Position)));
            }
        }
    }
    FCheckRatio Collision;
    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(CharacterCapsuleRadius, CharacterCapsuleHalfHeight);
    const FCollisionQueryParams Params{FName("MovieSetCharacterCollision")};
    for (const FMovieSetCharacterPosition& Character : Data.CharacterPositions)
    {
        const FVector Point = Stage.TransformPosition(Character.Position);
        // A character passes only if its spot projects onto navigation and the capsule there
        // overlaps nothing blocking. The overlap query is skipped when the projection fails.
        Collision.Add(ProjectsOntoNavigation(World, Point, NavProjectionExtent) &&
                      !World.OverlapBlockingTestByChannel(Point, FQuat::Identity(), ECollisionChannel::ECC_Visibility, Capsule, Params));
    }
    FCheckRatio Sight;
    for (size_t I = 0; I < Data.CharacterPositions.size(); ++I)
    {
        // Starting at I + 1 tests each pair once, so three positions with different speaker tags
        // give three sight checks. Pairs that share a speaker tag are not counted.
        for (size_t J = I + 1; J < Data.CharacterPositions.size(); ++J)
        {
            if (Data.CharacterPositions[I].SpeakerTag != Data.CharacterPositions[J].SpeakerTag)
            {
                Sight.Add(IsClear(Stage.TransformPosition(Data.CharacterPositions[I].Position), Stage.TransformPosition(Data.CharacterPositions[J].Position)));
            }
        }
    }
    double Sum = 0.0;
    double Total = 0.0;
    for (const auto& [Weight, Ratio] : {std::pair{CameraVisibilityWeight, Cameras}, {CharacterCollisionWeight, Collision}, {CharacterLineOfSightWeight, Sight}})
    {
        // Kinds without tries add to neither sum, so the rest are averaged over their own weights.
        // With weights 1, 2 and 1, cameras 3 of 4, collision 1 of 2 and no sight pairs, the score
        // is (0.75 + 1.0) / 3, about 0.58.
        if (Weight > 0.0f && Ratio.Tried > 0)
        {
            Sum += Weight * double(Ratio.Passed) / double(Ratio.Tried);
            Total += Weight;
        }
    }
    return Total > 0.0 ? float(Sum / Total) : 0.0f;
}

void UEnvQueryTest_MovieSetObstruction::RunTest(FEnvQueryInstance& QueryInstance) const
{
    const UObject* Querier = QueryInstance.GetOwner();
    const UWorld* World = Querier ? Querier->GetWorld() : nullptr;
    if (!World)
    {
        World = QueryInstance.GetWorld();
    }
    const auto* Source = Querier ? Cast<IMovieSetPositioningDataSource>(Querier) : nullptr;
    FMovieSetPositioningData Data;
    FQuat Rotation;
    // Any missing input ends the test before the loop, so no item gets a score from it. The order
    // matters: Source is checked before it is called, and GetPositioningData fills Data before the
    // lists are checked for being empty.
    if (!World || !Source || !Source->GetPositioningData(Data) || Data.CameraPositions.empty() || Data.CharacterPositions.empty() ||
        Data.CharacterPositionsByCameraPosition.empty() || !Source->GetDefaultPlacement(Rotation))
    {
        return;
    }
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
        const FVector Location = QueryInstance.GetItemAsLocation(It.GetIndex());
        if (ProjectsOntoNavigation(*World, Location, NavProjectionExtent))
        {
            It.SetScore(TestPurpose, FilterType, ScorePlacement(*World, Data, FTransform(Rotation, Location)), 0.0f, 1.0f);
        }
        else
        {
            It.SetScore(TestPurpose, FilterType, 0.0f, 0.0f, 0.0f);
        }
    }
}
