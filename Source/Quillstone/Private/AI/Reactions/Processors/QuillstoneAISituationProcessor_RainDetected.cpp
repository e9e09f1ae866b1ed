#include "AI/Reactions/Processors/QuillstoneAISituationProcessor_RainDetected.h"

#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "SkyCreatorWeatherPreset.h"

QS_IMPLEMENT_CLASS(UQuillstoneAISituationProcessor_RainDetected, "Quillstone")

void UQuillstoneAISituationProcessor_RainDetected::OnPeriodicCheck()
{
    const UOstraAISubsystem* AI = GetAI();
    const UWorld* World = AI ? AI->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const UWorldStateSystemInterface* WorldState = GameInstance ? GameInstance->GetSubsystem<UWorldStateSystemInterface>() : nullptr;
    const auto* Weather = WorldState ? Cast<USkyCreatorWeatherPreset>(WorldState->GetWeatherPreset()) : nullptr;
    if (!ArePreConditionsMet() || !Weather || Weather->WeatherFXSettings.RainAmount <= 0.0f)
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
    for (UOstraAIStub* Stub : Candidates)
    {
        TryReactTo(Stub, Stub);
    }
}
