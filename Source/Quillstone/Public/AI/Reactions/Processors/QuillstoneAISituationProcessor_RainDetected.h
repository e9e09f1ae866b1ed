#pragma once
// The situation of rain: once a second, while the world's weather rains, every registered initialised agent reacts
// as its own instigator.
#include "Reactions/OstraAISituationProcessor.h"

class UQuillstoneAISituationProcessor_RainDetected : public UOstraAISituationProcessor
{
    QS_CLASS(UQuillstoneAISituationProcessor_RainDetected, UOstraAISituationProcessor)
public:
    void Initialize() override { StartPeriodicCheck(CheckInterval); }
    void Deinitialize() override { StopPeriodicCheck(); }
    void OnPeriodicCheck() override;

    static constexpr float CheckInterval = 1.0f;
};
