#include "Navigation/NavLinkComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FNavigationLink, "NavigationSystem", [](auto& S) {
    QS_PROPERTY(S, Left);
    QS_PROPERTY(S, Right);
    QS_PROPERTY(S, Direction);
    QS_PROPERTY(S, AreaClass);
    QS_PROPERTY(S, SnapRadius);
    QS_PROPERTY(S, LeftProjectHeight);
    QS_PROPERTY(S, RightProjectHeight);
})
QS_IMPLEMENT_CLASS(UNavLinkComponent, "NavigationSystem", [](auto& C) { QS_PROPERTY(C, Links); })
