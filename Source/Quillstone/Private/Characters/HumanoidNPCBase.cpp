#include "Characters/HumanoidNPCBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AHumanoidNPCBase, "Quillstone", [](auto& C) { C.Config("Game"); })
