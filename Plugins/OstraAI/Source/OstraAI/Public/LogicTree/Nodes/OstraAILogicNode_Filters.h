#pragma once
// The filter kinds of the logic tree. The tag filters test the tags a running tree query filters by (FilterTags of
// its criteria) and pass outside such a query; the others read the agent's board, its tickets and its last task.
#include "OstraAILogicNode_Filter.h"

#include <vector>

struct FOstraAILogicNode_Filter_Tag : FOstraAILogicNode_Filter
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_Tag, FOstraAILogicNode_Filter)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override;
    // The tag's category colour; no colour (all bits set) without a tag.
    FColor GetBackgroundColor() const override;
    FName GetIconName() const override { return OstraAILogicTree::GetIconNameForTag(Tag); }
    FString ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const override;
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;

    FGameplayTag Tag;
};

struct FOstraAILogicNode_Filter_ComplexTag : FOstraAILogicNode_Filter
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_ComplexTag, FOstraAILogicNode_Filter)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override;
    FColor GetBackgroundColor() const override;
    FName GetIconName() const override { return OstraAILogicTree::GetIconNameForTag(FirstTag()); }
    FString ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const override;
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;
    FGameplayTag FirstTag() const { return Tags.empty() ? FGameplayTag() : Tags.front().First(); }

    // Any container matches; an empty one always does.
    std::vector<FGameplayTagContainer> Tags;
    // Every tag of a container must be among the filter tags themselves, not only their parents.
    bool bExactMatch = false;
};

// Passes by chance, with memory: a failure makes the next pass likelier, a pass less likely, and between tests the
// threshold (0 to 100) drifts back to its base. The memory lives in the scope given (the service's by default).
struct FSmartRandomOverride;

struct FOstraAILogicNode_Filter_SmartRandom_InstanceData : FOstraAILogicNode_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_SmartRandom_InstanceData, FOstraAILogicNode_InstanceData)
    float BaseThreshold = 50.0f;
    float IncreaseOnFailure = 10.0f;
    float DecreaseOnSuccess = 10.0f;
    // Threshold points per second back towards the base.
    float GradualReturn = 5.0f;
    bool bDebugLogChance = false;
    bool bOverrideBasedOnLevel = false;
    FGameplayTag LevelOverrideTag;
    // Not reflected.
    float CurrentThreshold = 50.0f;
    float LastRoll = -1.0f;
    // World seconds.
    float LastUpdateTime = 0.0f;
};

struct FOstraAILogicNode_Filter_SmartRandom : FOstraAILogicNode_FilterBase
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_SmartRandom, FOstraAILogicNode_FilterBase)
    FOstraAILogicNode_Filter_SmartRandom() { InstanceDataScope = EOstraAILogicTree_InstanceDataScope::Service; }
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Smart Random"; }
    FString GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup = false, bool bRunTimeDetail = false) const override;
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNode_Filter_SmartRandom_InstanceData::StaticStruct(); }
    void OnInitializeInstanceData(FInstancedStruct& InstanceData, FOstraAILogicTree_ExecutionContext& Context) const override;
    void FixUpForVersion(int32 AssetVersion) override { InstanceDataScope = EOstraAILogicTree_InstanceDataScope::Service; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;
    virtual float GetFailureMultiplier(FOstraAILogicTree_ExecutionContext& Context) const { return 1.0f; }
    virtual float GetSuccessMultiplier(FOstraAILogicTree_ExecutionContext& Context) const { return 1.0f; }

    // One step of the roll on the data at world time Now with the raw draw; true for a pass. An override replaces the
    // data's four parameters for this roll.
    static bool Roll(FOstraAILogicNode_Filter_SmartRandom_InstanceData& Data, float Now, int32 RawDraw, float FailureMultiplier, float SuccessMultiplier,
                     const FSmartRandomOverride* Override = nullptr);
};

