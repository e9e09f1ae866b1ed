/*
 * Carries one AI action from choice to end. BeginAction walks the definition's tree and keeps the
 * heaviest branch whose filters fit the action tag, or for a query the completed branches;
 * RunFragments then makes a record for each collected fragment and starts the top ones, and
 * TickAction and DispatchEvent drive the records that tick or wait. EndAction ends what runs and
 * empties the lists. Running, TickList and WaitingList hold pointers to records that InstanceData
 * owns, so they must not outlive it. The room of the lists passes between actions through one
 * shared spare set.
 */
#include "Actions/OstraAIActionExecutionContext.h"
#include "Actions/Fragments/OstraAIActionFragment_Control.h"
#include "Actions/Fragments/OstraAIActionFragment_Filter.h"
#include "Actions/Fragments/OstraAIActionFragment_Montage.h"
#include "Animation/AnimInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIDef.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraGenericTree.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FOstraAIActionDesc, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Id);
    QS_PROPERTY(S, ActionTag);
    QS_PROPERTY(S, Tags);
    QS_PROPERTY(S, ASCLooseTags);
    QS_PROPERTY(S, Params);
    QS_PROPERTY(S, bOptional);
    QS_PROPERTY(S, bUnbreakableDuringCinematics);
})
QS_IMPLEMENT_CLASS(UOstraAIActionExecutionContext, "OstraAI", [](auto& C) {
    QS_PROPERTY(C, AIStub);
    QS_PROPERTY(C, InterruptedActionTag);
    QS_PROPERTY(C, ActionDesc);
    QS_PROPERTY(C, TimeStamp);
})

namespace
{
// The working lists of the last action to end, emptied with their room: the next action to begin takes them, so a
// steady stream of actions stops allocating them. Game thread only, as the actions are.
struct FSpareLists
{
    std::vector<std::pair<const FOstraAIActionFragment*, const FOstraAIActionFragment*>> Collected;
    std::vector<std::pair<const FOstraAIActionFragment*, const FOstraAIActionFragment*>> BestCollected;
    std::vector<const FOstraAIActionFragment*> ParentStack;
    std::vector<const FOstraAIActionFragment*> MatchedFilters;
    std::vector<FOstraAIActionFragmentInstanceData*> Running;
    std::vector<FOstraAIActionFragmentInstanceData*> TickList;
    std::vector<FOstraAIActionFragmentInstanceData*> WaitingList;
    std::vector<std::pair<const FOstraAIActionFragment*, FInstancedStruct>> InstanceData;
};

FSpareLists& SpareLists()
{
    static FSpareLists Lists;
    return Lists;
}

// Mine, emptied, keeps the larger room of the two; the spare list the other.
template <typename T>
void GiveRoom(std::vector<T>& Mine, std::vector<T>& Spare)
{
    Mine.clear();
    // Room for 8 here and 4 in the spare is swapped, 4 here and 8 there stays, so the spare list
    // ends with the larger of the two.
    if (Mine.capacity() > Spare.capacity())
    {
        Mine.swap(Spare);
    }
}

// An empty list of mine takes the spare list's room when it is larger.
template <typename T>
void TakeRoom(std::vector<T>& Mine, std::vector<T>& Spare)
{
    // Only an empty list may swap, since its content would otherwise go to the spare list and be
    // lost.
    if (Mine.empty() && Spare.capacity() > Mine.capacity())
    {
        Spare.clear();
        Mine.swap(Spare);
    }
}
} // namespace

// --- the walk ---

