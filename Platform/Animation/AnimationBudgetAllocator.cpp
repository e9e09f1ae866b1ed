/*
 * Ranks a world's budgeted meshes and registered characters by significance and lets the lower
 * ranks tick less. Each world has one allocator, created by the first Get and erased when the
 * world is torn down; its ticker calls Update, which ranks the meshes, lets UpdateTicks rank the
 * characters and report changes, then sets every ranked mesh's tick rate. The mesh component joins
 * at BeginPlay, leaves at EndPlay and applies its rate by counting frames in TickComponent. Both
 * lists are kept in ranked order, so the next sort has little to move.
 */
#include "Animation/AnimationBudgetAllocator.h"
#include "Animation/SkeletalMeshComponentBudgeted.h"
#include "Core/ConsoleManager.h"
#include "Framework/Actor.h"
#include "Framework/ActorSignificance.h"
#include "Framework/Tickable.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <map>
#include <memory>

QS_IMPLEMENT_CLASS(USkeletalMeshComponentBudgeted, "AnimationBudgetAllocator", [](auto& C) {
    QS_PROPERTY(C, bAutoRegisterWithBudgetAllocator);
    QS_PROPERTY(C, bAutoCalculateSignificance);
    QS_PROPERTY(C, bShouldUseActorRenderedFlag);
})

namespace
{
TAutoConsoleVariable<int32> CVarBudgetEnabled("a.Budget.Enabled", 1, "0 lets every budgeted skeletal mesh tick its pose every frame.");
TAutoConsoleVariable<int32> CVarFullRateCount("a.Budget.FullRateCount", 8, "The most significant budgeted meshes that tick every frame.");
TAutoConsoleVariable<int32> CVarRateStep("a.Budget.RateStep", 4, "After the full-rate meshes, each further this many tick one frame less often.");
TAutoConsoleVariable<int32> CVarMaxTickRate("a.Budget.MaxTickRate", 4, "The most frames between two pose ticks of a budgeted mesh.");
TAutoConsoleVariable<int32> CVarTickFullRateCount("a.Budget.TickFullRateCount", 32,
                                                  "The most significant characters whose movement and AI tick every frame.");
TAutoConsoleVariable<int32> CVarTickRateStep("a.Budget.TickRateStep", 32,
                                             "After the full-rate characters, each further this many get a quarter less tick significance.");

std::map<UWorld*, std::unique_ptr<FAnimationBudgetAllocator>>& Allocators()
{
    // A static inside the function is built on first use, so the map does not depend on the order
    // in which the program's globals are initialised.
    static std::map<UWorld*, std::unique_ptr<FAnimationBudgetAllocator>> Map;
    return Map;
}

// Erasing the entry destroys the allocator and its ticker, so Update stops with the world. It also
// keeps a later world at the same address from being handed the old allocator.
[[maybe_unused]] const FDelegateHandle GTearDown = FWorldDelegates::OnWorldBeginTearDown().AddLambda([](UWorld* World) { Allocators().erase(World); });

// Higher value first, ties by registration order (Order). The items are in last frame's ranking, which changes little
// from frame to frame: an insertion sort moves only what changed places. The order is total, so any sort gives it.
template <typename T, typename FValue>
void RankByValue(std::vector<T>& Items, FValue Value)
{
    const auto Before = [&Value](const T& A, const T& B) { return Value(A) > Value(B) || (Value(A) == Value(B) && A.Order < B.Order); };
    for (size_t Next = 1; Next < Items.size(); ++Next)
    {
        if (!Before(Items[Next], Items[Next - 1]))
        {
            continue;
        }
        // The item is lifted out, the lower ones shift back by one and it drops into the gap: with
        // values 5, 3, 4 the 4 is taken out, 3 moves to the end and 4 lands between them.
        T Moving = std::move(Items[Next]);
        size_t Slot = Next;
        for (; Slot > 0 && Before(Moving, Items[Slot - 1]); --Slot)
        {
            Items[Slot] = std::move(Items[Slot - 1]);
        }
        Items[Slot] = std::move(Moving);
    }
}
} // namespace

