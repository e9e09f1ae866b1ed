// The world's collision queries by the engine's names, each one form of the scene's two queries.
#include "Framework/World.h"
#include "Framework/PhysicalMaterial.h"
#include "Framework/PrimitiveComponent.h"

namespace
{
using EMode = ECollisionQueryMode;

// The synchronous traces and sweeps below all end here. The scene does the geometry and decides
// the return value; the material pass afterwards edits only entries of OutHits, so asking for
// materials can't change whether the query reports a hit.
bool Sweep(const ICollisionScene* Scene, std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rotation,
           const FCollisionShape& Shape, const FCollisionFilter& Filter, const FCollisionQueryParams& Params, EMode Mode)
{
    // A world with no scene answers as a miss. The list has to be emptied too, since OutHits may
    // be a caller's reused vector or SweepSingle's thread buffer, whose old entries would
    // otherwise read as hits of this query.
    if (!Scene)
    {
        OutHits.clear();
        return false;
    }
    const bool bBlocked = Scene->SweepQuery(OutHits, Start, End, Rotation, Shape, Filter, Params, Mode);
    // Materials are looked up only on request, once for each hit returned: a Multi query with
    // three hits reads up to three components. Without the flag, PhysMaterial stays as SweepQuery
    // left it.
    if (Params.bReturnPhysicalMaterial)
    {
        for (FHitResult& Hit : OutHits)
        {
            // A hit may carry no component, so the pointer is tested before the override is read.
            // The assignment happens either way and replaces whatever SweepQuery put there; the
            // component's override is the only source consulted.
            const UPrimitiveComponent* Component = Hit.GetComponent();
            Hit.PhysMaterial = Component ? Component->PhysMaterialOverride : nullptr;
        }
    }
    return bBlocked;
}

// A single hit into its own result; this thread's buffer carries it, so no call allocates once it has grown.
bool SweepSingle(const ICollisionScene* Scene, FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rotation,
                 const FCollisionShape& Shape, const FCollisionFilter& Filter, const FCollisionQueryParams& Params, EMode Mode)
{
    // The buffer belongs to the thread, not to the world or the call, so nothing reached from
    // SweepQuery may call SweepSingle again on this thread: both calls would write the same
    // vector.
    thread_local std::vector<FHitResult> Hits;
    // Hits isn't cleared first, so the query has to replace the old entries rather than append to
    // them; after an append, the front would still be an earlier query's hit.
    const bool bHit = Sweep(Scene, Hits, Start, End, Rotation, Shape, Filter, Params, Mode);
    // OutHit is written on both paths, so a caller's reused result never keeps an old hit. With no
    // entry it is built from this query's Start and End; otherwise the first entry is copied. The
    // choice rests on the list and not on bHit, so the return value is what tells a caller whether
    // there was a hit.
    OutHit = Hits.empty() ? FHitResult(Start, End) : Hits.front();
    return bHit;
}

// Counterpart of Sweep for a shape at one Position: there is no path and no material pass, so the
// scene's list and return value go back unchanged. What true means depends on the Mode each caller
// fixes.
bool Overlap(const ICollisionScene* Scene, std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation,
             const FCollisionShape& Shape, const FCollisionFilter& Filter, const FCollisionQueryParams& Params, EMode Mode)
{
    // Without a scene the caller's earlier overlaps are dropped, so false comes with an empty list
    // here.
    if (!Scene)
    {
        OutOverlaps.clear();
        return false;
    }
    return Scene->OverlapQuery(OutOverlaps, Position, Rotation, Shape, Filter, Params, Mode);
}

// For callers that want only yes or no. OverlapQuery needs a list to write to, so one is lent to
// it and never read; the answer is purely the returned bool.
bool OverlapTest(const ICollisionScene* Scene, const FVector& Position, const FQuat& Rotation, const FCollisionShape& Shape, const FCollisionFilter& Filter,
                 const FCollisionQueryParams& Params, EMode Mode)
{
    // Kept per thread so its capacity is reused. As with SweepSingle's buffer, the query must not
    // lead back into OverlapTest on the same thread.
    thread_local std::vector<FOverlapResult> Overlaps;
    return Overlap(Scene, Overlaps, Position, Rotation, Shape, Filter, Params, Mode);
}

// The default-constructed shape serves as the line: the LineTrace functions pass it with a default
// FQuat() and so share the sweep path instead of having one of their own.
const FCollisionShape Line;
} // namespace

