#pragma once
// The marker of one investigation point: a widget component attached at the point that sets up its point widget
// once the widget exists, and is visible only while its investigation runs.
#include "Core/Delegate.h"
#include "UI/WidgetComponent.h"

class UInvestigationComponent;
class UInvestigationPointWidget;

class UInvestigationWidgetComponent : public UWidgetComponent
{
    QS_CLASS(UInvestigationWidgetComponent, UWidgetComponent)
public:
    UInvestigationComponent* ParentInvestigationComponent = nullptr;
    int32 PointIndex = 0;
    // Null when the widget is no UInvestigationPointWidget.
    UInvestigationPointWidget* SpawnedInvestigationWidget = nullptr;
    // Executed (when bound) once the point widget is set up.
    TDelegate<void()> OnWidgetReady;

    void BeginPlay() override;
    void SetupPointWidget();
    bool IsWidgetVisible() const override;

protected:
    void OnWidgetCreated() override { SetupPointWidget(); }
};
