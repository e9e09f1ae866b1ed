#pragma once
// The kind of ground a stretch of navigation is. The navigation area's classes (UNavArea, Navigation/NavArea.h)
// derive from it, so that framework components can name an area without the navigation area.
#include "Object/Object.h"

class UNavAreaBase : public UObject
{
    QS_CLASS(UNavAreaBase, UObject)
};
