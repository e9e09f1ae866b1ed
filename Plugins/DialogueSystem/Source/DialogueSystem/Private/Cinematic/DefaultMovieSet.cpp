/*
 * Picks a movie set class whose slot counts fit the dialogue's speakers, works out where it should
 * stand, and spawns it in place of the previous instance. Placement is tried in order: an
 * environment query combined with a rotation taken from the speakers, then the player's pawn, then
 * the default transform. The free functions hold the geometry and the scoring, while the class
 * methods gather the world data for them. The chosen class default has to be stored before the
 * pawn placement runs, because that step reads its slots.
 */
#include "Cinematic/DefaultMovieSet.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryManager.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/DialogueMovieSet.h"
#include "Cinematic/MovieSetPositioningDataSource.h"
#include "Core/Color.h"
#include "Framework/Engine.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Settings/CinematicSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MovieSetPlacement
{
namespace
{
// Flat and of unit length; a vector of squared length exactly 1 is kept as it is, a tiny one becomes zero.
FVector FlattenForStage(const FVector& Vector)
{
    // Height is dropped before measuring, so (3, 4, 7) becomes (0.6, 0.8, 0).
    FVector Flat(Vector.X, Vector.Y, 0.0);
    const double SizeSquared = Flat.SizeSquared();
    if (SizeSquared == 1.0)
    {
        return Flat;
    }
    // Dividing by a length this small would turn noise into a direction; the zero vector lets
    // callers detect that there is none.
    if (SizeSquared < 1e-8)
    {
        return FVector();
    }
    return Flat / std::sqrt(SizeSquared);
}

bool IsFlatZero(const FVector& Vector)
{
    return std::abs(Vector.X) <= 1e-4 && std::abs(Vector.Y) <= 1e-4 && std::abs(Vector.Z) <= 1e-4;
}

// The result points into Data, so it is valid only while Data lives and its positions stay
// unchanged. The first entry wins if a tag occurs twice.
const FMovieSetCharacterPosition* FindPosition(const FMovieSetPositioningData& Data, const FGameplayTag& Tag)
{
    const auto Found = std::ranges::find_if(Data.CharacterPositions, [&Tag](const FMovieSetCharacterPosition& Position) { return Position.SpeakerTag == Tag; });
    return Found != Data.CharacterPositions.end() ? &*Found : nullptr;
}
} // namespace

// Returns the turn about the vertical axis that brings From onto To. The sine and cosine of the
// angle come from the cross and dot products: from (1, 0) to (0, 1) they are 1 and 0, which gives
// 90 degrees. The result is empty if either vector has no horizontal part.
std::optional<FQuat> FindHorizontalRotation(const FVector& From, const FVector& To)
{
    const FVector A = FlattenForStage(From);
    const FVector B = FlattenForStage(To);
    if (IsFlatZero(A) || IsFlatZero(B))
    {
        return std::nullopt;
    }
    // The shortest arc between flat vectors, about the vertical axis even when they are opposite (a stage is
    // never tipped over).
    return FQuat::FromAxisAngle(FVector(0.0, 0.0, 1.0), std::atan2(A.X * B.Y - A.Y * B.X, A.X * B.X + A.Y * B.Y));
}

// Finds the turn from the authored layout to the world. The line between two speakers is
// preferred, and the first speaker's facing is the fallback.
std::optional<FQuat> ComputeStageRotation(const IMovieSetPositioningDataSource& Source)
{
    FMovieSetPositioningData Data;
    FGameplayTag First;
    FGameplayTag Second;
    FTransform FirstWorld;
    // Only the first speaker is required; a missing second one just skips the line test below.
    if (!Source.GetPositioningData(Data) || !Source.GetPositioningSpeakers(First, Second) || !Source.GetSpeakerTransform(First, FirstWorld))
    {
        return std::nullopt;
    }
    FTransform SecondWorld;
    const FMovieSetCharacterPosition* FirstData = FindPosition(Data, First);
    const FMovieSetCharacterPosition* SecondData = Second.IsValid() ? FindPosition(Data, Second) : nullptr;
    // Example: authored positions (0, 0) and (100, 0) with speakers at (500, 0) and (500, 300)
    // turn the stage by 90 degrees.
    if (Second.IsValid() && Source.GetSpeakerTransform(Second, SecondWorld) && FirstData && SecondData)
    {
        // Speakers standing right above each other give no line: the first speaker's forward decides.
        if (std::optional<FQuat> Along = FindHorizontalRotation(SecondData->Position - FirstData->Position, SecondWorld.GetLocation() - FirstWorld.GetLocation()))
        {
            return Along;
        }
    }
    // Without an authored entry for the first speaker, the layout is taken to face along X.
    const FVector DataForward = FirstData ? FirstData->Forward : FVector(1.0, 0.0, 0.0);
    return FindHorizontalRotation(DataForward, FirstWorld.GetRotation().RotateVector(FVector(1.0, 0.0, 0.0)));
}

// The highest score wins, and nearly equal scores go to the item closer to the pawn. If the leader
// has 0.9 at distance 400, a later 0.9 at 250 replaces it, but one at 500 does not.
FPickedItem PickItem(const std::vector<FVector>& Locations, const std::vector<float>& Scores, const FVector& Pawn)
{
    FPickedItem Picked;
    double BestDistance = std::numeric_limits<float>::max();
    // Stops at the shorter list, so both lookups stay in range.
    for (size_t Index = 0; Index < Locations.size() && Index < Scores.size(); ++Index)
    {
        const double Distance = FVector::Dist(Pawn, Locations[Index]);
        const bool bHigher = Scores[Index] > Picked.Score;
        const bool bTiedAndNearer = std::abs(Scores[Index] - Picked.Score) <= 1e-8 && Distance < BestDistance;
        if (bHigher || bTiedAndNearer)
        {
            Picked.Index = int32(Index);
            Picked.Score = Scores[Index];
            // Updated for a higher score too, even if that item is farther away, so that later
            // ties are measured against the current leader.
            BestDistance = Distance;
        }
    }
    // A best score of zero or less counts as no pick; TryQueryPlacement reads the negative index
    // as failure.
    if (Picked.Score <= 0.0f)
    {
        Picked.Index = -1;
    }
    return Picked;
}
} // namespace MovieSetPlacement