bool UOstraAIActionExecutionContext::BeginAction()
{
    Collected.clear();
    Candidates.clear();
    ParentStack.clear();
    MatchedFilters.clear();
    Flags &= uint8(~BranchCompleteFlag);
    bHasCandidate = false;
    Best.Collected.clear();
    Best.Weight = -1.0f;
    // The lists are cleared first because TakeRoom passes over a list that still holds something.
    ExchangeListRoom(false);
    const UOstraAIStub* Stub = AIStub.Get();
    const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr;
    const UOstraGenericTree* Tree = Definition ? Definition->AssetTreeGeneric : nullptr;
    if (Tree)
    {
        for (const FInstancedStruct& Root : Tree->RootNodes)
        {
            Visit(Root, nullptr);
            // Roots are in order of priority: a later root is tried only when no earlier one gave
            // a candidate, so weights compete only within one root.
            if (bHasCandidate)
            {
                break;
            }
        }
    }
    if (IsQueryOnly())
    {
        // A query succeeds even when it found nothing; the caller sees that from an empty
        // GetQueryResults.
        return true;
    }
    if (bHasCandidate)
    {
        Collected.swap(Best.Collected);
    }
    if (Collected.empty())
    {
        const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
        // With nothing collected from the tree, the fragment registered for the action tag is
        // used; its null parent makes it a top fragment, which the first RunFragments call starts.
        if (const FOstraAIActionFragment* Fragment = AI ? AI->FindRegisteredActionFragment(ActionDesc.ActionTag) : nullptr)
        {
            Collected.emplace_back(Fragment, nullptr);
        }
    }
    Candidates.clear();
    return !Collected.empty();
}

// Walks depth first. Collect records what the node contributes and says whether to go below it; on
// the way back a completed branch is turned into a candidate, and what this node pushed is taken
// off again so that the stacks fit the next sibling.
void UOstraAIActionExecutionContext::Visit(const FInstancedStruct& Entry, const FOstraAIActionFragment* ParentNode)
{
    static const UScriptStruct* const FragmentType = FOstraAIActionFragment::StaticStruct();
    const UScriptStruct* Type = Entry.GetScriptStruct();
    const auto* Node = Type && Type->IsChildOf(FragmentType) ? static_cast<const FOstraAIActionFragment*>(Entry.GetMemory()) : nullptr;
    // A disabled node takes its whole subtree out of the choice.
    if (!Node || !Node->bEnabled)
    {
        return;
    }
    // The walk owns the links upwards: a fragment shared through includes points at the parent it was reached by.
    const_cast<FOstraAIActionFragment*>(Node)->Parent = ParentNode;
    if (Node->Collect(*this))
    {
        const std::vector<FInstancedStruct>* Included = Node->GetIncludedRootNodes();
        // Included roots replace the node's own children, even when the included list is empty.
        for (const FInstancedStruct& Child : Included ? *Included : Node->GetChildren())
        {
            Visit(Child, Node);
        }
    }
    if (HasFlag(BranchCompleteFlag) && !Collected.empty())
    {
        if (IsQueryOnly() || IsBranchForAction())
        {
            // The weight is the sum over the ancestors of the last collected fragment, that
            // fragment left out: ancestors of 2 and 3 give 5. Best starts at -1, so a branch of
            // weight 0 still wins over none.
            float Weight = 0.0f;
            for (const FOstraAIActionFragment* Above = Collected.back().first->Parent; Above; Above = Above->Parent)
            {
                Weight += Above->GetSelectionWeight();
            }
            bHasCandidate = true;
            // A query keeps every candidate; an action only the heaviest, the first among equals.
            if (IsQueryOnly())
            {
                Candidates.push_back({Collected, Weight});
            }
            else if (Weight > Best.Weight)
            {
                Best.Collected.assign(Collected.begin(), Collected.end());
                Best.Weight = Weight;
            }
        }
        // Only the last fragment is taken off: those collected before it stay and become part of
        // the next branch that completes.
        Collected.pop_back();
        Flags &= uint8(~BranchCompleteFlag);
    }
    if (!ParentStack.empty() && ParentStack.back() == Node)
    {
        ParentStack.pop_back();
    }
    if (IsQueryOnly() && !MatchedFilters.empty() && MatchedFilters.back() == Node)
    {
        MatchedFilters.pop_back();
    }
}

