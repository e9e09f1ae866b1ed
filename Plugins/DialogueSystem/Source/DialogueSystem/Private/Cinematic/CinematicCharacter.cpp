#include "Cinematic/CinematicCharacter.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ACinematicCharacter, "DialogueSystem", [](auto& C) { C.Abstract(); })

void ACinematicCharacter::StoreCharacterStates(const FCinematicModeStateOverrides&)
{
    QSFatalError("Pure virtual not implemented (ACinematicCharacter::StoreCharacterStates)");
}

void ACinematicCharacter::RestoreCharacterStates() { QSFatalError("Pure virtual not implemented (ACinematicCharacter::RestoreCharacterStates)"); }
