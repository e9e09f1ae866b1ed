#pragma once
// Scores 1 an item inside the querier's area, filtered to exactly 1: within its formation's active combat area
// (three-dimensional distance from the formation) when the formation has one, else inside its guard area (every
// item without one). Scores nothing for a querier without AI stub or board.
#include "AI/EnvironmentQuery/EnvQueryTest.h"

class UQuillstoneAI_EnvQueryTest_StayInGuardArea : public UEnvQueryTest
{
    QS_CLASS(UQuillstoneAI_EnvQueryTest_StayInGuardArea, UEnvQueryTest)
public:
    UQuillstoneAI_EnvQueryTest_StayInGuardArea();
    void RunTest(FEnvQueryInstance& QueryInstance) const override;
};
