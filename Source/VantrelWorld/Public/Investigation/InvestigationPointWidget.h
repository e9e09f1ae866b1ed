#pragma once
// The marker widget of one investigation point: how close the point is to being targeted, and whether it is the
// point the player targets. The three events are the designers'.
#include "Investigation/InvestigationTypes.h"
#include "UI/UserWidget.h"

class UInvestigationComponent;

class UInvestigationPointWidget : public UUserWidget
{
    QS_CLASS(UInvestigationPointWidget, UUserWidget)
public:
    int32 PointDataIndex = 0;
    // 0..1: how close the point is to being targeted.
    float TargetingPercentage = 0.0f;
    EInvestigationPointWidgetState State = EInvestigationPointWidgetState::Default;
    float MinAlpha = 0.0f;
    UInvestigationComponent* ParentInvestigationComponent = nullptr;

    // A copy of the point's data; a default point without a component or for an index out of range.
    FInvestigationPointData GetPointData() const;
    // Stores a different state and calls OnStateChanged.
    void SetPointState(EInvestigationPointWidgetState NewState);

    virtual void OnSetup() {}
    virtual void OnSpotInspected() {}
    virtual void OnStateChanged() {}
};
