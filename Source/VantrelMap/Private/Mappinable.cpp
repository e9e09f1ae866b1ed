/*
 * Registers the mappable actor classes with the object system and exposes the root component and
 * the destination point as properties.
 */
#include "Mappinable.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(AMappinable, "VantrelMap", [](auto& C) { QS_PROPERTY(C, DefaultRoot); })
QS_IMPLEMENT_CLASS(ANotTriggerMappinable, "VantrelMap")
QS_IMPLEMENT_CLASS(AHouse, "VantrelMap")
QS_IMPLEMENT_CLASS(AVillage, "VantrelMap")
QS_IMPLEMENT_CLASS(APillory, "VantrelMap", [](auto& C) { QS_PROPERTY(C, DestinationPoint); })
