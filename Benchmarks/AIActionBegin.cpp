// Beginning an action: the walk of an NPC's asset tree that tests its filters, collects the fragments of the
// branches naming the action and chooses the heaviest, against a plain recursive walk over the same nodes doing the
// same filter tests and weight sums and collecting the same fragments. The tree: 6 levels, 400 fragments, 60 of them
// tag filters; the action "OstraAI.Action.Attack.Melee" with "OstraAI.Action.Attack.Melee.Swing" among its tags.
// Release build (the README's build/bench): build/bench/Benchmarks/AIActionBegin prints the ratio last.
#include "Actions/Fragments/OstraAIActionFragment_Control.h"
#include "Actions/Fragments/OstraAIActionFragment_Effects.h"
#include "Actions/Fragments/OstraAIActionFragment_Filter.h"
#include "Actions/Fragments/OstraAIActionFragment_Montage.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "BenchmarkRatio.h"
#include "Object/ClassRegistration.h"
#include "OstraAIDef.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "OstraGenericTree.h"

#include <benchmark/benchmark.h>

#include <vector>

// Runs two searches over one shared fragment tree, so both are timed on the same data. Grow fills
// the tree recursively, and Bench builds it on first use and hangs it on a stub through a
// definition. Request gives both sides the same action and tags. BM_BeginAction then repeats the
// call on one context, while BM_PlainWalk starts a fresh FPlainWalk for each pass over the root
// nodes.
class UBenchActionStub : public UOstraAIStub
{
    QS_CLASS(UBenchActionStub, UOstraAIStub)
public:
    // Sets the inherited member directly; here it is the stub's link to the tree.
    void UseDefinition(const UOstraAIDef* Definition) { CachedAIDefinition = Definition; }
};
QS_IMPLEMENT_CLASS(UBenchActionStub, "Benchmarks")

namespace
{
struct FBenchTree
{
    UOstraGenericTree* Tree = nullptr;
    UBenchActionStub* Stub = nullptr;
    int32 Fragments = 0;
    int32 Filters = 0;
};

// Each level under a filter: more filters while they last, sounds beside them, a montage at the bottom.
void Grow(std::vector<FInstancedStruct>& Into, int32 Depth, FBenchTree& Out, int32& Seed)
{
    // HasTag also accepts a parent of a held tag, so with Request's tags the first three are found
    // and the last two are not. The tree therefore has both open and closed branches.
    static const FGameplayTag Tags[] = {TAG_OstraAI_Action_Attack, TAG_OstraAI_Action_Attack_Melee, TAG_OstraAI_Action_Attack_Melee_Swing,
                                        TAG_OstraAI_Action_Generic_Wait, TAG_OstraAI_Action_Defense_Block};
    // An uncapped call at depth 1 makes 3, 6, 12 and 24 branch nodes, a sound beside each and 48
    // montages: 45 + 45 + 48 = 138 fragments.
    const int32 Width = Depth < 2 ? 3 : 2;
    // The cap is tested only here. Levels still open when the count reaches 400 add their sounds
    // on the way out, so the total ends slightly higher.
    for (int32 Index = 0; Index < Width && Out.Fragments < 400; ++Index)
    {
        ++Seed;
        if (Depth == 5)
        {
            FOstraAIActionFragment_Montage Montage;
            Montage.Montages.emplace_back(FSoftObjectPath(QS::Printf("/Game/Bench/AM_%d", Seed)));
            Into.push_back(FInstancedStruct::Make(Montage));
            ++Out.Fragments;
            continue;
        }
        if (Out.Filters < 60)
        {
            FOstraAIActionFragment_Filter_Tag Filter;
            Filter.Tag = Tags[Seed % 5];
            ++Out.Fragments;
            ++Out.Filters;
            // The children must be grown before Make stores the filter, since later changes to
            // this local would not reach the stored one.
            Grow(Filter.Children, Depth + 1, Out, Seed);
            Into.push_back(FInstancedStruct::Make(Filter));
        }
        else
        {
            FOstraAIActionFragment Plain;
            ++Out.Fragments;
            Grow(Plain.Children, Depth + 1, Out, Seed);
            Into.push_back(FInstancedStruct::Make(Plain));
        }
        FOstraAIActionFragment_Sound Sound;
        // Seed is shared by reference through the recursion, so it has already moved past the
        // whole subtree and this tag can differ from that of the filter beside it.
        Sound.SoundTag = Tags[Seed % 5];
        Into.push_back(FInstancedStruct::Make(Sound));
        ++Out.Fragments;
    }
}

FBenchTree& Bench()
{
    static FBenchTree Made = [] {
        FBenchTree Result;
        Result.Tree = NewObject<UOstraGenericTree>();
        int32 Seed = 0;
        FOstraAIActionFragment Root;
        // At 138 fragments a call this takes three calls, the last cut short by the cap. The
        // filters run out in the second: 45 + 15 = 60.
        while (Result.Fragments < 400)
        {
            Grow(Root.Children, 1, Result, Seed);
        }
        Result.Tree->RootNodes.push_back(FInstancedStruct::Make(Root));
        auto* Definition = NewObject<UOstraAIDef>();
        Definition->AssetTreeGeneric = Result.Tree;
        Result.Stub = NewObject<UBenchActionStub>();
        Result.Stub->UseDefinition(Definition);
        return Result;
    }();
    return Made;
}

FOstraAIActionDesc Request()
{
    FOstraAIActionDesc Desc;
    Desc.ActionTag = TAG_OstraAI_Action_Attack_Melee;
    Desc.Tags.AddTag(TAG_OstraAI_Action_Attack_Melee);
    Desc.Tags.AddTag(TAG_OstraAI_Action_Attack_Melee_Swing);
    return Desc;
}

void BM_BeginAction(benchmark::State& State)
{
    FBenchTree& Tree = Bench();
    // Created before the timed loop, so the measurement leaves out the cost of making a context.
    auto* Context = NewObject<UOstraAIActionExecutionContext>(Tree.Stub);
    Context->AIStub = Tree.Stub;
    Context->ActionDesc = Request();
    for (auto _ : State)
    {
        for (int32 Run = 0; Run < 1000; ++Run)
        {
            benchmark::DoNotOptimize(Context->BeginAction());
        }
    }
}
BENCHMARK(BM_BeginAction);

// The same walk written plainly: type tests instead of virtual calls, the path as a stack of pointers.
struct FPlainWalk
{
    // Both references point into the caller's description, which must outlive the walk.
    const FGameplayTagContainer& Tags;
    const FGameplayTag& ActionTag;
    std::vector<const FOstraAIActionFragment*> Path;
    std::vector<const FOstraAIActionFragment*> Collected;
    std::vector<const FOstraAIActionFragment*> Best;
    // Starts below zero so that a branch whose weights sum to 0 can still become the first best.
    float BestWeight = -1.0f;

