/*
 * Alert changes are only recorded and leave Stage alone, while SetAlertStage stores Stage before
 * it broadcasts, so listeners asking GetAlertStage get the new one.
 */
#include "CourtDouble.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

void UTestCourt::ChangeAlertLevel(EAlertChange Change) { DoubleCalls().push_back(QS::Printf("Court.ChangeAlertLevel %d", int32(Change))); }

void UTestCourt::SetAlertStage(EAlertStage NewStage)
{
    Stage = NewStage;
    OnAlertLevelChanged.Broadcast(FAlertLevelChangeInfo{});
}

QS_IMPLEMENT_CLASS(UTestCourt, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
