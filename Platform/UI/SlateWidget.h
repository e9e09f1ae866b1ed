#pragma once
// The toolkit widget behind a user widget. Nothing is laid out or painted: a widget records what it was asked to
// invalidate.
#include "Core/CoreTypes.h"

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
    // Prepass and child order also invalidate layout; volatility is computed again when asked.
    void Invalidate(uint8 Reasons);
    uint8 GetInvalidationReasons() const { return InvalidationReasons; }
    int32 GetVolatilityUpdates() const { return VolatilityUpdates; }

private:
    uint8 InvalidationReasons = 0;
    int32 VolatilityUpdates = 0;
};
