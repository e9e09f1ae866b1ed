/*
 * Runs small dialogue nodes that do their work in passing and trigger their first output within
 * ExecuteInput, so none of them waits. The three authoring nodes do nothing of their own here
 * beyond passing on and calling the base. The end-fade node copies its two flags to the dialogue,
 * and the visibility node acts on the character bound to its speaker tag.
 */
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/DialogueNodeAdjustGenerationParams.h"
#include "Cinematic/Nodes/DialogueNodeAdjustMovieSet.h"
#include "Cinematic/Nodes/DialogueNodeCustomLightSetup.h"
#include "Cinematic/Nodes/FlowNode_SetEndFade.h"
#include "Cinematic/Nodes/FlowNode_SetSpeakerVisible.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDialogueNodeBase, "DialogueSystem")
QS_IMPLEMENT_CLASS(UDialogueNodeAdjustGenerationParams, "DialogueSystem")
QS_IMPLEMENT_CLASS(UDialogueNodeAdjustMovieSet, "DialogueSystem")
QS_IMPLEMENT_CLASS(UDialogueNodeCustomLightSetup, "DialogueSystem")
QS_IMPLEMENT_CLASS(UFlowNode_SetEndFade, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, bPerformFadeOutOnEnd);
    QS_PROPERTY(C, bPerformFadeInOnEnd);
})
QS_IMPLEMENT_CLASS(UFlowNode_SetSpeakerVisible, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, SpeakerTag);
    QS_PROPERTY(C, bVisible);
})


// The authoring nodes pass on first, then give a designer's event its turn.
void UDialogueNodeAdjustGenerationParams::ExecuteInput(const FName& PinName)
{
    TriggerFirstOutput(true);
    UDialogueNodeBase::ExecuteInput(PinName);
}

void UDialogueNodeAdjustMovieSet::ExecuteInput(const FName& PinName)
{
    TriggerFirstOutput(true);
    UDialogueNodeBase::ExecuteInput(PinName);
}

void UDialogueNodeCustomLightSetup::ExecuteInput(const FName& PinName)
{
    TriggerFirstOutput(true);
    UDialogueNodeBase::ExecuteInput(PinName);
}

void UFlowNode_SetEndFade::ExecuteInput(const FName& PinName)
{
    // The flags are only stored on the dialogue here; no fade starts in this node. Without a
    // dialogue the flow still continues.
    if (UCinematicDialogue* Dialogue = GetDialogue())
    {
        Dialogue->bPerformFadeOutOnEnd = bPerformFadeOutOnEnd;
        Dialogue->bPerformFadeInOnEnd = bPerformFadeInOnEnd;
    }
    TriggerFirstOutput(true);
}

void UFlowNode_SetSpeakerVisible::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    // Applied before the output fires, so the nodes that follow already see the new visibility.
    ApplyVisibility();
    TriggerFirstOutput(true);
}

void UFlowNode_SetSpeakerVisible::ApplyVisibility() const
{
    const UCinematicDialogue* Dialogue = GetDialogue();
    // A speaker that is not bound, or whose actor is not a cinematic character, is passed over
    // silently.
    if (auto* Character = Cast<ACinematicCharacter>(Dialogue ? Dialogue->FindBoundCharacter(SpeakerTag) : nullptr))
    {
        Character->SetVisibleInCinematic(bVisible);
    }
}
