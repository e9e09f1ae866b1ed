#include "FastTravel/FastTravelMarker.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AFastTravelMarker, "VantrelWorld", [](auto& C) { C.Property("MarkerIdentifier", &AFastTravelMarker::MarkerIdentifier); })