// Returns the class default object, not a placed actor; it serves to read slots and to name the
// class to spawn. The first fitting entry in settings order wins.
ADialogueMovieSet* FDefaultMovieSet::ChooseDefaultMovieSetClass() const
{
    const UCinematicDialogue* Owner = Dialogue.Get();
    if (!Owner)
    {
        return nullptr;
    }
    // The size is unsigned, so subtracting from an empty list would wrap to a huge number.
    const size_t Others = Owner->Spawners.empty() ? 0 : Owner->Spawners.size() - 1;
    for (const TSoftClassPtr<ADialogueMovieSet>& Candidate : UCinematicSettings::Get()->DefaultMovieSets)
    {
        const UClass* Class = Candidate.LoadSynchronous();
        auto* Default = Class ? Cast<ADialogueMovieSet>(Class->GetDefaultObject()) : nullptr;
        // One spawner takes the single A slot and the others need a B slot each: three spawners
        // fit one A and two B. The last test is needed because an empty list also gives zero
        // others and would match a set without B slots.
        if (Default && Default->GetRawSlotsA().size() == 1 && Default->GetRawSlotsB().size() == Others && !Owner->Spawners.empty())
        {
            return Default;
        }
    }
    return nullptr;
}

void FDefaultMovieSet::PositionDefaultMovieSet()
{
    MovieSetClassDefault = ChooseDefaultMovieSetClass();
    UCinematicDialogue* Owner = Dialogue.Get();
    ADialogueMovieSet* Default = MovieSetClassDefault.Get();
    if (!Owner || !Default)
    {
        return;
    }
    FTransform Placement;
    // The message below reports the failed query, so it appears even when the pawn placement then
    // succeeds.
    if (!TryQueryPlacement(Placement))
    {
        if (GEngine)
        {
            GEngine->AddOnScreenDebugMessage(-1, 5.0f, FColor{255, 0, 0, 255}, "Could not position default movie set!");
        }
        if (!TryPlayerPlacement(Placement))
        {
            Placement = FTransform();
        }
    }
    // Removing the old instance first keeps two sets from standing at once; one already being
    // destroyed is left alone.
    if (ADialogueMovieSet* Old = MovieSetInstance.Get(); Old && !Old->IsActorBeingDestroyed())
    {
        Old->Destroy();
    }
    // Cleared before the world check, so no stale instance remains if nothing is spawned.
    MovieSetInstance = nullptr;
    if (UWorld* World = Owner->GetRunWorld())
    {
        FActorSpawnParameters Params;
        // The set has to appear even where it overlaps other geometry, so collisions must not
        // block or shift it.
        Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
        MovieSetInstance = World->SpawnActor<ADialogueMovieSet>(Default->GetClass(), Placement, Params);
    }
}

