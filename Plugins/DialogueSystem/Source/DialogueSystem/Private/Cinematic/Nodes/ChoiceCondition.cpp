/*
 * Registers UChoiceCondition with the DialogueSystem module as an abstract class.
 */
#include "Cinematic/Nodes/ChoiceCondition.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UChoiceCondition, "DialogueSystem")
