#pragma once
// A controls-legend condition met while focus abilities may be entered, following the world's HUD manager: legend
// lines hung on it show exactly while the HUD manager answers available.
#include "ControlsLegend/VantrelControlsLegendTypes.h"

struct FVantrelUIControlsLegendCondition_AreFocusAbilitiesAvailable : FVantrelControlsLegendCondition
{
    QS_DERIVED_STRUCT(FVantrelUIControlsLegendCondition_AreFocusAbilitiesAvailable, FVantrelControlsLegendCondition)
    void InitializeCondition(UWorld* World) override;
    // Unsubscribes from the HUD manager that is still there; the handle keeps its value.
    void DeinitializeCondition(UWorld* World) override;
    // False without a world or a HUD manager; otherwise the manager's answer (true without a facts database).
    bool EvaluateCondition(UWorld* World) const override;

private:
    FDelegateHandle Handle;
};
