#pragma once
// An action request and the object that runs one action of an agent.
//
//   created (request copied, AIStub set) -> BeginAction: walks the asset tree; false: discarded, the request fails
//   -> RunFragments(none): Started; instance data made, root fragments started; joins the board's active actions
//   -> running: TickAction every stub update, DispatchEvent for AI events, deferred children released, Stop
//   -> finished (IsFinished at the owner's update) -> EndAction: End on every running fragment; Ended.
//
// The walk visits the fragments in order, skipping disabled subtrees; filters decide whether to descend; a fragment
// that completes a branch (a montage, a standalone ability) makes the fragments collected so far a candidate when
// a filter above it names the action's tag. The heaviest candidate wins (the first among equals). Game thread only.
#include "Actions/OstraAIActionFragment.h"
#include "OstraAIEvent.h"
#include "Object/InstancedStruct.h"
#include "Object/Object.h"
#include "Object/RecycledObjectMemory.h"
#include "Tags/GameplayTagContainer.h"

#include <unordered_map>
#include <utility>
#include <vector>

class UAnimInstance;
class UGameplayAbility;
class UOstraAIStub;
struct FAnimMontageInstance;

struct FOstraAIActionDesc
{
    QS_STRUCT(FOstraAIActionDesc)
    // The request's serial number, from the board's action counter.
    int32 Id = 0;
    // A tag under "OstraAI.Action"; none: the first such tag of Tags.
    FGameplayTag ActionTag;
    FGameplayTagContainer Tags;
    // Put on the pawn's ability system while the action runs.
    FGameplayTagContainer ASCLooseTags;
    FInstancedStruct Params;
    // The event that caused the action.
    FOstraAIEvent RelatedEvent;
    // Without fragments the request fails silently.
    bool bOptional = false;
    // The action survives the suspension of the NPC's logic by an outside behaviour.
    bool bUnbreakableDuringCinematics = false;
};

class UOstraAIActionExecutionContext : public UObject
{
    QS_CLASS(UOstraAIActionExecutionContext, UObject)
    // One is made for every action an agent performs.
    QS_RECYCLED_OBJECT_MEMORY(128)
public:
    // --- the stub's side ---
    // Walks the owner's asset tree and fills the collected list; true when something was collected (at once after
    // the walk when QueryOnly).
    bool BeginAction();
    // With no parent: makes every collected fragment's instance data and starts the root ones (Started). With a
    // parent: starts the fragments collected below it and answers the last start's result.
    bool RunFragments(const FOstraAIActionFragment* Parent = nullptr);
    void TickAction(float DeltaSeconds);
    void DispatchEvent(const FGameplayTag& EventTag);
    // The first running montage fragment playing that instance stops the action (montages kept).
    bool OnMontageInstanceEnded(int32 MontageInstanceId);
    // Ends the action once; later calls do nothing.
    void EndAction();

    // --- queries and control ---
    void AddTag(const FGameplayTag& Tag) { ActionDesc.Tags.AddTag(Tag); }
    const FOstraAIActionDesc& GetActionDesc() const { return ActionDesc; }
    const FGameplayTag& GetActionTag() const { return ActionDesc.ActionTag; }
    const FGameplayTagContainer& GetTags() const { return ActionDesc.Tags; }
    double GetTimeStamp() const { return TimeStamp; }
    // Every running fragment is Finished (none running counts); an ended action is finished.
    bool IsFinished() const;
    bool HasTickableParts() const { return !TickList.empty(); }
    bool MatchesActionTag(const FGameplayTag& Tag) const { return ActionDesc.ActionTag.MatchesTag(Tag); }
    // Marks the ability fragments running that spec Finished.
    void OnAbilityEnded(int32 AbilitySpecHandle);
    // Marks every running fragment Finished, first blending the montages out at once when bStopMontages; the action
    // ends at the owner's next update.
    void Stop(bool bStopMontages);
    void StopPlayingMontages(float BlendOutTime);
    bool IsStarted() const { return HasFlag(StartedFlag); }
    bool IsEnded() const { return HasFlag(EndedFlag); }

