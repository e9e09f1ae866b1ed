#pragma once
// Keeps the places a community NPC picks inside its population area: an item inside the area's inner box (or outer
// box), its extent scaled by PopulationAreaSearchProportion, scores 1, any other 0. A querier without a population
// area, or an area without that box, scores every item 1. Accepted from 1 to 1, or from 0 to 1 with bScoreOnly, so
// that a score-only test never removes an item.
#include "AI/EnvironmentQuery/EnvQueryTest.h"

class UEnvQueryTest_StayInPopulationArea : public UEnvQueryTest
{
    QS_CLASS(UEnvQueryTest_StayInPopulationArea, UEnvQueryTest)
public:
    UEnvQueryTest_StayInPopulationArea();
    void RunTest(FEnvQueryInstance& QueryInstance) const override;

    bool bScoreOnly = false;
    // The inner box is where the area's NPCs live; the outer one is where the area starts.
    bool bUseInnerPopulationArea = true;
    // Scales the box's extent about its centre: 0.5 keeps the central half.
    float PopulationAreaSearchProportion = 1.0f;
};

