// The hit-window lookup that the AI's hit-window queries, the attack timing and the defence decisions ask for every
// attack they weigh: on playing montages with 64 notify events (8 of them AttackHit windows), one lookup per
// character at positions spread over the montage, against the literal reading (every notify event copied into a new
// array per call, then scanned). It must be at least twice as fast. Release build (the README's build/bench):
// build/bench/Benchmarks/CombatNotifies prints the ratio last.
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/World.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using QSBenchmark::Engine;

constexpr int Characters = 16;
constexpr float Length = 4.0f;

// Characters playing one montage, each at its own position.
struct FStage
{
    FStage()
    {
        UWorld* World = Engine().Loop.GetEngine()->GetGameWorld();
        auto* Sequence = NewObject<UAnimSequence>(World);
        Sequence->SequenceLength = Length;
        Montage = NewObject<UAnimMontage>(World);
        Montage->SequenceLength = Length;
        Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, Length}}});
        Montage->CompositeSections = {FCompositeSection{FName("Default"), 0.0f, NAME_None}};
        // 64 events: every eighth an AttackHit window, the others combo windows and plain notifies.
        for (int Index = 0; Index < 64; ++Index)
        {
            FAnimNotifyEvent Event;
            Event.TriggerTime = Length * float(Index) / 64.0f;
            if (Index % 8 == 3)
            {
                auto* Window = NewObject<UAnimNotify_CombatNotifyState>(Montage);
                Window->NotifyData.NotifyType = ECombatNotifyType::AttackHit;
                Event.NotifyStateClass = Window;
                Event.Duration = 0.2f;
            }
            else if (Index % 2 == 0)
            {
                auto* Window = NewObject<UAnimNotify_CombatNotifyState>(Montage);
                Window->NotifyData.NotifyType = ECombatNotifyType::ComboWindow;
                Event.NotifyStateClass = Window;
                Event.Duration = 0.1f;
            }
            else
            {
                Event.Notify = NewObject<UAnimNotify>(Montage);
            }
            Montage->Notifies.push_back(Event);
        }
        for (int Index = 0; Index < Characters; ++Index)
        {
            auto* Character = World->SpawnActor<ACharacter>();
            auto* Anim = NewObject<UAnimInstance>(Character->GetMesh());
            Character->GetMesh()->SetAnimInstance(Anim);
            Anim->Montage_Play(Montage);
            Anim->Montage_SetPosition(Montage, Length * (float(Index) + 0.5f) / float(Characters));
            Anims.push_back(Anim);
        }
    }
    UAnimMontage* Montage = nullptr;
    std::vector<UAnimInstance*> Anims;
};

FStage& Stage()
{
    static FStage Instance;
    return Instance;
}

// The lookup as first written: the montage's notify events gathered into an array of their own, then scanned.
const FAnimNotifyEvent* LiteralLookup(const UAnimInstance* AnimInstance, const UAnimMontage* Montage, std::vector<FAnimNotifyEvent>& Kept)
{
    if (!AnimInstance || !Montage || !AnimInstance->Montage_IsPlaying(Montage))
    {
        return nullptr;
    }
    std::vector<FAnimNotifyEvent> Events;
    for (const FAnimNotifyEvent& Event : Montage->Notifies)
    {
        if (Event.GetTriggerTime() >= 0.0f && Event.GetTriggerTime() <= Montage->GetPlayLength())
        {
            Events.push_back(Event);
        }
    }
    const FAnimMontageInstance* Instance = AnimInstance->GetActiveInstanceForMontage(Montage);
    const float Position = Instance ? Instance->GetPosition() : 0.0f;
    const FAnimNotifyEvent* Best = nullptr;
    float BestDistance = Montage->GetPlayLength();
    for (const FAnimNotifyEvent& Event : Events)
    {
        const auto* Window = Cast<UAnimNotify_CombatNotifyState>(Event.NotifyStateClass);
        if (!Window || Window->NotifyData.NotifyType != ECombatNotifyType::AttackHit)
        {
            continue;
        }
        const float Delta = Event.GetTriggerTime() - Position;
        if (Delta > 0.0f && Delta < BestDistance)
        {
            Best = &Event;
            BestDistance = Delta;
        }
        else if (Delta <= 0.0f && -Delta < Event.Duration)
        {
            Best = &Event;
            break;
        }
    }
    // The answer must outlive the call: the copy it points into is kept.
    Kept = std::move(Events);
    return Best;
}

void BM_FindCurrentOrNextAttackHitWindow(benchmark::State& State)
{
    if (!Engine().bStarted)
    {
        State.SkipWithError("the engine did not start");
        return;
    }
    FStage& S = Stage();
    for (auto _ : State)
    {
        for (const UAnimInstance* Anim : S.Anims)
        {
            benchmark::DoNotOptimize(FindCurrentOrNextAttackHitWindow(Anim, S.Montage));
        }
    }
    State.SetItemsProcessed(State.iterations() * Characters);
}

void BM_LiteralCopyEveryNotifyBaseline(benchmark::State& State)
{
    if (!Engine().bStarted)
    {
        State.SkipWithError("the engine did not start");
        return;
    }
    FStage& S = Stage();
    std::vector<FAnimNotifyEvent> Kept;
    for (auto _ : State)
    {
        for (const UAnimInstance* Anim : S.Anims)
        {
            benchmark::DoNotOptimize(LiteralLookup(Anim, S.Montage, Kept));
        }
    }
    State.SetItemsProcessed(State.iterations() * Characters);
}

BENCHMARK(BM_FindCurrentOrNextAttackHitWindow);
BENCHMARK(BM_LiteralCopyEveryNotifyBaseline);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"hit-window lookup vs copying every notify", "BM_FindCurrentOrNextAttackHitWindow", "BM_LiteralCopyEveryNotifyBaseline", 0.5}});
}
