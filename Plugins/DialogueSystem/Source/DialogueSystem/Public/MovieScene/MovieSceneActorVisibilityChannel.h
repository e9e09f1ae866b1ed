#pragma once
// Keyed visibility events of a section: each key shows (true) or hides its bound cinematic characters at its frame.
#include "Cinematics/MovieSceneChannels.h"
#include "Object/ObjectMacros.h"

struct FActorVisibilityEvent
{
    QS_STRUCT(FActorVisibilityEvent)
    // True: visible.
    bool bVisibilityState = true;
    // Transient: the frame the event was keyed at, filled as it fires.
    FFrameNumber FrameNumber;
    bool operator==(const FActorVisibilityEvent& Other) const { return bVisibilityState == Other.bVisibilityState; }
};

class FMovieSceneActorVisibilityChannel : public TMovieSceneDiscreteChannel<FActorVisibilityEvent>
{
public:
    const std::vector<FFrameNumber>& GetKeyTimes() const { return GetTimes(); }
    const std::vector<FActorVisibilityEvent>& GetKeyValues() const { return GetValues(); }
    // The key at From again at To (the original stays); false when no key stands at From.
    bool DuplicateKey(FFrameNumber From, FFrameNumber To);
    // Every key moves by the frames.
    void Offset(int32 DeltaFrames);
    // The keys' frames from one tick resolution to another (rounded down).
    void ChangeFrameResolution(FFrameRate SourceRate, FFrameRate DestinationRate);
    // No keys.
    void Reset();
};
