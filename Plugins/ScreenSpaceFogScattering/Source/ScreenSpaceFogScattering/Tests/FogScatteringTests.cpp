// The fog scattering: its console variables, when a view runs it, the passes it records for one view, the set-up
// shader's permutation and the engine's view-family step running it every frame.
#include "AllocationCounter.h"
#include "Core/ConsoleManager.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/Engine.h"
#include "Framework/ExponentialHeightFogComponent.h"
#include "Framework/SceneView.h"
#include "Framework/World.h"
#include "Object/Object.h"
#include "Render/RenderGraph.h"
#include "ScreenSpaceFogScatteringPasses.h"
#include "ScreenSpaceFogScatteringSubsystem.h"
#include "ScreenSpaceFogScatteringViewExtension.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace
{
// Sets variables for one test, as the render sync point hands them to the passes; back to the defaults at the end.
class FScopedRenderVariables
{
public:
    // Values are given as text, as a console would give them. An unknown name or a refused value
    // fails the test but does not stop it, and an unknown name is left out of the list to restore.
    // The copies are synchronised once, after all values are set, so the passes see them together.
    FScopedRenderVariables(std::initializer_list<std::pair<const char*, const char*>> Values)
    {
        for (const auto& [Name, Value] : Values)
        {
            IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
            EXPECT_TRUE(Variable && Variable->Set(Value)) << Name;
            if (Variable)
            {
                Changed.push_back(Variable);
            }
        }
        FConsoleManager::Get().SyncRenderThreadCopies();
    }
    ~FScopedRenderVariables()
    {
        for (IConsoleVariable* Variable : Changed)
        {
            Variable->ResetToDefault();
        }
    }

private:
    // Holds only variables that were found, so the destructor needs no null test.
    std::vector<IConsoleVariable*> Changed;
};

// One view of a family whose scene has one fog, and the scene textures of the frame.
class FogScatteringViewTest : public testing::Test
{
protected:
    // The view points at the fixture's own family, and the family's scene at the one fog. Both
    // links must be in place before SetView, which derives the view's fog state from them.
    FogScatteringViewTest()
    {
        Fog = NewObject<UExponentialHeightFogComponent>(GetTransientPackage());
        Family.Scene.ExponentialFogs = {Fog};
        View.Family = &Family;
        SetView({{0, 0}, {1280, 720}}, {1280, 720});
    }
    // The rectangle and the texture extent are separate so that a view can cover only part of the
    // scene colour. The view's fog state is computed here and nowhere else in the fixture, so a
    // test that changes a property of Fog must call this again before Render.
    void SetView(FIntRect Rect, FIntPoint SceneExtent)
    {
        View.UnscaledViewRect = Rect;
        Fog->ComputeViewFogState(Family.EngineShowFlags.VolumetricFog, View.Fog);
        SceneColorDesc.Extent = SceneExtent;
    }
    // A frame of the graph: the scene textures, then the hook.
    void Render()
    {
        // The graph is reset first, so whatever a test finds afterwards was recorded by this frame
        // alone.
        Graph.Reset();
        Inputs.SceneColor = Graph.RegisterExternalTexture(SceneColorDesc, "SceneColor");
        // Depth copies the colour's description and changes only the format, so the two always
        // have the same extent.
        FRDGTextureDesc Depth = SceneColorDesc;
        Depth.Format = EPixelFormat::PF_DepthStencil;
        Inputs.SceneDepth = Graph.RegisterExternalTexture(Depth, "SceneDepthZ");
        Extension.PrePostProcessPass_RenderThread(Graph, View, Inputs);
    }
    // Names come in recording order. Passes without an "Output" parameter, such as the final copy,
    // are left out, so two passes give four names although five passes are recorded.
    std::vector<std::string> TextureNamesWritten() const
    {
        std::vector<std::string> Names;
        for (const FRDGPassRecord& Pass : Graph.GetPasses())
        {
            if (const FRDGParameter* Output = Graph.FindParameter(Pass, "Output"))
            {
                Names.push_back(Output->Texture->GetName());
            }
        }
        return Names;
    }
    // Shaders are compared by address, as each is one global object. Down-sampling and up-sampling
    // can occur several times in a frame; the first recorded pass is the one returned.
    const FRDGPassRecord* PassOf(const FShaderTypeInfo& Shader) const
    {
        for (const FRDGPassRecord& Pass : Graph.GetPasses())
        {
            if (Pass.Shader == &Shader)
            {
                return &Pass;
            }
        }
        return nullptr;
    }
    // A null pass and an absent parameter both fail the test here. The static default exists
    // because the method returns a reference and needs something to refer to after such a failure.
    const FRDGParameter& Parameter(const FRDGPassRecord* Pass, const char* Name) const
    {
        static const FRDGParameter Missing;
        const FRDGParameter* Found = Pass ? Graph.FindParameter(*Pass, Name) : nullptr;
        EXPECT_NE(Found, nullptr) << Name;
        return Found ? *Found : Missing;
    }

    UExponentialHeightFogComponent* Fog = nullptr;
    FSceneViewFamily Family;
    FSceneView View;
    // The flags include RenderTargetable and FastVRAM on purpose: the result texture must not
    // inherit them, which the precision test checks.
    FRDGTextureDesc SceneColorDesc{ETextureDimension::Texture2D, {1280, 720}, 1, EPixelFormat::PF_FloatRGBA,
                                   ETextureCreateFlags::RenderTargetable | ETextureCreateFlags::ShaderResource | ETextureCreateFlags::FastVRAM};
    FPostProcessingInputs Inputs;
    FRDGBuilder Graph;
    // One extension serves all frames of a test, so the memory of its lists carries over from one
    // Render to the next; the allocation test depends on that.
    FScreenSpaceFogScatteringViewExtension Extension;
};
} // namespace

