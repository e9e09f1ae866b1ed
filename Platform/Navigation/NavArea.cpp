/*
 * Registers the area classes for reflection; the cost and flag fields are listed once, on the
 * class the others derive from.
 */
#include "Navigation/NavArea.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNavArea, "NavigationSystem", [](auto& C) {
    QS_PROPERTY(C, DefaultCost);
    QS_PROPERTY(C, FixedAreaEnteringCost);
    QS_PROPERTY(C, AreaFlags);
})
QS_IMPLEMENT_CLASS(UNavArea_Null, "NavigationSystem")
QS_IMPLEMENT_CLASS(UNavArea_Obstacle, "NavigationSystem")
QS_IMPLEMENT_CLASS(UNavArea_Default, "NavigationSystem")
