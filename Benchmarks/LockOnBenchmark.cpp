// The lock-on switch's target selection over 100 enemies around the player, in random order, with their AI agents'
// filters and real visibility traces through the physics scene past a few walls, against the straightforward
// selection that filters and traces every candidate and then keeps the lowest score. Both must pick the same enemy.
// Release build (the README's build/bench): build/bench/Benchmarks/LockOnBenchmark prints the ratio last.
#include "AIDoubles.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStubDoubles.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "CharacterBaseAttributeSet.h"
#include "Components/PlayerCombatComponent.h"
#include "Core/ConfigCache.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Used for the player and the enemies alike: a character whose ability system, with the base
// attributes, is reachable through IAbilitySystemInterface.
class ABenchLockOnBody : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(ABenchLockOnBody, ACharacter)
public:
    ABenchLockOnBody()
    {
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterBase"));
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

class ABenchLockOnWall : public AActor
{
    QS_CLASS(ABenchLockOnWall, AActor)
public:
    ABenchLockOnWall()
    {
        auto* Box = CreateDefaultSubobject<UBoxComponent>("Box");
        // Extents are half sizes, so the wall is 20 thick along its own X, 120 wide and 400 high.
        // The arena turns that X away from the player, which puts the broad side across the line
        // of sight.
        Box->SetBoxExtent(FVector(10, 60, 200));
        Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        Box->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Block);
        SetRootComponent(Box);
    }
};
} // namespace

