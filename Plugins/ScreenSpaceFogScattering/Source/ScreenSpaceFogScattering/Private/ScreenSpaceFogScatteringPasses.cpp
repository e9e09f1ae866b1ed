/*
 * Adds the compute passes that spread the light scattered by fog over the scene colour. A set-up
 * pass writes that light per view pixel, a chain of downsample passes halves it level by level,
 * and upsample passes walk back to full size, each combining a level with the coarser result. A
 * last pass mixes the outcome into the scene colour. The chain is kept in the extension's Levels
 * and Combined arrays, which are filled and emptied within one call. Which fog sources the set-up
 * pass handles is encoded in a nine-bit permutation index.
 */
#include "ScreenSpaceFogScatteringPasses.h"
#include "Framework/ExponentialHeightFogComponent.h"
#include "Framework/SceneView.h"
#include "ScreenSpaceFogScatteringSettings.h"
#include "ScreenSpaceFogScatteringViewExtension.h"

#include <algorithm>
#include <cstdio>

namespace SSFS
{
// The 512 is two to the ninth power, one variant for each combination of the nine bits
// SetupPermutation packs. Adding a bit there means doubling this number.
const FShaderTypeInfo SetupCS{"FSetupCS", "/Plugins/ScreenSpaceFogScattering/SSFSSetup.usf", "SetupCS", 512};
// This pass and the two after it have a single variant and are added with permutation 0.
const FShaderTypeInfo DownsampleCS{"FDownsampleCS", "/Plugins/ScreenSpaceFogScattering/SSFSDownsample.usf", "DownsampleCS", 1};
const FShaderTypeInfo UpsampleCombineCS{"FUpsampleCombineCS", "/Plugins/ScreenSpaceFogScattering/SSFSUpsampleCombine.usf", "UpsampleCombineCS", 1};
const FShaderTypeInfo RecombineCS{"FRecombineCS", "/Plugins/ScreenSpaceFogScattering/SSFSRecombine.usf", "RecombineCS", 1};
} // namespace SSFS

