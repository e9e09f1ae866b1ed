#include "Cinematic/CinematicCharacter.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ACinematicCharacter, "DialogueSystem", [](auto& C) { C.Abstract(); })

