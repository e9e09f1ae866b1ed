#pragma once
// The show flags of a viewport and of the view families it draws.
#include "Core/CoreTypes.h"

// What the viewport draws, feature by feature; all on unless something turns one off (nothing is drawn here: the
// flags are kept for whoever reads them).
struct FEngineShowFlags
{
    bool Rendering = true;
    void SetRendering(bool bValue) { Rendering = bValue; }
    bool GetRendering() const { return Rendering; }

    bool AmbientOcclusion = true;
    bool ReflectionEnvironment = true;
    bool ScreenSpaceReflections = true;
    bool LumenReflections = true;
    bool Fog = true;
    bool VolumetricFog = true;
    bool ScreenSpaceAO = true;
    bool DistanceFieldAO = true;
    bool Atmosphere = true;
    bool Cloud = true;
    void SetAmbientOcclusion(bool bValue) { AmbientOcclusion = bValue; }
    void SetReflectionEnvironment(bool bValue) { ReflectionEnvironment = bValue; }
    void SetScreenSpaceReflections(bool bValue) { ScreenSpaceReflections = bValue; }
    void SetLumenReflections(bool bValue) { LumenReflections = bValue; }
    void SetFog(bool bValue) { Fog = bValue; }
    void SetVolumetricFog(bool bValue) { VolumetricFog = bValue; }
    void SetScreenSpaceAO(bool bValue) { ScreenSpaceAO = bValue; }
    void SetDistanceFieldAO(bool bValue) { DistanceFieldAO = bValue; }
};
