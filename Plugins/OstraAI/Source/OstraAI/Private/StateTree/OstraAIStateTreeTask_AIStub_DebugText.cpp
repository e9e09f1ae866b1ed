#include "StateTree/OstraAIStateTreeTask_AIStub_DebugText.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "OstraAIStub.h"
#include "OstraDebugServiceSubsystem.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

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
    Result.Lines.emplace_back();
    FString Literal;
    auto CloseLiteral = [&] {
        if (!Literal.empty())
        {
            Result.Lines.back().push_back({std::move(Literal), false});
            Literal.clear();
        }
    };
    for (size_t I = 0; I < Text.size(); ++I)
    {
        const char C = Text[I];
        if (C == '{')
        {
            const size_t Close = Text.find('}', I + 1);
            if (Close == std::string_view::npos)
            {
                break; // the unclosed placeholder is dropped with the rest of the text
            }
            CloseLiteral();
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
        return EStateTreeRunStatus::Running;
    }
    // Never drawn here; the callback carries what a drawing build would need.
    auto Draw = FOstraDebugServiceDrawDelegate::CreateLambda([this, Data = &InstanceData](UWorld*) { (void)this, (void)Data; });
    InstanceData.Handle = bForceDraw ? Service->AddAlwaysDrawn(std::move(Draw)) : Service->AddDrawCallback(Category, std::move(Draw));
    const UOstraAIStub* Stub = InstanceData.AIStub.Get();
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
