#include "SkyCreatorWeatherPreset.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(USkyCreatorWeatherPreset, "SkyCreatorPlugin")