namespace
{
// The renderer's clouds go through the volumetric render target only in its mode 0.
const FConsoleVariableHandle CVarSSFSVolumetricRenderTarget("r.VolumetricRenderTarget");
const FConsoleVariableHandle CVarSSFSVolumetricRenderTargetMode("r.VolumetricRenderTarget.Mode");

bool SSFSVolumetricRenderTargetUsable()
{
    // The handles are tested before the values are read, so a missing variable counts as not
    // usable. The first variable must be exactly 1; any other non-zero value is refused as well.
    return CVarSSFSVolumetricRenderTarget.Get() && CVarSSFSVolumetricRenderTargetMode.Get() && CVarSSFSVolumetricRenderTarget.GetIntOnAnyThread(0) == 1 &&
           CVarSSFSVolumetricRenderTargetMode.GetIntOnAnyThread(0) == 0;
}

// The weights add up to 1, so a grey of 0.5 gives 0.5. The caller only asks whether the result is
// above zero.
float SSFSLuminance(const FLinearColor& Color) { return Color.R * 0.3f + Color.G * 0.59f + Color.B * 0.11f; }

// Decides bit 8 of the permutation and, through that bit, which cloud texture is bound. An
// intensity of zero counts as unused, since the clouds would then add nothing.
bool SSFSCloudsUsed(const FSceneView& View)
{
    return SSFS::CVarVolumetricCloud.GetValueOnRenderThread() > 0 && SSFSVolumetricRenderTargetUsable() && View.Family->Scene.bHasVolumetricCloud &&
           SSFS::CVarVolumetricCloudIntensity.GetValueOnRenderThread() > 0.0f && View.Family->EngineShowFlags.Cloud;
}

// A pass's texture: the source's description without render-target and memory-placement flags, written by unordered
// access, cleared to opaque black.
FRDGTextureDesc SSFSPassDesc(const FRDGTextureDesc& Source, FIntPoint Extent, EPixelFormat Format)
{
    FRDGTextureDesc Desc = Source;
    Desc.Flags = (Desc.Flags & ~(ETextureCreateFlags::RenderTargetable | ETextureCreateFlags::FastVRAM)) | ETextureCreateFlags::UAV;
    Desc.ClearValue = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
    Desc.Extent = Extent;
    Desc.Format = Format;
    // Set along with the dimension even if the source is multisampled, because the passes write
    // plain two-dimensional textures with one sample per texel.
    Desc.NumSamples = 1;
    Desc.Dimension = ETextureDimension::Texture2D;
    return Desc;
}

// Clamping repeats the edge texel for samples beyond the border. The set-up pass is the exception
// and reads the scene colour with border addressing instead.
constexpr FSamplerStateDesc SSFSBilinearClamp{ESamplerFilter::Bilinear, ESamplerAddress::Clamp, 0};

// The members every pass begins with; the reference size is what UVScale divides the view's size by.
FRDGParameterWriter& SSFSWriteCommon(FRDGParameterWriter& P, const FIntRect& ViewRect, FIntPoint ReferenceSize, const FRDGTexture* Input,
                                     FSamplerStateDesc Sampler)
{
    // Converted to float first, as integer division would drop the fraction. A view 1920 wide in a
    // texture 2048 wide gives a UVScale of 0.9375; against a level 960 wide it gives 2. The
    // rectangle must not be empty, because its width and height are divisors.
    const float W = float(ViewRect.Width());
    const float H = float(ViewRect.Height());
    // Returns the writer it was given, so each pass chains its own members straight after these.
    return P.ExternalUniformBuffer("ViewUniformBuffer", "View")
        .Int4("ViewportRect", ViewRect.Min.X, ViewRect.Min.Y, ViewRect.Max.X, ViewRect.Max.Y)
        .Float2("ViewportInvSize", 1.0f / W, 1.0f / H)
        .Float2("UVScale", W / float(ReferenceSize.X), H / float(ReferenceSize.Y))
        .Texture("InputTexture", Input)
        .Sampler("InputSampler", Sampler);
}

// Packs the view's fog state into the uniform buffer the set-up pass reads. It is built whatever
// the permutation, and a cubemap or fog volume the view lacks is replaced by a system dummy, so
// both texture slots are filled in each case.
const FRDGUniformBuffer* SSFSCreateFogUniformBuffer(FRDGBuilder& GraphBuilder, const FSceneView& View)
{
    const FViewFogState& Fog = View.Fog;
    const FRDGTexture* Cubemap = Fog.bHasInscatteringColorCubemap
                                     ? GraphBuilder.RegisterExternalTexture(FRDGTextureDesc{ETextureDimension::TextureCube, {1, 1}, 1, EPixelFormat::PF_FloatRGBA},
                                                                            "FogInscatteringColorCubemap")
                                     : GraphBuilder.GetSystemTexture(ERDGSystemTexture::WhiteDummyCube);
    const FRDGTexture* Scattering = Fog.bHasVolumetricFogVolume
                                        ? GraphBuilder.RegisterExternalTexture(FRDGTextureDesc{ETextureDimension::Texture3D, {1, 1}, 1, EPixelFormat::PF_FloatRGBA},
                                                                               "IntegratedLightScattering")
                                        : GraphBuilder.GetSystemTexture(ERDGSystemTexture::VolumetricBlackAlphaOneDummy);
    const auto& P1 = Fog.ExponentialFogParameters;
    const auto& P2 = Fog.ExponentialFogParameters2;
    const auto& P3 = Fog.ExponentialFogParameters3;
    const auto& Sky = Fog.SkyAtmosphereAmbientContributionColorScale;
    const FVector& Light = Fog.InscatteringLightDirection;
    FRDGParameterWriter M = GraphBuilder.AllocParameters();
    // Several fourth components carry a separate value. The fog colour's is one minus the maximum
    // opacity, so an opacity limit of 0.9 is passed as 0.1. The light direction's is the start
    // distance, held at zero or more, which leaves -1 free to mean that directional inscattering
    // is off. The directional colour's is the exponent, kept above zero and at most 1000.
    M.Float4("ExponentialFogParameters", P1[0], P1[1], P1[2], P1[3])
        .Float4("ExponentialFogParameters2", P2[0], P2[1], P2[2], P2[3])
        .Float4("ExponentialFogColorParameter", Fog.ExponentialFogColor.R, Fog.ExponentialFogColor.G, Fog.ExponentialFogColor.B, 1.0f - Fog.FogMaxOpacity)
        .Float4("ExponentialFogParameters3", P3[0], P3[1], P3[2], P3[3])
        .Float4("SkyAtmosphereAmbientContributionColorScale", Sky[0], Sky[1], Sky[2], Sky[3])
        .Float4("InscatteringLightDirection", float(Light.X), float(Light.Y), float(Light.Z),
                Fog.bUseDirectionalInscattering ? std::max(Fog.DirectionalInscatteringStartDistance, 0.0f) : -1.0f)
        .Float4("DirectionalInscatteringColor", Fog.DirectionalInscatteringColor.R, Fog.DirectionalInscatteringColor.G, Fog.DirectionalInscatteringColor.B,
                std::clamp(Fog.DirectionalInscatteringExponent, 0.000001f, 1000.0f))
        .Float2("SinCosInscatteringColorCubemapRotation", Fog.SinCosInscatteringColorCubemapRotation[0], Fog.SinCosInscatteringColorCubemapRotation[1])
        .Float3("FogInscatteringTextureParameters", float(Fog.FogInscatteringTextureParameters[0]), float(Fog.FogInscatteringTextureParameters[1]),
                float(Fog.FogInscatteringTextureParameters[2]))
        .Float("EndDistance", Fog.FogEndDistance)
        .Float("ApplyVolumetricFog", Fog.bHasVolumetricFogVolume ? 1.0f : 0.0f)
        .Float("VolumetricFogStartDistance", Fog.VolumetricFogStartDistance)
        .Float("VolumetricFogNearFadeInDistanceInv", Fog.VolumetricFogNearFadeInDistanceInv)
        .Float3("VolumetricFogAlbedo", Fog.VolumetricFogAlbedo.R, Fog.VolumetricFogAlbedo.G, Fog.VolumetricFogAlbedo.B)
        .Float("VolumetricFogPhaseG", Fog.VolumetricFogPhaseG)
        .Texture("FogInscatteringColorCubemap", Cubemap)
        .Sampler("FogInscatteringColorSampler", {ESamplerFilter::Trilinear, ESamplerAddress::Clamp, 0})
        .Texture("IntegratedLightScattering", Scattering)
        .Sampler("IntegratedLightScatteringSampler", SSFSBilinearClamp);
    return GraphBuilder.CreateUniformBuffer("FogStructSSFS", M);
}
} // namespace

