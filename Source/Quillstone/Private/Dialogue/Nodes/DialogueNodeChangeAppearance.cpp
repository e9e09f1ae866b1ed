/*
 * Dialogue graph node that applies an appearance state to the character bound to IdentityTag in
 * the running dialogue. It delegates the change to
 * UQuillstoneDialogueSubsystem::ApplyAppearanceState. Bad setup or a missing actor is logged, and
 * the first output still fires, so a broken node does not stall the conversation.
 */
#include "Dialogue/Nodes/DialogueNodeChangeAppearance.h"
#include "Actors/ActorStateAppearance.h"
#include "Cinematic/CinematicDialogue.h"
#include "Core/StringUtils.h"
#include "Dialogue/QuillstoneDialogueSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDialogueNodeChangeAppearance, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, IdentityTag);
    QS_PROPERTY(C, AppearanceState, EPropertyFlags::Instanced);
})

void UDialogueNodeChangeAppearance::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    UCinematicDialogue* Dialogue = GetDialogue();
    const FString DialogueName = Dialogue ? Dialogue->GetName() : FString();
    if (!IdentityTag.IsValid())
    {
        LogError(QS::Printf("No valid identity tag provided for Change Appearance node. Dialogue: %s.", DialogueName.c_str()));
    }
    else if (!AppearanceState)
    {
        LogError(QS::Printf("No valid appearance state provided for Change Appearance node. Dialogue: %s.", DialogueName.c_str()));
    }
    else if (AActor* Character = Dialogue ? Dialogue->FindBoundCharacter(IdentityTag) : nullptr)
    {
        UQuillstoneDialogueSubsystem::ApplyAppearanceState(*Character, *AppearanceState);
    }
    else
    {
        LogError(QS::Printf("No actor found for identity tag %s when trying to change appearance. Dialogue: %s.", IdentityTag.ToString().c_str(),
                            DialogueName.c_str()));
    }
    TriggerFirstOutput(true);
}