QS_IMPLEMENT_CLASS(ABenchLockOnBody, "LockOnBenchmark", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(ABenchLockOnWall, "LockOnBenchmark")

namespace
{
constexpr int Enemies = 100;
constexpr int Orders = 16;

using FSelection = UPlayerCombatComponent::FTargetSelection;

using QSBenchmark::Engine;

// The player at the origin looking along +X and the enemies around it: most hostile, some only neutral (which the
// strict filter refuses) and some without a combat path; a few walls hide some of them.
struct FArena
{
    FArena()
    {
        World = Engine().Loop.GetEngine()->GetGameWorld();
        // Console output stays off while the actors are spawned and comes back on before the
        // shuffles; a return added in between would leave it off.
        FLog::SetConsoleOutput(false);
        auto* Player = World->SpawnActor<ABenchLockOnBody>();
        Lock = Cast<UPlayerCombatComponent>(Player->AddComponentByClass(UPlayerCombatComponent::StaticClass()));
        auto* PlayerAgent = NewObject<UTestAIStub>(World);
        PlayerAgent->Pawn = Player;
        PlayerAgent->Board = NewObject<UTestAIBoard>(World);
        Lock->AIStub = PlayerAgent;

        // The fixed seed makes repeated runs of one binary build the same arena. Walls, enemies
        // and shuffles draw from this one generator, so adding or moving a draw changes whatever
        // is drawn after it.
        std::mt19937 Random(34);
        std::uniform_real_distribution<double> Angle(0.0, 2.0 * FMath::Pi);
        std::uniform_real_distribution<double> Distance(150.0, 1500.0);
        std::uniform_int_distribution<int> Kind(0, 9);
        // Eight walls, each across the view of some of the enemies behind it.
        for (int Index = 0; Index < 8; ++Index)
        {
            const double A = Angle(Random);
            // The walls stand at 200, 280 and so on up to 760, while enemies stand 150 to 1500
            // away, so a wall can have enemies on both sides.
            const double D = 200.0 + Index * 80.0;
            const FVector Place(std::cos(A) * D, std::sin(A) * D, 0.0);
            World->SpawnActor<ABenchLockOnWall>(nullptr, FTransform(FRotator(0.0, A * 180.0 / FMath::Pi, 0.0), Place));
        }
        for (int Index = 0; Index < Enemies; ++Index)
        {
            const double A = Angle(Random);
            const double D = Distance(Random);
            const FVector Place(std::cos(A) * D, std::sin(A) * D, 0.0);
            auto* Body = World->SpawnActor<ABenchLockOnBody>(nullptr, FTransform(FRotator(), Place));
            auto* Npc = Cast<UNPCCombatComponent>(Body->AddComponentByClass(UNPCCombatComponent::StaticClass()));
            auto* Agent = NewObject<UTestAIStub>(World);
            auto* Board = NewObject<UTestAIBoard>(World);
            // K is 0 to 9 with equal chance: 0 and 1 make a neutral enemy, 2 a hostile one without
            // a combat path, 3 to 9 a hostile one with a path. About 70 of the 100 can be expected
            // in the last group.
            const int K = Kind(Random);
            Agent->Pawn = Body;
            Agent->Board = Board;
            Agent->TowardsPlayer = PlayerAgent;
            Agent->AttitudeTowardsPlayer = K < 2 ? EOstraAIAttitude::Neutral : EOstraAIAttitude::Hostile;
            Board->Combat.bHasCombatPathForBram = K != 2;
            Npc->AIStub = Agent;
            Npc->CurrentAttitude = ECharacterAttitude::Aggressive;
            Candidates.push_back(Body);
        }
        FLog::SetConsoleOutput(true);
        for (int Index = 0; Index < Orders; ++Index)
        {
            // Each shuffle starts from the previous order, and a copy is kept. With 16 orders the
            // winning enemy sits at different positions, so the timing does not hang on whether it
            // comes early or late in one list.
            std::shuffle(Candidates.begin(), Candidates.end(), Random);
            Shuffled.push_back(Candidates);
        }
        Selection.Filter = UPlayerCombatComponent::ELockFilter::Strict;
        Selection.bExcludeBehind = true;
        Selection.bDistanceWeighting = true;
    }

    // Every candidate filtered and traced, then the lowest score (the earlier of equal ones).
    AActor* SelectEveryCandidate(const std::vector<AActor*>& Order) const
    {
        FVector Origin;
        FVector Reference;
        Lock->GetSelectionFrame(Selection, Origin, Reference);
        AActor* Best = nullptr;
        float BestScore = std::numeric_limits<float>::max();
        for (AActor* Candidate : Order)
        {
            // A candidate the filter refuses costs no trace here either, because of the &&. What
            // this selection never does is skip a trace because a better score is already known.
            const bool bPasses = Lock->PassesLockFilter(Selection.Filter, Candidate) && Lock->HasLineOfSight(Origin, Candidate);
            float Score = 0.0f;
            // Score counts only when ScoreCandidate returns true. For scores 5, 3, 3 the second
            // candidate is kept; if none gets this far, the result is null.
            if (bPasses && UPlayerCombatComponent::ScoreCandidate(Selection, Origin, Reference, UPlayerCombatComponent::GetCandidateLocation(Candidate), Score) &&
                Score < BestScore)
            {
                Best = Candidate;
                BestScore = Score;
            }
        }
        return Best;
    }

    UWorld* World = nullptr;
    UPlayerCombatComponent* Lock = nullptr;
    std::vector<AActor*> Candidates;
    std::vector<std::vector<AActor*>> Shuffled;
    FSelection Selection;
};

// Builds the arena on first use and hands the same one to both benchmarks. Null means the engine
// did not start; the test comes before the static because FArena's constructor uses the game world
// at once.
FArena* Arena()
{
    if (!Engine().bStarted)
    {
        return nullptr;
    }
    static FArena Instance;
    return &Instance;
}

void BM_LockOnSelection(benchmark::State& State)
{
    FArena* A = Arena();
    if (!A)
    {
        State.SkipWithError("the engine did not start");
        return;
    }
    // This check runs before the timed loop and covers the 16 orders. Two null results would agree
    // as well, so a null baseline result also fails: an arena without a valid target would prove
    // nothing.
    for (const std::vector<AActor*>& Order : A->Shuffled)
    {
        if (A->Lock->SelectTarget(Order, A->Selection) != A->SelectEveryCandidate(Order) || !A->SelectEveryCandidate(Order))
        {
            State.SkipWithError("the two selections disagree");
            return;
        }
    }
    size_t Index = 0;
    for (auto _ : State)
    {
        // Index wraps through the orders, so the 17th selection uses the first order again.
        // DoNotOptimize keeps the compiler from dropping a call whose result is unused.
        benchmark::DoNotOptimize(A->Lock->SelectTarget(A->Shuffled[Index++ % Orders], A->Selection));
    }
}

void BM_EveryCandidateBaseline(benchmark::State& State)
{
    FArena* A = Arena();
    if (!A)
    {
        State.SkipWithError("the engine did not start");
        return;
    }
    size_t Index = 0;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(A->SelectEveryCandidate(A->Shuffled[Index++ % Orders]));
    }
}

BENCHMARK(BM_LockOnSelection);
BENCHMARK(BM_EveryCandidateBaseline);
} // namespace

int main(int Argc, char** Argv)
{
    // The two BM_ strings are the names BENCHMARK registers from the functions above, so renaming
    // a function means changing its string too.
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"lock-on selection vs filtering and tracing every candidate", "BM_LockOnSelection", "BM_EveryCandidateBaseline", 5.0, 1.0, 1.0, true}});
}
