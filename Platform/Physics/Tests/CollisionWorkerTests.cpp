/*
 * Runs physics scene queries on several threads while the game thread changes the scene, and
 * counts heap allocations made during queries. The concurrency tests first record reference
 * answers on the game thread, then compare each worker's hit with them and tally differences in
 * atomics that the game thread reads after waiting or joining. The allocation tests first run
 * queries to warm the buffers, then open a counting scope and expect zero. In both kinds the order
 * matters: references and warm-up come before the threads or the scope they serve.
 */
#include "AllocationCounter.h"
#include "Core/ReadMostlyLock.h"
#include "Core/Tasks.h"
#include "PhysicsTestScene.h"

#include <atomic>
#include <thread>

namespace
{
// Adds no tolerance of its own: a query repeated on an unchanged scene is expected to repeat its
// answer, and a slightly different hit counts as a mismatch rather than being excused as rounding.
bool SameHit(const FHitResult& A, const FHitResult& B)
{
    return A.Component == B.Component && A.bBlockingHit == B.bBlockingHit && A.Distance == B.Distance && A.Location == B.Location && A.ImpactPoint == B.ImpactPoint &&
           A.ImpactNormal == B.ImpactNormal;
}
} // namespace

TEST_F(FPhysicsSceneTest, QueriesFromWorkersSeeEveryBodyWhollyBeforeOrAfterAChange)
{
    const uint32 CapsuleBody = Scene().FindBody(Component("Capsule"));
    // AtNear is recorded before any move, so Near has to match where the fixture first places the
    // capsule. Otherwise the loop below would create a third state that matches neither reference.
    const FTransform Near(FVector(200, 0, 90)), Far(FVector(300, 0, 90));
    const FVector Start(0, 0, 90), End(400, 0, 90);
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(10);
    const FCollisionFilter Pawn = FCollisionFilter::ByChannel(ECollisionChannel::ECC_Pawn);
    auto Query = [&](std::vector<FHitResult>& Hits) {
        return Scene().SweepQuery(Hits, Start, End, FQuat(), Sphere, Pawn, FCollisionQueryParams(), ECollisionQueryMode::Single);
    };
    // The answers on the game thread for the two states the capsule takes.
    std::vector<FHitResult> AtNear, AtFar;
    ASSERT_TRUE(Query(AtNear));
    Scene().MoveBody(CapsuleBody, Far);
    ASSERT_TRUE(Query(AtFar));
    // If the two answers were alike, a worker's hit could not show which state it saw. The ASSERT
    // checks, which return early, all stand before the launch, because the tasks hold references
    // to this function's locals.
    ASSERT_FALSE(SameHit(AtNear.front(), AtFar.front()));

    constexpr int32 QueriesPerWorker = 3000;
    // Keeps at least two tasks competing and caps the run: 1 worker gives 2 tasks, 16 give 4, so
    // at most 12000 queries.
    const int32 Workers = std::clamp(FTasks::NumWorkers(), 2, 4);
    std::atomic<int32> Mismatches{0};
    std::atomic<int32> SeenNear{0}, SeenFar{0};
    std::vector<FTaskHandle> Tasks;
    for (int32 Worker = 0; Worker < Workers; ++Worker)
    {
        Tasks.push_back(FTasks::Launch([&] {
            std::vector<FHitResult> Hits;
            for (int32 Index = 0; Index < QueriesPerWorker; ++Index)
            {
                // The size test guards front(), which is undefined on an empty vector. It also
                // catches leftovers, since Hits is reused from one query to the next.
                if (!Query(Hits) || Hits.size() != 1)
                {
                    ++Mismatches;
                }
                else if (SameHit(Hits.front(), AtNear.front()))
                {
                    ++SeenNear;
                }
                else if (SameHit(Hits.front(), AtFar.front()))
                {
                    ++SeenFar;
                }
                else
                {
                    ++Mismatches;
                }
            }
        }));
    }
    // Meanwhile the game thread moves the capsule back and forth and adds and removes bodies elsewhere.
    const auto AllDone = [&Tasks] { return std::all_of(Tasks.begin(), Tasks.end(), [](const FTaskHandle& Task) { return Task.IsCompleted(); }); };
    int32 Changes = 0;
    while (!AllDone())
    {
        // The capsule stands at Far after the setup, so change 0 moves it to Near, change 1 back
        // to Far, and so on; each pass is a real move.
        Scene().MoveBody(CapsuleBody, Changes % 2 ? Far : Near);
        FString Error;
        // A leaning plane, clear of the queries but within their bounds: the workers test it while it comes and goes.
        const FPhysShape ExtraShape = Changes % 3 ? Box(FVector(5)) : Plane(FVector(0, 1, 1));
        const uint32 Extra = Scene().AddBody(nullptr, nullptr, {ExtraShape}, FTransform(FVector(0, -300, 50)), FBodyCollisionSettings(), "Extra", Error);
        Scene().RemoveBody(Extra);
        ++Changes;
    }
    for (const FTaskHandle& Task : Tasks)
    {
        Task.Wait();
    }
    EXPECT_EQ(Mismatches.load(), 0);
    // Each query must land in one of the two tallies. How they split depends on timing, so neither
    // is checked alone.
    EXPECT_EQ(SeenNear.load() + SeenFar.load(), Workers * QueriesPerWorker);
    EXPECT_GT(Changes, 0);
}

