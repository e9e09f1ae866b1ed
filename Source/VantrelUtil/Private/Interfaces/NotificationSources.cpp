/*
 * Registers the two source classes under "VantrelUtil"; it holds no other logic.
 */
#include "Interfaces/LevelProgressSource.h"
#include "Interfaces/NotificationItemSource.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNotificationItemSource, "VantrelUtil")
QS_IMPLEMENT_CLASS(ULevelProgressSource, "VantrelUtil")