struct FOstraAILogicNode_Filter_LastTaskStatus : FOstraAILogicNode_FilterBase
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_LastTaskStatus, FOstraAILogicNode_FilterBase)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return bSucceeded ? "Last Task Status: Succeeded" : "Last Task Status: Failed"; }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.QuestionMark"); }
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;

    bool bSucceeded = true;
};

struct FOstraAILogicNode_Filter_SomeoneIsHoldingTheTicket : FOstraAILogicNode_Filter
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_SomeoneIsHoldingTheTicket, FOstraAILogicNode_Filter)
    FOstraAILogicNode_Filter_SomeoneIsHoldingTheTicket();
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Someone is Holding the Ticket: " + TicketTypeTag.ToString(); }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.QuestionMark"); }
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;

    FGameplayTag TicketTypeTag;
};

// The agent has a ticket of the type to give and an attacker that may take one.
struct FOstraAILogicNode_Filter_CanGiveTicket : FOstraAILogicNode_Filter
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_CanGiveTicket, FOstraAILogicNode_Filter)
    FOstraAILogicNode_Filter_CanGiveTicket();
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Can Give Ticket: " + TicketTypeTag.ToString(); }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.QuestionMark"); }
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;

    FGameplayTag TicketTypeTag;
};

// One of the agent's attackers is configured to keep the standard ticket always.
struct FOstraAILogicNode_Filter_ThereIsAnAttackerWithAlwaysKeepStandardTicketFlag : FOstraAILogicNode_Filter
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_ThereIsAnAttackerWithAlwaysKeepStandardTicketFlag, FOstraAILogicNode_Filter)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "There is an Attacker with 'Always Keep Standard Ticket'"; }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.QuestionMark"); }
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;
};

// The agent's last exit from the ability left a montage to carry on with (loaded or not); bNot is not applied.
struct FOstraAILogicNode_Filter_ExitVatsMontageExist : FOstraAILogicNode_Filter
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_ExitVatsMontageExist, FOstraAILogicNode_Filter)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Exit VATS Montage Exist"; }
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;
};

struct FOstraAILogicNode_Filter_IsLeader : FOstraAILogicNode_Filter
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_IsLeader, FOstraAILogicNode_Filter)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Is Leader"; }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.QuestionMark"); }
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;
};

struct FOstraAILogicNode_Filter_IsFollower : FOstraAILogicNode_Filter
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_IsFollower, FOstraAILogicNode_Filter)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Is Follower"; }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.QuestionMark"); }
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;
};

struct FOstraAILogicNode_Filter_HasCustomIdleBehaviorLogicTask : FOstraAILogicNode_Filter
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_HasCustomIdleBehaviorLogicTask, FOstraAILogicNode_Filter)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Has Custom Idle Behavior Logic Task"; }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.QuestionMark"); }
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;
};

// Passes when no preferred-range alias holds the distance to the combat target with a node of these kinds.
struct FOstraAILogicNode_Filter_OutOfRangeOfPreferredRangeNodes : FOstraAILogicNode_Filter
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Filter_OutOfRangeOfPreferredRangeNodes, FOstraAILogicNode_Filter)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Out Of Range of Preferred RangeNodes"; }
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;

    FGameplayTagContainer NodeTypes;
};

struct FOstraAILogicNode_Test_Filter_ConstBool : FOstraAILogicNode_Filter
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Test_Filter_ConstBool, FOstraAILogicNode_Filter)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return bValue ? "[Test] true" : "[Test] false"; }
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override { return bValue; }

    bool bValue = false;
};

// Runs a tree query of its own from inside a filter check (once per thread at a time), then answers as set.
struct FOstraAILogicNode_Test_Filter_ReentrantQuery : FOstraAILogicNode_Filter
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Test_Filter_ReentrantQuery, FOstraAILogicNode_Filter)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override;
    FColor GetBackgroundColor() const override { return FColor{0xFF, 0x70, 0x43, 255}; }
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override;

    bool bRunNestedQuery = true;
    bool bAlwaysPassAfterNestedQuery = true;
    // None: "OstraAI.Action.Sequence".
    FGameplayTag NestedQueryTypeTag;
};