    // Visits depth first. A montage ends a branch: the filters above it are weighed, and what has
    // been collected so far is kept if the branch wins.
    void Visit(const FInstancedStruct& Entry)
    {
        const FOstraAIActionFragment* Node = Entry.GetPtr<FOstraAIActionFragment>();
        // A disabled node hides its whole subtree as well.
        if (!Node || !Node->bEnabled)
        {
            return;
        }
        const UScriptStruct* Type = Entry.GetScriptStruct();
        bool bDescend = true;
        bool bComplete = false;
        if (Type == FOstraAIActionFragment_Filter_Tag::StaticStruct())
        {
            const auto* Filter = static_cast<const FOstraAIActionFragment_Filter_Tag*>(Node);
            // The two flags must differ to descend: a missing tag closes a normal filter (false !=
            // false is false) but opens an excluding one (false != true).
            bDescend = Tags.HasTag(Filter->Tag) != Filter->bExclude;
        }
        else if (Type == FOstraAIActionFragment_Montage::StaticStruct())
        {
            Collected.push_back(Node);
            bDescend = false;
            bComplete = true;
        }
        else if (Type == FOstraAIActionFragment_Sound::StaticStruct())
        {
            Collected.push_back(Node);
        }
        Path.push_back(Node);
        if (bDescend)
        {
            for (const FInstancedStruct& Child : Node->Children)
            {
                Visit(Child);
            }
        }
        // Popped before the weighing below, so Path then holds only the ancestors of the montage.
        Path.pop_back();
        if (bComplete)
        {
            float Weight = 0.0f;
            bool bNamesAction = false;
            for (const FOstraAIActionFragment* Above : Path)
            {
                if (Above->GetScriptStruct() == FOstraAIActionFragment_Filter_Tag::StaticStruct())
                {
                    const FGameplayTag& Tag = static_cast<const FOstraAIActionFragment_Filter_Tag*>(Above)->Tag;
                    Weight += OstraAIActions::GetTagSelectionWeight(Tag);
                    // MatchesTag accepts the action's tag or a child of it: Melee and Swing name
                    // the action, while Attack only adds its weight.
                    bNamesAction = bNamesAction || Tag.MatchesTag(ActionTag);
                }
            }
            // The strict comparison lets the first of several equally heavy branches win.
            if (bNamesAction && Weight > BestWeight)
            {
                BestWeight = Weight;
                Best = Collected;
            }
            // A montage has no visited children, so the last entry is still the one pushed above.
            // Sounds are not popped and stay collected for later branches.
            Collected.pop_back();
        }
    }
};

void BM_PlainWalk(benchmark::State& State)
{
    FBenchTree& Tree = Bench();
    const FOstraAIActionDesc Desc = Request();
    for (auto _ : State)
    {
        for (int32 Run = 0; Run < 1000; ++Run)
        {
            FPlainWalk Walk{Desc.Tags, Desc.ActionTag, {}, {}, {}};
            for (const FInstancedStruct& Root : Tree.Tree->RootNodes)
            {
                Walk.Visit(Root);
            }
            benchmark::DoNotOptimize(Walk.Best.data());
        }
    }
}
BENCHMARK(BM_PlainWalk);
} // namespace

int main(int Argc, char** Argv)
{
    // The second and third strings must match the names of the registered benchmark functions.
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"BeginAction vs a plain recursive walk", "BM_BeginAction", "BM_PlainWalk", 1.5}});
}
