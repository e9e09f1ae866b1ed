/*
 * Times switches with a single one-shot ticker: Start(0.3) at 0 s and again at 0.2 s tells true
 * once and false once, at about 0.5 s.
 */
#include "UI/CommonUI/CommonWidgetTransition.h"

#include <cmath>

FCommonWidgetTransition::~FCommonWidgetTransition()
{
    // The ticker's lambda holds this, so it must not outlive the object.
    if (Ending.IsValid())
    {
        FTSTicker::RemoveTicker(Ending);
    }
}

void FCommonWidgetTransition::Start(float Duration)
{
    if (!(std::isfinite(Duration) && Duration > 0.0f))
    {
        return;
    }
    if (Ending.IsValid())
    {
        FTSTicker::RemoveTicker(Ending);
    }
    Ending = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([this](float) {
                                                      // The state is cleared before the listener is told,
                                                      // so OnChanged may call Start again.
                                                      Ending.Reset();
                                                      bTransitioning = false;
                                                      OnChanged(false);
                                                      return false;
                                                  }),
                                                  Duration);
    if (!bTransitioning)
    {
        bTransitioning = true;
        OnChanged(true);
    }
}
