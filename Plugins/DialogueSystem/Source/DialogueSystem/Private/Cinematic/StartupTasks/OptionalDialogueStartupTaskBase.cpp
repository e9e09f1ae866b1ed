/*
 * Registers the dialogue startup task base class with two properties, and the optional variant
 * with none.
 */
#include "Cinematic/StartupTasks/OptionalDialogueStartupTaskBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDialogueStartupTaskBase, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, PrerequisiteTaskClasses);
    QS_PROPERTY(C, Timeout);
})
QS_IMPLEMENT_CLASS(UOptionalDialogueStartupTaskBase, "DialogueSystem")
