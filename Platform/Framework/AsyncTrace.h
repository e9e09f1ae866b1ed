#pragma once
// Traces that run on task-system workers and are read on a later frame. A trace asked for during a frame is done
// at the end of that frame's world tick, where the frame's traces run together (the game thread takes part and
// waits): they see the world as the frame leaves it, never half-way through a change the game thread makes. Its data
// can then be read through the next frame, after which its handle no longer answers (as an unknown or empty one
// never does). A trace may name a delegate that is handed its handle and data on the game thread at that end of
// the world tick, once the frame's traces are done (the delegate may ask for new traces). Game thread only; the
// workers only trace.
#include "Core/Delegate.h"
#include "Core/Tasks.h"
#include "Framework/CollisionQueries.h"

#include <memory>
#include <vector>

class UWorld;

QS_ENUM(EAsyncTraceType, uint8, Test, Single, Multi)

struct FTraceHandle
{
    // 0: no trace.
    uint64 Data = 0;
    bool IsValid() const { return Data != 0; }
    void Invalidate() { Data = 0; }
    friend bool operator==(const FTraceHandle&, const FTraceHandle&) = default;
};

// A trace's request and, once done, its hits: Test and Single at most the blocking hit, Multi the touches before
// the block and then it.
struct FTraceDatum
{
    FVector Start;
    FVector End;
    ECollisionChannel TraceChannel = ECollisionChannel::ECC_WorldStatic;
    EAsyncTraceType TraceType = EAsyncTraceType::Single;
    FCollisionQueryParams CollisionParams;
    FCollisionResponseParams ResponseParams;
    std::vector<FHitResult> OutHits;
    // The world's frame counter when it was asked for.
    uint64 FrameNumber = 0;
    // The caller's own number for the trace (which of its rays it is), handed back with the data.
    uint32 UserData = 0;
};

// Told that a trace is done, with its handle and data (hits in OutHits).
using FTraceDelegate = TDelegate<void(const FTraceHandle& Handle, FTraceDatum& Data)>;

class FAsyncTraceQueue
{
public:
    FAsyncTraceQueue() = default;
    FAsyncTraceQueue(const FAsyncTraceQueue&) = delete;
    FAsyncTraceQueue& operator=(const FAsyncTraceQueue&) = delete;

    // Asks for a trace of the world, run at the world's next EndFrame (which then tells OnDone, when bound).
    FTraceHandle Start(const UWorld& World, FTraceDatum Request, const FTraceDelegate* OnDone = nullptr);
    // The done trace's data; false while it runs, after its frame of reading, or for a handle it never gave.
    bool Query(const FTraceHandle& Handle, FTraceDatum& OutData) const;
    // Asked for or readable.
    bool IsValid(const FTraceHandle& Handle) const;
    // The world's frame ends: this frame's traces run and become readable, the ones readable through it are forgotten.
    void EndFrame();

private:
    struct FEntry
    {
        uint64 Id = 0;
        FTraceDatum Datum;
        const UWorld* World = nullptr;
        FTraceDelegate OnDone;
    };
    std::vector<std::unique_ptr<FEntry>> Asked;
    std::vector<std::unique_ptr<FEntry>> Readable;
    // Entries whose frame of reading is over, for the next traces: a steady number of traces allocates nothing.
    std::vector<std::unique_ptr<FEntry>> Free;
    uint64 LastId = 0;
};
