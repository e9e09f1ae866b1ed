/*
 * Dialogue graph node that routes the flow to one of three outputs according to the player's
 * current vampire hunger level.
 */
#include "Dialogue/Nodes/DialogueNodeVampireHungerLevelBranch.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"
#include "VampireHungerSubsystem.h"

QS_IMPLEMENT_CLASS(UDialogueNodeVampireHungerLevelBranch, "Quillstone")

UDialogueNodeVampireHungerLevelBranch::UDialogueNodeVampireHungerLevelBranch() { OutputPins = {FFlowPin("Low"), FFlowPin("Medium"), FFlowPin("High")}; }

void UDialogueNodeVampireHungerLevelBranch::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    const UVampireHungerSubsystem* Hunger = GetSubsystem<UVampireHungerSubsystem>(this);
    const EVampireHunger Level = Hunger ? Hunger->GetVampireHungerLevel() : EVampireHunger::Low;
    // The output is chosen by name, so the pins made in the constructor must match the enum's
    // value names. Without a subsystem the level is Low, which leads to the "Low" pin.
    TriggerOutput(StaticEnum<EVampireHunger>()->GetNameByValue(int64(Level)), false);
}
