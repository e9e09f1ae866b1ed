/*
 * Collects the traces asked for during a frame and runs them together in EndFrame. Start places a
 * request in Asked; EndFrame traces it, moves it to Readable and calls its delegate, and Query can
 * copy the result until the next EndFrame. Entries then return to Free, from which Start takes
 * them again.
 */
#include "Framework/AsyncTrace.h"
#include "Framework/World.h"

#include <algorithm>

namespace
{
void RunAsyncTrace(const UWorld& World, FTraceDatum& Datum)
{
    const FVector& Start = Datum.Start;
    const FVector& End = Datum.End;
    switch (Datum.TraceType)
    {
    case EAsyncTraceType::Test:
        if (World.LineTraceTestByChannel(Start, End, Datum.TraceChannel, Datum.CollisionParams, Datum.ResponseParams))
        {
            // The test answers only yes or no, so this hit is built from the trace's two ends and
            // marks that something blocked.
            FHitResult& Hit = Datum.OutHits.emplace_back(Start, End);
            Hit.bBlockingHit = true;
        }
        break;
    case EAsyncTraceType::Single:
    {
        FHitResult Hit;
        if (World.LineTraceSingleByChannel(Hit, Start, End, Datum.TraceChannel, Datum.CollisionParams, Datum.ResponseParams))
            Datum.OutHits.push_back(Hit);
        break;
    }
    case EAsyncTraceType::Multi:
        World.LineTraceMultiByChannel(Datum.OutHits, Start, End, Datum.TraceChannel, Datum.CollisionParams, Datum.ResponseParams);
        break;
    }
}
} // namespace

FTraceHandle FAsyncTraceQueue::Start(const UWorld& World, FTraceDatum Request, const FTraceDelegate* OnDone)
{
    std::unique_ptr<FEntry> Entry;
    if (Free.empty())
    {
        Entry = std::make_unique<FEntry>();
    }
    else
    {
        Entry = std::move(Free.back());
        Free.pop_back();
    }
    // A reused entry gets a new id, so the handle of its earlier trace no longer matches it.
    Entry->Id = ++LastId;
    // The entry's hits keep their room from its last trace.
    std::vector<FHitResult> Hits = std::move(Entry->Datum.OutHits);
    // Replaces the whole datum, which is why the old hits were moved out beforehand.
    Entry->Datum = std::move(Request);
    Entry->Datum.OutHits = std::move(Hits);
    Entry->Datum.OutHits.clear();
    Entry->World = &World;
    if (OnDone)
    {
        Entry->OnDone = *OnDone;
    }
    else
    {
        // A reused entry may still hold its last trace's delegate, which would otherwise be called
        // for this one.
        Entry->OnDone.Unbind();
    }
    const FTraceHandle Handle{Entry->Id};
    Asked.push_back(std::move(Entry));
    return Handle;
}

bool FAsyncTraceQueue::Query(const FTraceHandle& Handle, FTraceDatum& OutData) const
{
    const auto It = std::find_if(Readable.begin(), Readable.end(), [&](const std::unique_ptr<FEntry>& Entry) { return Entry->Id == Handle.Data; });
    // A trace still waiting in Asked answers false here, although IsValid accepts its handle.
    if (!Handle.IsValid() || It == Readable.end())
    {
        return false;
    }
    OutData = (*It)->Datum;
    return true;
}

bool FAsyncTraceQueue::IsValid(const FTraceHandle& Handle) const
{
    const auto Is = [&](const std::unique_ptr<FEntry>& Entry) { return Entry->Id == Handle.Data; };
    return Handle.IsValid() && (std::any_of(Asked.begin(), Asked.end(), Is) || std::any_of(Readable.begin(), Readable.end(), Is));
}

void FAsyncTraceQueue::EndFrame()
{
    // One task for the frame's traces, not one wake-up each; nothing changes the world while they run.
    FTasks::ParallelFor(int32(Asked.size()), [this](int32 Index) {
        // Each index has its own entry, so the tasks write their results without a lock.
        FEntry& Entry = *Asked[size_t(Index)];
        RunAsyncTrace(*Entry.World, Entry.Datum);
    });
    for (std::unique_ptr<FEntry>& Entry : Readable)
    {
        Free.push_back(std::move(Entry));
    }
    Readable.clear();
    // Readable is empty by now, so Asked comes out empty for the next frame. With 2 entries
    // readable and 3 asked, Free gains 2, Readable holds 3 and Asked none.
    std::swap(Readable, Asked);
    // By index: a delegate may ask for traces of the next frame, which go to Asked, not here.
    for (size_t Index = 0; Index < Readable.size(); ++Index)
    {
        FEntry& Entry = *Readable[Index];
        if (Entry.OnDone.IsBound())
        {
            Entry.OnDone.Execute(FTraceHandle{Entry.Id}, Entry.Datum);
        }
    }
}
