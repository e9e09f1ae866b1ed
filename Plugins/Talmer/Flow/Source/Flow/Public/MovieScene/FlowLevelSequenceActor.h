#pragma once
// The sequence actor whose player is a UFlowLevelSequencePlayer. Replication is not built: the replicated asset
// is kept for the local path, which sets LevelSequenceAsset itself.
#include "Cinematics/LevelSequence.h"

class AFlowLevelSequenceActor : public ALevelSequenceActor
{
    QS_CLASS(AFlowLevelSequenceActor, ALevelSequenceActor)
public:
    ULevelSequence* ReplicatedLevelSequenceAsset = nullptr;
};
