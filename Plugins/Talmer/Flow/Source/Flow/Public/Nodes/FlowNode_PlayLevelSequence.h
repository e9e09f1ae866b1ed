#pragma once
// Plays a level sequence from a graph: "Start" spawns a flow sequence actor and plays (firing "PreStart",
// "Started", then "Out"); the sequence's flow tracks fire this node's outputs by name while it plays; the end of
// the sequence fires "Completed" and "Stop" fires "Stopped", each finishing the node. A save while it plays keeps
// where it stood; the load plays on from there.
//
// Play rate: the authored PlaybackSettings.PlayRate (BasePlayRate), times the graph owner's custom time dilation
// when bApplyOwnerTimeDilation; after a load, TimeDilation times BasePlayRate.
#include "Cinematics/LevelSequence.h"
#include "Content/StreamableManager.h"
#include "Nodes/FlowNode.h"
#include "Object/SoftObjectPtr.h"

class UFlowLevelSequencePlayer;

class UFlowNode_PlayLevelSequence : public UFlowNode
{
    QS_CLASS(UFlowNode_PlayLevelSequence, UFlowNode)
public:
    UFlowNode_PlayLevelSequence();

    TSoftObjectPtr<ULevelSequence> Sequence;
    // Its PlayRate is rewritten when the player is made.
    FMovieSceneSequencePlaybackSettings PlaybackSettings;
    bool bPlayReverse = false;
    FLevelSequenceCameraSettings CameraSettings{true, 0};
    // Spawn the sequence actor at the graph owner and play the sequence relative to it.
    bool bUseGraphOwnerAsTransformOrigin = false;
    // Network settings of the sequence actor; stored, nothing replicates here.
    bool bReplicates = false;
    bool bAlwaysRelevant = false;
    // Whether the graph owner's custom time dilation scales the play rate.
    bool bApplyOwnerTimeDilation = true;

    // While playing.
    ULevelSequence* LoadedSequence = nullptr;
    TWeakObjectPtr<UFlowLevelSequencePlayer> SequencePlayer;
    // Saved, in seconds: the start of the playback range, and where the player stood when the graph was saved.
    float StartTime = 0.0f;
    float ElapsedTime = 0.0f;
    // Saved: the play rate after a load is TimeDilation times BasePlayRate.
    float TimeDilation = 1.0f;

    void InitializeInstance() override;
    void PreloadContent() override;
    void FlushContent() override;
    void ExecuteInput(const FName& PinName) override;
    void Cleanup() override;
    void OnSave() override;
    void OnLoad() override;

    // The player reached the end of its sequence.
    virtual void OnPlaybackFinished();
    virtual void StopPlayback();

    float GetBasePlayRate() const { return BasePlayRate; }

private:
    void CreatePlayer();
    void BindPlaybackFinished();

    float BasePlayRate = 0.0f;
    FStreamableManager SequenceStreamer;
};
