#include "Dialogue/Conditions/VampireHungerChoiceCondition.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "VampireHungerSubsystem.h"

QS_IMPLEMENT_CLASS(UVampireHungerChoiceCondition, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Condition);
    QS_PROPERTY(C, RequiredHunger);
})

bool UVampireHungerChoiceCondition::CheckCondition(UObject* WorldContextObject) const
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    UGameInstance* Game = World ? World->GetGameInstance() : nullptr;
    const UVampireHungerSubsystem* Hunger = Game ? Game->GetSubsystem<UVampireHungerSubsystem>() : nullptr;
    return Hunger && Hunger->CheckVampireHungerThreshold(RequiredHunger, Condition);
}
