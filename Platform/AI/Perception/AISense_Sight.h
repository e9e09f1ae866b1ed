#pragma once
// Sight: every (listener, source) pair is looked at in a fixed order that resumes each frame where the last one
// stopped, with at most the configured number of visibility traces per frame ("MaxSightTracesPerFrame" of
// "[/Script/AIModule.AISystem]"); a pair outside radius or angle costs no trace. A source lies in view within the
// sight radius (the lose radius once seen) and the half angle around the listener's control rotation, and is seen
// when a visibility trace from the listener's eyes to it, ignoring both pawns and the actors attached to them (a
// character's weapons), hits nothing.
#include "AI/Perception/AISense.h"

#include <vector>

class AActor;
class APawn;
class UAIPerceptionComponent;

class UAISense_Sight : public UAISense
{
    QS_CLASS(UAISense_Sight, UAISense)
public:
    void Update(UAIPerceptionSystem& System) override;
    // Traces made in the last update (tests and benchmarks).
    int32 GetTracesLastUpdate() const { return TracesLastUpdate; }

private:
    // Where the next update starts in the listener-by-source order.
    size_t NextPair = 0;
    int32 TracesLastUpdate = 0;
    // Reused by every update, so that a frame allocates nothing.
    std::vector<UAIPerceptionComponent*> Listeners;
    std::vector<APawn*> Sources;
    // The actors attached to the listener and to each source, gathered only for pairs that come to a trace: most
    // pairs end on radius or angle, and walking every source's components each frame cost more than the rest.
    std::vector<AActor*> ListenerParts;
    struct FPartsRange
    {
        static constexpr size_t Unread = ~size_t(0);
        size_t Begin = Unread;
        size_t End = 0;
    };
    std::vector<AActor*> SourceParts;
    std::vector<FPartsRange> SourcePartsOf;
};
