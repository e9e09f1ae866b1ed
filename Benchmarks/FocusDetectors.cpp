// The focus detector system's tick with 2,048 registered detectors (owners with a box of half size 50 spread over a
// square of 8,000 units), 256 of them on owners that move 20 cm every frame, and a focus sphere of radius 2,000 that
// moves across them, against a baseline that does the same work on a flat array of plain records: the same
// point-to-box test and focus flips, the cooldown and dirty marking per entry, and the ten nearest dirty entries
// refreshed through a partial sort, without components, weak references or events. The owners' moves are not timed.
// Release build (the README's build/bench): build/bench/Benchmarks/FocusDetectors prints the ratio last.
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Focusable/FocusDetectorComponent.h"
#include "Focusable/FocusDetectorSystem.h"
#include "Focusable/FocusModeInterface.h"
#include "Framework/BoxComponent.h"
#include "Framework/Engine.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
// Builds the same 2,048 placements twice, once as actors with detector components in the engine's
// world and once as plain records, and times one tick of each per iteration. Placements(),
// SourceAt() and Step() are shared, so both sides see the same start positions, focus sphere and
// moves. Each iteration moves the first 256 owners and the source with the timer paused, then
// resumes it for the tick alone. Both setups are local statics that outlive a call of their
// benchmark, and main needs the engine started before either runs.
constexpr int NumDetectors = 2048;
constexpr int NumMovers = 256;
constexpr double Side = 8000.0;
constexpr double SphereRadius = 2000.0;
constexpr double MoveStep = 20.0;
constexpr float FrameSeconds = 1.0f / 60.0f;

// Supplies the focus sphere to the engine side: a fixed radius, the one the baseline tests with,
// and a centre that the benchmark writes before each tick.
class ABenchFocusPawn : public APawn, public IFocusModeInterface
{
    QS_CLASS(ABenchFocusPawn, APawn)
public:
    float GetFocusModeActiveRange() const override { return float(SphereRadius); }
    FVector GetFocusModeSourceLocation() const override { return Source; }
    FVector Source;
};

std::vector<FVector> Placements()
{
    // The generator starts from the same seed on each call, so the actors and the plain records
    // get identical positions, index by index.
    std::mt19937 Random(7);
    std::uniform_real_distribution<double> Coordinate(0.0, Side);
    std::vector<FVector> Result;
    for (int I = 0; I < NumDetectors; ++I)
    {
        Result.emplace_back(Coordinate(Random), Coordinate(Random), 0.0);
    }
    return Result;
}

// The source sweeps across the square and back.
FVector SourceAt(int64 Frame)
{
    // Phase runs from 0 up to 2 over 800 frames and X follows it as a triangle: frame 100 gives
    // 0.25 and X = 2,000, frame 400 gives X = 8,000, frame 600 gives 1.5 and X = 4,000 on the way
    // back. The source thus moves 20 units a frame.
    const double Phase = double(Frame % 800) / 400.0;
    return FVector((Phase < 1.0 ? Phase : 2.0 - Phase) * Side, Side * 0.5, 0.0);
}

// Moves a mover 20 cm along X, turning back at the square's edges.
double Step(double X, int64 Frame, int Index) { return X + (((Frame / 200) + Index) % 2 == 0 ? MoveStep : -MoveStep); }

struct FBenchDetectors
{
    FBenchDetectors()
    {
        UWorld* World = QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld();
        Pawn = World->SpawnActor<ABenchFocusPawn>();
        World->GetFirstPlayerController()->Possess(Pawn);
        System = World->GetSubsystem<UFocusDetectorSystem>();
        const std::vector<FVector> Locations = Placements();
        for (int I = 0; I < NumDetectors; ++I)
        {
            AActor* Owner = World->SpawnActor<AActor>();
            Cast<UBoxComponent>(Owner->AddComponentByClass(UBoxComponent::StaticClass()))->SetBoxExtent(FVector(50.0));
            Owner->SetActorLocation(Locations[size_t(I)]);
            auto* Detector = NewObject<UFocusDetectorComponent>(Owner);
            // Set before RegisterComponent, as are the owner's box and location, so the detector
            // is complete when it is registered. The baseline marks the same first 256 indices as
            // movable.
            Detector->bEverMoves = I < NumMovers;
            Owner->AddOwnedComponent(Detector);
            Detector->AttachToComponent(Owner->GetRootComponent(), false);
            Detector->RegisterComponent();
            if (I < NumMovers)
            {
                Movers.push_back(Owner);
            }
        }
    }
    ABenchFocusPawn* Pawn = nullptr;
    UFocusDetectorSystem* System = nullptr;
    std::vector<AActor*> Movers;
};

// One detector as plain data. Bounds is the box as of the last refresh, so for a mover it can lag
// behind Location. bDirty is true exactly while the record's index is in FPlainDetectors::Dirty.
struct FPlainRecord
{
    FBox Bounds;
    FVector Location;
    FVector LastOwnerLocation;
    float Cooldown = 0.0f;
    bool bCanMove = false;
    bool bDirty = false;
    bool bInFocus = false;
};

