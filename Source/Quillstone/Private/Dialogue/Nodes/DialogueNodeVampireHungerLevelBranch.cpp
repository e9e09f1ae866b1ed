#include "Dialogue/Nodes/DialogueNodeVampireHungerLevelBranch.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"
#include "VampireHungerSubsystem.h"

QS_IMPLEMENT_CLASS(UDialogueNodeVampireHungerLevelBranch, "Quillstone")

UDialogueNodeVampireHungerLevelBranch::UDialogueNodeVampireHungerLevelBranch() { OutputPins = {FFlowPin("Low"), FFlowPin("Medium"), FFlowPin("High")}; }

void UDialogueNodeVampireHungerLevelBranch::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    UWorld* World = GetWorld();
    UGameInstance* Game = World ? World->GetGameInstance() : nullptr;
    const UVampireHungerSubsystem* Hunger = Game ? Game->GetSubsystem<UVampireHungerSubsystem>() : nullptr;
    const EVampireHunger Level = Hunger ? Hunger->GetVampireHungerLevel() : EVampireHunger::Low;
    TriggerOutput(StaticEnum<EVampireHunger>()->GetNameByValue(int64(Level)), false);
}
