/*
 * Holds the actors and widgets that a session puts into the world: point markers, the camera and a
 * streaming source. The marker component creates its widget, hands it the owning component and
 * point index, and then reports back through OnWidgetReady. The camera actor computes nothing
 * itself and asks the investigation component for its view.
 */
#include "Investigation/InvestigationCameraActor.h"
#include "Investigation/InvestigationComponent.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "Investigation/InvestigationStreamingSourcePoint.h"
#include "Investigation/InvestigationPointWidget.h"
#include "Investigation/InvestigationWidgetComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInvestigationPointWidget, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, PointDataIndex);
    QS_PROPERTY(C, TargetingPercentage);
    QS_PROPERTY(C, State);
    QS_PROPERTY(C, MinAlpha);
    QS_PROPERTY(C, ParentInvestigationComponent);
    // The designers' events, callable by name.
    C.template ScriptEvent<&UInvestigationPointWidget::OnSetup>("OnSetup");
    C.template ScriptEvent<&UInvestigationPointWidget::OnSpotInspected>("OnSpotInspected");
    C.template ScriptEvent<&UInvestigationPointWidget::OnStateChanged>("OnStateChanged");
})
QS_IMPLEMENT_CLASS(UInvestigationWidgetComponent, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, ParentInvestigationComponent);
    QS_PROPERTY(C, PointIndex);
    QS_PROPERTY(C, SpawnedInvestigationWidget);
})
QS_IMPLEMENT_CLASS(AInvestigationCameraActor, "VantrelWorld")
QS_IMPLEMENT_CLASS(AInvestigationStreamingSourcePoint, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, StreamingSourceComponent); })

FInvestigationPointData UInvestigationPointWidget::GetPointData() const
{
    if (!ParentInvestigationComponent)
    {
        return FInvestigationPointData();
    }
    const std::vector<FInvestigationPointData>& Points = ParentInvestigationComponent->GetInvestigationPoints();
    return PointDataIndex >= 0 && PointDataIndex < int32(Points.size()) ? Points[PointDataIndex] : FInvestigationPointData();
}

void UInvestigationPointWidget::SetPointState(EInvestigationPointWidgetState NewState)
{
    // Inspecting sets the active state on every tick, so this check keeps OnStateChanged to real
    // changes.
    if (NewState == State)
    {
        return;
    }
    State = NewState;
    OnStateChanged();
}

void UInvestigationWidgetComponent::BeginPlay()
{
    UWidgetComponent::BeginPlay();
    SetupPointWidget();
}

// The order matters: the widget gets its parent and index before OnSetup, which may read the point
// data, and OnWidgetReady runs last so the component can adjust a widget that is already set up.
void UInvestigationWidgetComponent::SetupPointWidget()
{
    SpawnedInvestigationWidget = Cast<UInvestigationPointWidget>(GetUserWidgetObject());
    if (!SpawnedInvestigationWidget)
    {
        return;
    }
    SpawnedInvestigationWidget->ParentInvestigationComponent = ParentInvestigationComponent;
    SpawnedInvestigationWidget->PointDataIndex = PointIndex;
    SpawnedInvestigationWidget->OnSetup();
    OnWidgetReady.ExecuteIfBound();
}

// Markers exist from begin play on, and this keeps them hidden until their component is
// investigating.
bool UInvestigationWidgetComponent::IsWidgetVisible() const
{
    return UWidgetComponent::IsWidgetVisible() && ParentInvestigationComponent && ParentInvestigationComponent->IsInvestigating();
}

AInvestigationCameraActor::AInvestigationCameraActor()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    // The view comes from CalcCamera, so no camera component has to be searched for.
    bFindCameraComponentWhenViewTarget = false;
}

void AInvestigationCameraActor::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
    if (UInvestigationComponent* Component = InvestigationComponent.Get())
    {
        // The result is kept in LastView. If the component is gone, the camera holds its last view
        // instead of jumping.
        Component->CalcInvestigationCamera(DeltaTime, LastView);
    }
    OutResult = LastView;
}

AInvestigationStreamingSourcePoint::AInvestigationStreamingSourcePoint()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    StreamingSourceComponent = CreateDefaultSubobject<UWorldPartitionStreamingSourceComponent>("StreamingSource");
    StreamingSourceComponent->Priority = EStreamingSourcePriority::Low;
    StreamingSourceComponent->Shapes = {FStreamingSourceShape{false, 6000.0f}};
}

void AInvestigationStreamingSourcePoint::BeginPlay()
{
    AActor::BeginPlay();
    // The source starts disabled, so it requests no streaming until it is enabled.
    StreamingSourceComponent->DisableStreamingSource();
}
