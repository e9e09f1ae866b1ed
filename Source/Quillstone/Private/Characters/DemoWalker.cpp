/*
 * Registers a walker actor with its goal property and assigns its AI controller class.
 */
#include "Characters/DemoWalker.h"

#include "AI/DemoWalkerController.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ADemoWalker, "Quillstone", [](auto& C) { QS_PROPERTY(C, WalkGoal); })

ADemoWalker::ADemoWalker() { AIControllerClass = ADemoWalkerController::StaticClass(); }
