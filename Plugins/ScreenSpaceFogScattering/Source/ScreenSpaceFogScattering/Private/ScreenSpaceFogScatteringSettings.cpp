/*
 * Defines the thirteen console variables that tune the effect, fixing each one's name, default,
 * flags and help text. The integer variables carry the scalability flag, except the luminance
 * weighting; the float amounts are only render-thread safe and share one value range. Values are
 * not narrowed to the recommended ones here, so readers must test or clamp what they get. The
 * variable tests repeat these strings and flags, so a change here needs the same change there.
 */
#include "ScreenSpaceFogScatteringSettings.h"

namespace
{
constexpr uint32 SSFSRenderThread = uint32(EConsoleVariableFlags::RenderThreadSafe);
constexpr uint32 SSFSScalability = uint32(EConsoleVariableFlags::RenderThreadSafe) | uint32(EConsoleVariableFlags::Scalability);
// Wide enough for the values the switches' tests of "off" use (0 and below); the passes clamp what they use.
constexpr FConsoleVariableRange SSFSScaleRange{-100.0, 100.0};
} // namespace

namespace SSFS
{
// The effect runs only at exactly 1, so 2 switches it off just as 0 does.
TAutoConsoleVariable<int32> CVarEnable("r.SSFS", 1, "Enable or disable the Screen Space Fog Scattering post process effect.", SSFSScalability);
// No range is given, so 20 and -3 are accepted as they are; the view extension's hook turns them
// into 12 and 0. A count below 2 records no passes.
TAutoConsoleVariable<int32> CVarPassAmount("r.SSFS.PassAmount", 8,
                                           "Number of passes to render the Scattering effect.\nRecommended values: 8 for Full HD, 9 for QHD, 10 for 4K "
                                           "resolutions.\nMax number of passes is clamped to 12.",
                                           SSFSScalability);
// 0 and below switch the whole effect off, while 5, far above the recommended values, still runs.
TAutoConsoleVariable<float> CVarRadius("r.SSFS.Radius", 0.9f, SSFSScaleRange,
                                       "The progressive radius of the scattering effect.\nCan be used to visibly increase (or decrease) the effect while "
                                       "staying with certain fog density.\nRecommended values are between 0.8-0.99.\n",
                                       SSFSRenderThread);
TAutoConsoleVariable<float> CVarIntensity("r.SSFS.Intensity", 1.0f, SSFSScaleRange,
                                          "Intensity of the effect scaled by the Exponential Height Fog density values.", SSFSRenderThread);
// At 0 the down-sampled and up-sampled levels use PF_FloatR11G11B10 in place of PF_FloatRGBA; the
// set-up image and the recombined result keep their formats.
TAutoConsoleVariable<int32> CVarFullPrecision("r.SSFS.FullPrecision", 1,
                                              "Enables using full precision HDR render passes for the scattering effect.\nDisabling can save on "
                                              "performance, but might introduce some color loss.",
                                              SSFSScalability);
TAutoConsoleVariable<int32> CVarHighQuality("r.SSFS.HighQuality", 1,
                                            "Use High Quality sampling for the scattering effect.\nDisabling can save on performance, but will reduce the "
                                            "quality.",
                                            SSFSScalability);
TAutoConsoleVariable<int32> CVarLuminanceWeighting("r.SSFS.LuminanceWeighting", 1, "Use additional filtering to reduce overly bright subpixels (fireflies).",
                                                   SSFSRenderThread);
// Bit 7 of the set-up permutation needs this switch and also a view that has a heterogeneous
// volumes texture.
TAutoConsoleVariable<int32> CVarHeterogeneousVolumes("r.SSFS.HeterogeneousVolumes", 1, "Whether to support Heterogeneous Volumes by the shader.",
                                                     SSFSScalability);
TAutoConsoleVariable<int32> CVarSkyAtmosphere("r.SSFS.SkyAtmosphere", 0, "Whether to support Sky Atmosphere by the shader.", SSFSScalability);
TAutoConsoleVariable<float> CVarSkyAtmosphereIntensity("r.SSFS.SkyAtmosphereIntensity", 1.0f, SSFSScaleRange,
                                                       "Intensity of the effect scaled by the Sky Atmosphere.", SSFSRenderThread);
// This switch alone does not set bit 8 of the set-up permutation: with the render target's mode at
// 1 the bit stays clear and the shader is given a black dummy texture.
TAutoConsoleVariable<int32> CVarVolumetricCloud("r.SSFS.VolumetricCloud", 0,
                                                "Whether to support Volumetric Clouds by the shader.\nExperimental! Works only with "
                                                "'r.VolumetricRenderTarget.Mode 0'.",
                                                SSFSScalability);
TAutoConsoleVariable<float> CVarVolumetricCloudIntensity("r.SSFS.VolumetricCloudIntensity", 1.0f, SSFSScaleRange,
                                                         "Intensity of the effect scaled by the Volumetric Cloud density.", SSFSRenderThread);
TAutoConsoleVariable<float> CVarVolumetricFogILSIntensity("r.SSFS.VolumetricFogILSIntensity", 1.0f, SSFSScaleRange,
                                                          "Intensity of the Volumetric Fog Integrated Light Scattering on the effect.", SSFSRenderThread);
} // namespace SSFS
