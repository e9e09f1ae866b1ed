/*
 * Places and styles what sits on the compass strip. The base element turns a position from 0 to 1,
 * with 0.5 in the centre, into anchors and fades it toward the edges; headings add a label, and
 * pins add tracking, distance, scale and opacity. A pin gets its id through SetMappinId and is
 * then refreshed by UpdatePin. UpdatePin has to come before SetCompassPosition, which multiplies
 * the edge fade by the ElementOpacity that UpdatePin has just set.
 */
#include "Framework/WorldContextSubsystem.h"
#include "UISystem/Widgets/CompassElementWidget.h"
#include "UISystem/Widgets/CompassHeadingWidget.h"
#include "UISystem/Widgets/CompassPinWidget.h"
#include "UISystem/Widgets/CompassWidget.h"
#include "UISystem/Widgets/MappinWidget.h"

#include "MappinInstance.h"
#include "MappinSystemInterface.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanelSlot.h"
#include "UI/CommonUI/CommonTextBlock.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UCompassElementWidget, "VantrelUI")
QS_IMPLEMENT_CLASS(UCompassHeadingWidget, "VantrelUI", [](auto& C) { QS_BIND_WIDGET_OPTIONAL(C, HeadingLabel); })
QS_IMPLEMENT_CLASS(UCompassPinWidget, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET_OPTIONAL(C, DistanceBox);
    QS_BIND_WIDGET_OPTIONAL(C, DistanceLabel);
    QS_BIND_WIDGET_OPTIONAL(C, Mappin);
    QS_PROPERTY(C, ScaleForDistance);
    QS_PROPERTY(C, AlphaForDistance);
})

float UCompassElementWidget::EdgeFade(double X)
{
    // The distance from the centre, doubled: 0 in the middle and 1 at either end of the strip.
    const double D = 2.0 * std::abs(X - 0.5);
    // Written as a negation so that a position that is not a number also comes out invisible.
    if (!(D <= 0.55))
    {
        return 0.0f;
    }
    if (D <= 0.3)
    {
        return 1.0f;
    }
    // A smooth step across the last 0.25 before the cut-off. At D = 0.3, T is 0.25 and the result
    // is 1; at D = 0.425, T is 0.125 and the result is 0.5; at D = 0.55 it is 0.
    const double T = 0.55 - D;
    return float((48.0 - 128.0 * T) * T * T);
}

void UCompassElementWidget::SetCompassPosition(double X, int32 ZOrder)
{
    CompassPosition = X;
    auto* CanvasSlot = Cast<UCanvasPanelSlot>(Slot);
    if (!CanvasSlot)
    {
        return;
    }
    FAnchors Anchors;
    // Both anchors share one point, so the element keeps its share of the strip's width when the
    // canvas changes size.
    Anchors.Minimum = FVector2D(X, 0.5);
    Anchors.Maximum = FVector2D(X, 0.5);
    CanvasSlot->SetAnchors(Anchors);
    CanvasSlot->SetZOrder(ZOrder);
    SetRenderOpacity(EdgeFade(X) * ElementOpacity);
}

void UCompassHeadingWidget::SetLabel(const FText& InLabel)
{
    Label = InLabel;
    if (HeadingLabel)
    {
        HeadingLabel->SetText(Label);
    }
}

namespace
{
float CompassPinCurveAt(const FRuntimeFloatCurve& Curve, float Ratio)
{
    const FRichCurve* Rich = Curve.GetRichCurveConst();
    // A curve without keys reads as 1, which leaves the pin at full size and opacity.
    return Rich && !Rich->Keys.empty() ? Rich->Eval(Ratio, 1.0f) : 1.0f;
}
} // namespace

UMappinSystemInterface* UCompassPinWidget::FindMappins() const
{
    return GetSubsystem<UMappinSystemInterface>(this);
}

void UCompassPinWidget::SetMappinId(FMappinInstanceId Id, const UCompassWidget* InCompass)
{
    MappinId = Id;
    Compass = InCompass;
    if (Mappin)
    {
        Mappin->SetupMappin(Id);
    }
    // A pooled widget carries the tracked state of its last pin, so the state is worked out again
    // after the id and the compass are set.
    RefreshTracked();
}

bool UCompassPinWidget::IsMappinTracked() const
{
    const UMappinSystemInterface* Mappins = FindMappins();
    return Mappins && IsMappinTracked(*Mappins);
}

bool UCompassPinWidget::IsMappinTracked(const UMappinSystemInterface& Mappins) const
{
    // A pin of the User type counts as tracked without asking further.
    if (Mappins.GetMappinInstanceType(MappinId) == EMappinType::User)
    {
        return true;
    }
    const auto Instance = Mappins.FindMappinInstance(MappinId);
    if (Instance && Instance->GetKind() == EMappinInstanceKind::Quest)
    {
        // The compass already holds the list of tracked quest pins, which spares a query per pin.
        // A pin without a compass fetches the list itself.
        if (const UCompassWidget* Owner = Compass.Get())
        {
            return Owner->IsInTrackedQuestPins(MappinId);
        }
        std::vector<FMappinInstanceId> Pins;
        Mappins.GetTrackedQuestMapPins(Pins);
        return std::find(Pins.begin(), Pins.end(), MappinId) != Pins.end();
    }
    return Mappins.IsTrackedMappin(MappinId);
}

void UCompassPinWidget::RefreshTracked()
{
    bTracked = IsMappinTracked();
    if (DistanceBox)
    {
        // Hidden instead of collapsed: the box keeps its space, so the pin's layout does not shift
        // when tracking changes.
        DistanceBox->SetVisibility(bTracked ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Hidden);
    }
}

void UCompassPinWidget::UpdatePin(float Distance)
{
    // The curve below replaces this for an untracked pin. The 0.75 remains when there is no mappin
    // system, or when the pin has just become tracked and RefreshTracked has not run yet.
    float Scale = bTracked ? 1.0f : 0.75f;
    const UMappinSystemInterface* Mappins = FindMappins();
    if (IsMappinTracked())
    {
        // The text changes with the whole units only, so a pin standing still makes no text.
        const int64 Units = std::isfinite(Distance) ? std::llround(Distance) : 0;
        // The empty text is tested too, so a first distance that happens to equal the stored units
        // still gets its text.
        if (Units != DistanceUnits || DistanceText.IsEmpty())
        {
            DistanceUnits = Units;
            DistanceText = FText::AsNumber(double(Units));
            if (DistanceLabel)
            {
                DistanceLabel->SetText(DistanceText);
            }
        }
        ElementOpacity = 1.0f;
    }
    else if (Mappins)
    {
        // A range that is no positive finite distance reads as the player standing on the pin.
        const float Range = Mappins->GetMappinCompassVisibilityMaxDistance(MappinId);
        // The curves are read by the share of the range: 5000 units of a range of 20000 gives
        // 0.25.
        const float Ratio = Range > 0.0f && std::isfinite(Range) && std::isfinite(Distance) ? Distance / Range : 0.0f;
        ElementOpacity = CompassPinCurveAt(AlphaForDistance, Ratio);
        Scale = CompassPinCurveAt(ScaleForDistance, Ratio);
    }
    else
    {
        ElementOpacity = 1.0f;
    }
    PinScale = Scale;
    SetRenderScale(FVector2D(Scale, Scale));
}