// True when one filter above the last collected fragment fits; a single match at any height is
// enough. A branch with no such filter returns false and so never becomes an action's candidate.
bool UOstraAIActionExecutionContext::IsBranchForAction() const
{
    // Asked for every ancestor of every completed branch: the two filter types are looked up once.
    static const UScriptStruct* const TagFilterType = FOstraAIActionFragment_Filter_Tag::StaticStruct();
    static const UScriptStruct* const ComplexFilterType = FOstraAIActionFragment_Filter_Complex::StaticStruct();
    const FGameplayTag& ActionTag = ActionDesc.ActionTag;
    for (const FOstraAIActionFragment* Above = Collected.back().first->Parent; Above; Above = Above->Parent)
    {
        const UScriptStruct* Type = Above->GetScriptStruct();
        if (Type->IsChildOf(TagFilterType))
        {
            if (static_cast<const FOstraAIActionFragment_Filter_Tag*>(Above)->Tag.MatchesTag(ActionTag))
            {
                return true;
            }
        }
        else if (Type->IsChildOf(ComplexFilterType))
        {
            for (const FGameplayTag& Tag : static_cast<const FOstraAIActionFragment_Filter_Complex*>(Above)->Tags)
            {
                if (Tag.MatchesTag(ActionTag))
                {
                    return true;
                }
            }
        }
    }
    return false;
}

void UOstraAIActionExecutionContext::CollectFragment(const FOstraAIActionFragment& Fragment)
{
    // The innermost pushed parent decides when the fragment starts: with null the first
    // RunFragments call starts it, otherwise it waits until RunFragments is called with that
    // parent.
    Collected.emplace_back(&Fragment, ParentStack.empty() ? nullptr : ParentStack.back());
}

void UOstraAIActionExecutionContext::PushParent(const FOstraAIActionFragment& Fragment)
{
    if (!IsQueryOnly())
    {
        ParentStack.push_back(&Fragment);
    }
}

void UOstraAIActionExecutionContext::SetQueryOnly(bool bQueryOnly)
{
    Flags = bQueryOnly ? uint8(Flags | QueryOnlyFlag) : uint8(Flags & ~QueryOnlyFlag);
    // Clearing the ended mark lets a context that was ended be used for another query.
    if (bQueryOnly)
    {
        Flags &= uint8(~EndedFlag);
    }
}

// --- the run ---

bool UOstraAIActionExecutionContext::RunFragments(const FOstraAIActionFragment* Parent)
{
    // A null parent is the first start: it makes all records before any fragment starts, because a
    // fragment may start its children, which need theirs. With a parent, only the fragments
    // collected under it start, on the records made then.
    if (!Parent)
    {
        // Once: a second start would remake the records the running fragments hold.
        if (IsStarted())
        {
            return false;
        }
        Flags |= StartedFlag;
        InstanceData.reserve(Collected.size());
        for (const auto& [Fragment, FragmentParent] : Collected)
        {
            FInstancedStruct Data;
            Fragment->InitInstanceData(*this, Data);
            if (!Data.GetPtr<FOstraAIActionFragmentInstanceData>())
            {
                Data.InitializeAs<FOstraAIActionFragmentInstanceData>();
            }
            Data.GetMutable<FOstraAIActionFragmentInstanceData>().Fragment = Fragment;
            // A fragment reached twice (through includes) has one record, the last made.
            const auto Same = std::find_if(InstanceData.begin(), InstanceData.end(), [Key = Fragment](const auto& Entry) { return Entry.first == Key; });
            if (Same != InstanceData.end())
            {
                Same->second = std::move(Data);
            }
            else
            {
                InstanceData.emplace_back(Fragment, std::move(Data));
            }
        }
        UOstraAIStub* Stub = AIStub.Get();
        const UWorld* World = Stub ? Stub->GetWorld() : nullptr;
        TimeStamp = World ? World->GetTimeSeconds() : 0.0;
    }
    bool bResult = false;
    // By index: a start may end the action, which empties the list (nothing else changes it while the fragments
    // start; the fragments after that would have found no record to start with).
    for (size_t Index = 0; Index < Collected.size(); ++Index)
    {
        const auto [Fragment, FragmentParent] = Collected[Index];
        if (FragmentParent == Parent)
        {
            FOstraAIActionFragmentInstanceData* Data = FindInstanceData(*Fragment);
            // Only a fragment whose Start returns true counts as running, and thus gets End later
            // and holds up IsFinished.
            bResult = Data && Fragment->Start(*this, *Data);
            if (bResult)
            {
                Running.push_back(Data);
            }
        }
    }
    if (UOstraAIStub* Stub = Parent ? nullptr : AIStub.Get())
    {
        Stub->OnActionStarted(*this);
    }
    return bResult;
}

