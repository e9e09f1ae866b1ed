#include "Quest/ScriptedMontagePlayer.h"
#include "Framework/Actor.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UScriptedMontagePlayer, "Quillstone", [](auto& C) { QS_PROPERTY(C, Player); })

void UScriptedMontagePlayer::BlockJump()
{
    if (bJumpBlocked)
    {
        return;
    }
    if (auto* Abilities = Cast<ICharacterAbilitiesInterface>(Player.Get()))
    {
        Abilities->SetJumpBlocked(true);
        bJumpBlocked = true;
    }
}

void UScriptedMontagePlayer::End()
{
    if (bJumpBlocked)
    {
        // The player may be gone by now; the block went with it.
        if (auto* Abilities = Cast<ICharacterAbilitiesInterface>(Player.Get()))
        {
            Abilities->SetJumpBlocked(false);
        }
        bJumpBlocked = false;
    }
    Player.Reset();
}