TEST_F(FPhysicsSceneTest, ReadersOnThreadsThatComeAndGoAndOnMoreThreadsThanReaderSlotsAgreeWithTheGameThread)
{
    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(20, 60);
    const FCollisionFilter Pawn = FCollisionFilter::ByChannel(ECollisionChannel::ECC_Pawn);
    auto Query = [&](std::vector<FHitResult>& Hits) {
        return Scene().SweepQuery(Hits, FVector(0, 0, 90), FVector(400, 0, 90), FQuat(), Capsule, Pawn, FCollisionQueryParams(), ECollisionQueryMode::Single);
    };
    // Taken before the extra body exists. That body stays at Y -300 while the sweep runs along Y
    // 0, so this one answer holds throughout.
    std::vector<FHitResult> Expected;
    ASSERT_TRUE(Query(Expected));
    FString Error;
    const uint32 Extra = Scene().AddBody(nullptr, nullptr, {Box(FVector(5))}, FTransform(FVector(0, -300, 50)), FBodyCollisionSettings(), "Extra", Error);
    // Waves of threads, each ending before the next begins, so that slots are given back and taken again; then more
    // threads at once than there are slots, so that some read without one. The game thread moves a body aside meanwhile.
    struct FWave
    {
        int32 Threads;
        int32 Repeats;
    };
    // The first wave starts about twice as many threads as there are slots, eight at a time: with
    // 64 slots it would be 16 repeats, 128 threads.
    for (const FWave Wave : {FWave{8, 2 * FReadMostlyLock::MaxReaderSlots / 8}, FWave{FReadMostlyLock::MaxReaderSlots + 8, 1}})
    {
        for (int32 Repeat = 0; Repeat < Wave.Repeats; ++Repeat)
        {
            std::atomic<int32> Mismatches{0};
            // Starts at the full count instead of rising as threads begin, so early finishers
            // cannot bring it to zero and end the moving loop while others have yet to start.
            std::atomic<int32> Running{Wave.Threads};
            std::vector<std::thread> Threads;
            for (int32 Index = 0; Index < Wave.Threads; ++Index)
            {
                Threads.emplace_back([&] {
                    std::vector<FHitResult> Hits;
                    for (int32 Step = 0; Step < 20; ++Step)
                    {
                        // The short circuit matters: front() is read only when the query reported
                        // a hit.
                        if (!Query(Hits) || !SameHit(Hits.front(), Expected.front()))
                        {
                            ++Mismatches;
                        }
                    }
                    --Running;
                });
            }
            for (int32 Move = 0; Running.load() > 0; ++Move)
            {
                // Only X changes, cycling from 0 to 6, so the scene keeps changing without the
                // body nearing the sweep.
                Scene().MoveBody(Extra, FTransform(FVector(Move % 7, -300, 50)));
            }
            for (std::thread& Thread : Threads)
            {
                // A zero Running count only means the loops are done. Destroying a std::thread
                // that is still joinable terminates the program, and the threads refer to this
                // block's locals.
                Thread.join();
            }
            EXPECT_EQ(Mismatches.load(), 0) << Wave.Threads << " threads at once";
        }
    }
}

TEST_F(FPhysicsSceneTest, TracesSweepsAndOverlapsAllocateNothingOnceTheirBuffersHaveGrown)
{
    const FCollisionFilter Pawn = FCollisionFilter::ByChannel(ECollisionChannel::ECC_Pawn);
    const FCollisionQueryParams Params;
    std::vector<FHitResult> Hits;
    std::vector<FOverlapResult> Overlaps;
    auto Run = [&] {
        for (const ECollisionQueryMode Mode : {ECollisionQueryMode::Single, ECollisionQueryMode::Multi, ECollisionQueryMode::AnyTest})
        {
            Scene().SweepQuery(Hits, FVector(0, 0, 90), FVector(2000, 0, 90), FQuat(), FCollisionShape(), Pawn, Params, Mode);
            Scene().SweepQuery(Hits, FVector(0, 0, 90), FVector(2000, 0, 90), FQuat(), FCollisionShape::MakeCapsule(30, 80), Pawn, Params, Mode);
            Scene().OverlapQuery(Overlaps, FVector(200, 0, 60), FQuat(), FCollisionShape::MakeSphere(120), Pawn, Params, Mode);
        }
    };
    // Grows the buffers with exactly the queries that are measured next, so the second run needs
    // no more room than the first.
    Run();
    ASSERT_FALSE(Hits.empty());
    const QSAllocationCounter::FScope Allocations;
    Run();
    EXPECT_EQ(Allocations.ThisThread(), 0u);
}

