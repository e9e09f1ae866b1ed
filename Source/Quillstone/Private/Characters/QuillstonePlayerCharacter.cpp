#include "Characters/QuillstonePlayerCharacter.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AQuillstonePlayerCharacter, "Quillstone", [](auto& C) { C.Abstract(); })
