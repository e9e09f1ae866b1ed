#include "Cinematic/CinematicCharacter.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(ACinematicCharacter, "DialogueSystem")

