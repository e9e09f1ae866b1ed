#include "Cinematic/CinematicSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCinematicDialogue, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, PlaybackMode); })
QS_IMPLEMENT_ABSTRACT_CLASS(UCinematicSubsystem, "DialogueSystem")