FOstraAIActionFragmentInstanceData* UOstraAIActionExecutionContext::FindInstanceData(const FOstraAIActionFragment& Fragment)
{
    for (auto& [Each, Data] : InstanceData)
    {
        if (Each == &Fragment)
        {
            return Data.GetMutablePtr<FOstraAIActionFragmentInstanceData>();
        }
    }
    return nullptr;
}

void UOstraAIActionExecutionContext::TickAction(float DeltaSeconds)
{
    // Ticking a delay may start children that join the list; indices stay valid where iterators would not.
    for (size_t Index = 0; Index < TickList.size();)
    {
        FOstraAIActionFragmentInstanceData* Data = TickList[Index];
        if (!Data->IsFinished())
        {
            Data->Fragment->Tick(*this, *Data, DeltaSeconds);
        }
        if (Data->IsFinished())
        {
            TickList.erase(TickList.begin() + std::ptrdiff_t(Index));
            continue;
        }
        ++Index;
    }
}

void UOstraAIActionExecutionContext::DispatchEvent(const FGameplayTag& EventTag)
{
    if (IsEnded())
    {
        return;
    }
    for (size_t Index = 0; Index < WaitingList.size();)
    {
        FOstraAIActionFragmentInstanceData* Data = WaitingList[Index];
        // A true result means the fragment has had its event and leaves the waiting list; on false
        // it stays for the next one.
        if (Data->Fragment->OnEvent(*this, *Data, EventTag))
        {
            // The fragments the event ran may have ended this action, which empties its lists, or changed the list.
            if (IsEnded())
            {
                return;
            }
            // The record is looked for again because the fragments just run may have moved or
            // removed it; the index goes on from where it was found.
            if (const auto Found = std::find(WaitingList.begin(), WaitingList.end(), Data); Found != WaitingList.end())
            {
                Index = size_t(Found - WaitingList.begin());
                WaitingList.erase(Found);
            }
            continue;
        }
        ++Index;
    }
}

bool UOstraAIActionExecutionContext::IsFinished() const
{
    // With nothing running all_of is true, so an action whose fragments all declined to start is
    // finished at once.
    return IsEnded() || std::all_of(Running.begin(), Running.end(), [](const FOstraAIActionFragmentInstanceData* Data) { return Data->IsFinished(); });
}

bool UOstraAIActionExecutionContext::OnMontageInstanceEnded(int32 MontageInstanceId)
{
    for (FOstraAIActionFragmentInstanceData* Data : Running)
    {
        // The type test must precede the cast, which relies on montage fragments having montage
        // records.
        if (Data->Fragment->IsA(FOstraAIActionFragment_Montage::StaticStruct()) &&
            static_cast<const FOstraAIActionFragmentInstanceData_Montage*>(Data)->MontageInstanceId == MontageInstanceId)
        {
            // The end of one montage finishes the whole action; with false, any other montage it
            // started is left playing.
            Stop(false);
            return true;
        }
    }
    return false;
}

void UOstraAIActionExecutionContext::Stop(bool bStopMontages)
{
    if (bStopMontages)
    {
        StopPlayingMontages(0.0f);
    }
    for (FOstraAIActionFragmentInstanceData* Data : Running)
    {
        Data->MarkFinished();
    }
}