struct FPlainDetectors
{
    FPlainDetectors()
    {
        const std::vector<FVector> Locations = Placements();
        for (int I = 0; I < NumDetectors; ++I)
        {
            FPlainRecord Record;
            Record.Location = Locations[size_t(I)];
            Record.bCanMove = I < NumMovers;
            Record.Bounds = FBox(Record.Location - FVector(50.0), Record.Location + FVector(50.0));
            // Each record starts dirty, and a tick refreshes ten at most, so clearing the first
            // 2,048 takes over 200 ticks. After its first refresh a record that cannot move stays
            // out of the queue.
            Record.bDirty = true;
            Dirty.push_back(I);
            Records.push_back(Record);
        }
        Dirty.reserve(NumDetectors);
    }
    void Tick(const FVector& Source, float DeltaSeconds)
    {
        for (int I = 0; I < int(Records.size()); ++I)
        {
            FPlainRecord& Record = Records[size_t(I)];
            if (Record.bCanMove)
            {
                if (Record.Cooldown > 0.0f)
                {
                    Record.Cooldown -= DeltaSeconds;
                }
                // The cooldown is tested in the same tick that lowers it, so 0.1 s at 60 frames a
                // second lasts about six ticks. The bDirty test keeps an index from entering the
                // queue twice and taking two of the ten places.
                if (Record.Cooldown <= 0.0f && !Record.bDirty)
                {
                    Record.bDirty = true;
                    Dirty.push_back(I);
                }
            }
            // The distance is 0 for a source inside the box. The test runs for each record on each
            // tick, with the box of the last refresh, even where the owner has moved since.
            const bool bInRange = Record.Bounds.ComputeSquaredDistanceToPoint(Source) <= SphereRadius * SphereRadius;
            if (Record.bInFocus != bInRange)
            {
                Record.bInFocus = bInRange;
                ++Flips;
            }
        }
        const size_t Count = std::min<size_t>(10, Dirty.size());
        // Only the first Count places end up sorted, nearest first; the rest are left in no
        // particular order, so Dirty is not a first-in, first-out queue. Count drops below ten
        // when fewer are waiting.
        std::partial_sort(Dirty.begin(), Dirty.begin() + ptrdiff_t(Count), Dirty.end(), [&](int A, int B) {
            return FVector::DistSquared(Source, Records[size_t(A)].Location) < FVector::DistSquared(Source, Records[size_t(B)].Location);
        });
        for (size_t K = 0; K < Count; ++K)
        {
            FPlainRecord& Record = Records[size_t(Dirty[K])];
            Record.Cooldown = 0.1f;
            Record.bDirty = false;
            // Squared distance: 100 means 10 units. One step of 20 gives 400 and passes, so a
            // mover's box is rebuilt unless its steps to and fro have brought it back near the
            // last place.
            if (FVector::DistSquared(Record.Location, Record.LastOwnerLocation) >= 100.0)
            {
                Record.Bounds = FBox(Record.Location - FVector(50.0), Record.Location + FVector(50.0));
                Record.LastOwnerLocation = Record.Location;
            }
        }
        // Removes exactly the entries whose bDirty was cleared above. The two must go together, or
        // a record would be queued twice or never again.
        Dirty.erase(Dirty.begin(), Dirty.begin() + ptrdiff_t(Count));
    }
    std::vector<FPlainRecord> Records;
    std::vector<int> Dirty;
    int64 Flips = 0;
};

void BM_FocusDetectorSystem(benchmark::State& State)
{
    static FBenchDetectors Bench;
    int64 Frame = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        ++Frame;
        for (int I = 0; I < int(Bench.Movers.size()); ++I)
        {
            AActor* Owner = Bench.Movers[size_t(I)];
            FVector Location = Owner->GetActorLocation();
            // The direction depends on the frame count and the index: mover 0 goes up in X on
            // frames 1 to 199 and down on 200 to 399, while odd movers do the opposite.
            Location.X = Step(Location.X, Frame, I);
            Owner->SetActorLocation(Location);
        }
        Bench.Pawn->Source = SourceAt(Frame);
        State.ResumeTiming();
        Bench.System->Tick(FrameSeconds);
        benchmark::DoNotOptimize(Bench.System->GetUpdatesThisFrame());
    }
}

void BM_PlainRecordsBaseline(benchmark::State& State)
{
    static FPlainDetectors Plain;
    int64 Frame = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        ++Frame;
        for (int I = 0; I < NumMovers; ++I)
        {
            // Only Location changes here; Bounds follows when Tick refreshes the record.
            Plain.Records[size_t(I)].Location.X = Step(Plain.Records[size_t(I)].Location.X, Frame, I);
        }
        const FVector Source = SourceAt(Frame);
        State.ResumeTiming();
        Plain.Tick(Source, FrameSeconds);
        benchmark::DoNotOptimize(Plain.Flips);
    }
}

BENCHMARK(BM_FocusDetectorSystem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRecordsBaseline)->Unit(benchmark::kMicrosecond);
} // namespace

QS_IMPLEMENT_CLASS(ABenchFocusPawn, "FocusDetectorsBenchmark", [](auto& C) { C.template Interface<IFocusModeInterface>(); })

int main(int Argc, char** Argv)
{
    // The engine benchmark's setup uses the game world and its player controller without checking
    // them, so a failed start ends the program here.
    if (!QSBenchmark::Engine().bStarted)
    {
        return 1;
    }
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"focus detector system tick vs plain records", "BM_FocusDetectorSystem", "BM_PlainRecordsBaseline", 1.5}});
}
