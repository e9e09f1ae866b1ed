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
// Game thread only.
#include "Core/CoreTypes.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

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
    UWorld* World;
    std::vector<FEntry> Entries;
    // The frame's ranking; keeps its capacity from frame to frame.
    std::vector<FRanked> Ranking;
    int64 NextOrder = 0;
    // Counts the unregistrations that removed entries, so that the update sees its entries move under it.
    uint64 Removals = 0;
    FTicker* Ticker;
};
