/*
 * Registers the marker class and exposes its identifier as a property.
 */
#include "FastTravel/FastTravelMarker.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AFastTravelMarker, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, MarkerIdentifier); })
