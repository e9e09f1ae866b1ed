#pragma once
// The AI's state-tree nodes that need no agent: tag and struct comparisons, distances, random values, the delay and
// the AI event report.
#include "OstraAIEvent.h"
#include "OstraAIStructReference.h"
#include "StateTree/OstraAIStateTreeNodes.h"
#include "AI/StateTree/StateTreeDelayTask.h"
#include "AI/StateTree/StateTreePropertyFunctionBase.h"
#include "AI/StateTree/StateTreePropertyRef.h"
#include "Object/PropertyBag.h"
#include "Core/Math.h"
#include "Object/InstancedStruct.h"
#include "Object/Range.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

// --- conditions ---

struct FOstraAIStateTreeCondition_CompareTagsInstanceData
{
    QS_STRUCT(FOstraAIStateTreeCondition_CompareTagsInstanceData)
    FGameplayTag Left;
    FGameplayTag Right;
    // Identity; otherwise Left is Right or lies below it.
    bool Exact = false;
};
struct FOstraAIStateTreeCondition_CompareTags : FOstraAIStateTreeCondition
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_CompareTags, FOstraAIStateTreeCondition)
    using FInstanceDataType = FOstraAIStateTreeCondition_CompareTagsInstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    bool TestCondition(FStateTreeExecutionContext& Context) const override;
    bool bInvert = false;
};

struct FOstraAIStateTreeCondition_CompareStructType_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeCondition_CompareStructType_InstanceData)
    FInstancedStruct Left;
    const UScriptStruct* Right = nullptr;
};
// Left holds exactly the struct Right (a derived one does not count).
struct FOstraAIStateTreeCondition_CompareStructType : FOstraAIStateTreeCondition
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_CompareStructType, FOstraAIStateTreeCondition)
    using FInstanceDataType = FOstraAIStateTreeCondition_CompareStructType_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    bool TestCondition(FStateTreeExecutionContext& Context) const override;
};

struct FOstraAIStateTreeCondition_CompareAIParamsType_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeCondition_CompareAIParamsType_InstanceData)
    FInstancedStruct Left;
    FInstancedStruct Right;
};
// Both hold exactly the same struct.
struct FOstraAIStateTreeCondition_CompareAIParamsType : FOstraAIStateTreeCondition
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_CompareAIParamsType, FOstraAIStateTreeCondition)
    using FInstanceDataType = FOstraAIStateTreeCondition_CompareAIParamsType_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    bool TestCondition(FStateTreeExecutionContext& Context) const override;
};

// --- property functions ---

// A property function whose instance data is TData.
template <typename TSelf, typename TData>
struct TOstraAIStateTreePropertyFunction : FStateTreePropertyFunctionCommonBase
{
    using FInstanceDataType = TData;
    const UScriptStruct* GetInstanceDataType() const override { return TData::StaticStruct(); }
};

struct FOstraAIStateTreePropertyFunc_RandomFloat_InstanceData
{
    QS_STRUCT(FOstraAIStateTreePropertyFunc_RandomFloat_InstanceData)
    float Min = 0.0f;
    float Max = 1.0f;
    float Result = 0.0f;
};
// Min + r * (Max - Min), r drawn from the shared 15-bit generator over 0..1.
struct FOstraAIStateTreePropertyFunc_RandomFloat
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_RandomFloat, FOstraAIStateTreePropertyFunc_RandomFloat_InstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_RandomFloat, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
};

struct FOstraAIStateTreePropertyFunc_RandomPointInRange_InstanceData
{
    QS_STRUCT(FOstraAIStateTreePropertyFunc_RandomPointInRange_InstanceData)
    FVector Origin;
    // Empty until set: min above max.
    FFloatInterval Range{3.4028235e38f, -3.4028235e38f};
    FVector Result;
};
// A point spread evenly over the ring (b2DMode, at Origin's height) or the spherical shell between the range's
// bounds around Origin; Origin itself when the maximum is not above 0.
struct FOstraAIStateTreePropertyFunc_RandomPointInRange
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_RandomPointInRange, FOstraAIStateTreePropertyFunc_RandomPointInRange_InstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_RandomPointInRange, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
    bool b2DMode = false;
};

struct FOstraAIStateTreePropertyFunc_TagsToArray_InstanceData
{
    QS_STRUCT(FOstraAIStateTreePropertyFunc_TagsToArray_InstanceData)
    FGameplayTagContainer Tags;
    std::vector<FGameplayTag> Result;
};
struct FOstraAIStateTreePropertyFunc_TagsToArray
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_TagsToArray, FOstraAIStateTreePropertyFunc_TagsToArray_InstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_TagsToArray, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
};

