/*
 * Records compute and copy passes, with their textures and parameters, as data that can be looked
 * up afterwards; nothing is executed here. Parameters of passes and uniform buffers share one
 * array in the builder, and a block is the range from its writer's First to the array's end when
 * it is handed over. A block must therefore be finished and handed over before another is begun,
 * or the ranges would run into each other. Reset rewinds the counters and keeps pooled objects for
 * reuse.
 */
#include "Render/RenderGraph.h"

#include <algorithm>
#include <cstdarg>
#include <iterator>
#include <cstdio>

// The range is kept as an index and a count, and the address is worked out on each call, because
// the shared array can move as it grows. Do not hold the span while parameters are being added.
std::span<const FRDGParameter> FRDGUniformBuffer::GetMembers() const
{
    return {Owner->Parameters.data() + FirstParameter, size_t(NumParameters)};
}

const FRDGParameter* FRDGUniformBuffer::FindMember(std::string_view Name) const
{
    for (const FRDGParameter& Member : GetMembers())
    {
        if (Name == Member.Name)
        {
            return &Member;
        }
    }
    return nullptr;
}

// The reference is good until the next parameter is added, so callers fill it in at once.
FRDGParameter& FRDGParameterWriter::Add(const char* Name, ERDGParameterKind Kind)
{
    FRDGParameter& Parameter = Builder.Parameters.emplace_back();
    Parameter.Name = Name;
    Parameter.Kind = Kind;
    return Parameter;
}

// Four values are copied whatever NumComponents says; the callers below pad with zeros, so Int
// stores {X, 0, 0, 0} with a count of 1.
FRDGParameterWriter& FRDGParameterWriter::Ints(const char* Name, int32 NumComponents, const int32 (&Values)[4])
{
    FRDGParameter& P = Add(Name, ERDGParameterKind::Int);
    P.NumComponents = NumComponents;
    std::copy(std::begin(Values), std::end(Values), P.Ints);
    return *this;
}

FRDGParameterWriter& FRDGParameterWriter::Floats(const char* Name, int32 NumComponents, const float (&Values)[4])
{
    FRDGParameter& P = Add(Name, ERDGParameterKind::Float);
    P.NumComponents = NumComponents;
    std::copy(std::begin(Values), std::end(Values), P.Floats);
    return *this;
}

FRDGParameterWriter& FRDGParameterWriter::Int(const char* Name, int32 X) { return Ints(Name, 1, {X, 0, 0, 0}); }
FRDGParameterWriter& FRDGParameterWriter::Int4(const char* Name, int32 X, int32 Y, int32 Z, int32 W) { return Ints(Name, 4, {X, Y, Z, W}); }
FRDGParameterWriter& FRDGParameterWriter::Float(const char* Name, float X) { return Floats(Name, 1, {X, 0, 0, 0}); }
FRDGParameterWriter& FRDGParameterWriter::Float2(const char* Name, float X, float Y) { return Floats(Name, 2, {X, Y, 0, 0}); }
FRDGParameterWriter& FRDGParameterWriter::Float3(const char* Name, float X, float Y, float Z) { return Floats(Name, 3, {X, Y, Z, 0}); }
FRDGParameterWriter& FRDGParameterWriter::Float4(const char* Name, float X, float Y, float Z, float W) { return Floats(Name, 4, {X, Y, Z, W}); }

FRDGParameterWriter& FRDGParameterWriter::Texture(const char* Name, const FRDGTexture* Texture)
{
    Add(Name, ERDGParameterKind::Texture).Texture = Texture;
    return *this;
}

// Uses the same field as Texture; the kind alone tells a writable binding from a read.
FRDGParameterWriter& FRDGParameterWriter::UAV(const char* Name, const FRDGTexture* Texture)
{
    Add(Name, ERDGParameterKind::TextureUAV).Texture = Texture;
    return *this;
}

FRDGParameterWriter& FRDGParameterWriter::Sampler(const char* Name, FSamplerStateDesc Desc)
{
    Add(Name, ERDGParameterKind::Sampler).Sampler = Desc;
    return *this;
}

