#pragma once
// A scene component with a shape that can collide, be rendered and be picked. Collision shapes come with the
// physics scene; here it carries the flags that game code sets.
#include "Framework/SceneComponent.h"

class UPrimitiveComponent : public USceneComponent
{
    QS_CLASS(UPrimitiveComponent, USceneComponent)
public:
    // Whether the component can be picked (clicked in tools, selected in the editor).
    void SetSelectable(bool bInSelectable) { bSelectable = bInSelectable; }
    bool IsSelectable() const { return bSelectable; }

    bool bSelectable = true;
};
