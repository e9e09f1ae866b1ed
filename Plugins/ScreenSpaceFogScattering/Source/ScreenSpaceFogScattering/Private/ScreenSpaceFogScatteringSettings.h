/*
 * Declares the variables defined in ScreenSpaceFogScatteringSettings.cpp, so that several source
 * files read the same objects. Each type argument must match its definition: the switches and the
 * pass count are int32, the radius and the intensities float.
 */
#pragma once
// The fog scattering's console variables (registered with the module), read through their render-thread copies.
#include "Core/ConsoleManager.h"

namespace SSFS
{
extern TAutoConsoleVariable<int32> CVarEnable;
extern TAutoConsoleVariable<int32> CVarPassAmount;
extern TAutoConsoleVariable<float> CVarRadius;
extern TAutoConsoleVariable<float> CVarIntensity;
extern TAutoConsoleVariable<int32> CVarFullPrecision;
extern TAutoConsoleVariable<int32> CVarHighQuality;
extern TAutoConsoleVariable<int32> CVarLuminanceWeighting;
extern TAutoConsoleVariable<int32> CVarHeterogeneousVolumes;
extern TAutoConsoleVariable<int32> CVarSkyAtmosphere;
extern TAutoConsoleVariable<float> CVarSkyAtmosphereIntensity;
extern TAutoConsoleVariable<int32> CVarVolumetricCloud;
extern TAutoConsoleVariable<float> CVarVolumetricCloudIntensity;
extern TAutoConsoleVariable<float> CVarVolumetricFogILSIntensity;
} // namespace SSFS
