#pragma once
// The state of the graph's player nodes that graph helper functions read and steer, and the references to them the
// helpers take. No graph is interpreted: the game's code or tests hold the node records.
#include "Core/Math.h"

class UAnimSequenceBase;
class UBlendSpace;

// Plays one sequence.
struct FAnimNode_SequencePlayer
{
    UAnimSequenceBase* Sequence = nullptr;
    // Seconds into the sequence.
    float InternalTimeAccumulator = 0.0f;
    float StartPosition = 0.0f;
    // Sequence seconds per second of the update (times the asset's rate scale); 0 holds the pose.
    float PlayRate = 1.0f;
    bool bLoopAnimation = true;

    UAnimSequenceBase* GetSequence() const { return Sequence; }
    float GetAccumulatedTime() const { return InternalTimeAccumulator; }
    void SetAccumulatedTime(float Time) { InternalTimeAccumulator = Time; }
    void SetPlayRate(float Rate) { PlayRate = Rate; }
    // Moves the time on by the update's seconds, wrapping (looping) or held at the ends; nothing without a sequence.
    void Advance(float DeltaSeconds);
};

// Plays a blend space at a blend position.
struct FAnimNode_BlendSpacePlayer
{
    UBlendSpace* BlendSpace = nullptr;
    // The blend parameters (Z unused).
    FVector BlendPosition;
    // Normalised time, 0 to 1 over each sample's length.
    float InternalTimeAccumulator = 0.0f;
    float StartPosition = 0.0f;

    UBlendSpace* GetBlendSpace() const { return BlendSpace; }
    FVector GetPosition() const { return BlendPosition; }
    float GetAccumulatedTime() const { return InternalTimeAccumulator; }
    void SetAccumulatedTime(float Time) { InternalTimeAccumulator = Time; }
    float GetStartPosition() const { return StartPosition; }
    void SetStartPosition(float Position) { StartPosition = Position; }
};

// A reference to a node; null refers to nothing, and helpers given it change nothing.
struct FSequencePlayerReference
{
    FAnimNode_SequencePlayer* Node = nullptr;
};

struct FBlendSpacePlayerReference
{
    FAnimNode_BlendSpacePlayer* Node = nullptr;
};