struct FAnimationBudgetAllocator::FTicker : FTickableGameObject
{
    explicit FTicker(FAnimationBudgetAllocator& InOwner) : Owner(InOwner) {}
    void Tick(float) override { Owner.Update(); }
    ETickableTickType GetTickableTickType() const override { return ETickableTickType::Always; }
    UWorld* GetTickableGameObjectWorld() const override { return Owner.World; }
    FAnimationBudgetAllocator& Owner;
};

FAnimationBudgetAllocator::FAnimationBudgetAllocator(UWorld* InWorld) : World(InWorld), Ticker(new FTicker(*this)) {}

// The ticker holds a reference to this allocator and must not outlive it.
FAnimationBudgetAllocator::~FAnimationBudgetAllocator() { delete Ticker; }

FAnimationBudgetAllocator* FAnimationBudgetAllocator::Get(UWorld* World)
{
    if (!World)
    {
        return nullptr;
    }
    auto& Slot = Allocators()[World];
    if (!Slot)
    {
        Slot.reset(new FAnimationBudgetAllocator(World));
    }
    return Slot.get();
}

FAnimationBudgetAllocator* FAnimationBudgetAllocator::Find(UWorld* World)
{
    const auto It = Allocators().find(World);
    return It != Allocators().end() ? It->second.get() : nullptr;
}

void FAnimationBudgetAllocator::RegisterComponent(USkeletalMeshComponentBudgeted* Component)
{
    // Registering twice keeps the first entry, and with it the order number that decides ties.
    if (!Component || std::any_of(Entries.begin(), Entries.end(), [Component](const FEntry& E) { return E.Component.Get() == Component; }))
    {
        return;
    }
    Entries.push_back(FEntry{Component, NextOrder++});
}

void FAnimationBudgetAllocator::UnregisterComponent(USkeletalMeshComponentBudgeted* Component)
{
    // Entries whose component is gone are swept out along the way. Any erase shifts the list, so
    // Removals tells an Update that is walking it that its positions no longer hold.
    if (std::erase_if(Entries, [Component](const FEntry& E) { return E.Component.Get() == Component || !E.Component.IsValid(); }) > 0)
    {
        ++Removals;
    }
    if (Component)
    {
        // Once the mesh has left, the allocator no longer sets its rate, so it goes back to
        // ticking every frame.
        Component->SetTickRate(1);
    }
}

std::vector<USkeletalMeshComponentBudgeted*> FAnimationBudgetAllocator::GetRegisteredComponents() const
{
    std::vector<USkeletalMeshComponentBudgeted*> Out;
    for (const FEntry& Entry : Entries)
    {
        if (USkeletalMeshComponentBudgeted* Component = Entry.Component.Get())
        {
            Out.push_back(Component);
        }
    }
    return Out;
}