TEST_F(FPhysicsSceneTest, AnAnswerThatFirstGrowsLateAndAWorldsFirstAsynchronousOverlapAllocateNothing)
{
    // A crowd of boxes far from the rest, which a thread's earlier queries never met; each is touched, so a sweep
    // reports them all.
    constexpr int32 CrowdSize = 24;
    for (int32 Index = 0; Index < CrowdSize; ++Index)
    {
        const FString Name = "Crowd" + std::to_string(Index);
        // Six columns and four rows, 40 apart: index 23 lands at (5200, 5120). Centre is the
        // middle of this grid, and the farthest box centre is about 117 from it, well inside the
        // 400 radius used later.
        AddThing(Name.c_str(), {Box(FVector(10, 10, 10))}, FVector(5000 + 40 * (Index % 6), 5000 + 40 * (Index / 6), 10),
                 Settings(ECollisionChannel::ECC_WorldDynamic, ECollisionResponse::ECR_Overlap));
    }
    const FVector Centre(5100, 5060, 10);
    const FCollisionFilter Visibility = FCollisionFilter::ByChannel(ECollisionChannel::ECC_Visibility);
    const FCollisionQueryParams Params;
    const auto SmallThenCrowded = [&](size_t& OutFound, size_t& OutHits, uint64_t& OutAllocations) {
        std::vector<FOverlapResult> Overlaps;
        std::vector<FHitResult> Hits;
        // Room for the caller's own results is made before counting starts, so that growth of
        // these two vectors is not mistaken for allocation inside the queries.
        Overlaps.reserve(64);
        Hits.reserve(64);
        // These two queries reach no further than the first box of the crowd, so the thread has
        // made queries before but has not yet met a large answer.
        Scene().OverlapQuery(Overlaps, FVector(5000, 5000, 10), FQuat(), FCollisionShape::MakeSphere(5), Visibility, Params, ECollisionQueryMode::Multi);
        Scene().SweepQuery(Hits, FVector(4900, 5000, 10), FVector(4995, 5000, 10), FQuat(), FCollisionShape(), Visibility, Params, ECollisionQueryMode::Multi);
        const QSAllocationCounter::FScope Allocations;
        Scene().OverlapQuery(Overlaps, Centre, FQuat(), FCollisionShape::MakeSphere(400), Visibility, Params, ECollisionQueryMode::Multi);
        Scene().SweepQuery(Hits, FVector(4900, 5000, 10), FVector(5300, 5000, 10), FQuat(), FCollisionShape::MakeSphere(200), Visibility, Params,
                           ECollisionQueryMode::Multi);
        // Read inside the lambda because the count belongs to the calling thread; the thread that
        // started the worker would see its own.
        OutAllocations = Allocations.ThisThread();
        OutFound = Overlaps.size();
        OutHits = Hits.size();
    };
    // A worker's first queries make its lists; a crowded answer later fits them.
    size_t Found = 0, Hits = 0;
    // Starts at a value that fails the check, so zero can only come from the lambda having written
    // it.
    uint64_t Allocations = ~0ull;
    // Joining at once makes it safe to read the plain, non-atomic results on the next lines.
    std::thread([&] { SmallThenCrowded(Found, Hits, Allocations); }).join();
    EXPECT_GE(Found, size_t(CrowdSize));
    EXPECT_GE(Hits, size_t(8)) << "a crowded sweep";
    EXPECT_EQ(Allocations, 0u);

    // The game thread's first asynchronous overlap, asked late (a periodic search's first round).
    SmallThenCrowded(Found, Hits, Allocations);
    World()->Tick(ELevelTick::LEVELTICK_All, 1.0f / 60.0f);
    struct FDelivery
    {
        int32 Count = 0;
        size_t Found = 0;
    } Delivery;
    // Opened after the ordinary queries and a tick, so the count covers the request, the tick that
    // delivers it and the callback.
    const QSAllocationCounter::FScope FirstOverlap;
    World()->AsyncOverlapByChannel(Centre, FQuat::Identity(), ECollisionChannel::ECC_Visibility, FCollisionShape::MakeSphere(400), FCollisionQueryParams(),
                                   [Into = &Delivery](const FTraceHandle&, const std::vector<FOverlapResult>& Overlaps) {
                                       // Captures a single pointer and stores only the size:
                                       // copying the overlaps would allocate inside the measured
                                       // scope. Delivery must outlive the tick below.
                                       ++Into->Count;
                                       Into->Found = Overlaps.size();
                                   });
    World()->Tick(ELevelTick::LEVELTICK_All, 1.0f / 60.0f);
    EXPECT_EQ(FirstOverlap.ThisThread(), 0u);
    EXPECT_EQ(Delivery.Count, 1);
    // A lower bound, since the sphere may also reach bodies outside the crowd.
    EXPECT_GE(Delivery.Found, size_t(CrowdSize));
}
