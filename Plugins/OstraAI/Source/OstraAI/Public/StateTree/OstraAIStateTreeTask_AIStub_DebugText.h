#pragma once
// Registers a debug text for an agent while its state runs. The debug service never draws, so the registration
// is all that happens.
#include "OstraDebugServiceTypes.h"
#include "StateTree/OstraAIStateTreeTaskBase.h"
#include "Core/Math.h"
#include "Object/PropertyBag.h"

#include <vector>

// A text template: lines of literal texts and placeholder names, filled from the task's parameters at draw time.
struct FOstraDebugTextSegment
{
    FString Text;
    bool bIsPlaceholder = false;
    bool operator==(const FOstraDebugTextSegment&) const = default;
};
using FOstraDebugTextLine = std::vector<FOstraDebugTextSegment>;
struct FOstraDebugTextTemplate
{
    std::vector<FOstraDebugTextLine> Lines;
};

// "{Name}" is a placeholder (dropped when the text ends before its "}"), a lone "}" is dropped, a line feed
// starts a new line and a tab is five spaces.
FOstraDebugTextTemplate ParseDebugTextTemplate(std::string_view Text);

struct FOstraAIStateTreeTask_AIStub_DebugText_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_AIStub_DebugText_InstanceData)
    FInstancedPropertyBag Params;
    FDelegateHandle Handle;
    FOstraDebugTextTemplate DebugTextTemplate;
    FName Name;
};

struct FOstraAIStateTreeTask_AIStub_DebugText : TOstraAIStateTreeTaskBase<FOstraAIStateTreeTask_AIStub_DebugText_InstanceData>
{
    QS_STRUCT(FOstraAIStateTreeTask_AIStub_DebugText)
    static constexpr const char* Category = "ai.ST";

    EStateTreeRunStatus EnterState(const FOstraAIStateTreeContext& Context, FInstanceDataType& InstanceData) const override;
    void ExitState(const FOstraAIStateTreeContext& Context, FInstanceDataType& InstanceData) const override;

    FString Text;
    FVector WorldOffset;
    FVector2D ScreenOffset;
    FOstraDebugServiceTextStyle Style;
    bool bEnabled = true;
    bool bForceDraw = false;
};
