#pragma once
// The toolkit widget behind a widget (UWidget::TakeWidget): what a viewport holds as its content. Nothing is
// painted; it records what it was asked to invalidate, and a reason that changes layout (layout, child order,
// visibility, prepass) makes its widget lay out again, from itself upwards, at the next layout pass. It keeps the
// active timers registered on it (ActiveTimerHandle.h) while it lives.
#include "Core/CoreTypes.h"
#include "UI/ActiveTimerHandle.h"

#include <memory>
#include <vector>

class UWidget;

// Bits with the engine's meanings.
enum class EInvalidateWidgetReason : uint8
{
    None = 0,
    Layout = 1,
    Paint = 2,
    Volatility = 4,
    ChildOrder = 8,
    RenderTransform = 16,
    Visibility = 32,
    AttributeRegistration = 64,
    Prepass = 128,
};

class SWidget
{
public:
    explicit SWidget(UWidget* InOwner = nullptr) : Owner(InOwner) {}
    ~SWidget();
    QS_NONCOPYABLE(SWidget)

    // Prepass and child order also invalidate layout; volatility is computed again when asked.
    void Invalidate(uint8 Reasons);
    // Every reason asked for since the widget was made.
    uint8 GetInvalidationReasons() const { return InvalidationReasons; }
    int32 GetVolatilityUpdates() const { return VolatilityUpdates; }
    // The widget this toolkit widget stands for; null for content made without one, or once the widget is gone.
    UWidget* GetOwner() const { return Owner; }

    // Runs Delegate on the UI application's clock (ActiveTimerHandle.h) until it answers Stop, it is unregistered or
    // this widget goes; null without a UI application. A negative or non-finite period counts as 0.
    std::shared_ptr<FActiveTimerHandle> RegisterActiveTimer(float TickPeriod, FWidgetActiveTimerDelegate Delegate);
    // Also from inside the timer's own callback.
    void UnRegisterActiveTimer(const std::shared_ptr<FActiveTimerHandle>& Handle);
    int32 GetNumActiveTimers() const;

private:
    friend class UWidget;
    UWidget* Owner = nullptr;
    std::vector<std::shared_ptr<FActiveTimerHandle>> ActiveTimers;
    uint8 InvalidationReasons = 0;
    int32 VolatilityUpdates = 0;
};
