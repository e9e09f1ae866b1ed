/*
 * Creates one shared notification delegate on first use and never destroys it.
 */
#include "CityAreaNotification.h"

FOnCityAreaNotification& GetCityAreaNotification()
{
    static auto* Notification = new FOnCityAreaNotification;
    return *Notification;
}
