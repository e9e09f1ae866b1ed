/*
 * Registers the AI test doubles under "QSTestDoubles" and marks the subsystem's class, alone among
 * them, as a test double.
 */
#include "AIDoubles.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestReactionsConfig, "QSTestDoubles")
QS_IMPLEMENT_CLASS(UTestAIBoard, "QSTestDoubles")
QS_IMPLEMENT_CLASS(UTestEquipmentProxy, "QSTestDoubles")
QS_IMPLEMENT_CLASS(UTestAIFactionsController, "QSTestDoubles")
QS_IMPLEMENT_CLASS(UTestGameEventProcessor, "QSTestDoubles")
QS_IMPLEMENT_CLASS(UTestAISubsystem, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
