#pragma once
// The toolkit side of UResponsiveCollapseBox: each tick with the width it is given, its child fits when the child's
// desired width is at most that width. A child that fits takes the box's own visibility; one that does not is hidden
// (keeping its space). The result is kept and handed to the fit callback on every tick. Game thread only.
#include "UI/Widget.h"

#include <functional>

class SResponsiveCollapseBox
{
public:
    explicit SResponsiveCollapseBox(std::function<void(bool bFits)> InOnFitChanged) : OnFitChanged(std::move(InOnFitChanged)) {}

    // Nothing without a child.
    void Tick(UWidget* Child, ESlateVisibility BoxVisibility, double AllottedWidth);
    bool DoesChildFit() const { return bChildFits; }

private:
    std::function<void(bool)> OnFitChanged;
    bool bChildFits = true;
};
