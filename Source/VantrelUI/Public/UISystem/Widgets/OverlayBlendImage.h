#pragma once
// An image drawn as one quad of its own vertices over its whole place, with its brush's resource (a material whose
// blend mode overlays what lies beneath): the blending is the material's. Its brush's resource is read at each paint,
// so a new brush shows at the next one. With no resource on its brush it draws nothing. Game thread only.
#include "UI/Image.h"

class UOverlayBlendImage : public UImage
{
    QS_CLASS(UOverlayBlendImage, UImage)

protected:
    void OnPaint(FSlateWindowElementList& OutElements, const FGeometry& Geometry, int32 LayerId) const override;
};