struct FOstraAIStateTreePropertyFunc_GetTime_InstanceData
{
    QS_STRUCT(FOstraAIStateTreePropertyFunc_GetTime_InstanceData)
    float Result = 0.0f;
};
// The world's time in seconds.
struct FOstraAIStateTreePropertyFunc_GetTime
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_GetTime, FOstraAIStateTreePropertyFunc_GetTime_InstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_GetTime, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
};

struct StateTreeMaxPropertyFunctionInstanceData
{
    QS_STRUCT(StateTreeMaxPropertyFunctionInstanceData)
    float Left = 0.0f;
    float Right = 0.0f;
    float Result = 0.0f;
};
struct FOstraAIStateTreePropertyFunc_Math_Max
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_Math_Max, StateTreeMaxPropertyFunctionInstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_Math_Max, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
};

struct StateTreeDistancePropertyFunctionInstanceData
{
    QS_STRUCT(StateTreeDistancePropertyFunctionInstanceData)
    FVector Left;
    FVector Right;
    float Result = 0.0f;
};
struct StateTreeDistance2DPropertyFunctionInstanceData
{
    QS_STRUCT(StateTreeDistance2DPropertyFunctionInstanceData)
    FVector Left;
    FVector Right;
    float Result = 0.0f;
};
// The 3D distance between Left and Right.
struct FOstraAIStateTreePropertyFunc_Math_Distance
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_Math_Distance, StateTreeDistancePropertyFunctionInstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_Math_Distance, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
};
// The distance over X and Y only: two points one above the other are 0 apart.
struct FOstraAIStateTreePropertyFunc_Math_Distance2D
    : TOstraAIStateTreePropertyFunction<FOstraAIStateTreePropertyFunc_Math_Distance2D, StateTreeDistance2DPropertyFunctionInstanceData>
{
    QS_DERIVED_STRUCT(FOstraAIStateTreePropertyFunc_Math_Distance2D, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
};

// --- tasks ---

struct FOstraAIStateTreeTask_Math : FOstraAIStateTreeTask
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_Math, FOstraAIStateTreeTask)
};

struct FOstraAIStateTreeTask_Math_Distance_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_Math_Distance_InstanceData)
    FVector A;
    FVector B;
    // Output: the 3D distance between A and B, on enter and every tick.
    double Distance = 0.0;
};
struct FOstraAIStateTreeTask_Math_Distance : FOstraAIStateTreeTask_Math
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_Math_Distance, FOstraAIStateTreeTask_Math)
    using FInstanceDataType = FOstraAIStateTreeTask_Math_Distance_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override;
};

// The platform delay's values: Duration seconds, spread by up to RandomDeviation either way (never below 0).
struct FOstraAIStateTreeTask_Delay_InstanceData : FStateTreeDelayTaskInstanceData
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_Delay_InstanceData, FStateTreeDelayTaskInstanceData)
};
// Waits its drawn time, then succeeds; with bRunForever it keeps its state running.
struct FOstraAIStateTreeTask_Delay : FOstraAIStateTreeTask
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_Delay, FOstraAIStateTreeTask)
    using FInstanceDataType = FOstraAIStateTreeTask_Delay_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override;
};

struct FOstraAIStateTreeTask_ReportEvent_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_ReportEvent_InstanceData)
    FGameplayTag EventTag;
    FOstraAIStructReference Payload;
    // None: every listener hears it.
    UOstraAIStub* Recipient = nullptr;
};
// Reports the AI event on enter through the AI service and keeps its state running.
struct FOstraAIStateTreeTask_ReportEvent : FOstraAIStateTreeTask
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_ReportEvent, FOstraAIStateTreeTask)
    using FInstanceDataType = FOstraAIStateTreeTask_ReportEvent_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
};

// --- value tasks: each does its work on enter and keeps its state running ---

struct FOstraAIStateTreeTask_ConvertParams_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_ConvertParams_InstanceData)
    FInstancedStruct InParams;
    FInstancedStruct OutParams;
};
// OutParams takes InParams' values when both hold exactly the same struct; another struct is reported and left.
struct FOstraAIStateTreeTask_ConvertParams : FOstraAIStateTreeTask
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_ConvertParams, FOstraAIStateTreeTask)
    using FInstanceDataType = FOstraAIStateTreeTask_ConvertParams_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;

