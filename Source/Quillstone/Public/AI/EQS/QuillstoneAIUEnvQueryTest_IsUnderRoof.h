#pragma once
// Passes an item when five upward traces hit within MaxTraceDistance: from the item and from CheckSize away along
// each horizontal world axis; fails it otherwise. A set bInvert swaps the two, so that only the items that are not
// under a roof pass. The sizes are read unbound (query parameters do not drive them).
#include "AI/EnvironmentQuery/EnvQueryTest.h"
#include "Framework/CollisionQueries.h"
#include "Framework/EngineTypes.h"

class UQuillstoneAIUEnvQueryTest_IsUnderRoof : public UEnvQueryTest
{
    QS_CLASS(UQuillstoneAIUEnvQueryTest_IsUnderRoof, UEnvQueryTest)
public:
    UQuillstoneAIUEnvQueryTest_IsUnderRoof();
    void RunTest(FEnvQueryInstance& QueryInstance) const override;

    // Centimetres up from each trace's start.
    FAIDataProviderFloatValue MaxTraceDistance{1000.0f};
    ECollisionChannel TraceChannel = ECollisionChannel::ECC_WorldStatic;
    bool bInvert = false;
    // Centimetres from the item of the four side traces.
    FAIDataProviderFloatValue CheckSize{100.0f};
};
