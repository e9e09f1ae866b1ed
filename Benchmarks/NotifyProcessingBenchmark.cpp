// The notify processing service's tick with 80 registered characters of 4 montages each, all moving every tick: the
// eight nearest are selected, their records advanced and their due audio notifies fired. Against the same tick as a
// first version would write it: all 80 sorted by distance into a fresh vector, and every notify of each selected
// montage tested against the frame's range through a fresh list. Heap allocations per tick are printed for both.
#include "AllocationCounter.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Audio/AnimNotify_AudioBase.h"
#include "Audio/AudioAnimationSubsystems.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Core/Tasks.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

// A one-shot audio notify that only counts its firings.
class UBenchCountingAudioNotify : public UAnimNotify_AudioBase
{
    QS_CLASS(UBenchCountingAudioNotify, UAnimNotify_AudioBase)
public:
    // One instance is shared by every montage, so this is a total over all characters. It is never
    // reset; a run takes the difference between two readings.
    int64 Fired = 0;

protected:
    void OnAudioNotify(USkeletalMeshComponent*, UAnimSequenceBase*, const FAnimNotifyEventReference&) override { ++Fired; }
};
QS_IMPLEMENT_CLASS(UBenchCountingAudioNotify, "Benchmarks")

namespace
{
constexpr int32 NumCharacters = 80;
constexpr int32 MontagesPerCharacter = 4;
constexpr int32 NotifiesPerMontage = 16;
constexpr float FrameSeconds = 1.0f / 30.0f;

// Both benchmarks work on this one scene, but each advances its own montage positions: the
// baseline uses Positions, while the subsystem's records are kept apart from it.
struct FNotifyScene
{
    UWorld* World = nullptr;
    UAudioAnimationNotifyProcessingSubsystem* Processing = nullptr;
    AActor* Viewer = nullptr;
    std::vector<ACharacter*> Characters;
    UBenchCountingAudioNotify* Notify = nullptr;
    // The baseline's own positions, by (mesh, montage instance).
    std::map<std::pair<const USkeletalMeshComponent*, int32>, float> Positions;
    // Carries on from one run to the next, so a later benchmark starts where the earlier one left
    // the characters.
    int64 Frame = 0;
    bool bReady = false;

    // Every character steps along its own circle, so that the nearest eight change.
    void Move()
    {
        ++Frame;
        for (size_t Index = 0; Index < Characters.size(); ++Index)
        {
            // Characters sharing a radius are kept apart by the Index term: 0 and 20 both get
            // radius 500, but at frame 1 their phases are 0.01 and 20.01 radians.
            const double Phase = double(Frame) * 0.01 + double(Index);
            const double Radius = 500.0 + 100.0 * double(Index % 20);
            Characters[Index]->SetActorLocation(FVector(Radius * std::cos(Phase), Radius * std::sin(Phase), 0.0));
        }
    }
};

// Built on the first call and kept for the whole process. A failed build is kept too: later calls
// return the same scene with bReady false rather than trying again.
FNotifyScene& Scene()
{
    static FNotifyScene Made = [] {
        FNotifyScene S;
        S.World = QSBenchmark::Engine().bStarted ? QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld() : nullptr;
        S.Processing = S.World ? S.World->GetSubsystem<UAudioAnimationNotifyProcessingSubsystem>() : nullptr;
        if (!S.Processing)
        {
            return S;
        }
        FGameThreadQueue::SetGameThread();
        // The viewer is left out of Characters, so Move never shifts it and the baseline does not
        // rank it.
        S.Viewer = S.World->SpawnActor<ACharacter>();
        S.Processing->SetReferenceCharacter(S.Viewer);
        S.Notify = NewObject<UBenchCountingAudioNotify>(S.World);
        // The four montages are shared by all characters, which gives 320 playing instances over 4
        // assets.
        std::vector<UAnimMontage*> Montages;
        for (int32 Kind = 0; Kind < MontagesPerCharacter; ++Kind)
        {
            auto* Sequence = NewObject<UAnimSequence>(S.World);
            Sequence->SequenceLength = 2.0f;
            auto* Montage = NewObject<UAnimMontage>(S.World);
            Montage->SequenceLength = 2.0f;
            Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 2.0f}}});
            // The section is followed by itself, so the montage loops. Without that, a 2 second
            // montage would run out after about 60 ticks of 1/30 second.
            Montage->CompositeSections = {FCompositeSection{FName("Loop"), 0.0f, FName("Loop")}};
            for (int32 Index = 0; Index < NotifiesPerMontage; ++Index)
            {
                FAnimNotifyEvent Event;
                // Notifies lie 0.125 s apart, and each kind is shifted by 0.01 s. The latest, kind
                // 3 at index 15, is 1.875 + 0.03 = 1.905 s, still inside the 2 second length.
                Event.TriggerTime = 2.0f * float(Index) / float(NotifiesPerMontage) + 0.01f * float(Kind);
                Event.Notify = S.Notify;
                Montage->Notifies.push_back(Event);
            }
            Montages.push_back(Montage);
        }
        for (int32 Index = 0; Index < NumCharacters; ++Index)
        {
            auto* Character = S.World->SpawnActor<ACharacter>();
            USkeletalMeshComponent* Mesh = Character->GetMesh();
            Mesh->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered;
            Mesh->MarkNotRendered();
            Mesh->SetAnimInstance(NewObject<UAnimInstance>(Mesh));
            S.Characters.push_back(Character);
        }
        S.Move();
        for (ACharacter* Character : S.Characters)
        {
            for (UAnimMontage* Montage : Montages)
            {
                // The final false keeps montages already playing from being stopped, so all four
                // run together on each character.
                Character->GetMesh()->GetAnimInstance()->Montage_Play(Montage, 1.0f, EMontagePlayReturnType::MontageLength, 0.0f, false);
            }
        }
        // The scene counts as ready only if the subsystem holds exactly the 80 characters;
        // otherwise both benchmarks are skipped with an error.
        S.bReady = S.Processing->GetNumCandidates() == size_t(NumCharacters);
        return S;
    }();
    return Made;
}