protected:
    EStateTreeRunStatus Convert(FStateTreeExecutionContext& Context, FInstancedStruct& InParams, FInstancedStruct& OutParams, const char* Function) const;
};

struct FOstraAIStateTreeTask_ConvertAIParams_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_ConvertAIParams_InstanceData)
    FInstancedStruct InParams;
    FInstancedStruct OutParams;
};
struct FOstraAIStateTreeTask_ConvertAIParams : FOstraAIStateTreeTask_ConvertParams
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_ConvertAIParams, FOstraAIStateTreeTask_ConvertParams)
    using FInstanceDataType = FOstraAIStateTreeTask_ConvertAIParams_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
};

struct FOstraAIStateTreeTask_Math_Inc_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_Math_Inc_InstanceData)
    TStateTreePropertyRef<int32> Property;
};
// Adds 1 to the referenced int32.
struct FOstraAIStateTreeTask_Math_Inc : FOstraAIStateTreeTask_Math
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_Math_Inc, FOstraAIStateTreeTask_Math)
    using FInstanceDataType = FOstraAIStateTreeTask_Math_Inc_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
};

struct FOstraAIStateTreeTask_SetBoolRef_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_SetBoolRef_InstanceData)
    TStateTreePropertyRef<bool> Property;
};
struct FOstraAIStateTreeTask_SetBoolRef : FOstraAIStateTreeTask_Math
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_SetBoolRef, FOstraAIStateTreeTask_Math)
    using FInstanceDataType = FOstraAIStateTreeTask_SetBoolRef_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    bool Value = false;
};

struct FOstraAIStateTreeTask_SetFloatRef_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_SetFloatRef_InstanceData)
    TStateTreePropertyRef<float> Property;
};
struct FOstraAIStateTreeTask_SetFloatRef : FOstraAIStateTreeTask_Math
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_SetFloatRef, FOstraAIStateTreeTask_Math)
    using FInstanceDataType = FOstraAIStateTreeTask_SetFloatRef_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    float Value = 0.0f;
};

struct FOstraAIStateTreeTask_SetVectorRef_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_SetVectorRef_InstanceData)
    FVector Value;
    TStateTreePropertyRef<FVector> Property;
};
struct FOstraAIStateTreeTask_SetVectorRef : FOstraAIStateTreeTask_Math
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_SetVectorRef, FOstraAIStateTreeTask_Math)
    using FInstanceDataType = FOstraAIStateTreeTask_SetVectorRef_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
};

struct FOstraAIStateTreeTask_SetValueRef_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_SetValueRef_InstanceData)
    // Its first property is the value written.
    FInstancedPropertyBag Value;
    FStateTreePropertyRef Property;
};
// Writes the bag's first value into the referenced bool, int32, int64, double, string, vector or tag container (the
// first of these the reference resolves as), when the bag reads as that type; floats are not among them.
struct FOstraAIStateTreeTask_SetValueRef : FOstraAIStateTreeTask_Math
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_SetValueRef, FOstraAIStateTreeTask_Math)
    using FInstanceDataType = FOstraAIStateTreeTask_SetValueRef_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
};

struct FOstraAIStateTreeTask_AppendTagsRef_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_AppendTagsRef_InstanceData)
    std::vector<FGameplayTag> Tags;
    FGameplayTagContainer TagContainer;
    TStateTreePropertyRef<FGameplayTagContainer> TagsProperty;
};
// Adds TagContainer, then Tags, to the referenced container, each tag once.
struct FOstraAIStateTreeTask_AppendTagsRef : FOstraAIStateTreeTask_Math
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_AppendTagsRef, FOstraAIStateTreeTask_Math)
    using FInstanceDataType = FOstraAIStateTreeTask_AppendTagsRef_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
};

struct FOstraAIStateTreeTask_BT_Update_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_BT_Update_InstanceData)
    UOstraAIStub* Recipient = nullptr;
    // Ask the community NPC to leave its action point: fast (1) or at the loop's end (0).
    bool bAbortCurrentAP = true;
    bool bFastAbortCurrentAP = true;
};
// Nudges a community NPC's behaviour tree: the abort request on its blackboard, then an update at once.
struct FOstraAIStateTreeTask_BT_Update : FOstraAIStateTreeTask
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_BT_Update, FOstraAIStateTreeTask)
    using FInstanceDataType = FOstraAIStateTreeTask_BT_Update_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
};
