/*
 * Sends the flow to "True" if the current time of day matches DayPhase, and to "False" otherwise.
 */
#include "Flow/FlowNode_DayPhaseBranch.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "Object/ClassRegistration.h"
#include "TimeSystem/TimeSystemInterface.h"

QS_IMPLEMENT_CLASS(UFlowNode_DayPhaseBranch, "Quillstone", [](auto& C) { QS_PROPERTY(C, DayPhase); })

UFlowNode_DayPhaseBranch::UFlowNode_DayPhaseBranch()
{
    OutputPins = {FFlowPin(FName("True")), FFlowPin(FName("False"))};
}

void UFlowNode_DayPhaseBranch::ExecuteInput(const FName& PinName)
{
    const auto* Time = GetSubsystem<UTimeSystemInterface>(this);
    // Without a time system, or with a DayPhase other than Day or Night, this is false and the
    // flow leaves through "False".
    const bool bInPhase = Time && ((DayPhase == EDayPhase::Day && Time->IsDay()) || (DayPhase == EDayPhase::Night && Time->IsNight()));
    TriggerOutput(FName(bInPhase ? "True" : "False"), true);
}
