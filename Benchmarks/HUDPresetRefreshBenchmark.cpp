// The HUD manager's visibility refresh of a HUD of 40 tagged containers under a stack of 8 presets with the player's
// HUD hidden (a whitelist of 6), after a push and after a pop of the top preset; against a baseline in the same
// binary that re-evaluates every container against every stack entry from the bottom up, looking each container's
// tag up again by its name. Release build (the README's build/bench): build/bench/Benchmarks/HUDPresetRefreshBenchmark
// prints the ratio last.
#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "UISystem/HUD/HUDVisibilitySettings.h"
#include "UISystem/Widgets/NamedToggleableContainer.h"
#include "Core/ConfigCache.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Tags/GameplayTagsManager.h"
#include "UI/Overlay.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
// Shared state is built once by Bench() and then used by both timed loops, so they work on the
// same containers, presets and whitelist. One loop drives the manager by pushing and popping Top.
// The other computes each container's state itself from Stack and Top, and writes it with
// SetShown. Both finish an iteration with Top off the stack, so iterations start alike. main
// builds the state before any timing and stops if its check failed.
constexpr int32 NumContainers = 40;
constexpr int32 NumPresets = 8;

struct FHudBench
{
    UHUDManagerSubsystem* Hud = nullptr;
    std::vector<UNamedToggleableContainer*> Containers;
    // Bottom entry first, in push order. Top is kept out of it, because the loops add and remove
    // that one themselves.
    std::vector<UHUDVisibilityPreset*> Stack;
    UHUDVisibilityPreset* Top = nullptr;
    bool bOnlyChangedTold = false;
};

// The name must match the text Bench() feeds to the tag manager, and that text must be loaded
// before the first call.
FGameplayTag BenchElementTag(int32 Index)
{
    return UGameplayTagsManager::Get().RequestGameplayTag(FName(("UI.HUD.Elements.Bench" + std::to_string(Index)).c_str()));
}

UHUDVisibilityPreset* BenchPreset(UObject* Outer, EHUDPresetMode Mode, std::initializer_list<int32> Elements)
{
    auto* Preset = NewObject<UHUDVisibilityPreset>(Outer);
    Preset->PresetMode = Mode;
    for (int32 Element : Elements)
    {
        Preset->ChosenElements.AddTag(BenchElementTag(Element));
    }
    return Preset;
}

// Runs its setup on the first call only. Hud stays null when there is no world or subsystem, and
// main tests for that.
FHudBench& Bench()
{
    static FHudBench Instance = [] {
        FHudBench Made;
        FString Tags = "[/Script/GameplayTags.GameplayTagsSettings]\n";
        for (int32 Index = 0; Index < NumContainers; ++Index)
        {
            Tags += "+GameplayTagList=(Tag=\"UI.HUD.Elements.Bench" + std::to_string(Index) + "\")\n";
        }
        FConfigCache::Get().SetFileText("HudBenchTags", Tags);
        UGameplayTagsManager::Get().AddTagsFromConfig("HudBenchTags");
        UWorld* World = QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld();
        Made.Hud = World ? World->GetSubsystem<UHUDManagerSubsystem>() : nullptr;
        if (!Made.Hud)
        {
            return Made;
        }
        // This edits the settings' default object, which BaselineRefresh reads back. The entries
        // added are containers 0, 3, 6, 9, 12 and 15.
        auto* Whitelist = &GetMutableDefault<UHUDVisibilitySettings>()->WidgetsVisibleWhenHudHidden;
        for (int32 Index = 0; Index < 6; ++Index)
        {
            Whitelist->AddTag(BenchElementTag(Index * 3));
        }
        auto* HudWidget = NewObject<UOverlay>(World);
        Made.Hud->RegisterHUDWidget(HudWidget);
        for (int32 Index = 0; Index < NumContainers; ++Index)
        {
            auto* Container = NewObject<UNamedToggleableContainer>(HudWidget);
            Container->ContainerTag = BenchElementTag(Index);
            Made.Hud->RegisterHUDElement(Container);
            Made.Containers.push_back(Container);
        }
        for (int32 Index = 0; Index < NumPresets; ++Index)
        {
            // Odd indexes hide all but their elements, even ones show all but theirs. The last,
            // index 7, leaves only 7, 15, 23 and 30 shown.
            Made.Stack.push_back(BenchPreset(World, Index % 2 ? EHUDPresetMode::HideAllExcept : EHUDPresetMode::ShowAllExcept, {Index, Index + 8, Index + 16, 30}));
            Made.Hud->PushHUDPreset(Made.Stack.back());
        }
        // The top one flips three whitelisted containers against the preset below it.
        Made.Top = BenchPreset(World, EHUDPresetMode::ShowAllExcept, {0, 3, 6});
        Made.Hud->SetHUDVisible(false);

        int32 Told = 0;
        for (UNamedToggleableContainer* Container : Made.Containers)
        {
            Container->ShownStateChanged.AddLambda([&Told](bool) { ++Told; });
        }
        const FHUDPresetHandle Handle = Made.Hud->PushHUDPreset(Made.Top);
        const int32 OnPush = Told;
        Made.Hud->PopHUDPreset(Handle);
        // A push must tell some containers but not all 40, and the pop must tell as many again: 2
        // told on the push means 4 in total.
        Made.bOnlyChangedTold = OnPush > 0 && OnPush < NumContainers && Told == 2 * OnPush;
        for (UNamedToggleableContainer* Container : Made.Containers)
        {
            // The handlers hold a reference to the local Told, so they have to go before this
            // lambda returns.
            Container->ShownStateChanged.Clear();
        }
        return Made;
    }();
    return Instance;
}