void FAnimationBudgetAllocator::Update()
{
    // A significance function may destroy meshes, or register new ones: each is asked by index, and the ranking
    // takes the meshes still alive afterwards. Each mesh is resolved once; a destroyed object stays readable until
    // the end of the frame, so whether it is still alive is a look at its flags.
    auto& Significance = USkeletalMeshComponentBudgeted::OnCalculateSignificance();
    const bool bAsk = Significance.IsBound();
    const size_t NumAsked = Entries.size();
    const uint64 RemovalsBefore = Removals;
    Ranking.clear();
    for (size_t Index = 0; Index < Entries.size(); ++Index)
    {
        USkeletalMeshComponentBudgeted* Component = Entries[Index].Component.Get();
        if (!Component)
        {
            continue;
        }
        // A mesh registered by the significance function during this walk lies past NumAsked: it
        // is not asked this frame, but is ranked by the Significance it already has.
        if (Index < NumAsked && bAsk && Component->bAutoCalculateSignificance)
        {
            Component->Significance = Significance.Execute(Component);
        }
        Ranking.push_back(FRanked{Component, 0.0f, Entries[Index].Order, Entries[Index].Component});
    }
    if (Removals != RemovalsBefore)
    {
        // A mesh left while asked: the entries moved under the walk, so they are taken again as they are now.
        Ranking.clear();
        for (const FEntry& Entry : Entries)
        {
            if (USkeletalMeshComponentBudgeted* Component = Entry.Component.Get())
            {
                Ranking.push_back(FRanked{Component, 0.0f, Entry.Order, Entry.Component});
            }
        }
    }
    // The values are copied only after all meshes were asked, because the call for one mesh may
    // have changed or destroyed another.
    std::erase_if(Ranking, [](FRanked& Ranked) {
        if (Ranked.Component->IsGarbage())
        {
            return true;
        }
        Ranked.Significance = Ranked.Component->Significance;
        return false;
    });
    RankByValue(Ranking, [](const FRanked& Ranked) { return Ranked.Significance; });
    // Ranking holds only live meshes, so writing it back drops the dead entries and leaves the
    // list in the order the next frame's sort starts from.
    Entries.resize(Ranking.size());
    for (size_t Rank = 0; Rank < Ranking.size(); ++Rank)
    {
        Entries[Rank] = FEntry{Ranking[Rank].Handle, Ranking[Rank].Order};
    }
    UpdateTicks();
    const bool bEnabled = CVarBudgetEnabled.GetValueOnGameThread() != 0;
    const int32 FullRate = std::max(CVarFullRateCount.GetValueOnGameThread(), 0);
    // Kept at 1 or more because the rank is divided by it below.
    const int32 Step = std::max(CVarRateStep.GetValueOnGameThread(), 1);
    const int32 MaxRate = std::max(CVarMaxTickRate.GetValueOnGameThread(), 1);
    for (int32 Rank = 0; Rank < int32(Ranking.size()); ++Rank)
    {
        USkeletalMeshComponentBudgeted* Component = Ranking[size_t(Rank)].Component;
        // With 8 full-rate meshes and a step of 4, ranks 0 to 7 get rate 1, ranks 8 to 11 get 2,
        // ranks 12 to 15 get 3 and ranks 16 to 19 get 4; the limit applied below caps the rest.
        int32 Rate = Rank < FullRate ? 1 : 2 + (Rank - FullRate) / Step;
        if (Component->bShouldUseActorRenderedFlag && !Component->WasRecentlyRendered())
        {
            // An unseen mesh drops to the slowest rate but keeps its rank, so those behind it do
            // not move up.
            Rate = MaxRate;
        }
        // With the budget off, 1 is still written on each update, which undoes slower rates set
        // while it was on.
        Component->SetTickRate(bEnabled ? std::min(Rate, MaxRate) : 1);
    }
}

// --- the characters' movement and AI ---------------------------------------------------------------------------------

void FAnimationBudgetAllocator::RegisterTicks(AActor* Character, TDelegate<void(float)> OnTickSignificance)
{
    if (!Character)
    {
        return;
    }
    for (FTickEntry& Entry : TickEntries)
    {
        if (Entry.Character.Get() == Character)
        {
            // The character keeps its order and its current significance. The new delegate is not
            // called here; it hears of the next change.
            Entry.OnTickSignificance = std::move(OnTickSignificance);
            return;
        }
    }
    TickEntries.push_back(FTickEntry{Character, std::move(OnTickSignificance), NextOrder++});
}

void FAnimationBudgetAllocator::UnregisterTicks(AActor* Character)
{
    std::erase_if(TickEntries, [Character](const FTickEntry& E) { return E.Character.Get() == Character || !E.Character.IsValid(); });
}

float FAnimationBudgetAllocator::GetTickSignificance(const AActor* Character) const
{
    for (const FTickEntry& Entry : TickEntries)
    {
        if (Character && Entry.Character.Get() == Character)
        {
            return Entry.TickSignificance;
        }
    }
    // A character that is not registered counts as fully significant.
    return 1.0f;
}

std::vector<AActor*> FAnimationBudgetAllocator::GetRankedCharacters() const
{
    std::vector<AActor*> Out;
    for (const FTickEntry& Entry : TickEntries)
    {
        if (AActor* Character = Entry.Character.Get())
        {
            Out.push_back(Character);
        }
    }
    return Out;
}

namespace
{
struct FTickRates
{
    // The console variables are read once when the struct is made, so one pass over the characters
    // uses the same settings throughout.
    bool bEnabled = CVarBudgetEnabled.GetValueOnGameThread() != 0;
    int32 FullRate = std::max(CVarTickFullRateCount.GetValueOnGameThread(), 0);
    int32 Step = std::max(CVarTickRateStep.GetValueOnGameThread(), 1);

