/*
 * Registers the look-at character interface class with no properties of its own.
 */
#include "Characters/LookAt/QuillstoneLookAtCharacterInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneLookAtCharacterInterface, "Quillstone")