// The first version's tick: a fresh sorted vector of all, and a fresh notify list per montage and frame.
void BaselineTick(FNotifyScene& S, float DeltaTime)
{
    const FVector Viewer = S.Viewer->GetActorLocation();
    std::vector<std::pair<double, ACharacter*>> Sorted;
    for (ACharacter* Character : S.Characters)
    {
        // Squared distance sorts in the same order as distance and needs no square root.
        Sorted.emplace_back((Character->GetActorLocation() - Viewer).SizeSquared(), Character);
    }
    std::sort(Sorted.begin(), Sorted.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    for (size_t Rank = 0; Rank < Sorted.size() && Rank < size_t(UAudioAnimationNotifyProcessingSubsystem::SelectionSize); ++Rank)
    {
        USkeletalMeshComponent* Mesh = Sorted[Rank].second->GetMesh();
        for (FAnimMontageInstance* Instance : Mesh->GetAnimInstance()->GetMontageInstances())
        {
            UAnimMontage* Montage = Instance->GetMontage();
            // A pair seen for the first time is inserted at 0, the montage's start. Being a
            // reference, the assignment below writes straight into the map, so the old value has
            // to be copied first.
            float& Position = S.Positions[{Mesh, Instance->GetInstanceID()}];
            const float Previous = Position;
            // Wraps at the montage's end: 1.99 + 0.0333 gives about 0.0233. Position can therefore
            // be smaller than Previous when the two reach IsCrossed.
            Position = std::fmod(Previous + Instance->GetPlayRate() * DeltaTime, Montage->GetPlayLength());
            std::vector<const FAnimNotifyEvent*> InRange;
            // Asks for the whole length rather than the frame's range, so all 16 notifies are
            // listed and tested though few are due.
            Montage->GetAnimNotifiesInRange(0.0f, Montage->GetPlayLength(), InRange);
            for (const FAnimNotifyEvent* Event : InRange)
            {
                // Gives null for a notify of another class, which the test below then passes over.
                auto* Notify = Cast<UAnimNotify_AudioBase>(Event->Notify);
                if (Notify && AudioAnimationAdvance::IsCrossed(Event->GetTriggerTime(), Previous, Position))
                {
                    Notify->HandleAudio(Mesh, Montage, FAnimNotifyEventReference{Event, Instance->GetInstanceID(), Position});
                }
            }
        }
    }
}

// Both variants share the scene, warm-up and loop, so the tick called is the only difference
// between them.
template <bool bMeasured>
void RunTicks(benchmark::State& State)
{
    FNotifyScene& S = Scene();
    if (!S.bReady)
    {
        State.SkipWithError("the scene did not build");
        return;
    }
    // Warm: the records and the baseline's positions exist.
    for (int32 Warm = 0; Warm < 30; ++Warm)
    {
        S.Move();
        bMeasured ? S.Processing->Tick(FrameSeconds) : BaselineTick(S, FrameSeconds);
    }
    // Read after the warm-up, so its firings stay out of notifies_per_tick.
    const int64 FiredBefore = S.Notify->Fired;
    // Pausing the timer does not pause this count, so allocations made on this thread by Move are
    // included for both variants.
    const QSAllocationCounter::FScope Scope;
    for (auto _ : State)
    {
        // The tick is measured, not the characters' moves.
        State.PauseTiming();
        S.Move();
        State.ResumeTiming();
        if constexpr (bMeasured)
        {
            S.Processing->Tick(FrameSeconds);
        }
        else
        {
            BaselineTick(S, FrameSeconds);
        }
    }
    // Divided after the loop, once the iteration count is final.
    State.counters["allocations_per_tick"] = benchmark::Counter(double(Scope.ThisThread()) / double(State.iterations()));
    State.counters["notifies_per_tick"] = benchmark::Counter(double(S.Notify->Fired - FiredBefore) / double(State.iterations()));
}

void BM_NotifyProcessingTick(benchmark::State& State) { RunTicks<true>(State); }
void BM_SortAllAndTestEveryNotifyBaseline(benchmark::State& State) { RunTicks<false>(State); }

BENCHMARK(BM_NotifyProcessingTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortAllAndTestEveryNotifyBaseline)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int Argc, char** Argv)
{
    // The two benchmark names must stay equal to the registered function names, since they are
    // plain strings that the compiler cannot check.
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"notify processing tick vs sorting all and testing every notify", "BM_NotifyProcessingTick",
                                        "BM_SortAllAndTestEveryNotifyBaseline", 0.5}},
                                      3);
}
