#pragma once
// A map pin on the compass strip or as a marker over the world, taken from the compass's pool and given back: it
// shows its distance while tracked, and otherwise fades and scales with its distance against the pin's compass
// range.
#include "Content/Curves.h"
#include "MappinTypes.h"
#include "UISystem/Widgets/CompassElementWidget.h"

class UCommonTextBlock;
class UCompassWidget;
class UMappinSystemInterface;
class UMappinWidget;

class UCompassPinWidget : public UCompassElementWidget
{
    QS_CLASS(UCompassPinWidget, UCompassElementWidget)
public:
    // Bound when the layout has them.
    UWidget* DistanceBox = nullptr;
    UCommonTextBlock* DistanceLabel = nullptr;
    // The pin's icon, set up with each pin the widget takes.
    UMappinWidget* Mappin = nullptr;
    // Read at the distance over the pin's compass range (0 at the player, 1 at the range's end); a curve without keys
    // gives 1.
    FRuntimeFloatCurve ScaleForDistance;
    FRuntimeFloatCurve AlphaForDistance;

    // Takes the pin it shows, sets up its icon and re-reads whether it is tracked; the compass that shows it answers which pins the
    // tracked quest has (null: the mappin service is asked).
    void SetMappinId(FMappinInstanceId Id, const UCompassWidget* InCompass = nullptr);
    FMappinInstanceId GetMappinId() const { return MappinId; }
    // A user pin is tracked; a quest pin when it belongs to the tracked quest; any other when it is the player's
    // tracked pin.
    bool IsMappinTracked() const;
    // The same, asking the mappin service given (the compass's, once a frame for all its pins).
    bool IsMappinTracked(const UMappinSystemInterface& Mappins) const;
    // Caches the tracked state and shows the distance box only while tracked.
    void RefreshTracked();
    bool IsTrackedCached() const { return bTracked; }
    // The look for horizontal distance D (world units): tracked, the distance shows and ElementOpacity is 1;
    // otherwise ElementOpacity and the scale follow the curves at D over the pin's compass range (ratio 0 when that
    // range is not positive or not finite). The render scale becomes the scale.
    void UpdatePin(float Distance);
    // The distance text, whole units.
    const FText& GetDistanceText() const { return DistanceText; }
    float GetPinScale() const { return PinScale; }

private:
    UMappinSystemInterface* FindMappins() const;
    FMappinInstanceId MappinId;
    TWeakObjectPtr<const UCompassWidget> Compass;
    bool bTracked = false;
    float PinScale = 0.75f;
    FText DistanceText;
    int64 DistanceUnits = 0;
};