TEST(FogScatteringVariables, AreRegisteredWithTheirTypesDefaultsFlagsAndHelpTexts)
{
    // The flags are spelled out again instead of shared with the settings source, so an accidental
    // change there shows up as a mismatch.
    constexpr uint32 R = uint32(EConsoleVariableFlags::RenderThreadSafe);
    constexpr uint32 RS = R | uint32(EConsoleVariableFlags::Scalability);
    struct FRow
    {
        const char* Name;
        EConsoleVariableType Type;
        const char* Default;
        uint32 Flags;
        const char* Help;
    };
    const FRow Rows[] = {
        {"r.SSFS", EConsoleVariableType::Int, "1", RS, "Enable or disable the Screen Space Fog Scattering post process effect."},
        {"r.SSFS.PassAmount", EConsoleVariableType::Int, "8", RS,
         "Number of passes to render the Scattering effect.\nRecommended values: 8 for Full HD, 9 for QHD, 10 for 4K resolutions.\nMax number of passes "
         "is clamped to 12."},
        {"r.SSFS.Radius", EConsoleVariableType::Float, "0.9", R,
         "The progressive radius of the scattering effect.\nCan be used to visibly increase (or decrease) the effect while staying with certain fog "
         "density.\nRecommended values are between 0.8-0.99.\n"},
        {"r.SSFS.Intensity", EConsoleVariableType::Float, "1.0", R, "Intensity of the effect scaled by the Exponential Height Fog density values."},
        {"r.SSFS.FullPrecision", EConsoleVariableType::Int, "1", RS,
         "Enables using full precision HDR render passes for the scattering effect.\nDisabling can save on performance, but might introduce some color "
         "loss."},
        {"r.SSFS.HighQuality", EConsoleVariableType::Int, "1", RS,
         "Use High Quality sampling for the scattering effect.\nDisabling can save on performance, but will reduce the quality."},
        {"r.SSFS.LuminanceWeighting", EConsoleVariableType::Int, "1", R, "Use additional filtering to reduce overly bright subpixels (fireflies)."},
        {"r.SSFS.HeterogeneousVolumes", EConsoleVariableType::Int, "1", RS, "Whether to support Heterogeneous Volumes by the shader."},
        {"r.SSFS.SkyAtmosphere", EConsoleVariableType::Int, "0", RS, "Whether to support Sky Atmosphere by the shader."},
        {"r.SSFS.SkyAtmosphereIntensity", EConsoleVariableType::Float, "1.0", R, "Intensity of the effect scaled by the Sky Atmosphere."},
        {"r.SSFS.VolumetricCloud", EConsoleVariableType::Int, "0", RS,
         "Whether to support Volumetric Clouds by the shader.\nExperimental! Works only with 'r.VolumetricRenderTarget.Mode 0'."},
        {"r.SSFS.VolumetricCloudIntensity", EConsoleVariableType::Float, "1.0", R, "Intensity of the effect scaled by the Volumetric Cloud density."},
        {"r.SSFS.VolumetricFogILSIntensity", EConsoleVariableType::Float, "1.0", R, "Intensity of the Volumetric Fog Integrated Light Scattering on the effect."},
    };
    for (const FRow& Row : Rows)
    {
        // The assertion ends the test on a missing variable, since the lines below dereference the
        // pointer.
        const IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Row.Name);
        ASSERT_NE(Variable, nullptr) << Row.Name;
        EXPECT_EQ(Variable->GetType(), Row.Type) << Row.Name;
        EXPECT_EQ(Variable->GetDefaultString(), Row.Default) << Row.Name;
        EXPECT_EQ(Variable->GetFlags(), Row.Flags) << Row.Name;
        EXPECT_EQ(Variable->GetHelp(), Row.Help) << Row.Name;
    }
    // The table compares the default as text; this compares the number. 0.9 has no exact binary
    // form, so equality holds only if the variable yields the same nearest float as the literal.
    EXPECT_EQ(FConsoleManager::Get().FindVariable("r.SSFS.Radius")->GetFloat(), 0.9f);
}

