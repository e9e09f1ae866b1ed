/*
 * Registers the shared character audio component as an abstract class.
 */
#include "Audio/AudioCharacterCommonBaseComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UAudioCharacterCommonBaseComponent, "Quillstone")
