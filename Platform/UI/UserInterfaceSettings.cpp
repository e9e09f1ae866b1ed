/*
 * Derives the pixels per layout unit from a viewport's shorter side and a configurable factor.
 */
#include "UI/UserInterfaceSettings.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UUserInterfaceSettings, "Engine", [](auto& C) {
    C.Config("Engine");
    QS_CONFIG_PROPERTY(C, ApplicationScale);
})

float UUserInterfaceSettings::GetDPIScaleBasedOnSize(FIntPoint Size) const
{
    const int32 Shortest = std::max(std::min(Size.X, Size.Y), 0);
    const float Scale = std::isfinite(ApplicationScale) && ApplicationScale > 0.0f ? ApplicationScale : 1.0f;
    // 2560x1440 at scale 1 gives 1440 / 1080, about 1.33.
    return Shortest > 0 ? Scale * float(Shortest) / ReferenceHeight : Scale;
}