TEST_F(FogScatteringViewTest, RunsOnlyWithTwoPassesOrMoreAndEverySwitchAndInputInPlace)
{
    // PassCount is the count expected after the hook, whether or not the effect runs, because the
    // hook stores it before deciding. Rows that leave the pass amount alone therefore expect the
    // default 8.
    struct FCase
    {
        const char* Name;
        const char* Value;
        int32 PassCount;
        bool bRuns;
    };
    // The rows stand on both sides of each limit. For the pass amount, -3 clamps to 0, 1 stays 1
    // and both record nothing; 2 is the smallest count that runs and 20 clamps to 12. The switch
    // at 2 is off because only 1 counts as on, and a radius of 5 runs because the test has no
    // upper limit.
    const FCase Cases[] = {{"r.SSFS.PassAmount", "1", 1, false}, {"r.SSFS.PassAmount", "0", 0, false}, {"r.SSFS.PassAmount", "-3", 0, false},
                           {"r.SSFS.PassAmount", "20", 12, true}, {"r.SSFS.PassAmount", "2", 2, true},   {"r.SSFS", "2", 8, false},
                           {"r.SSFS", "0", 8, false},             {"r.SSFS.Radius", "0", 8, false},      {"r.SSFS.Radius", "-1", 8, false},
                           {"r.SSFS.Intensity", "0", 8, false},   {"r.SSFS.Radius", "5", 8, true}};
    for (const FCase& Case : Cases)
    {
        // Lives for one row only, so its variable is back at the default before the next row sets
        // another.
        const FScopedRenderVariables Set{{Case.Name, Case.Value}};
        Render();
        EXPECT_EQ(Extension.GetPassCount(), Case.PassCount) << Case.Name << " " << Case.Value;
        EXPECT_EQ(Graph.GetPasses().empty(), !Case.bRuns) << Case.Name << " " << Case.Value;
    }
    // A value set after the sync point reaches the passes only at the next one.
    FConsoleManager::Get().FindVariable("r.SSFS")->Set("0");
    Render();
    EXPECT_FALSE(Graph.GetPasses().empty());
    FConsoleManager::Get().FindVariable("r.SSFS")->ResetToDefault();
}

TEST_F(FogScatteringViewTest, LeavesTheSceneColourAloneWithoutFogInPathTracingOrWithoutPixels)
{
    // The hook reads the render-thread copies, so they are brought up to date before a test that
    // sets no variables of its own.
    FConsoleManager::Get().SyncRenderThreadCopies();
    Family.Scene.ExponentialFogs.clear();
    Render();
    EXPECT_TRUE(Graph.GetPasses().empty());
    // Each condition is put right before the next is broken, so an empty graph can have only one
    // cause.
    Family.Scene.ExponentialFogs = {Fog};
    Family.ViewMode = EViewModeIndex::VMI_PathTracing;
    Render();
    EXPECT_TRUE(Graph.GetPasses().empty());
    Family.ViewMode = EViewModeIndex::VMI_Lit;
    // Left and right are both 100, so the rectangle is 0 pixels wide although it is 300 high, and
    // counts as empty.
    SetView({{100, 100}, {100, 400}}, {1280, 720});
    Render();
    EXPECT_TRUE(Graph.GetPasses().empty());
    // Render would register a scene colour again, so this case resets the graph and calls the hook
    // itself with empty inputs. The full rectangle is restored first, leaving the absent scene
    // colour as the only reason to skip.
    Inputs = {};
    Graph.Reset();
    SetView({{0, 0}, {1280, 720}}, {1280, 720});
    Extension.PrePostProcessPass_RenderThread(Graph, View, Inputs);
    EXPECT_TRUE(Graph.GetPasses().empty());
}

