#include "Characters/QuadrupedCharacter.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AQuadrupedCharacter, "Quillstone", [](auto& C) { C.Config("Game"); })