    float ForRank(int32 Rank) const
    {
        // With 32 full-rate characters and a step of 32, ranks 0 to 31 get 1, ranks 32 to 63 get
        // 0.75, ranks 64 to 95 get 0.5 and ranks 96 to 127 get 0.25. From rank 128 on the result
        // is 0, and the lower limit keeps it from going negative.
        return !bEnabled || Rank < FullRate ? 1.0f : std::max(0.0f, 1.0f - 0.25f * float(1 + (Rank - FullRate) / Step));
    }
};
} // namespace

float FAnimationBudgetAllocator::TickSignificanceForRank(int32 Rank) { return FTickRates{}.ForRank(Rank); }

void FAnimationBudgetAllocator::UpdateTicks()
{
    // The significance function only reads; the delegates may register, unregister or destroy, so they are told
    // after the ranking, each from a copy.
    std::erase_if(TickEntries, [](FTickEntry& Entry) {
        const AActor* Character = Entry.Character.Get();
        if (!Character || Character->IsGarbage())
        {
            return true;
        }
        // The rating is stored before sorting, so it is worked out once per character and cannot
        // change between two comparisons.
        Entry.Rating = FActorSignificance::Get(Character);
        return false;
    });
    RankByValue(TickEntries, [](const FTickEntry& Entry) { return Entry.Rating; });
    TickChanges.clear();
    const FTickRates Rates;
    for (size_t Rank = 0; Rank < TickEntries.size(); ++Rank)
    {
        FTickEntry& Entry = TickEntries[Rank];
        const float Significance = Rates.ForRank(int32(Rank));
        // An exact comparison is enough, since equal ranks under equal settings give the same
        // number. A character that stays within its step is not called again.
        if (Significance != Entry.TickSignificance)
        {
            Entry.TickSignificance = Significance;
            TickChanges.emplace_back(Entry.OnTickSignificance, Significance);
        }
    }
    for (const auto& [Delegate, Significance] : TickChanges)
    {
        Delegate.ExecuteIfBound(Significance);
    }
    // Emptied at once so that the copied delegates, and whatever they captured, are not held until
    // the next update.
    TickChanges.clear();
}

// --- the budgeted mesh --------------------------------------------------------------------------------------------

TDelegate<float(const USkeletalMeshComponentBudgeted*)>& USkeletalMeshComponentBudgeted::OnCalculateSignificance()
{
    // One delegate serves the budgeted meshes of all worlds, so binding it replaces the function
    // for all of them.
    static TDelegate<float(const USkeletalMeshComponentBudgeted*)> Delegate;
    return Delegate;
}

void USkeletalMeshComponentBudgeted::BeginPlay()
{
    Super::BeginPlay();
    if (bAutoRegisterWithBudgetAllocator)
    {
        if (FAnimationBudgetAllocator* Allocator = FAnimationBudgetAllocator::Get(GetWorld()))
        {
            Allocator->RegisterComponent(this);
        }
    }
}

void USkeletalMeshComponentBudgeted::EndPlay(EEndPlayReason Reason)
{
    // Find is used rather than Get, so that a mesh ending play after its world's allocator was
    // erased does not create a new one.
    if (FAnimationBudgetAllocator* Allocator = FAnimationBudgetAllocator::Find(GetWorld()))
    {
        Allocator->UnregisterComponent(this);
    }
    Super::EndPlay(Reason);
}

void USkeletalMeshComponentBudgeted::TickComponent(float DeltaTime, ELevelTick TickType)
{
    // The skipped frames' time is handed to the next pose tick, so a slow mesh keeps time with the others.
    SkippedTime += DeltaTime;
    // At rate 3 and 0.016 s a frame, two frames return here and the third passes on 0.048 s. If
    // the rate falls while frames are being skipped, the count may already reach it and the mesh
    // ticks on its next frame.
    if (++FramesSkipped < TickRate)
    {
        return;
    }
    // The sum is copied and both counters restart before the pose tick runs, so whatever that tick
    // sets off finds a fresh count.
    const float Accumulated = SkippedTime;
    FramesSkipped = 0;
    SkippedTime = 0.0f;
    Super::TickComponent(Accumulated, TickType);
}