FRDGParameterWriter& FRDGParameterWriter::UniformBuffer(const char* Name, const FRDGUniformBuffer* Buffer)
{
    Add(Name, ERDGParameterKind::UniformBuffer).UniformBuffer = Buffer;
    return *this;
}

FRDGParameterWriter& FRDGParameterWriter::ExternalUniformBuffer(const char* Name, const char* BufferName)
{
    Add(Name, ERDGParameterKind::ExternalUniformBuffer).ExternalName = BufferName;
    return *this;
}

// Pooled textures, passes and uniform buffers stay allocated, so pointers from before a reset will
// refer to whatever reuses the object. The system textures come from the same pool, and their
// slots must be cleared or they would point at textures since given another name and description.
void FRDGBuilder::Reset()
{
    NumTexturesUsed = 0;
    NumPasses = 0;
    NumUniformBuffersUsed = 0;
    Parameters.clear();
    for (FRDGTextureRef& System : SystemTextures)
    {
        System = nullptr;
    }
}

FRDGTextureRef FRDGBuilder::NextTexture(const FRDGTextureDesc& Desc, std::string_view Name, bool bExternal)
{
    if (NumTexturesUsed == int32(Textures.size()))
    {
        // Textures are held by pointer so that references already handed out survive the growth of
        // the list.
        Textures.push_back(std::make_unique<FRDGTexture>());
    }
    FRDGTexture& Texture = *Textures[size_t(NumTexturesUsed++)];
    Texture.Name.assign(Name);
    Texture.Desc = Desc;
    Texture.bExternal = bExternal;
    return &Texture;
}

FRDGTextureRef FRDGBuilder::CreateTexture(const FRDGTextureDesc& Desc, std::string_view Name) { return NextTexture(Desc, Name, false); }
FRDGTextureRef FRDGBuilder::RegisterExternalTexture(const FRDGTextureDesc& Desc, std::string_view Name) { return NextTexture(Desc, Name, true); }

// A system texture is registered on first request and then shared until Reset, so a graph that
// does not ask for one does not list it.
FRDGTextureRef FRDGBuilder::GetSystemTexture(ERDGSystemTexture Which)
{
    FRDGTextureRef& Slot = SystemTextures[size_t(Which)];
    if (!Slot)
    {
        FRDGTextureDesc Desc;
        Desc.Extent = {1, 1};
        Desc.Format = EPixelFormat::PF_B8G8R8A8;
        Desc.Flags = ETextureCreateFlags::ShaderResource;
        switch (Which)
        {
        case ERDGSystemTexture::BlackDummy: Slot = RegisterExternalTexture(Desc, "BlackDummy"); break;
        case ERDGSystemTexture::VolumetricBlackAlphaOneDummy:
            Desc.Dimension = ETextureDimension::Texture3D;
            Slot = RegisterExternalTexture(Desc, "VolumetricBlackAlphaOneDummy");
            break;
        case ERDGSystemTexture::WhiteDummyCube:
            Desc.Dimension = ETextureDimension::TextureCube;
            Desc.ClearValue = FLinearColor::White();
            Slot = RegisterExternalTexture(Desc, "WhiteDummyCube");
            break;
        }
    }
    return Slot;
}

// Call this straight after writing the members: with First at 4 and 7 parameters in the array, the
// buffer takes 4, 5 and 6, whoever wrote them.
const FRDGUniformBuffer* FRDGBuilder::CreateUniformBuffer(const char* ShaderName, const FRDGParameterWriter& Members)
{
    if (NumUniformBuffersUsed == int32(UniformBuffers.size()))
    {
        UniformBuffers.push_back(std::make_unique<FRDGUniformBuffer>());
    }
    FRDGUniformBuffer& Buffer = *UniformBuffers[size_t(NumUniformBuffersUsed++)];
    Buffer.Owner = this;
    Buffer.ShaderName = ShaderName;
    Buffer.FirstParameter = Members.First;
    Buffer.NumParameters = int32(Parameters.size()) - Members.First;
    return &Buffer;
}