void UOstraAIActionExecutionContext::StopPlayingMontages(float BlendOutTime)
{
    for (FOstraAIActionFragmentInstanceData* Data : Running)
    {
        if (Data->Fragment->IsA(FOstraAIActionFragment_Montage::StaticStruct()))
        {
            auto* Montage = static_cast<FOstraAIActionFragmentInstanceData_Montage*>(Data);
            UAnimInstance* Anim = Montage->AnimInstance.Get();
            if (!Anim || Montage->MontageInstanceId == FOstraAIActionFragmentInstanceData_Montage::NoInstance)
            {
                continue;
            }
            // Montage_Stop takes the montage and not the play, so the id is checked first: the
            // stop is sent only while this action's own play is active.
            if (FAnimMontageInstance* Instance = Anim->GetMontageInstanceForID(Montage->MontageInstanceId); Instance && Instance->IsActive())
            {
                Anim->Montage_Stop(BlendOutTime, Instance->GetMontage());
            }
        }
    }
}

void UOstraAIActionExecutionContext::EndAction()
{
    if (IsEnded())
    {
        return;
    }
    // Set before the fragments' End calls, so an End that comes back into EndAction returns at
    // once.
    Flags |= EndedFlag;
    // Without the stub no End is called, though the lists are still emptied.
    if (IsStarted() && AIStub.IsValid())
    {
        for (FOstraAIActionFragmentInstanceData* Data : Running)
        {
            Data->Fragment->End(*this, *Data);
        }
    }
    // Emptied, their room handed on to the next action.
    ExchangeListRoom(true);
    Candidates.clear();
}

void UOstraAIActionExecutionContext::ExchangeListRoom(bool bGive)
{
    FSpareLists& Spare = SpareLists();
    const auto Exchange = [bGive](auto& Mine, auto& Kept) { bGive ? GiveRoom(Mine, Kept) : TakeRoom(Mine, Kept); };
    // The records go first: the lists of pointers into them are emptied after.
    Exchange(InstanceData, Spare.InstanceData);
    Exchange(Running, Spare.Running);
    Exchange(TickList, Spare.TickList);
    Exchange(WaitingList, Spare.WaitingList);
    Exchange(ParentStack, Spare.ParentStack);
    Exchange(Collected, Spare.Collected);
    Exchange(Best.Collected, Spare.BestCollected);
    Exchange(MatchedFilters, Spare.MatchedFilters);
}

// Kind must be the exact type, derived ones are passed over; a fragment shared by two candidates
// is listed twice, in walk order. Ending the context empties the candidates, so the results have
// to be read before that.
std::vector<const FOstraAIActionFragment*> UOstraAIActionExecutionContext::GetQueryResults(const UScriptStruct* Kind) const
{
    std::vector<const FOstraAIActionFragment*> Results;
    for (const FCandidate& Candidate : Candidates)
    {
        for (const auto& [Fragment, Parent] : Candidate.Collected)
        {
            if (Fragment->GetScriptStruct() == Kind)
            {
                Results.push_back(Fragment);
            }
        }
    }
    return Results;
}

// Climbs the parent links of the latest walk and returns the nearest matching filter's own tag,
// which may differ from Tag; with none, an empty tag. Only the exact tag filter type counts,
// unlike in IsBranchForAction, which also takes derived and complex filters.
FGameplayTag UOstraAIActionExecutionContext::FindEnclosingFilterTag(const FOstraAIActionFragment& Fragment, const FGameplayTag& Tag) const
{
    for (const FOstraAIActionFragment* Above = Fragment.Parent; Above; Above = Above->Parent)
    {
        if (Above->GetScriptStruct() == FOstraAIActionFragment_Filter_Tag::StaticStruct())
        {
            const FGameplayTag& FilterTag = static_cast<const FOstraAIActionFragment_Filter_Tag*>(Above)->Tag;
            if (FilterTag.MatchesTag(Tag))
            {
                return FilterTag;
            }
        }
    }
    return FGameplayTag();
}
