#pragma once
// An area of a header and a body without chrome; the body rolls out below the header when the area expands and rolls
// in when it collapses (RolloutAnimationSeconds, on the UI application's clock), or changes at once. Its named slots
// are "Header" and "Content". It asks for the header's size plus the shown part of the body's. Its field bIsExpanded
// is published: every real change of it is reported under the name "bIsExpanded". Game thread only.
#include "Core/Delegate.h"
#include "Object/FieldNotification.h"
#include "UI/NamedSlotInterface.h"
#include "UI/Widget.h"

#include <memory>

class FActiveTimerHandle;
class SBareExpandableArea;

class UBareExpandableArea : public UWidget, public INamedSlotInterface
{
    QS_CLASS(UBareExpandableArea, UWidget)
public:
    UBareExpandableArea();
    ~UBareExpandableArea() override;

    bool GetIsExpanded() const { return bIsExpanded; }
    void SetIsExpanded(bool IsExpanded);
    void SetIsExpanded_Animated(bool IsExpanded);

    std::vector<FName> GetSlotNames() const override;
    UWidget* GetContentForSlot(FName SlotName) const override;
    // Releases the old content first.
    void SetContentForSlot(FName SlotName, UWidget* Content) override;

    // The toolkit widget, built on first use from the fields below.
    SBareExpandableArea& GetExpandableSlate();
    // Hands RolloutAnimationSeconds and bIsExpanded (without animation) to the toolkit widget.
    void SynchronizeProperties();

    // Those who show bIsExpanded hear its changes here.
    FFieldNotifier& GetFieldNotifier() { return FieldNotifier; }

    TMulticastDelegate<void(UBareExpandableArea* Area, bool bIsExpanded)> OnExpansionChanged;
    bool bIsExpanded = true;
    // Seconds of the roll out and in.
    float RolloutAnimationSeconds = 0.25f;
    UWidget* HeaderContent = nullptr;
    UWidget* BodyContent = nullptr;

protected:
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;
    void ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const override;
    void ForEachShownChild(TFunctionRef<void(UWidget&)> Visitor) const override;

private:
    void HandleExpansionChanged(bool bExpanded);
    // Stores the flag, reporting a real change.
    void StoreExpanded(bool bExpanded);
    void RebuildSlate();
    // Rolls the curve on the UI application's clock until it rests.
    void StartRollTimer();

    std::unique_ptr<SBareExpandableArea> Slate;
    std::shared_ptr<FActiveTimerHandle> RollTimer;
    FFieldNotifier FieldNotifier;
};