// Runs no query itself: the arguments are packed into a request for AsyncTraces, and the caller
// gets back the handle that Start returns. The result therefore can't be had from this call,
// unlike the const queries below.
FTraceHandle UWorld::AsyncLineTraceByChannel(EAsyncTraceType TraceType, const FVector& Start, const FVector& End, ECollisionChannel Channel,
                                             const FCollisionQueryParams& Params, const FCollisionResponseParams& Responses, const FTraceDelegate* OnDone,
                                             uint32 UserData)
{
    FTraceDatum Request;
    Request.Start = Start;
    Request.End = End;
    Request.TraceChannel = Channel;
    Request.TraceType = TraceType;
    Request.CollisionParams = Params;
    Request.ResponseParams = Responses;
    // Stamped at the time of asking, so the request still names the frame it came from whenever it
    // is handled.
    Request.FrameNumber = FrameCounter;
    Request.UserData = UserData;
    // Request is given away here and must not be read afterwards. OnDone travels beside it as the
    // caller's own pointer, passed on without a null check, and the world goes along by reference.
    return AsyncTraces.Start(*this, std::move(Request), OnDone);
}

// Channel and Responses are folded into one filter, the only part that differs from the
// object-type and profile forms. OutHit is overwritten even on a miss.
bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel Channel, const FCollisionQueryParams& Params,
                                      const FCollisionResponseParams& Responses) const
{
    return SweepSingle(GetCollisionScene(), OutHit, Start, End, FQuat(), Line, FCollisionFilter::ByChannel(Channel, Responses), Params, EMode::Single);
}

// Calls Sweep directly, since the caller's vector takes the hits and no thread buffer is needed.
// The return value is the scene's and isn't worked out from the list, so false alone doesn't prove
// OutHits empty.
bool UWorld::LineTraceMultiByChannel(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel Channel,
                                     const FCollisionQueryParams& Params, const FCollisionResponseParams& Responses) const
{
    return Sweep(GetCollisionScene(), OutHits, Start, End, FQuat(), Line, FCollisionFilter::ByChannel(Channel, Responses), Params, EMode::Multi);
}

// Hit is there only because SweepSingle needs somewhere to write, and it is dropped. Params still
// apply in full, so setting bReturnPhysicalMaterial costs a lookup whose result nobody sees.
bool UWorld::LineTraceTestByChannel(const FVector& Start, const FVector& End, ECollisionChannel Channel, const FCollisionQueryParams& Params,
                                    const FCollisionResponseParams& Responses) const
{
    FHitResult Hit;
    return SweepSingle(GetCollisionScene(), Hit, Start, End, FQuat(), Line, FCollisionFilter::ByChannel(Channel, Responses), Params, EMode::AnyTest);
}

// The filter is built from ObjectTypes alone, so there are no Responses to pass as there are in
// the channel form.
bool UWorld::LineTraceSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionObjectQueryParams& ObjectTypes,
                                         const FCollisionQueryParams& Params) const
{
    return SweepSingle(GetCollisionScene(), OutHit, Start, End, FQuat(), Line, FCollisionFilter::ByObjectType(ObjectTypes), Params, EMode::Single);
}

// EMode::Multi has to go with Sweep: through SweepSingle only the first entry would reach the
// caller.
bool UWorld::LineTraceMultiByObjectType(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FCollisionObjectQueryParams& ObjectTypes,
                                        const FCollisionQueryParams& Params) const
{
    return Sweep(GetCollisionScene(), OutHits, Start, End, FQuat(), Line, FCollisionFilter::ByObjectType(ObjectTypes), Params, EMode::Multi);
}

// To the scene this differs from the single form in Mode alone; the hit itself is discarded.
bool UWorld::LineTraceTestByObjectType(const FVector& Start, const FVector& End, const FCollisionObjectQueryParams& ObjectTypes, const FCollisionQueryParams& Params) const
{
    FHitResult Hit;
    return SweepSingle(GetCollisionScene(), Hit, Start, End, FQuat(), Line, FCollisionFilter::ByObjectType(ObjectTypes), Params, EMode::AnyTest);
}

// The profile name is the whole filter input. ByProfile is called anew for each query, so no
// filter is held here between calls.
bool UWorld::LineTraceSingleByProfile(FHitResult& OutHit, const FVector& Start, const FVector& End, FName ProfileName, const FCollisionQueryParams& Params) const
{
    return SweepSingle(GetCollisionScene(), OutHit, Start, End, FQuat(), Line, FCollisionFilter::ByProfile(ProfileName), Params, EMode::Single);
}