// Turns the view's fog, sky, volume and cloud state into the index of the set-up shader's variant.
int32 SSFS::SetupPermutation(const FSceneView& View)
{
    const FSceneViewFamily& Family = *View.Family;
    const FViewFogState& Fog = View.Fog;
    const bool bHasFog = !Family.Scene.ExponentialFogs.empty();
    // The position in this array is the bit number, so the order is a contract with the shader and
    // with the cloud test on bit 8 below. Testing bHasFog first also keeps front() from being
    // called on an empty list. Bits 2 and 4 exclude each other: directional inscattering counts
    // only without a cubemap.
    const bool Bits[9] = {
        bHasFog && Family.EngineShowFlags.Fog,
        Fog.ExponentialFogParameters[3] > 0.0f,
        Fog.bHasInscatteringColorCubemap,
        Fog.ExponentialFogParameters2[0] > 0.0f,
        !Fog.bHasInscatteringColorCubemap && (SSFSLuminance(Fog.DirectionalInscatteringColor) > 0.0f || Fog.bUseDirectionalInscattering),
        bHasFog && Family.Scene.ExponentialFogs.front()->bEnableVolumetricFog && Family.EngineShowFlags.VolumetricFog,
        CVarSkyAtmosphere.GetValueOnRenderThread() > 0 && Family.Scene.bHasSkyAtmosphere && CVarSkyAtmosphereIntensity.GetValueOnRenderThread() > 0.0f &&
            Family.EngineShowFlags.Atmosphere,
        CVarHeterogeneousVolumes.GetValueOnRenderThread() > 0 && View.bHasHeterogeneousVolumesTexture,
        SSFSCloudsUsed(View),
    };
    int32 Index = 0;
    for (int32 Bit = 0; Bit < 9; ++Bit)
    {
        // With only height fog (bit 0) and clouds (bit 8) on, the index is 1 + 256 = 257.
        Index |= Bits[Bit] ? 1 << Bit : 0;
    }
    return Index;
}

// Each level halves the view once more, rounding down, but no side goes below 2. For 1920x1080,
// level 3 is 240x135; at level 10 the height would be 1 and is held at 2.
FIntPoint SSFS::LevelSize(FIntPoint ViewSize, int32 Level)
{
    return {std::max(ViewSize.X >> Level, 2), std::max(ViewSize.Y >> Level, 2)};
}