    // --- for the fragments ---
    UOstraAIStub* GetAIStub() const { return AIStub.Get(); }
    // Appends the fragment to the collected list under the current parent.
    void CollectFragment(const FOstraAIActionFragment& Fragment);
    // The fragment becomes the parent of the fragments collected below it (not in QueryOnly mode).
    void PushParent(const FOstraAIActionFragment& Fragment);
    void MarkBranchComplete() { Flags |= BranchCompleteFlag; }
    bool IsQueryOnly() const { return HasFlag(QueryOnlyFlag); }
    void SetQueryOnly(bool bQueryOnly);
    // The tag filters of the current path matched in QueryOnly mode.
    std::vector<const FOstraAIActionFragment*>& GetMatchedFilters() { return MatchedFilters; }
    void AddToTickList(FOstraAIActionFragmentInstanceData& InstanceData) { TickList.push_back(&InstanceData); }
    void AddToWaitingList(FOstraAIActionFragmentInstanceData& InstanceData) { WaitingList.push_back(&InstanceData); }
    FOstraAIActionFragmentInstanceData* FindInstanceData(const FOstraAIActionFragment& Fragment);
    const std::vector<FOstraAIActionFragmentInstanceData*>& GetRunning() const { return Running; }
    const std::vector<std::pair<const FOstraAIActionFragment*, const FOstraAIActionFragment*>>& GetCollected() const { return Collected; }
    // After a QueryOnly walk: the fragments of exactly that kind over every candidate, in order.
    std::vector<const FOstraAIActionFragment*> GetQueryResults(const UScriptStruct* Kind) const;
    // The Tag of the nearest enclosing exact tag filter whose tag matches Tag; the empty tag when none.
    FGameplayTag FindEnclosingFilterTag(const FOstraAIActionFragment& Fragment, const FGameplayTag& Tag) const;
    // Keeps the bound move-completed handler for the action's life.
    bool bMoveCompletedBound = false;
    bool bAbilityEndedBound = false;

    TWeakObjectPtr<UOstraAIStub> AIStub;
    std::vector<UObject*> GCReferencedObjects;
    // The action tag of the action this one interrupted; none when it interrupted nothing.
    FGameplayTag InterruptedActionTag;
    FOstraAIActionDesc ActionDesc;
    // World seconds when the fragments were started.
    double TimeStamp = 0.0;

private:
    static constexpr uint8 EndedFlag = 1 << 0;
    static constexpr uint8 StartedFlag = 1 << 1;
    static constexpr uint8 BranchCompleteFlag = 1 << 3;
    static constexpr uint8 QueryOnlyFlag = 1 << 4;
    bool HasFlag(uint8 Flag) const { return (Flags & Flag) != 0; }

    using FCollected = std::vector<std::pair<const FOstraAIActionFragment*, const FOstraAIActionFragment*>>;
    struct FCandidate
    {
        FCollected Collected;
        float Weight = 0.0f;
    };
    void Visit(const FInstancedStruct& Entry, const FOstraAIActionFragment* ParentNode);
    bool IsBranchForAction() const;
    void StartFragment(const FOstraAIActionFragment& Fragment);
    // An ended action hands its emptied working lists' room to the next to begin, which takes it (bGive false).
    void ExchangeListRoom(bool bGive);

    uint8 Flags = 0;
    // An action has a few fragments: a list searched in order takes one allocation where a map takes one a fragment.
    std::vector<std::pair<const FOstraAIActionFragment*, FInstancedStruct>> InstanceData;
    std::vector<FOstraAIActionFragmentInstanceData*> Running;
    std::vector<FOstraAIActionFragmentInstanceData*> TickList;
    std::vector<FOstraAIActionFragmentInstanceData*> WaitingList;
    std::vector<const FOstraAIActionFragment*> ParentStack;
    FCollected Collected;
    std::vector<const FOstraAIActionFragment*> MatchedFilters;
    // Every candidate of a query; for an action only whether there is one and the heaviest.
    std::vector<FCandidate> Candidates;
    FCandidate Best;
    bool bHasCandidate = false;
};