// Every container against every entry, bottom first (the last valid one wins), its tag looked up again by name.
void BaselineRefresh(const FHudBench& Made, bool bWithTop)
{
    const FGameplayTagContainer& Whitelist = GetDefault<UHUDVisibilitySettings>()->WidgetsVisibleWhenHudHidden;
    for (UNamedToggleableContainer* Container : Made.Containers)
    {
        const FName Name = Container->ContainerTag.GetTagName();
        bool bShown = true;
        const auto Apply = [&](const UHUDVisibilityPreset* Preset) {
            bool bNamed = false;
            for (const FGameplayTag& Chosen : Preset->ChosenElements)
            {
                bNamed = bNamed || Chosen.GetTagName() == Name;
            }
            // Assigns rather than combines, so a later entry fully replaces the verdict of those
            // below it.
            bShown = Preset->PresetMode == EHUDPresetMode::HideAllExcept ? bNamed : !bNamed;
        };
        for (const UHUDVisibilityPreset* Preset : Made.Stack)
        {
            Apply(Preset);
        }
        if (bWithTop)
        {
            Apply(Made.Top);
        }
        const FGameplayTag Tag = UGameplayTagsManager::Get().RequestGameplayTag(Name, false);
        // The whitelist can only hide further, never bring back what the presets hid. The match is
        // exact, so a listed parent tag would not count.
        bShown = bShown && Tag.IsValid() && Whitelist.HasTagExact(Tag);
        Container->SetShown(bShown);
    }
}

void BM_HudPresetRefresh(benchmark::State& State)
{
    FHudBench& Made = Bench();
    // Opened after Bench() so the setup's allocations stay out. The counter covers the whole loop,
    // not one iteration.
    QSAllocationCounter::FScope Allocations;
    for (auto _ : State)
    {
        const FHUDPresetHandle Handle = Made.Hud->PushHUDPreset(Made.Top);
        Made.Hud->PopHUDPreset(Handle);
    }
    State.counters["allocations"] = double(Allocations.ThisThread());
}
BENCHMARK(BM_HudPresetRefresh);

void BM_HudPresetRefreshEveryEntry(benchmark::State& State)
{
    FHudBench& Made = Bench();
    for (auto _ : State)
    {
        // Two passes, to match the push and the pop of the other loop.
        BaselineRefresh(Made, true);
        BaselineRefresh(Made, false);
    }
}
BENCHMARK(BM_HudPresetRefreshEveryEntry);
} // namespace

int main(int Argc, char** Argv)
{
    // The order matters: Bench() uses the engine's world, so the engine check has to come first.
    if (!QSBenchmark::Engine().bStarted || !Bench().Hud || !Bench().bOnlyChangedTold)
    {
        std::fprintf(stderr, "the HUD did not come up, or a refresh told containers that did not change\n");
        return 1;
    }
    // The two BM_ strings must follow the function names registered with BENCHMARK.
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"HUD refresh vs every container against every entry", "BM_HudPresetRefresh", "BM_HudPresetRefreshEveryEntry", 0.3}});
}