// A reused record still holds its last pass, so the fields that one kind of pass leaves alone are
// cleared here. Kind and Label are not, and both callers must set them.
FRDGPassRecord& FRDGBuilder::NextPass()
{
    if (NumPasses == int32(Passes.size()))
    {
        Passes.emplace_back();
    }
    FRDGPassRecord& Pass = Passes[size_t(NumPasses++)];
    Pass.Shader = nullptr;
    Pass.PermutationId = 0;
    Pass.GroupCount = {};
    Pass.CopySource = Pass.CopyDestination = nullptr;
    Pass.CopySourceOrigin = Pass.CopyDestinationOrigin = Pass.CopySize = {};
    Pass.FirstParameter = Pass.NumParameters = 0;
    return Pass;
}

void FRDGBuilder::AddComputePass(const FShaderTypeInfo& Shader, int32 PermutationId, const FRDGParameterWriter& Block, FIntVector GroupCount,
                                 const char* LabelFormat, ...)
{
    FRDGPassRecord& Pass = NextPass();
    Pass.Kind = ERDGPassKind::Compute;
    Pass.Shader = &Shader;
    Pass.PermutationId = PermutationId;
    Pass.GroupCount = GroupCount;
    Pass.FirstParameter = Block.First;
    Pass.NumParameters = int32(Parameters.size()) - Block.First;
    va_list Args;
    va_start(Args, LabelFormat);
    // A label too long for the buffer is cut short. The buffer is shared, so the text is copied
    // into the record before the next pass overwrites it.
    std::vsnprintf(LabelBuffer, sizeof(LabelBuffer), LabelFormat, Args);
    va_end(Args);
    Pass.Label.assign(LabelBuffer);
}

// The parameter range stays empty as NextPass left it, so FindParameter gives null for a copy.
void FRDGBuilder::AddCopyTexturePass(const FRDGTexture* Source, const FRDGTexture* Destination, FIntPoint SourceOrigin, FIntPoint DestinationOrigin,
                                     FIntPoint Size)
{
    FRDGPassRecord& Pass = NextPass();
    Pass.Kind = ERDGPassKind::CopyTexture;
    Pass.Label.assign("CopyTexture");
    Pass.CopySource = Source;
    Pass.CopyDestination = Destination;
    Pass.CopySourceOrigin = SourceOrigin;
    Pass.CopyDestinationOrigin = DestinationOrigin;
    Pass.CopySize = Size;
}

std::span<const FRDGParameter> FRDGBuilder::GetParameters(const FRDGPassRecord& Pass) const
{
    return {Parameters.data() + Pass.FirstParameter, size_t(Pass.NumParameters)};
}

const FRDGParameter* FRDGBuilder::FindParameter(const FRDGPassRecord& Pass, std::string_view Name) const
{
    for (const FRDGParameter& Parameter : GetParameters(Pass))
    {
        if (Name == Parameter.Name)
        {
            return &Parameter;
        }
    }
    return nullptr;
}

const FRDGTexture* FRDGBuilder::FindTexture(std::string_view Name) const
{
    // Stops at the textures in use, since the pool beyond may keep names from before a reset. With
    // duplicate names the earliest created wins.
    for (int32 Index = 0; Index < NumTexturesUsed; ++Index)
    {
        if (Textures[size_t(Index)]->Name == Name)
        {
            return Textures[size_t(Index)].get();
        }
    }
    return nullptr;
}

int32 FRDGBuilder::NumComputePasses() const
{
    int32 Count = 0;
    for (const FRDGPassRecord& Pass : GetPasses())
    {
        Count += Pass.Kind == ERDGPassKind::Compute ? 1 : 0;
    }
    return Count;
}

// Counts whatever is not compute, which holds while copies are the one other kind recorded; a new
// kind would be counted here too.
int32 FRDGBuilder::NumCopyPasses() const { return NumPasses - NumComputePasses(); }

// Divides rounding up so that a partly filled group still covers the edge: with groups of 8, a
// width of 1920 gives 240 and 1921 gives 241. A size of 0 gives 0 groups, and GroupSize must not
// be 0.
FIntVector FRDGBuilder::ComputeGroupCount(FIntPoint Size, FIntPoint GroupSize)
{
    return {(Size.X + GroupSize.X - 1) / GroupSize.X, (Size.Y + GroupSize.Y - 1) / GroupSize.Y, 1};
}