TEST_F(FogScatteringViewTest, TwoPassesRecordSetUpOneLevelDownOneUpTheRecombineAndTheCopy)
{
    // Two is the smallest count that runs, which gives one level down and one up.
    const FScopedRenderVariables Set{{"r.SSFS.PassAmount", "2"}};
    Render();
    EXPECT_THAT(TextureNamesWritten(), testing::ElementsAre("SSFS.Setup", "SSFS.Downsample(1/2)", "SSFS.Upsample(1/1)", "SSFS.Recombine"));
    // Four compute passes and the copy. Asserted, not just expected, because back() below needs a
    // non-empty list.
    ASSERT_EQ(Graph.GetPasses().size(), 5u);
    const FRDGPassRecord& Copy = Graph.GetPasses().back();
    EXPECT_EQ(Copy.Kind, ERDGPassKind::CopyTexture);
    EXPECT_EQ(Copy.CopySource->GetName(), "SSFS.Recombine");
    EXPECT_EQ(Copy.CopyDestination, Inputs.SceneColor);
    EXPECT_EQ(Copy.CopySize, (FIntPoint{1280, 720}));
    std::vector<std::string> Labels;
    for (const FRDGPassRecord& Pass : Graph.GetPasses())
    {
        Labels.push_back(Pass.Label);
    }
    EXPECT_THAT(Labels, testing::ElementsAre("Setup 1280x720", "Downsample (1/2) 640x360", "Upsample & Combine (1/1) 1280x720", "Recombine 1280x720",
                                             "CopyTexture"));

    // The up-sampling reads the set-up image as its level and the half-size level as the coarser result.
    const FRDGPassRecord* Up = PassOf(SSFS::UpsampleCombineCS);
    EXPECT_EQ(Parameter(Up, "InputTexture").Texture->GetName(), "SSFS.Setup");
    EXPECT_EQ(Parameter(Up, "PreviousTexture").Texture->GetName(), "SSFS.Downsample(1/2)");
    // 640 is the width of the coarser input, half of the 1280 that this pass writes.
    EXPECT_EQ(Parameter(Up, "InputSize").Floats[0], 640.0f);
    EXPECT_EQ(Parameter(Up, "Radius").Floats[0], 0.9f);
    const FRDGPassRecord* Down = PassOf(SSFS::DownsampleCS);
    EXPECT_EQ(Parameter(Down, "PassNumber").Ints[0], 1);
    // The source is 1280 wide and the target 640, and 1280 / 640 gives 2.
    EXPECT_EQ(Parameter(Down, "UVScale").Floats[0], 2.0f);
    // Groups are 8 pixels on a side, so 640 x 360 needs 80 x 45 of them.
    EXPECT_EQ(Down->GroupCount, (FIntVector{80, 45, 1}));
    const FRDGPassRecord* Recombine = PassOf(SSFS::RecombineCS);
    EXPECT_EQ(Parameter(Recombine, "ScatteringTexture").Texture->GetName(), "SSFS.Upsample(1/1)");
    EXPECT_EQ(Parameter(Recombine, "SetupTexture").Texture->GetName(), "SSFS.Setup");
    EXPECT_STREQ(Recombine->Shader->SourceFile, "/Plugins/ScreenSpaceFogScattering/SSFSRecombine.usf");
    EXPECT_STREQ(Recombine->Shader->EntryPoint, "RecombineCS");
}

