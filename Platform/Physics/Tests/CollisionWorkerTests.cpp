#include "Core/Tasks.h"
#include "PhysicsTestScene.h"

#include <atomic>

namespace
{
bool SameHit(const FHitResult& A, const FHitResult& B)
{
    return A.Component == B.Component && A.bBlockingHit == B.bBlockingHit && A.Distance == B.Distance && A.Location == B.Location && A.ImpactPoint == B.ImpactPoint &&
           A.ImpactNormal == B.ImpactNormal;
}
} // namespace

TEST_F(FPhysicsSceneTest, QueriesFromWorkersSeeEveryBodyWhollyBeforeOrAfterAChange)
{
    const uint32 CapsuleBody = Scene().FindBody(Component("Capsule"));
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
    ASSERT_FALSE(SameHit(AtNear.front(), AtFar.front()));

    constexpr int32 QueriesPerWorker = 3000;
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
    EXPECT_EQ(SeenNear.load() + SeenFar.load(), Workers * QueriesPerWorker);
    EXPECT_GT(Changes, 0);
}
