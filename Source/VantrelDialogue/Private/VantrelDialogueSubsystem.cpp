#include "VantrelDialogueSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UVantrelDialogueSubsystem, "VantrelDialogue")
