// Damage numbers at 30 a second over 10 s of play (300 numbers, each on screen for a second) through the HUD's pooled
// layer, against a baseline in the same binary that makes a widget for every number and destroys it when it
// expires. Release build (the README's build/bench): build/bench/Benchmarks/DamageNumberPoolBenchmark prints the
// ratio last; the pooled run reports its allocations per number.
#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "CharacterBaseAttributeSet.h"
#include "UISystem/Widgets/CombatNotificationsWidget.h"
#include "UISystem/Widgets/DamageNotificationWidget.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Abilities/GameplayEffectTypes.h"
#include "Framework/Engine.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <memory>

// Times two ways of showing damage numbers against one shared fixture. Bench() builds the fixture
// on its first call, and both benchmarks then use its controller and target. The pooled run sends
// each number through ShowNumber and ends the oldest by broadcasting its expiry, while the
// baseline creates a widget per number, marks the oldest as garbage and collects once per pass.
// main calls Bench() and checks the layer first, because neither benchmark tests the fixture's
// pointers for null.
class UDamageBenchLayer : public UCombatNotificationsWidget
{
    QS_CLASS(UDamageBenchLayer, UCombatNotificationsWidget)
public:
    // Widgets are appended in the order they are shown, so the front of OnScreen is the oldest
    // number.
    void AddWidgetToScreen(UDamageNotificationWidget* Widget) override { OnScreen.push_back(Widget); }
    std::deque<UDamageNotificationWidget*> OnScreen;
};
QS_IMPLEMENT_CLASS(UDamageBenchLayer, "DamageNumberPoolBenchmark")

namespace
{
constexpr int32 NumbersPerRun = 300;
// 30 numbers a second, each shown for one second, leave 30 on screen at once.
constexpr size_t NumbersOnScreen = 30;

struct FDamageBench
{
    UDamageBenchLayer* Layer = nullptr;
    APlayerController* Controller = nullptr;
    UAbilitySystemComponent* Target = nullptr;
    // Null until Bench() has an effect context to build it from.
    std::unique_ptr<FGameplayEffectSpec> Spec;
    FGameplayModifierEvaluatedData Evaluated;
    std::unique_ptr<FGameplayEffectModCallbackData> ModData;
};

FDamageBench& Bench()
{
    static FDamageBench Instance = [] {
        FDamageBench Made;
        UEngine* Engine = QSBenchmark::Engine().Loop.GetEngine();
        UWorld* World = Engine ? Engine->GetGameWorld() : nullptr;
        Made.Controller = World ? World->GetFirstPlayerController() : nullptr;
        // Returns the fixture with Layer still null, which main tests before running anything.
        if (!Made.Controller)
        {
            return Made;
        }
        APawn* Player = World->SpawnActor<APawn>();
        // The possessed pawn is also the instigator added to the context below, so the effect
        // leads back to the local player.
        Made.Controller->Possess(Player);
        APawn* Enemy = World->SpawnActor<APawn>();
        Made.Target = Cast<UAbilitySystemComponent>(Enemy->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
        Made.Target->AddAttributeSetSubobject(NewObject<UCharacterBaseAttributeSet>(Enemy));
        FGameplayEffectContextHandle Context = Made.Target->MakeEffectContext();
        Context.AddInstigator(Player, Player);
        Made.Spec = std::make_unique<FGameplayEffectSpec>(NewObject<UGameplayEffect>(World), Context);
        Made.Evaluated.Attribute = UCharacterBaseAttributeSet::GetDamageAttribute();
        // Built last of the three, once the spec exists and the evaluated attribute is set.
        Made.ModData = std::make_unique<FGameplayEffectModCallbackData>(FGameplayEffectModCallbackData{*Made.Spec, Made.Evaluated, *Made.Target});
        Made.Layer = CreateWidget<UDamageBenchLayer>(Made.Controller);
        // The same widget class the baseline creates, so both runs show the same kind of number.
        Made.Layer->DamageNotificationClass = UDamageNotificationWidget::StaticClass();
        return Made;
    }();
    return Instance;
}

FOnAttributeChangeData BenchChange(const FDamageBench& Made, float Value)
{
    FOnAttributeChangeData Data;
    Data.Attribute = UCharacterBaseAttributeSet::GetDamageAttribute();
    Data.NewValue = Value;
    // A borrowed pointer: the fixture is static and keeps the callback data alive for the whole
    // run.
    Data.GEModData = Made.ModData.get();
    return Data;
}

void BM_DamageNumbersPooled(benchmark::State& State)
{
    FDamageBench& Made = Bench();
    // Opened after Bench(), so building the fixture is not counted.
    QSAllocationCounter::FScope Allocations;
    int64 Numbers = 0;
    for (auto _ : State)
    {
        for (int32 Index = 0; Index < NumbersPerRun; ++Index)
        {
            // Values cycle from 1 to 40: index 39 gives 40 and index 40 gives 1 again.
            const float Value = float(1 + Index % 40);
            Made.Layer->ShowNumber(*Made.Target, Value, BenchChange(Made, Value));
            // The 31st number expires the first. The list belongs to the layer and outlives a
            // pass, so later passes start with 30 already showing.
            if (Made.Layer->OnScreen.size() > NumbersOnScreen)
            {
                UDamageNotificationWidget* Expired = Made.Layer->OnScreen.front();
                // Popped before the broadcast, so the list no longer holds the widget when its
                // listeners run.
                Made.Layer->OnScreen.pop_front();
                Expired->OnNotificationExpired.Broadcast(Expired);
            }
        }
        Numbers += NumbersPerRun;
    }
    State.counters["allocations per number"] = Numbers > 0 ? double(Allocations.ThisThread()) / double(Numbers) : 0.0;
}
BENCHMARK(BM_DamageNumbersPooled);

void BM_DamageNumbersWidgetEach(benchmark::State& State)
{
    FDamageBench& Made = Bench();
    std::deque<UDamageNotificationWidget*> OnScreen;
    for (auto _ : State)
    {
        for (int32 Index = 0; Index < NumbersPerRun; ++Index)
        {
            auto* Widget = CreateWidget<UDamageNotificationWidget>(Made.Controller);
            Widget->SetVisibility(ESlateVisibility::HitTestInvisible);
            Widget->ShowDamageNotification(float(1 + Index % 40), Made.Target->GetOwner()->GetActorLocation(), false);
            OnScreen.push_back(Widget);
            if (OnScreen.size() > NumbersOnScreen)
            {
                // The first pass marks 270 widgets and leaves 30 showing; each later pass marks
                // 300.
                OnScreen.front()->MarkAsGarbage();
                OnScreen.pop_front();
            }
        }
        // Inside the timed loop, so the baseline pays for destroying its widgets, one collection
        // per 300 numbers.
        CollectGarbage();
    }
}
BENCHMARK(BM_DamageNumbersWidgetEach);
} // namespace

int main(int Argc, char** Argv)
{
    // Calling Bench() here also keeps its setup out of the timings.
    if (!QSBenchmark::Engine().bStarted || !Bench().Layer)
    {
        std::fprintf(stderr, "the damage-number layer did not come up\n");
        return 1;
    }
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"pooled damage numbers vs a widget per number", "BM_DamageNumbersPooled", "BM_DamageNumbersWidgetEach", 0.3}});
}
