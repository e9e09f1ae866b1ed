/*
 * Connects the dialogue flow with game state: one node carries out a time change that an earlier
 * choice left pending, and two nodes pick an output pin from the court's alert stage or from how
 * the last urge choice came about. The pending choice and the urge flag live on the world's
 * dialogue subsystem, so the choice that sets them has to run before the node that reads them.
 */
#include "Court/CourtSubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "Nodes/DialogueNodeAlertLevelBranch.h"
#include "Nodes/DialogueNodeLastVampireUrgeForcedBranch.h"
#include "Nodes/DialogueNodeProgressTime.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"
#include "SpecialChoices/ProgressTimeSpecialChoiceBase.h"
#include "VantrelDialogueSubsystem.h"

QS_IMPLEMENT_CLASS(UDialogueNodeProgressTime, "VantrelDialogue")
QS_IMPLEMENT_CLASS(UDialogueNodeAlertLevelBranch, "VantrelDialogue")
QS_IMPLEMENT_CLASS(UDialogueNodeLastVampireUrgeForcedBranch, "VantrelDialogue")

namespace
{
UVantrelDialogueSubsystem* HubOf(const UObject& Node)
{
    UWorld* World = Node.GetWorld();
    return World ? World->GetSubsystem<UVantrelDialogueSubsystem>() : nullptr;
}
} // namespace

void UDialogueNodeProgressTime::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    UVantrelDialogueSubsystem* Hub = HubOf(*this);
    UProgressTimeSpecialChoiceBase* Pending = Hub ? Hub->DelayedProgressTimeSpecialChoice.Get() : nullptr;
    if (Hub)
    {
        // Cleared before ProgressTime runs, so one pending choice moves time once. Running a
        // second node without a new choice in between ends in the error below.
        Hub->DelayedProgressTimeSpecialChoice = nullptr;
    }
    if (Pending)
    {
        Pending->ProgressTime(GetWorld());
    }
    else
    {
        LogError("Progress Time dialogue node executed with no time data pending. For the node to work Progress Time Special Choice with Delay Time "
                 "Progression has to be before it in the dialogue flow.");
    }
    TriggerFirstOutput(false);
}

// These names are the lookup keys for ExecuteInput, which triggers a pin by the enum's reflected
// value name. Renaming a pin or an enumerator alone breaks the match.
UDialogueNodeAlertLevelBranch::UDialogueNodeAlertLevelBranch() { OutputPins = {FFlowPin("Low"), FFlowPin("Medium"), FFlowPin("High")}; }

void UDialogueNodeAlertLevelBranch::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    const UCourtSubsystem* Court = GetSubsystem<UCourtSubsystem>(this);
    if (!Court)
    {
        LogError("CourtSystem not found");
    }
    // Without a court subsystem the flow carries on through Low after the error, so the dialogue
    // doesn't get stuck.
    const EAlertStage Stage = Court ? Court->GetAlertStage() : EAlertStage::Low;
    TriggerOutput(StaticEnum<EAlertStage>()->GetNameByValue(int64(Stage)), false);
}

UDialogueNodeLastVampireUrgeForcedBranch::UDialogueNodeLastVampireUrgeForcedBranch() { OutputPins = {FFlowPin("Selected"), FFlowPin("Forced")}; }

void UDialogueNodeLastVampireUrgeForcedBranch::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    const UVantrelDialogueSubsystem* Hub = HubOf(*this);
    // A missing subsystem counts as not forced and leads to Selected.
    TriggerOutput(Hub && Hub->bLastVampireUrgeForced ? "Forced" : "Selected", true);
}
