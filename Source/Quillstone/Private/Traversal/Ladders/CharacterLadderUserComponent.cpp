#include "Traversal/Ladders/CharacterLadderUserComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCharacterLadderUserComponent, "Quillstone")