bool UWorld::LineTraceMultiByProfile(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, FName ProfileName,
                                     const FCollisionQueryParams& Params) const
{
    return Sweep(GetCollisionScene(), OutHits, Start, End, FQuat(), Line, FCollisionFilter::ByProfile(ProfileName), Params, EMode::Multi);
}

// A caller that needs to know what was hit must use the single form, as only the bool leaves this
// one.
bool UWorld::LineTraceTestByProfile(const FVector& Start, const FVector& End, FName ProfileName, const FCollisionQueryParams& Params) const
{
    FHitResult Hit;
    return SweepSingle(GetCollisionScene(), Hit, Start, End, FQuat(), Line, FCollisionFilter::ByProfile(ProfileName), Params, EMode::AnyTest);
}

// The caller's Rotation and Shape take the places of FQuat() and Line. A single Rotation is passed
// for the whole path from Start to End. Here the channel comes before the shape, while the helper
// wants the shape before the filter.
bool UWorld::SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rotation, ECollisionChannel Channel,
                                  const FCollisionShape& Shape, const FCollisionQueryParams& Params, const FCollisionResponseParams& Responses) const
{
    return SweepSingle(GetCollisionScene(), OutHit, Start, End, Rotation, Shape, FCollisionFilter::ByChannel(Channel, Responses), Params, EMode::Single);
}

bool UWorld::SweepMultiByChannel(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rotation, ECollisionChannel Channel,
                                 const FCollisionShape& Shape, const FCollisionQueryParams& Params, const FCollisionResponseParams& Responses) const
{
    return Sweep(GetCollisionScene(), OutHits, Start, End, Rotation, Shape, FCollisionFilter::ByChannel(Channel, Responses), Params, EMode::Multi);
}

// Same filter and shape handling as the single sweep, with AnyTest as the mode and the hit thrown
// away.
bool UWorld::SweepTestByChannel(const FVector& Start, const FVector& End, const FQuat& Rotation, ECollisionChannel Channel, const FCollisionShape& Shape,
                                const FCollisionQueryParams& Params, const FCollisionResponseParams& Responses) const
{
    FHitResult Hit;
    return SweepSingle(GetCollisionScene(), Hit, Start, End, Rotation, Shape, FCollisionFilter::ByChannel(Channel, Responses), Params, EMode::AnyTest);
}

bool UWorld::SweepSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rotation,
                                     const FCollisionObjectQueryParams& ObjectTypes, const FCollisionShape& Shape, const FCollisionQueryParams& Params) const
{
    return SweepSingle(GetCollisionScene(), OutHit, Start, End, Rotation, Shape, FCollisionFilter::ByObjectType(ObjectTypes), Params, EMode::Single);
}

// OutHits goes straight to the scene's query, so its contents from before the call are not to be
// relied on.
bool UWorld::SweepMultiByObjectType(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rotation,
                                    const FCollisionObjectQueryParams& ObjectTypes, const FCollisionShape& Shape, const FCollisionQueryParams& Params) const
{
    return Sweep(GetCollisionScene(), OutHits, Start, End, Rotation, Shape, FCollisionFilter::ByObjectType(ObjectTypes), Params, EMode::Multi);
}

bool UWorld::SweepTestByObjectType(const FVector& Start, const FVector& End, const FQuat& Rotation, const FCollisionObjectQueryParams& ObjectTypes,
                                   const FCollisionShape& Shape, const FCollisionQueryParams& Params) const
{
    FHitResult Hit;
    return SweepSingle(GetCollisionScene(), Hit, Start, End, Rotation, Shape, FCollisionFilter::ByObjectType(ObjectTypes), Params, EMode::AnyTest);
}

bool UWorld::SweepSingleByProfile(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rotation, FName ProfileName,
                                  const FCollisionShape& Shape, const FCollisionQueryParams& Params) const
{
    return SweepSingle(GetCollisionScene(), OutHit, Start, End, Rotation, Shape, FCollisionFilter::ByProfile(ProfileName), Params, EMode::Single);
}

bool UWorld::SweepMultiByProfile(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rotation, FName ProfileName,
                                 const FCollisionShape& Shape, const FCollisionQueryParams& Params) const
{
    return Sweep(GetCollisionScene(), OutHits, Start, End, Rotation, Shape, FCollisionFilter::ByProfile(ProfileName), Params, EMode::Multi);
}