TEST_F(FogScatteringViewTest, TwelvePassesOnATinyViewEndInTwoPixelLevels)
{
    const FScopedRenderVariables Set{{"r.SSFS.PassAmount", "12"}};
    // 3 x 3 is so small that the first halving already meets the lower limit of 2 on each side.
    SetView({{0, 0}, {3, 3}}, {3, 3});
    Render();
    // The set-up, eleven levels down, eleven up and the recombine: 24 compute passes. N passes
    // give N - 1 steps each way, because the set-up image serves as the finest level.
    ASSERT_EQ(Graph.NumComputePasses(), 1 + 11 + 11 + 1);
    for (int32 Level = 1; Level < 12; ++Level)
    {
        // The name carries the divisor, not the level: level 1 is "1/2" and level 11 is "1/2048".
        const FRDGTexture* Texture = Graph.FindTexture("SSFS.Downsample(1/" + std::to_string(1 << Level) + ")");
        ASSERT_NE(Texture, nullptr) << Level;
        EXPECT_EQ(Texture->GetDesc().Extent, (FIntPoint{2, 2})) << Level;
    }
    // The last up-sampling is back at the view's own size, so the limit of 2 does not affect its
    // output.
    EXPECT_EQ(Graph.FindTexture("SSFS.Upsample(11/11)")->GetDesc().Extent, (FIntPoint{3, 3}));
    // Three pixels do not fill a group of eight, and the count is rounded up to 1, not down to 0.
    EXPECT_EQ(PassOf(SSFS::SetupCS)->GroupCount, (FIntVector{1, 1, 1}));
}

TEST_F(FogScatteringViewTest, HalfPrecisionPacksTheLevelsButNotTheSetUpOrTheResult)
{
    for (const char* FullPrecision : {"1", "0"})
    {
        // Three passes are the fewest with two levels each way, so the format is checked on
        // intermediate levels as well as on the last one.
        const FScopedRenderVariables Set{{"r.SSFS.PassAmount", "3"}, {"r.SSFS.FullPrecision", FullPrecision}};
        Render();
        // The first character of the value tells the two runs apart: '1' expects the full format,
        // '0' the packed one, which has no alpha channel.
        const EPixelFormat Levels = FullPrecision[0] == '1' ? EPixelFormat::PF_FloatRGBA : EPixelFormat::PF_FloatR11G11B10;
        for (const char* Name : {"SSFS.Downsample(1/2)", "SSFS.Downsample(1/4)", "SSFS.Upsample(1/2)", "SSFS.Upsample(2/2)"})
        {
            EXPECT_EQ(Graph.FindTexture(Name)->GetDesc().Format, Levels) << Name;
        }
        EXPECT_EQ(Graph.FindTexture("SSFS.Setup")->GetDesc().Format, EPixelFormat::PF_FloatRGBA);
        const FRDGTextureDesc& Result = Graph.FindTexture("SSFS.Recombine")->GetDesc();
        // The result follows the scene colour's format in both runs, because it is copied into
        // that texture.
        EXPECT_EQ(Result.Format, SceneColorDesc.Format);
        // Written by unordered access, never a render target, cleared to opaque black.
        EXPECT_EQ(Result.Flags, ETextureCreateFlags::ShaderResource | ETextureCreateFlags::UAV);
        EXPECT_EQ(Result.ClearValue, FLinearColor(0, 0, 0, 1));
    }
}

TEST_F(FogScatteringViewTest, AViewAwayFromTheOriginDispatchesOverItsOwnPixelsOnly)
{
    FConsoleManager::Get().SyncRenderThreadCopies();
    // The right half of the scene colour: x from 640 to 1280, over the full height.
    SetView({{640, 0}, {1280, 720}}, {1280, 720});
    Render();
    const FRDGPassRecord* Setup = PassOf(SSFS::SetupCS);
    // The group count follows the view's 640 x 720 pixels, giving 80 x 90; the whole texture would
    // need 160 x 90.
    EXPECT_EQ(Setup->GroupCount, (FIntVector{80, 90, 1}));
    const FRDGParameter& Rect = Parameter(Setup, "ViewportRect");
    // The rectangle is passed as its minimum corner and then its maximum corner, not as a position
    // and a size.
    EXPECT_THAT(Rect.Ints, testing::ElementsAre(640, 0, 1280, 720));
    // The view covers 640 of the texture's 1280 pixels, hence 0.5.
    EXPECT_EQ(Parameter(Setup, "UVScale").Floats[0], 0.5f);
    EXPECT_EQ(Parameter(Setup, "InputSampler").Sampler, (FSamplerStateDesc{ESamplerFilter::Bilinear, ESamplerAddress::Border, 0}));
    // The set-up image is only as large as the view, while the recombined result has the extent of
    // the whole scene colour. The recombine still dispatches over the view's 80 x 90 groups only.
    EXPECT_EQ(Graph.FindTexture("SSFS.Setup")->GetDesc().Extent, (FIntPoint{640, 720}));
    EXPECT_EQ(Graph.FindTexture("SSFS.Recombine")->GetDesc().Extent, (FIntPoint{1280, 720}));
    EXPECT_EQ(PassOf(SSFS::RecombineCS)->GroupCount, (FIntVector{80, 90, 1}));
}

