#pragma once
// The players of a dialogue's level sequences. A dialogue player knows its dialogue and the cinematic subsystem;
// after every update it tests for a camera cut (the view moving or turning faster than the cut thresholds) and
// resets the speakers' simulated bodies and dynamic cinematic state after one (and while a jump is pending).
// Cloth garments of the speakers that are cut to or come into view shortly after their character moved suddenly
// are settled on the next tick, within a per-frame budget of cloth ticks.
// An interactive scene that a dialogue plays puts one in place of its sequence actor's player and starts it when
// the scene starts.
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematics/LevelSequence.h"
#include "Core/Math.h"
#include "Framework/Ticker.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <set>
#include <vector>

class UCinematicDialogue;
class UCinematicSubsystem;
class USceneComponent;
class ADialogueLevelSequenceActor;

class UDialogueLevelSequencePlayer : public ULevelSequencePlayer
{
    QS_CLASS(UDialogueLevelSequencePlayer, ULevelSequencePlayer)
public:
    ~UDialogueLevelSequencePlayer() override;
    // Like CreateLevelSequencePlayer with the dialogue's actor; the world context is the dialogue it plays for. Null
    // without a sequence, a world, or in a world being torn down.
    static UDialogueLevelSequencePlayer* CreateDialogueLevelSequencePlayer(UObject* WorldContextObject, ULevelSequence* Sequence,
                                                                           const FMovieSceneSequencePlaybackSettings& Settings,
                                                                           ADialogueLevelSequenceActor*& OutActor);

    // Marks the player started for its dialogue, which plays it from then on.
    virtual void StartDialoguePlayback() { bStarted = true; }
    bool IsStarted() const { return bStarted; }

    // Registers the per-frame tick and takes the world's subsystem and its active dialogue where none was given.
    virtual void InitializePlayer();
    // Removes the per-frame tick.
    virtual void ReleasePlayerResources();

    TWeakObjectPtr<UCinematicSubsystem> CinematicSubsystem;
    TWeakObjectPtr<UCinematicDialogue> Dialogue;
    bool bInitialized = false;
    // Set by the last update's camera-cut test.
    bool bCameraCutDetected = false;
    // A jump was asked for and its frame not yet passed (JumpTargetFrame, -1 once passed).
    bool bJumpPending = false;
    int32 JumpTargetFrame = 0;
    // Cloth garments that may be settled on the next tick.
    std::vector<TWeakObjectPtr<USceneComponent>> ClothStabilizationCandidates;
    FTSTicker::FDelegateHandle TickerHandle;

    // The camera view the last cut test recorded, shared by every dialogue player of the program (the identity
    // until the first test records one).
    static FTransform PreviousCameraView;
    // Whether two camera views within DeltaSeconds make a cut; the identity as the previous view records only.
    static bool IsCameraCut(const FTransform& Previous, const FTransform& Current, float DeltaSeconds);
    // The angle between two rotations, degrees in [0, 180].
    static double AngleBetweenDegrees(const FQuat& A, const FQuat& B);
    // The bones of each character that moved significantly, with the game time until which that movement counts;
    // and the bones that count now, rebuilt by every cloth tick. Shared by every dialogue player of the program;
    // keyed weakly, so that a character that is gone leaves nothing to one made at its address.
    static std::vector<std::pair<TWeakObjectPtr<AActor>, std::map<FName, float>>> SignificantBoneDeadlines;
    static std::vector<std::pair<TWeakObjectPtr<AActor>, std::set<FName>>> SignificantlyMovingBones;
    // The bones of Next that Previous lacks, and those that moved or turned faster than the bone thresholds.
    static std::set<FName> FindSignificantlyMovingBones(const UCinematicSubsystem::FBoneSample& Previous, const UCinematicSubsystem::FBoneSample& Next);
    // Samples the bound speakers' bones and keeps each moved bone significant for the movement duration.
    void UpdateSuddenMovementTracking();

    // A frame's cloth ticks shared over the components by weight, heaviest first: each gets round(B * w / W) of the
    // remaining budget B and weight W (halves up), at most SettleFrames and at most B, none below 1. Answers the
    // ticks in the order of Weights.
    static std::vector<int32> DistributeClothTicks(const std::vector<float>& Weights, int32 Budget, int32 SettleFrames);

protected:
    void OnEvaluated(FFrameTime Current, FFrameTime Previous) override;
    void OnStopped() override;
    // The camera-cut test of one update (records the view unless the frame took no time).
    void TestCameraCut();
    // The bound speakers' body and head cinematic anim instances reset their dynamic state (after a jump or a cut).
    void ResetSpeakersDynamicState() const;
    bool TickClothStabilization(float DeltaTime);
    // The watched garments cut to (after a camera cut), coming into view or passed over by a pending jump become
    // candidates; each one's last transform and whether it was in view are brought up to date.
    void UpdateClothStabilizationCandidates();
    // The candidates in front of the camera whose cloth holds a bone of their character that moved suddenly
    // share the frame's cloth ticks (nearer ones first) and are teleported, reset and settled.
    void SettleCandidateCloth();

private:
    bool bStarted = false;
};

// The actor of a dialogue's sequence: its player is a dialogue player.
class ADialogueLevelSequenceActor : public ALevelSequenceActor
{
    QS_CLASS(ADialogueLevelSequenceActor, ALevelSequenceActor)
};
