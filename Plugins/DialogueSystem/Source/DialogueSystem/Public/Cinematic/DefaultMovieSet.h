#pragma once
// The stage of a Cinematic dialogue that names no movie set: a class of the settings' DefaultMovieSets that fits
// the cast, placed by the settings' positioning query around the speakers (or on the player when the query finds
// nothing) and spawned when the dialogue begins its graph.
#include "Core/Math.h"
#include "Object/WeakObjectPtr.h"

#include <optional>
#include <vector>

class ADialogueMovieSet;
class UCinematicDialogue;
class IMovieSetPositioningDataSource;

struct FDefaultMovieSet
{
    // The spawned stage; none until the dialogue's graph began.
    TWeakObjectPtr<ADialogueMovieSet> MovieSetInstance;
    TWeakObjectPtr<UCinematicDialogue> Dialogue;
    // The chosen class's default object; none until chosen.
    TWeakObjectPtr<ADialogueMovieSet> MovieSetClassDefault;
    // The rotation the query places the stage under (its tests read it through the dialogue).
    FQuat Rotation;

    // Chooses the class, places and spawns it (replacing an earlier spawn). Nothing without a fitting class.
    void PositionDefaultMovieSet();
    // The first default class with one A slot and (participants - 1) B slots; none when none fits.
    ADialogueMovieSet* ChooseDefaultMovieSetClass() const;
    void DestroyDefaultMovieSet();

private:
    bool TryQueryPlacement(FTransform& OutTransform);
    bool TryPlayerPlacement(FTransform& OutTransform) const;
};

namespace MovieSetPlacement
{
// The rotation about the vertical axis that turns From onto To, both taken flat; none when either is (nearly)
// vertical.
std::optional<FQuat> FindHorizontalRotation(const FVector& From, const FVector& To);
// The turn of the stage that makes its authored speaker line (or the first speaker's forward) match the world's.
std::optional<FQuat> ComputeStageRotation(const IMovieSetPositioningDataSource& Source);
// The index of the best-scored item (scores tied within 1e-8 go to the one nearer Pawn), and its score; -1 when no
// item scores above 0.
struct FPickedItem
{
    int32 Index = -1;
    float Score = 0.0f;
};
FPickedItem PickItem(const std::vector<FVector>& Locations, const std::vector<float>& Scores, const FVector& Pawn);
} // namespace MovieSetPlacement
