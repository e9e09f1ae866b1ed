#pragma once
// A recording render graph: what a frame's render passes would do, kept as data for tests and the executable to
// read. Textures are descriptions with names, passes are records in the order added (a label, the shader, its
// permutation, its parameter block and its group count, or a copy between two textures), uniform buffers are
// named parameter blocks. Nothing is scheduled, allocated on a device or executed.
//
// The builder keeps its storage from frame to frame: Reset forgets the frame's records but keeps their memory, so
// a frame that records what the one before recorded allocates nothing. Pointers to textures and uniform buffers
// stay valid until the next Reset. One thread at a time (the one rendering the frame).
#include "Core/Color.h"
#include "Core/IntRect.h"
#include "Core/Math.h"
#include "Core/StringUtils.h"
#include "Render/PixelFormat.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

enum class ETextureCreateFlags : uint32
{
    None = 0,
    RenderTargetable = 1,
    ShaderResource = 2,
    UAV = 4,
    // Memory placement: the texture asks for the fast video memory.
    FastVRAM = 8,
};
constexpr ETextureCreateFlags operator|(ETextureCreateFlags A, ETextureCreateFlags B) { return ETextureCreateFlags(uint32(A) | uint32(B)); }
constexpr ETextureCreateFlags operator&(ETextureCreateFlags A, ETextureCreateFlags B) { return ETextureCreateFlags(uint32(A) & uint32(B)); }
constexpr ETextureCreateFlags operator~(ETextureCreateFlags A) { return ETextureCreateFlags(~uint32(A)); }
constexpr bool HasAnyFlags(ETextureCreateFlags Flags, ETextureCreateFlags Any) { return (uint32(Flags) & uint32(Any)) != 0; }

enum class ETextureDimension : uint8
{
    Texture2D,
    Texture3D,
    TextureCube,
};

struct FRDGTextureDesc
{
    ETextureDimension Dimension = ETextureDimension::Texture2D;
    FIntPoint Extent;
    // Depth of a volume; 1 otherwise.
    int32 Depth = 1;
    EPixelFormat Format = EPixelFormat::PF_Unknown;
    ETextureCreateFlags Flags = ETextureCreateFlags::None;
    FLinearColor ClearValue = FLinearColor::Black();
    int32 NumSamples = 1;
};

class FRDGTexture
{
public:
    const FString& GetName() const { return Name; }
    const FRDGTextureDesc& GetDesc() const { return Desc; }
    // Registered from outside the graph (the scene's textures, the engine's dummies) rather than created in it.
    bool IsExternal() const { return bExternal; }

private:
    friend class FRDGBuilder;
    FString Name;
    FRDGTextureDesc Desc;
    bool bExternal = false;
};
using FRDGTextureRef = FRDGTexture*;

// A texture and the rectangle of it that holds valid pixels.
struct FScreenPassTexture
{
    FRDGTextureRef Texture = nullptr;
    FIntRect ViewRect;
};

// The scene textures the passes after lighting read (the scene-texture uniform buffer's colour and depth).
struct FPostProcessingInputs
{
    FRDGTextureRef SceneColor = nullptr;
    FRDGTextureRef SceneDepth = nullptr;
};

enum class ESamplerFilter : uint8
{
    Point,
    Bilinear,
    Trilinear,
};
enum class ESamplerAddress : uint8
{
    Clamp,
    Wrap,
    Border,
};
struct FSamplerStateDesc
{
    ESamplerFilter Filter = ESamplerFilter::Point;
    // The same on the three axes.
    ESamplerAddress Address = ESamplerAddress::Clamp;
    // Border colour 0 (transparent black) or 1 (opaque white); read only with border addressing.
    uint32 BorderColor = 0;
    constexpr bool operator==(const FSamplerStateDesc&) const = default;
};

class FRDGUniformBuffer;

enum class ERDGParameterKind : uint8
{
    Int,
    Float,
    // A shader-readable texture.
    Texture,
    // An unordered-access view of a texture: the pass writes it.
    TextureUAV,
    Sampler,
    UniformBuffer,
    // A reference to a buffer outside the graph (the view's uniform buffer), by name.
    ExternalUniformBuffer,
};

// One member of a parameter block, in declaration order. Names are the shader's (string literals).
struct FRDGParameter
{
    const char* Name = "";
    ERDGParameterKind Kind = ERDGParameterKind::Int;
    // 1 to 4 components of an Int or Float member.
    int32 NumComponents = 1;
    float Floats[4] = {};
    int32 Ints[4] = {};
    const FRDGTexture* Texture = nullptr;
    const FRDGUniformBuffer* UniformBuffer = nullptr;
    FSamplerStateDesc Sampler;
    const char* ExternalName = "";
};

class FRDGUniformBuffer
{
public:
    // The name shaders see the structure under.
    const char* GetShaderName() const { return ShaderName; }
    std::span<const FRDGParameter> GetMembers() const;
    const FRDGParameter* FindMember(std::string_view Name) const;

private:
    friend class FRDGBuilder;
    const class FRDGBuilder* Owner = nullptr;
    const char* ShaderName = "";
    int32 FirstParameter = 0;
    int32 NumParameters = 0;
};

// A global shader as registered: its type, source file and entry point.
struct FShaderTypeInfo
{
    const char* TypeName = "";
    const char* SourceFile = "";
    const char* EntryPoint = "";
    int32 NumPermutations = 1;
};

enum class ERDGPassKind : uint8
{
    Compute,
    CopyTexture,
};

