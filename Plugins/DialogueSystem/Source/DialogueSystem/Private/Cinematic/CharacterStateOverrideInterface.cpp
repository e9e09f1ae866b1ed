/*
 * Registers the interface class with the object system, without listing any properties.
 */
#include "Cinematic/CharacterStateOverrideInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCharacterStateOverrideInterface, "DialogueSystem")