TEST_F(FogScatteringViewTest, TheSetUpPermutationAndInputsFollowTheSceneTheViewAndTheSwitches)
{
    FConsoleManager::Get().SyncRenderThreadCopies();
    Render();
    // The demo-like fog: height fog shown, density and the directional colour's luminance above 0, nothing else.
    EXPECT_EQ(PassOf(SSFS::SetupCS)->PermutationId, 1 | 16);
    const FRDGUniformBuffer* FogBuffer = Parameter(PassOf(SSFS::SetupCS), "FogStruct").UniformBuffer;
    ASSERT_NE(FogBuffer, nullptr);
    EXPECT_STREQ(FogBuffer->GetShaderName(), "FogStructSSFS");
    EXPECT_EQ(FogBuffer->FindMember("ApplyVolumetricFog")->Floats[0], 0.0f);
    // Without volumetric fog the buffer still has a texture bound, a dummy, so the member is never
    // left empty.
    EXPECT_EQ(FogBuffer->FindMember("IntegratedLightScattering")->Texture->GetName(), "VolumetricBlackAlphaOneDummy");
    EXPECT_EQ(FogBuffer->FindMember("FogInscatteringColorCubemap")->Texture->GetName(), "WhiteDummyCube");
    EXPECT_EQ(FogBuffer->FindMember("ExponentialFogColorParameter")->Floats[3], 0.0f); // 1 - a max opacity of 1
    EXPECT_EQ(FogBuffer->FindMember("InscatteringLightDirection")->Floats[3], -1.0f);
    // Pins the size of the buffer, so adding or removing a member means changing this number too.
    EXPECT_EQ(FogBuffer->GetMembers().size(), 19u);

    // Heterogeneous volumes switched off: the bit goes, the view's texture is still given.
    {
        const FScopedRenderVariables Set{{"r.SSFS.HeterogeneousVolumes", "0"}};
        View.bHasHeterogeneousVolumesTexture = true;
        Render();
        // Bit 7 has the value 128; masking it leaves the other features out of this check.
        EXPECT_EQ(PassOf(SSFS::SetupCS)->PermutationId & (1 << 7), 0);
        EXPECT_EQ(Parameter(PassOf(SSFS::SetupCS), "HeterogeneousVolumeTex").Texture->GetName(), "HeterogeneousVolumeRadiance");
    }
    Render();
    EXPECT_NE(PassOf(SSFS::SetupCS)->PermutationId & (1 << 7), 0);
    View.bHasHeterogeneousVolumesTexture = false;

    // Clouds need the volumetric render target in its mode 0.
    IConsoleVariable* Target = FConsoleManager::Get().RegisterInt("r.VolumetricRenderTarget", 1, "", uint32(EConsoleVariableFlags::RenderThreadSafe));
    IConsoleVariable* Mode = FConsoleManager::Get().RegisterInt("r.VolumetricRenderTarget.Mode", 0, "", uint32(EConsoleVariableFlags::RenderThreadSafe));
    Family.Scene.bHasVolumetricCloud = true;
    for (const char* ModeValue : {"1", "0"})
    {
        // The cloud switch is on in both rounds and only the mode differs, so the change in the
        // bit and in the texture is due to the mode.
        const FScopedRenderVariables Set{{"r.SSFS.VolumetricCloud", "1"}, {"r.VolumetricRenderTarget.Mode", ModeValue}};
        Render();
        const bool bClouds = ModeValue[0] == '0';
        EXPECT_EQ((PassOf(SSFS::SetupCS)->PermutationId & (1 << 8)) != 0, bClouds);
        EXPECT_EQ(Parameter(PassOf(SSFS::SetupCS), "VolumetricCloudTex").Texture->GetName(), bClouds ? "VolumetricCloudRenderTarget" : "BlackDummy");
    }
    // Removed again so that tests running later in the same process do not find them.
    FConsoleManager::Get().Unregister(Target);
    FConsoleManager::Get().Unregister(Mode);

    // Volumetric fog on the fog and in the show flags: bit 5 and the view's scattering volume.
    Fog->bEnableVolumetricFog = true;
    // Called with the same rectangle only to recompute the view's fog state; the property set
    // above would otherwise not reach the view.
    SetView({{0, 0}, {1280, 720}}, {1280, 720});
    Render();
    EXPECT_NE(PassOf(SSFS::SetupCS)->PermutationId & (1 << 5), 0);
    // Fetched anew because the earlier pointer came from a frame that the graph has since reset.
    FogBuffer = Parameter(PassOf(SSFS::SetupCS), "FogStruct").UniformBuffer;
    EXPECT_EQ(FogBuffer->FindMember("ApplyVolumetricFog")->Floats[0], 1.0f);
    EXPECT_EQ(FogBuffer->FindMember("IntegratedLightScattering")->Texture->GetName(), "IntegratedLightScattering");
}

