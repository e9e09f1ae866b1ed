// A montage whose notify list holds N copies of one notify state, all overlapping, played from its start to its end:
// every state begins, ticks each frame and ends. The work should grow with the states, so the time per state at
// 64,000 is compared with that at 1,000. Release build (the README's build/bench):
// build/bench/Benchmarks/AnimNotifyStatesBenchmark prints the ratio last.
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotifyState.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/World.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{
using QSBenchmark::Engine;

constexpr int64 FewStates = 1000;
constexpr int64 ManyStates = 64000;
constexpr float Length = 1.0f;
constexpr float FrameSeconds = 0.1f;

// One character and, per count, a montage of that many copies of one state from 0.1 s to 0.9 s.
struct FStateStage
{
    FStateStage()
    {
        UWorld* World = Engine().Loop.GetEngine()->GetGameWorld();
        auto* Character = World->SpawnActor<ACharacter>();
        Mesh = Character->GetMesh();
        Anim = NewObject<UAnimInstance>(Mesh);
        Mesh->SetAnimInstance(Anim);
        auto* Sequence = NewObject<UAnimSequence>(World);
        Sequence->SequenceLength = Length;
        auto* State = NewObject<UAnimNotifyState>(World);
        for (int64 Count : {FewStates, ManyStates})
        {
            auto* Montage = NewObject<UAnimMontage>(World);
            Montage->SequenceLength = Length;
            Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, Length}}});
            Montage->CompositeSections = {FCompositeSection{FName("Default"), 0.0f, NAME_None}};
            Montage->BlendIn.SetBlendTime(0.0f);
            Montage->BlendOut.SetBlendTime(0.0f);
            FAnimNotifyEvent Event;
            Event.TriggerTime = 0.1f;
            Event.Duration = 0.8f;
            Event.NotifyStateClass = State;
            Montage->Notifies.assign(size_t(Count), Event);
            Montages[Count] = Montage;
        }
    }
    USkeletalMeshComponent* Mesh = nullptr;
    UAnimInstance* Anim = nullptr;
    std::map<int64, UAnimMontage*> Montages;
};

FStateStage& StateStage()
{
    static FStateStage Instance;
    return Instance;
}

void BM_PlayMontageOfNotifyStates(benchmark::State& State)
{
    if (!Engine().bStarted)
    {
        State.SkipWithError("the engine did not start");
        return;
    }
    FStateStage& S = StateStage();
    UAnimMontage* Montage = S.Montages.at(State.range(0));
    for (auto _ : State)
    {
        S.Anim->Montage_Play(Montage);
        for (float Played = 0.0f; Played <= Length; Played += FrameSeconds)
        {
            S.Mesh->TickPoseForMovement(FrameSeconds);
        }
        S.Anim->StopAllMontages(0.0f);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

BENCHMARK(BM_PlayMontageOfNotifyStates)->Arg(FewStates)->Arg(ManyStates)->Unit(benchmark::kMillisecond);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"montage notify states per state, 64,000 vs 1,000 states", "BM_PlayMontageOfNotifyStates/64000",
                                        "BM_PlayMontageOfNotifyStates/1000", 2.0, double(ManyStates), double(FewStates)}},
                                      3);
}
