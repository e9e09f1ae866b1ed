#pragma once
// The player of the sequences a graph node plays: its only event context is the node, so that the flow tracks'
// events reach that node's outputs.
#include "Cinematics/LevelSequence.h"

class AFlowLevelSequenceActor;
class UFlowNode;

class UFlowLevelSequencePlayer : public ULevelSequencePlayer
{
    QS_CLASS(UFlowLevelSequencePlayer, ULevelSequencePlayer)
public:
    // The node receiving this player's flow-track events; none: no event contexts.
    TWeakObjectPtr<UFlowNode> FlowEventReceiver;

    std::vector<UObject*> GetEventContexts() const override;

    // Spawns a flow sequence actor for the sequence in the context's world (at the origin actor, when it is given,
    // which the sequence then plays relative to) and answers its player; null, and no actor, without a sequence or
    // a world, or while the world is torn down.
    static UFlowLevelSequencePlayer* SpawnFlowSequencePlayer(UObject* WorldContextObject, ULevelSequence* LevelSequence,
                                                             const FMovieSceneSequencePlaybackSettings& Settings,
                                                             const FLevelSequenceCameraSettings& CameraSettings, AActor* TransformOriginActor,
                                                             bool bReplicates, bool bAlwaysRelevant, AFlowLevelSequenceActor*& OutActor);
};