struct FRDGPassRecord
{
    ERDGPassKind Kind = ERDGPassKind::Compute;
    // The profiling label.
    FString Label;
    const FShaderTypeInfo* Shader = nullptr;
    int32 PermutationId = 0;
    FIntVector GroupCount;
    const FRDGTexture* CopySource = nullptr;
    const FRDGTexture* CopyDestination = nullptr;
    FIntPoint CopySourceOrigin;
    FIntPoint CopyDestinationOrigin;
    FIntPoint CopySize;
    int32 FirstParameter = 0;
    int32 NumParameters = 0;
};

// Appends one parameter block's members; the block ends where the next one begins.
class FRDGParameterWriter
{
public:
    FRDGParameterWriter& Int(const char* Name, int32 X);
    FRDGParameterWriter& Int4(const char* Name, int32 X, int32 Y, int32 Z, int32 W);
    FRDGParameterWriter& Float(const char* Name, float X);
    FRDGParameterWriter& Float2(const char* Name, float X, float Y);
    FRDGParameterWriter& Float3(const char* Name, float X, float Y, float Z);
    FRDGParameterWriter& Float4(const char* Name, float X, float Y, float Z, float W);
    FRDGParameterWriter& Texture(const char* Name, const FRDGTexture* Texture);
    FRDGParameterWriter& UAV(const char* Name, const FRDGTexture* Texture);
    FRDGParameterWriter& Sampler(const char* Name, FSamplerStateDesc Desc);
    FRDGParameterWriter& UniformBuffer(const char* Name, const FRDGUniformBuffer* Buffer);
    FRDGParameterWriter& ExternalUniformBuffer(const char* Name, const char* BufferName);

private:
    friend class FRDGBuilder;
    explicit FRDGParameterWriter(FRDGBuilder& InBuilder, int32 InFirst) : Builder(InBuilder), First(InFirst) {}
    FRDGParameter& Add(const char* Name, ERDGParameterKind Kind);
    FRDGParameterWriter& Ints(const char* Name, int32 NumComponents, const int32 (&Values)[4]);
    FRDGParameterWriter& Floats(const char* Name, int32 NumComponents, const float (&Values)[4]);
    FRDGBuilder& Builder;
    int32 First;
};

// Engine textures that stand in where a pass has no input of its own.
enum class ERDGSystemTexture : uint8
{
    // "BlackDummy": 2D, black.
    BlackDummy,
    // "VolumetricBlackAlphaOneDummy": a 1x1x1 volume, black with alpha 1.
    VolumetricBlackAlphaOneDummy,
    // "WhiteDummyCube": a 1x1 solid white cube.
    WhiteDummyCube,
};

class FRDGBuilder
{
public:
    FRDGBuilder() = default;
    FRDGBuilder(const FRDGBuilder&) = delete;
    FRDGBuilder& operator=(const FRDGBuilder&) = delete;

    // Begins a frame: the records of the last one are forgotten, their memory kept.
    void Reset();

    FRDGTextureRef CreateTexture(const FRDGTextureDesc& Desc, std::string_view Name);
    FRDGTextureRef RegisterExternalTexture(const FRDGTextureDesc& Desc, std::string_view Name);
    // One per frame per kind, registered on first use.
    FRDGTextureRef GetSystemTexture(ERDGSystemTexture Which);

    // Begins a parameter block; pass its members to the next AddComputePass or CreateUniformBuffer.
    FRDGParameterWriter AllocParameters() { return FRDGParameterWriter(*this, int32(Parameters.size())); }
    const FRDGUniformBuffer* CreateUniformBuffer(const char* ShaderName, const FRDGParameterWriter& Members);
    // The label is formatted as printf does, without allocating once warm.
    void AddComputePass(const FShaderTypeInfo& Shader, int32 PermutationId, const FRDGParameterWriter& Parameters, FIntVector GroupCount,
                        const char* LabelFormat, ...);
    // Copies Size pixels from the source origin to the destination origin.
    void AddCopyTexturePass(const FRDGTexture* Source, const FRDGTexture* Destination, FIntPoint SourceOrigin, FIntPoint DestinationOrigin,
                            FIntPoint Size);

    std::span<const FRDGPassRecord> GetPasses() const { return {Passes.data(), size_t(NumPasses)}; }
    std::span<const FRDGParameter> GetParameters(const FRDGPassRecord& Pass) const;
    const FRDGParameter* FindParameter(const FRDGPassRecord& Pass, std::string_view Name) const;
    int32 NumTextures() const { return NumTexturesUsed; }
    const FRDGTexture* FindTexture(std::string_view Name) const;
    int32 NumComputePasses() const;
    int32 NumCopyPasses() const;

    // The group count that covers Size with groups of GroupSize: ceil(x / g) by ceil(y / g) by 1.
    static FIntVector ComputeGroupCount(FIntPoint Size, FIntPoint GroupSize);

private:
    friend class FRDGParameterWriter;
    friend class FRDGUniformBuffer;
    FRDGTextureRef NextTexture(const FRDGTextureDesc& Desc, std::string_view Name, bool bExternal);
    FRDGPassRecord& NextPass();

    std::vector<std::unique_ptr<FRDGTexture>> Textures;
    int32 NumTexturesUsed = 0;
    std::vector<FRDGPassRecord> Passes;
    int32 NumPasses = 0;
    std::vector<std::unique_ptr<FRDGUniformBuffer>> UniformBuffers;
    int32 NumUniformBuffersUsed = 0;
    std::vector<FRDGParameter> Parameters;
    FRDGTextureRef SystemTextures[3] = {};
    char LabelBuffer[256] = {};
};
