/*
 * Appends each report with a weak stub pointer, so recording keeps no stub alive.
 */
#include "AISubsystemDouble.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestAISubsystem, "QSTestDoubles")

void UTestAISubsystem::ReportEventToStub(UOstraAIStub* Stub, const FOstraAIEvent& Event) { Reported.push_back({Stub, Event}); }
