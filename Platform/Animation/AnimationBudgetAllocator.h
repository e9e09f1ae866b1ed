#pragma once
// Our small animation budget: one allocator per world. Every frame (after the world's tick groups) it asks the
// significance delegate for each registered mesh that calculates its significance automatically (once each), keeps
// the set significance of the others, ranks them (higher first, ties by registration order) and sets their tick rates:
//
//   a.Budget.Enabled (1)        0 gives every mesh a rate of 1.
//   a.Budget.FullRateCount (8)  the most significant this many meshes tick every frame.
//   a.Budget.RateStep (4)       after them, every further this many meshes tick one frame less often: ranks
//                               FullRateCount .. FullRateCount+RateStep-1 every 2nd frame, the next every 3rd, ...
//   a.Budget.MaxTickRate (4)    no mesh ticks less often than every this many frames; an unrendered mesh with
//                               bShouldUseActorRenderedFlag gets exactly this rate.
//
// A character's other work joins the ranking too: its movement and AI register the character (RegisterTicks), and
// each frame the registered characters are ranked by their actor significance (FActorSignificance: the same value
// their meshes get, nearest first; ties by registration order) and given a tick significance in 0..1 by rank:
//
//   a.Budget.TickFullRateCount (32)  the most significant this many characters get 1 (they tick every frame).
//   a.Budget.TickRateStep (32)       after them, every further this many get a quarter less, down to 0.
//
// A registered character starts at 1; its delegate hears each change of its value (a.Budget.Enabled 0 gives 1 to
// all), and whoever registered turns the value into tick intervals.
//
// Game thread only.
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

#include <utility>
#include <vector>

class AActor;
class UWorld;
class USkeletalMeshComponentBudgeted;

class FAnimationBudgetAllocator
{
public:
    // The world's allocator, made on first use; null without a world.
    static FAnimationBudgetAllocator* Get(UWorld* World);
    // The world's allocator when it has one (never makes it).
    static FAnimationBudgetAllocator* Find(UWorld* World);

    void RegisterComponent(USkeletalMeshComponentBudgeted* Component);
    void UnregisterComponent(USkeletalMeshComponentBudgeted* Component);
    // The registered meshes, most significant first, as the last update ranked them (then the ones registered since).
    std::vector<USkeletalMeshComponentBudgeted*> GetRegisteredComponents() const;
    // Asks the significances, ranks and sets the rates (the frame's update; tests call it directly too).
    void Update();

    // The character's movement and AI join the ranking; OnTickSignificance hears each change of its tick
    // significance (not the starting 1). Registering a registered character again replaces its delegate.
    void RegisterTicks(AActor* Character, TDelegate<void(float)> OnTickSignificance);
    // Leaves the ranking; the delegate is not called.
    void UnregisterTicks(AActor* Character);
    // The character's tick significance as the last update gave it; 1 for one not registered.
    float GetTickSignificance(const AActor* Character) const;
    // The registered characters, most significant first, as the last update ranked them (then the ones registered since).
    std::vector<AActor*> GetRankedCharacters() const;
    // The tick significance of the character at Rank (0: the most significant) under the console variables.
    static float TickSignificanceForRank(int32 Rank);

    FAnimationBudgetAllocator(const FAnimationBudgetAllocator&) = delete;
    FAnimationBudgetAllocator& operator=(const FAnimationBudgetAllocator&) = delete;
    ~FAnimationBudgetAllocator();

private:
    explicit FAnimationBudgetAllocator(UWorld* InWorld);
    struct FTicker;
    struct FEntry
    {
        TWeakObjectPtr<USkeletalMeshComponentBudgeted> Component;
        int64 Order = 0;
    };
    // An entry's mesh resolved once for the frame's ranking, with what the ranking compares.
    struct FRanked
    {
        USkeletalMeshComponentBudgeted* Component = nullptr;
        float Significance = 0.0f;
        int64 Order = 0;
        TWeakObjectPtr<USkeletalMeshComponentBudgeted> Handle;
    };
    struct FTickEntry
    {
        TWeakObjectPtr<AActor> Character;
        TDelegate<void(float)> OnTickSignificance;
        int64 Order = 0;
        // The actor significance of this frame's ranking.
        float Rating = 0.0f;
        float TickSignificance = 1.0f;
    };
    void UpdateTicks();

    UWorld* World;
    std::vector<FEntry> Entries;
    // The characters in last frame's ranking (then the ones registered since).
    std::vector<FTickEntry> TickEntries;
    // The frame's changed tick significances, told after the ranking; keeps its capacity.
    std::vector<std::pair<TDelegate<void(float)>, float>> TickChanges;
    // The frame's ranking; keeps its capacity from frame to frame.
    std::vector<FRanked> Ranking;
    int64 NextOrder = 0;
    // Counts the unregistrations that removed entries, so that the update sees its entries move under it.
    uint64 Removals = 0;
    FTicker* Ticker;
};
