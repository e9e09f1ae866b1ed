#pragma once
// A debug text above an agent while its state runs, its "@Name" tokens showing the values of Params; its draw handler
// is registered with the debug service (which never draws; tests hand the handler a canvas).
#include "OstraDebugServiceTypes.h"
#include "AI/StateTree/StateTreeTaskBase.h"
#include "Core/Math.h"
#include "Object/PropertyBag.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class FOstraDebugCanvas;
class UOstraAIStub;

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
    // Bound to the tree's "AIStub": the agent whose number names the text.
    TWeakObjectPtr<UOstraAIStub> AIStub;
    FInstancedPropertyBag Params;
    FDelegateHandle Handle;
    FOstraDebugTextTemplate DebugTextTemplate;
    FName Name;
};

struct FOstraAIStateTreeTask_AIStub_DebugText : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_AIStub_DebugText, FStateTreeTaskBase)
    using FInstanceDataType = FOstraAIStateTreeTask_AIStub_DebugText_InstanceData;
    static constexpr const char* Category = "ai.ST";

    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    void ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    // Draws the text at the agent's location plus WorldOffset, in the agent's section, from ScreenOffset past the
    // projected point: "@Name" prints the parameter's value ("ERROR", and nothing after it, for one Params lacks),
    // another token reaches the canvas as markup. Nothing without an agent or for an invisible point.
    void DrawDebugText(FOstraDebugCanvas& Canvas, const FInstanceDataType& Data) const;
    // The text the draw prints; false when it ended at an unknown "@" token.
    static bool ComposeText(const FOstraDebugTextTemplate& Template, const FInstancedPropertyBag& Params, FString& OutText);

    FString Text;
    FVector WorldOffset;
    FVector2D ScreenOffset;
    FOstraDebugServiceTextStyle Style;
    bool bEnabled = true;
    bool bForceDraw = false;
};