TEST_F(FogScatteringViewTest, ASteadyFrameRecordsWithoutAllocating)
{
    FConsoleManager::Get().SyncRenderThreadCopies();
    // Two frames run uncounted so that the graph and the extension's lists can grow to the size a
    // frame needs. Only the third is measured.
    Render();
    Render();
    const QSAllocationCounter::FScope Scope;
    Render();
    EXPECT_EQ(Scope.ThisThread(), 0u);
    // Shows that the measured frame did its full work: with the default 8 passes, 1 + 7 + 7 + 1 =
    // 16.
    EXPECT_EQ(Graph.NumComputePasses(), 16);
}

namespace
{
// Adds nothing to the engine fixture; it gives these tests a suite name of their own.
class FogScatteringEngineTest : public FEngineTest
{
};
} // namespace

TEST_F(FogScatteringEngineTest, TheViewFamilyStepRunsTheEffectEveryFrameUntilTheSubsystemGoes)
{
    FConsoleManager::Get().SyncRenderThreadCopies();
    auto* Subsystem = Engine()->GetEngineSubsystem<UScreenSpaceFogScatteringSubsystem>();
    ASSERT_NE(Subsystem, nullptr);
    // A copy of the shared pointer, not a reference to the subsystem's member, so the extension
    // stays alive and can be asked after Deinitialize has reset that member.
    const std::shared_ptr<FScreenSpaceFogScatteringViewExtension> Extension = Subsystem->GetViewExtension();
    ASSERT_NE(Extension, nullptr);

    // Without fog in the world nothing is recorded; with a registered fog the whole chain and the copy are.
    Loop.Tick();
    ASSERT_NE(Engine()->GetLastRenderGraph(), nullptr);
    EXPECT_EQ(Engine()->GetLastRenderGraph()->NumComputePasses(), 0);
    AActor* FogActor = World()->SpawnActor<AActor>();
    auto* Fog = Cast<UExponentialHeightFogComponent>(FogActor->AddComponentByClass(UExponentialHeightFogComponent::StaticClass()));
    ASSERT_NE(Fog, nullptr);
    // The fog was added after the previous tick, so another one is needed before the last graph
    // can show it.
    Loop.Tick();
    // The same 16 compute passes as when the hook is called directly, which shows that the
    // engine's step calls it once for its single view.
    EXPECT_EQ(Engine()->GetLastRenderGraph()->NumComputePasses(), 16);
    EXPECT_EQ(Engine()->GetLastRenderGraph()->NumCopyPasses(), 1);
    EXPECT_EQ(Engine()->GetLastRenderGraph()->FindTexture("SSFS.Setup")->GetDesc().Extent, (FIntPoint{1280, 720}));

    // Deinitialised, the extension is skipped although the registry still holds it.
    Subsystem->Deinitialize();
    EXPECT_FALSE(Extension->IsActiveThisFrame(FSceneViewExtensionContext{&Engine()->GetViewFamily()}));
    // The fog actor is still in the world, so the empty graph comes from the deactivated extension
    // and not from missing fog.
    Loop.Tick();
    EXPECT_EQ(Engine()->GetLastRenderGraph()->NumComputePasses(), 0);
}