bool UWorld::SweepTestByProfile(const FVector& Start, const FVector& End, const FQuat& Rotation, FName ProfileName, const FCollisionShape& Shape,
                                const FCollisionQueryParams& Params) const
{
    FHitResult Hit;
    return SweepSingle(GetCollisionScene(), Hit, Start, End, Rotation, Shape, FCollisionFilter::ByProfile(ProfileName), Params, EMode::AnyTest);
}

// The Blocking and Any forms differ only in Mode, Single here and AnyTest there. Both get a bool
// from the same helper, so swapping the modes would still compile and quietly change the question
// put to the scene.
bool UWorld::OverlapBlockingTestByChannel(const FVector& Position, const FQuat& Rotation, ECollisionChannel Channel, const FCollisionShape& Shape,
                                          const FCollisionQueryParams& Params, const FCollisionResponseParams& Responses) const
{
    return OverlapTest(GetCollisionScene(), Position, Rotation, Shape, FCollisionFilter::ByChannel(Channel, Responses), Params, EMode::Single);
}

bool UWorld::OverlapAnyTestByChannel(const FVector& Position, const FQuat& Rotation, ECollisionChannel Channel, const FCollisionShape& Shape,
                                     const FCollisionQueryParams& Params, const FCollisionResponseParams& Responses) const
{
    return OverlapTest(GetCollisionScene(), Position, Rotation, Shape, FCollisionFilter::ByChannel(Channel, Responses), Params, EMode::AnyTest);
}

// The Multi forms use Overlap and the caller's own vector, because OverlapTest would keep the list
// to itself.
bool UWorld::OverlapMultiByObjectType(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation,
                                      const FCollisionObjectQueryParams& ObjectTypes, const FCollisionShape& Shape, const FCollisionQueryParams& Params) const
{
    return Overlap(GetCollisionScene(), OutOverlaps, Position, Rotation, Shape, FCollisionFilter::ByObjectType(ObjectTypes), Params, EMode::Multi);
}

bool UWorld::OverlapAnyTestByObjectType(const FVector& Position, const FQuat& Rotation, const FCollisionObjectQueryParams& ObjectTypes, const FCollisionShape& Shape,
                                        const FCollisionQueryParams& Params) const
{
    return OverlapTest(GetCollisionScene(), Position, Rotation, Shape, FCollisionFilter::ByObjectType(ObjectTypes), Params, EMode::AnyTest);
}

bool UWorld::OverlapMultiByProfile(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation, FName ProfileName,
                                   const FCollisionShape& Shape, const FCollisionQueryParams& Params) const
{
    return Overlap(GetCollisionScene(), OutOverlaps, Position, Rotation, Shape, FCollisionFilter::ByProfile(ProfileName), Params, EMode::Multi);
}

// EMode::Single is what makes this the blocking form; the profile's filter is built exactly as in
// the Any form.
bool UWorld::OverlapBlockingTestByProfile(const FVector& Position, const FQuat& Rotation, FName ProfileName, const FCollisionShape& Shape,
                                          const FCollisionQueryParams& Params) const
{
    return OverlapTest(GetCollisionScene(), Position, Rotation, Shape, FCollisionFilter::ByProfile(ProfileName), Params, EMode::Single);
}

bool UWorld::OverlapAnyTestByProfile(const FVector& Position, const FQuat& Rotation, FName ProfileName, const FCollisionShape& Shape,
                                     const FCollisionQueryParams& Params) const
{
    return OverlapTest(GetCollisionScene(), Position, Rotation, Shape, FCollisionFilter::ByProfile(ProfileName), Params, EMode::AnyTest);
}

// Uses the scene's component query in place of OverlapQuery, so the Overlap helper can't serve and
// its no-scene handling is repeated here. No Shape or Mode is passed. Position and Rotation come
// from the caller, so the component can be tried at a pose other than its present one.
bool UWorld::ComponentOverlapMulti(std::vector<FOverlapResult>& OutOverlaps, const UPrimitiveComponent* Component, const FVector& Position, const FQuat& Rotation,
                                   const FCollisionQueryParams& Params, const FCollisionObjectQueryParams& ObjectTypes) const
{
    const ICollisionScene* Scene = GetCollisionScene();
    if (!Scene)
    {
        OutOverlaps.clear();
        return false;
    }
    return Scene->ComponentOverlapMulti(OutOverlaps, Component, Position, Rotation, Params, ObjectTypes);
}
