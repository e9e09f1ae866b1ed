/*
 * Dialogue graph node that passes bShow to the sheathed weapon holder of one bound character, then
 * fires its first output whether or not a holder was found.
 */
#include "Dialogue/Nodes/DialogueNodeChangeSwordVisibility.h"
#include "Characters/HumanoidNPCBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"

QS_IMPLEMENT_CLASS(UDialogueNodeChangeSwordVisibility, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, CharacterTag);
    QS_PROPERTY(C, bShow);
})

void UDialogueNodeChangeSwordVisibility::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    const UCinematicDialogue* Dialogue = GetDialogue();
    // An unset CharacterTag means the player, so the node works on the player character by
    // default.
    const FGameplayTag Tag = CharacterTag.IsValid() ? CharacterTag : UCinematicSettings::Get()->PlayerIdentityTag;
    AActor* Character = Dialogue ? Dialogue->FindBoundCharacter(Tag) : nullptr;
    // Implementing ISheathedWeaponHolder is not enough: the actor must also be a humanoid NPC or
    // the player character. Other actors are skipped without a log entry.
    auto* Holder = (Cast<AHumanoidNPCBase>(Character) || Cast<AQuillstonePlayerCharacter>(Character)) ? Cast<ISheathedWeaponHolder>(Character) : nullptr;
    if (Holder)
    {
        Holder->SetSwordVisibility(bShow);
        Holder->AddOrRemoveSwordHideRequest(bShow);
    }
    TriggerFirstOutput(true);
}
