#pragma once
// Scores 1 an item that no door touches within 25 (0 one inside a doorway), filtered to exactly 1; bInvert swaps
// the two.
#include "AI/EnvironmentQuery/EnvQueryTest.h"

class UQuillstoneAI_EnvQueryTest_IsInDoor : public UEnvQueryTest
{
    QS_CLASS(UQuillstoneAI_EnvQueryTest_IsInDoor, UEnvQueryTest)
public:
    UQuillstoneAI_EnvQueryTest_IsInDoor();
    void RunTest(FEnvQueryInstance& QueryInstance) const override;

    // Centimetres of the sphere that looks for doors around an item.
    static constexpr float DoorProbeRadius = 25.0f;
    bool bInvert = false;
};
