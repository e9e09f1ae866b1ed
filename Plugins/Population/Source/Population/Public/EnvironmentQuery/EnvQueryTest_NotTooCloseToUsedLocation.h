#pragma once
// Keeps the places a community NPC picks away from the places its population area has handed out already: an item
// at most MinDistance (3D) from one of the area's UsedLocations scores 0, any other 1, accepted from 1 to 1, so a
// filtering test keeps only the free ones. A querier without a population area (no stub component, no stub, a stub
// no living area made) leaves every item as it is.
#include "AI/EnvironmentQuery/EnvQueryTest.h"

class UEnvQueryTest_NotTooCloseToUsedLocation : public UEnvQueryTest
{
    QS_CLASS(UEnvQueryTest_NotTooCloseToUsedLocation, UEnvQueryTest)
public:
    UEnvQueryTest_NotTooCloseToUsedLocation();
    void RunTest(FEnvQueryInstance& QueryInstance) const override;
    void CollectDataProviders(std::vector<const FAIDataProviderValue*>& Out) const override;

    // cm; a request parameter may set it per query.
    FAIDataProviderFloatValue MinDistance{100.0f};
};