// Takes the rotation from the speakers and the location from the query. OutTransform is written
// only on success.
bool FDefaultMovieSet::TryQueryPlacement(FTransform& OutTransform)
{
    UCinematicDialogue* Owner = Dialogue.Get();
    UWorld* World = Owner ? Owner->GetRunWorld() : nullptr;
    UEnvQuery* Query = UCinematicSettings::Get()->DefaultMovieSetPositioningQuery.Get();
    if (!World || !Query)
    {
        return false;
    }
    const std::optional<FQuat> StageRotation = MovieSetPlacement::ComputeStageRotation(*Owner);
    if (!StageRotation)
    {
        return false;
    }
    // Stored before the query runs, so it keeps this value even if a later step fails.
    Rotation = *StageRotation;
    UEnvQueryManager* Manager = UEnvQueryManager::GetCurrent(World);
    // The query finishes within this call. All matching items are requested because PickItem makes
    // the choice itself.
    const std::shared_ptr<FEnvQueryResult> Result =
        Manager ? Manager->RunInstantQuery(FEnvQueryRequest(Query, Owner), EEnvQueryRunMode::AllMatching) : nullptr;
    const APlayerController* Controller = World->GetFirstPlayerController();
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    // The pawn is required as well, since its location settles ties between scores.
    if (!Result || !Result->IsSuccessful() || Result->Items.empty() || !Pawn)
    {
        return false;
    }
    std::vector<FVector> Locations;
    std::vector<float> Scores;
    // Both lists are filled in step, so one index names the same item in each and can be used for
    // the lookup below.
    for (int32 Index = 0; Index < int32(Result->Items.size()); ++Index)
    {
        Locations.push_back(Result->GetItemAsLocation(Index));
        Scores.push_back(Result->GetItemScore(Index));
    }
    const MovieSetPlacement::FPickedItem Picked = MovieSetPlacement::PickItem(Locations, Scores, Pawn->GetActorLocation());
    if (Picked.Index < 0)
    {
        return false;
    }
    OutTransform = FTransform(Rotation, Locations[size_t(Picked.Index)]);
    return true;
}

// Places the set so that its first A slot lands on the pawn. OutTransform stays untouched when
// false is returned.
bool FDefaultMovieSet::TryPlayerPlacement(FTransform& OutTransform) const
{
    const UCinematicDialogue* Owner = Dialogue.Get();
    const ADialogueMovieSet* Default = MovieSetClassDefault.Get();
    const UWorld* World = Owner ? Owner->GetRunWorld() : nullptr;
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    if (!Default || !Pawn)
    {
        return false;
    }
    const USceneComponent* Root = Pawn->GetRootComponent();
    const std::vector<FSpeakerSlot>& SlotsA = Default->GetRawSlotsA();
    if (SlotsA.empty())
    {
        // With no slot to line up, the set takes over the whole root transform, including any tilt
        // and scale.
        OutTransform = Root ? Root->GetComponentTransform() : FTransform();
        return true;
    }
    // Slot A0 stands where the pawn stands and faces the way it faces.
    const FTransform& A0 = SlotsA[0].Transform;
    const FVector PawnForward = Root ? Root->GetComponentQuat().RotateVector(FVector(1.0, 0.0, 0.0)) : FVector(1.0, 0.0, 0.0);
    // If either direction points straight up or down there is no horizontal turn, and the set
    // stays unrotated.
    const FQuat Turn = MovieSetPlacement::FindHorizontalRotation(A0.GetRotation().RotateVector(FVector(1.0, 0.0, 0.0)), PawnForward).value_or(FQuat());
    const FVector PawnLocation = Root ? Root->GetComponentLocation() : FVector();
    // The slot offset is rotated before it is subtracted, because the set turns about its own
    // origin. With A0 at (100, 0, 0) facing X and the pawn at (500, 200, 0) facing Y, the turn is
    // 90 degrees, the offset becomes (0, 100, 0) and the origin (500, 100, 0).
    OutTransform = FTransform(Turn, PawnLocation - Turn.RotateVector(A0.GetLocation()));
    return true;
}

// A repeated call does nothing, since the reference is cleared at the end.
void FDefaultMovieSet::DestroyDefaultMovieSet()
{
    if (ADialogueMovieSet* Instance = MovieSetInstance.Get())
    {
        Instance->Destroy();
    }
    MovieSetInstance = nullptr;
}
