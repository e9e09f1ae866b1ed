#include "Cinematic/StartupTasks/OptionalDialogueStartupTaskBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOptionalDialogueStartupTaskBase, "DialogueSystem")
