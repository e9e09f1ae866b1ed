/*
 * Shows a debug text at an AI agent's place in the world for as long as a state is active.
 * Entering the state registers a draw callback with the debug service and parses the text into a
 * template once. Each draw then fills the template from the current parameters and prints it, and
 * leaving the state takes the callback back. The handle, section name and template live in the
 * instance data, which the callback reads through a pointer, so registration and removal must stay
 * paired.
 */
#include "StateTree/OstraAIStateTreeTask_AIStub_DebugText.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "OstraAIStub.h"
#include "OstraDebugCanvas.h"
#include "OstraDebugServiceSubsystem.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

// Only the agent and the parameters are registered as properties; Handle, Name and
// DebugTextTemplate are runtime state that EnterState fills.
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_DebugText_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, Params);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_DebugText, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Text);
    QS_PROPERTY(S, WorldOffset);
    QS_PROPERTY(S, ScreenOffset);
    QS_PROPERTY(S, bEnabled);
    QS_PROPERTY(S, bForceDraw);
})

FOstraDebugTextTemplate ParseDebugTextTemplate(std::string_view Text)
{
    FOstraDebugTextTemplate Result;
    // There is at least one line even for empty text, so the later back() calls are valid.
    Result.Lines.emplace_back();
    FString Literal;
    auto CloseLiteral = [&] {
        if (!Literal.empty())
        {
            Result.Lines.back().push_back({std::move(Literal), false});
            // A moved-from string has an unspecified value, so it is cleared before the next
            // literal is gathered.
            Literal.clear();
        }
    };
    for (size_t I = 0; I < Text.size(); ++I)
    {
        const char C = Text[I];
        if (C == '{')
        {
            // The first closing brace ends the placeholder, so "{a{b}" yields the single
            // placeholder "a{b".
            const size_t Close = Text.find('}', I + 1);
            if (Close == std::string_view::npos)
            {
                break; // the unclosed placeholder is dropped with the rest of the text
            }
            CloseLiteral();
            // For "{@HP}" at I = 0, Close is 4 and substr(1, 3) gives "@HP", without the braces.
            Result.Lines.back().push_back({FString(Text.substr(I + 1, Close - I - 1)), true});
            I = Close;
        }
        else if (C == '\n')
        {
            CloseLiteral();
            Result.Lines.emplace_back();
        }
        else if (C == '\t')
        {
            Literal += "     ";
        }
        else if (C != '}')
        {
            Literal += C;
        }
    }
    // Stores the literal still being gathered, including one cut short by an unclosed brace: "A
    // {b" keeps "A ".
    CloseLiteral();
    return Result;
}

EStateTreeRunStatus FOstraAIStateTreeTask_AIStub_DebugText::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    if (!bEnabled)
    {
        return EStateTreeRunStatus::Succeeded;
    }
    FInstanceDataType& InstanceData = Context.GetInstanceData(*this);
    UOstraDebugServiceSubsystem* Service = UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(Context.GetWorld());
    if (!Service)
    {
        // Without a service nothing is drawn, yet the task keeps running, so a missing debug
        // display does not complete it.
        return EStateTreeRunStatus::Running;
    }
    // The registration goes when the state is left, before the task and its data do.
    auto Draw = FOstraDebugServiceDrawHandler::CreateLambda(
        [this, Data = &InstanceData](FOstraDebugCanvas& Canvas, const FOstraDebugServiceCategory&) { DrawDebugText(Canvas, *Data); });
    InstanceData.Handle = bForceDraw ? Service->AddAlwaysDrawn(std::move(Draw)) : Service->AddDrawCallback(Category, std::move(Draw));
    const UOstraAIStub* Stub = InstanceData.AIStub.Get();
    // An agent with id 7 gets "DebugText7", the same name for each of its tasks, which is what
    // lets their texts stack.
    InstanceData.Name = FName(QS::Printf("DebugText%u", Stub ? Stub->GetStubId() : 0u));
    InstanceData.DebugTextTemplate = ParseDebugTextTemplate(Text);
    return EStateTreeRunStatus::Running;
}

void FOstraAIStateTreeTask_AIStub_DebugText::ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    if (!bEnabled)
    {
        return;
    }
    FInstanceDataType& InstanceData = Context.GetInstanceData(*this);
    if (UOstraDebugServiceSubsystem* Service = UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(Context.GetWorld()))
    {
        // Must take the same branch as EnterState, since the handle belongs to the list it was
        // added to.
        if (bForceDraw)
        {
            Service->RemoveAlwaysDrawn(InstanceData.Handle);
        }
        else
        {
            Service->RemoveFromCategory(Category, InstanceData.Handle);
        }
    }
    InstanceData.Handle.Reset();
}

bool FOstraAIStateTreeTask_AIStub_DebugText::ComposeText(const FOstraDebugTextTemplate& Template, const FInstancedPropertyBag& Params, FString& OutText)
{
    OutText.clear();
    for (size_t LineIndex = 0; LineIndex < Template.Lines.size(); ++LineIndex)
    {
        const FOstraDebugTextLine& Line = Template.Lines[LineIndex];
        for (size_t Index = 0; Index < Line.size(); ++Index)
        {
            const FOstraDebugTextSegment& Segment = Line[Index];
            // The break is written with a line's first segment, so a line without segments adds
            // none: "A\n\nB" composes to "A\nB".
            if (LineIndex > 0 && Index == 0)
            {
                OutText += '\n';
            }
            if (!Segment.bIsPlaceholder)
            {
                OutText += Segment.Text;
            }
            else if (Segment.Text.starts_with('@'))
            {
                // Strings as they stand, other values in their text form.
                const FName Name(Segment.Text.substr(1));
                TPropertyBagValue<FString> Value = Params.GetValueString(Name);
                if (!Value.HasValue())
                {
                    Value = Params.GetValueAsText(Name);
                }
                if (!Value.HasValue())
                {
                    // Composing stops here but keeps what came before: "HP {@Health} of 10"
                    // without a Health parameter leaves "HP ERROR".
                    OutText += "ERROR";
                    return false;
                }
                OutText += Value.GetValue();
            }
            else
            {
                // A placeholder without '@' is not looked up and is printed with its braces
                // restored.
                OutText += "{" + Segment.Text + "}";
            }
        }
    }
    return true;
}

void FOstraAIStateTreeTask_AIStub_DebugText::DrawDebugText(FOstraDebugCanvas& Canvas, const FInstanceDataType& Data) const
{
    const UOstraAIStub* Stub = Data.AIStub.Get();
    if (!Stub)
    {
        // Both early returns come before the pushes, so the canvas's style and section stay
        // balanced.
        return;
    }
    const FVector Anchor = Stub->GetStubLocation() + WorldOffset;
    if (!Canvas.IsLocationVisible(Anchor))
    {
        return;
    }
    Canvas.PushStyle(Style);
    // The agent's texts share its section: a second one goes on below the first.
    Canvas.PushSection(Data.Name);
    if (!Canvas.HasSectionCursor(Data.Name))
    {
        // WorldOffset moves the anchor before projection, while ScreenOffset shifts the projected
        // point.
        Canvas.SetCursor(Canvas.ProjectLocation(Anchor) + ScreenOffset);
    }
    FString Composed;
    // The result is ignored on purpose of display: a failed lookup still prints the partial text
    // ending in "ERROR".
    ComposeText(Data.DebugTextTemplate, Data.Params, Composed);
    Canvas.Print(Composed);
    Canvas.PopSection();
    Canvas.PopStyle();
}
