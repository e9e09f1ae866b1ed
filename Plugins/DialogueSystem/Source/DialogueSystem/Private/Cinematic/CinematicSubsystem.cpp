#include "Cinematic/CinematicSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCinematicDialogue, "DialogueSystem")
QS_IMPLEMENT_CLASS(UCinematicSubsystem, "DialogueSystem", [](auto& C) { C.Abstract(); })
