#include "Police/PoliceSettings.h"

#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPoliceSettings, "VantrelWorld", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, GuardSearchRange);
    QS_CONFIG_PROPERTY(C, GuardSearchVerticalRange);
})

const UPoliceSettings* UPoliceSettings::Get() { return GetDefault<UPoliceSettings>(); }
