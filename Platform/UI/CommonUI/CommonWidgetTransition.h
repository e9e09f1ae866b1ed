#pragma once
// The time a switch between shown widgets takes (a container's, a switcher's): with a duration above 0 each switch
// starts one, told to the listener with true, and its end on the platform's core ticker (also while the game is
// paused) with false; a switch during one makes it last from then. Without a duration nothing is told.
#include "Core/FunctionRef.h"
#include "Framework/Ticker.h"

#include <functional>

class FCommonWidgetTransition
{
public:
    explicit FCommonWidgetTransition(std::function<void(bool bTransitioning)> InOnChanged) : OnChanged(std::move(InOnChanged)) {}
    ~FCommonWidgetTransition();
    QS_NONCOPYABLE(FCommonWidgetTransition)

    void Start(float Duration);
    bool IsTransitioning() const { return bTransitioning; }

private:
    std::function<void(bool)> OnChanged;
    FTSTicker::FDelegateHandle Ending;
    bool bTransitioning = false;
};
