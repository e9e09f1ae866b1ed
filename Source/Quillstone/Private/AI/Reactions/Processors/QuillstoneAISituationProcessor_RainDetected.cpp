/*
 * While it rains and the preconditions hold, each periodic check has the ready registered stubs
 * react, each with itself as the source.
 */
#include "AI/Reactions/Processors/QuillstoneAISituationProcessor_RainDetected.h"

#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "AI/Reactions/QuillstoneAIReactionConditions.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"

QS_IMPLEMENT_CLASS(UQuillstoneAISituationProcessor_RainDetected, "Quillstone")

void UQuillstoneAISituationProcessor_RainDetected::OnPeriodicCheck()
{
    const UOstraAISubsystem* AI = GetAI();
    const UWorld* World = AI ? AI->GetWorld() : nullptr;
    // Unknown weather counts as 0, so it is treated as dry.
    if (!ArePreConditionsMet() || QuillstoneRainAmount(World ? World->GetGameInstance() : nullptr).value_or(0.0f) <= 0.0f)
    {
        return;
    }
    std::vector<UOstraAIStub*> Candidates;
    for (const auto& [Stub, Registered] : RegisteredReactions)
    {
        if (UOstraAIStub* Live = Registered.Stub.Get(); Live && Live->IsReady())
        {
            Candidates.push_back(Live);
        }
    }
    // Runs over the collected list because an attempt may change the registrations being walked
    // above.
    for (UOstraAIStub* Stub : Candidates)
    {
        TryReactTo(Stub, Stub);
    }
}
