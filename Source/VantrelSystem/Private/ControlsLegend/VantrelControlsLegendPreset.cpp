#include "ControlsLegend/VantrelControlsLegendPreset.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelControlsLegendPreset, "VantrelSystem")