// Records the passes in the order their textures depend on each other and returns the new scene
// colour. The input scene colour must be present, since its description is read at once.
FScreenPassTexture SSFS::AddFogScatteringPasses(FRDGBuilder& GraphBuilder, const FSceneView& View, const FPostProcessingInputs& Inputs,
                                                FScreenSpaceFogScatteringViewExtension& Extension)
{
    const FIntRect& ViewRect = View.UnscaledViewRect;
    const FIntPoint ViewSize = ViewRect.Size();
    const FRDGTexture* SceneColor = Inputs.SceneColor;
    const FRDGTextureDesc& SceneColorDesc = SceneColor->GetDesc();
    const FIntPoint Group = Extension.ThreadGroupSize;
    const int32 N = Extension.GetPassCount();
    // The packed format takes 4 bytes per texel instead of 8, but has no alpha and cannot hold
    // negative values. The set-up image is FloatRGBA either way.
    const EPixelFormat LevelFormat = CVarFullPrecision.GetValueOnRenderThread() != 0 ? EPixelFormat::PF_FloatRGBA : EPixelFormat::PF_FloatR11G11B10;
    char Name[64];

    // Set-up: the light the fog scatters, per view pixel.
    const int32 Permutation = SetupPermutation(View);
    const FRDGUniformBuffer* FogBuffer = SSFSCreateFogUniformBuffer(GraphBuilder, View);
    // Chosen by the texture's presence alone, while bit 7 also needs its console variable on; the
    // texture can therefore be bound with the bit clear.
    const FRDGTexture* Heterogeneous =
        View.bHasHeterogeneousVolumesTexture
            ? GraphBuilder.RegisterExternalTexture(FRDGTextureDesc{ETextureDimension::Texture2D, SceneColorDesc.Extent, 1, EPixelFormat::PF_FloatRGBA},
                                                   "HeterogeneousVolumeRadiance")
            : GraphBuilder.GetSystemTexture(ERDGSystemTexture::BlackDummy);
    // Tied to the permutation bit rather than tested afresh, so the bound texture and the chosen
    // shader variant cannot disagree.
    const FRDGTexture* Clouds =
        (Permutation & (1 << 8)) != 0
            ? GraphBuilder.RegisterExternalTexture(FRDGTextureDesc{ETextureDimension::Texture2D, SceneColorDesc.Extent, 1, EPixelFormat::PF_FloatRGBA},
                                                   "VolumetricCloudRenderTarget")
            : GraphBuilder.GetSystemTexture(ERDGSystemTexture::BlackDummy);
    FRDGTextureRef Setup = GraphBuilder.CreateTexture(SSFSPassDesc(SceneColorDesc, ViewSize, EPixelFormat::PF_FloatRGBA), "SSFS.Setup");
    {
        FRDGParameterWriter P = GraphBuilder.AllocParameters();
        // The input is the whole scene colour texture, of which the view may be only a part, so
        // its extent is the reference size.
        SSFSWriteCommon(P, ViewRect, SceneColorDesc.Extent, SceneColor, {ESamplerFilter::Bilinear, ESamplerAddress::Border, 0})
            .UniformBuffer("FogStruct", FogBuffer)
            .Texture("DepthTex", Inputs.SceneDepth)
            .Texture("HeterogeneousVolumeTex", Heterogeneous)
            .Texture("VolumetricCloudTex", Clouds)
            .Float("Intensity", CVarIntensity.GetValueOnRenderThread())
            .Float("SkyAtmosphereIntensity", CVarSkyAtmosphereIntensity.GetValueOnRenderThread())
            .Float("VolumetricCloudIntensity", CVarVolumetricCloudIntensity.GetValueOnRenderThread())
            .Float("VolumetricFogILSIntensity", CVarVolumetricFogILSIntensity.GetValueOnRenderThread())
            .UAV("Output", Setup);
        GraphBuilder.AddComputePass(SetupCS, Permutation, P, FRDGBuilder::ComputeGroupCount(ViewSize, Group), "Setup %dx%d", ViewSize.X, ViewSize.Y);
    }

    // The pyramid, halving down to N - 1 levels below the set-up image.
    Extension.Levels.clear();
    // Level 0 is the set-up image itself, with the same minimum of 2 that LevelSize applies to the
    // levels below.
    Extension.Levels.push_back({Setup, {{0, 0}, {std::max(ViewSize.X, 2), std::max(ViewSize.Y, 2)}}});
    // With N = 4 this adds three passes, for 1/2, 1/4 and 1/8 of the view's size. With N = 1 it
    // adds none.
    for (int32 Level = 1; Level < N; ++Level)
    {
        const FIntPoint Size = LevelSize(ViewSize, Level);
        // Each pass reads the level pushed just before it, so the levels must be made from fine to
        // coarse.
        const FRDGTexture* Previous = Extension.Levels.back().Texture;
        std::snprintf(Name, sizeof(Name), "SSFS.Downsample(1/%d)", 1 << Level);
        FRDGTextureRef Output = GraphBuilder.CreateTexture(SSFSPassDesc(Previous->GetDesc(), Size, LevelFormat), Name);
        FRDGParameterWriter P = GraphBuilder.AllocParameters();
        SSFSWriteCommon(P, ViewRect, Size, Previous, SSFSBilinearClamp)
            .Int("PassNumber", Level)
            .Float2("InputSize", float(Size.X), float(Size.Y))
            .Float("HighQuality", float(CVarHighQuality.GetValueOnRenderThread()))
            .Float("LuminanceWeighting", float(CVarLuminanceWeighting.GetValueOnRenderThread()))
            .UAV("Output", Output);
        GraphBuilder.AddComputePass(DownsampleCS, 0, P, FRDGBuilder::ComputeGroupCount(Size, Group), "Downsample (1/%d) %dx%d", 1 << Level, Size.X, Size.Y);
        Extension.Levels.push_back({Output, {{0, 0}, Size}});
    }

    // Back up to full size, each level combined with the coarser result.
    Extension.Combined.assign(Extension.Levels.begin(), Extension.Levels.end());
    // Held within 0 to 1: a setting of 1.7 acts as 1 and -0.5 as 0.
    const float Radius = std::max(std::min(CVarRadius.GetValueOnRenderThread(), 1.0f), 0.0f);
    const int32 Steps = N - 1;
    // Runs from coarse to fine, because each step reads the combined result the previous step
    // stored one level down.
    for (int32 Level = N - 2; Level >= 0; --Level)
    {
        const FScreenPassTexture& Current = Extension.Levels[size_t(Level)];
        const FScreenPassTexture& Coarser = Extension.Combined[size_t(Level + 1)];
        const FIntPoint Size = Current.ViewRect.Size();
        // Counts upwards for the names while the level counts down: with N = 4, levels 2, 1 and 0
        // are steps 1, 2 and 3 of 3.
        const int32 Step = Steps - Level;
        std::snprintf(Name, sizeof(Name), "SSFS.Upsample(%d/%d)", Step, Steps);
        FRDGTextureRef Output = GraphBuilder.CreateTexture(SSFSPassDesc(Current.Texture->GetDesc(), Size, LevelFormat), Name);
        FRDGParameterWriter P = GraphBuilder.AllocParameters();
        SSFSWriteCommon(P, ViewRect, Size, Current.Texture, SSFSBilinearClamp)
            .Float2("InputSize", float(Coarser.ViewRect.Width()), float(Coarser.ViewRect.Height()))
            .Texture("PreviousTexture", Coarser.Texture)
            .Float("Radius", Radius)
            .UAV("Output", Output);
        GraphBuilder.AddComputePass(UpsampleCombineCS, 0, P, FRDGBuilder::ComputeGroupCount(Size, Group), "Upsample & Combine (%d/%d) %dx%d", Step, Steps,
                                    Size.X, Size.Y);
        // Replaces the plain copy of this level; the next finer level picks it up as its coarser
        // input.
        Extension.Combined[size_t(Level)] = {Output, Current.ViewRect};
    }

    // The scattering mixed into the scene colour, over the whole scene colour texture.
    FRDGTextureRef Recombine = GraphBuilder.CreateTexture(SSFSPassDesc(SceneColorDesc, SceneColorDesc.Extent, SceneColorDesc.Format), "SSFS.Recombine");
    {
        FRDGParameterWriter P = GraphBuilder.AllocParameters();
        SSFSWriteCommon(P, ViewRect, SceneColorDesc.Extent, SceneColor, SSFSBilinearClamp)
            .Texture("ScatteringTexture", Extension.Combined.front().Texture)
            .Texture("SetupTexture", Setup)
            .UAV("Output", Recombine);
        GraphBuilder.AddComputePass(RecombineCS, 0, P, FRDGBuilder::ComputeGroupCount(ViewSize, Group), "Recombine %dx%d", ViewSize.X, ViewSize.Y);
    }
    // The extension outlives this call, so both arrays are emptied to keep no references to this
    // graph's textures.
    Extension.Levels.clear();
    Extension.Combined.clear();
    // The rectangle is the view's own, unchanged, so the result takes the scene colour's place
    // with the same extent, format and view position.
    return {Recombine, ViewRect};
}
