/*
 * Holds the storage, copying and content forms of a value whose structure is chosen at run time.
 * Struct and Memory change together: both are null or both are set, and the memory must be freed
 * through the structure it was allocated for, since that decides between a recycled block and the
 * heap. Imports build a separate value and move it in at the end, and the text form goes through
 * the JSON form.
 */
#include "Object/InstancedStruct.h"
#include "Core/StringUtils.h"
#include "Object/RecycledObjectMemory.h"

#include <cstdint>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>

namespace
{
// Small values of plain alignment (an event's payload, an action fragment's data: made and freed over and over) keep
// their memory, by size in steps of 16 bytes, up to a bound per size.
constexpr size_t RecycledStep = 16;
constexpr size_t MaxRecycledSize = 256;
// With sixteen sizes from 16 to 256 bytes, full lists would keep 64 * 2176 = 139264 bytes.
constexpr size_t MaxKeptPerSize = 64;

struct FSmallValueBlocks
{
    std::vector<std::unique_ptr<FRecycledBlocks>> BySize;
    FSmallValueBlocks()
    {
        // The order matters: index 0 holds the 16-byte blocks and index 15 the 256-byte ones,
        // which is what the lookup in BlocksFor counts on.
        for (size_t Size = RecycledStep; Size <= MaxRecycledSize; Size += RecycledStep)
        {
            BySize.push_back(std::make_unique<FRecycledBlocks>(Size, MaxKeptPerSize));
        }
    }
};

FRecycledBlocks* BlocksFor(const UScriptStruct::FOps& Ops)
{
    // Size 0 must leave here, as the index below subtracts one from an unsigned size. Blocks are
    // aligned to 16 bytes only, so a stricter type goes to the heap.
    if (Ops.Size == 0 || Ops.Size > MaxRecycledSize || Ops.Alignment > RecycledStep)
    {
        return nullptr;
    }
    // Never destroyed: a value may go while the program's statics do.
    static FSmallValueBlocks& Blocks = *new FSmallValueBlocks;
    // Rounds up to the block that fits: 16 bytes give index 0, 17 give index 1, 256 give index 15.
    return Blocks.BySize[(Ops.Size - 1) / RecycledStep].get();
}
} // namespace

void* FInstancedStruct::Allocate(const UScriptStruct* InStruct)
{
    const UScriptStruct::FOps& Ops = InStruct->GetOps();
    if (FRecycledBlocks* Blocks = BlocksFor(Ops))
    {
        void* Kept = Blocks->Take();
        // A new block gets the full block size, not the value's: a 20-byte value takes 32 bytes,
        // because the block may serve a 32-byte value next.
        return Kept ? Kept : ::operator new(Blocks->GetBlockSize(), std::align_val_t(RecycledStep));
    }
    return ::operator new(Ops.Size, std::align_val_t(Ops.Alignment));
}

void FInstancedStruct::Free(const UScriptStruct* InStruct, void* InMemory)
{
    InStruct->DestroyStruct(InMemory);
    const UScriptStruct::FOps& Ops = InStruct->GetOps();
    // Asks the same question as Allocate and so gets the same answer; the alignment given to
    // delete has to match the one given to new.
    if (FRecycledBlocks* Blocks = BlocksFor(Ops))
    {
        if (!Blocks->Keep(InMemory))
        {
            ::operator delete(InMemory, std::align_val_t(RecycledStep));
        }
        return;
    }
    ::operator delete(InMemory, std::align_val_t(Ops.Alignment));
}

FInstancedStruct& FInstancedStruct::operator=(const FInstancedStruct& Other)
{
    if (this == &Other)
    {
        return *this;
    }
    // With the same structure on both sides the live value is assigned over, with no destruction
    // or allocation. An empty Other goes on to InitializeAs, which empties this value.
    if (Struct && Struct == Other.Struct)
    {
        Struct->CopyScriptStruct(Memory, Other.Memory);
        return *this;
    }
    InitializeAs(Other.Struct, Other.Memory);
    return *this;
}

FInstancedStruct& FInstancedStruct::operator=(FInstancedStruct&& Other) noexcept
{
    if (this != &Other)
    {
        Reset();
        // Only the pointer changes hands, so pointers into the moved value stay good and Other is
        // left empty.
        Struct = std::exchange(Other.Struct, nullptr);
        Memory = std::exchange(Other.Memory, nullptr);
    }
    return *this;
}

void FInstancedStruct::InitializeAs(const UScriptStruct* InStruct, const void* Source)
{
    // Source may live inside the current value: copy it before the old value goes.
    void* Storage = nullptr;
    if (InStruct && !InStruct->GetOps().Construct)
    {
        // No value of an abstract structure (QS_IMPLEMENT_ABSTRACT_STRUCT) exists: the value stays empty.
        InStruct = nullptr;
    }
    // The addresses are compared as integers, since ordering pointers of unrelated objects has no
    // defined result.
    const auto Bytes = reinterpret_cast<std::uintptr_t>(Memory);
    const auto From = reinterpret_cast<std::uintptr_t>(Source);
    // Storage is reused only when Source lies outside it. With the value at 1000 and a size of 48,
    // a source at 1000 to 1047 would be destroyed before it was copied, so it takes the longer way
    // below. A null Source counts as outside.
    if (InStruct && InStruct == Struct && !(From >= Bytes && From < Bytes + InStruct->GetStructureSize()))
    {
        // A value of the same structure keeps its storage: pools of reused slots make no allocation.
        InStruct->DestroyStruct(Memory);
        // The copy assigns to a constructed value, so the raw storage is given a default one
        // first.
        InStruct->InitializeStruct(Memory);
        if (Source)
        {
            InStruct->CopyScriptStruct(Memory, Source);
        }
        return;
    }
    if (InStruct)
    {
        Storage = Allocate(InStruct);
        InStruct->InitializeStruct(Storage);
        if (Source)
        {
            InStruct->CopyScriptStruct(Storage, Source);
        }
    }
    // For a null structure Storage is still null here, and the value ends empty.
    Reset();
    Struct = InStruct;
    Memory = Storage;
}

void FInstancedStruct::Reset()
{
    // An empty value owns no memory, so a second Reset does nothing.
    if (Struct)
    {
        Free(Struct, Memory);
    }
    Struct = nullptr;
    Memory = nullptr;
}

bool FInstancedStruct::operator==(const FInstancedStruct& Other) const
{
    if (Struct != Other.Struct)
    {
        return false;
    }
    // Both structures are equal by now: two empty values match without a comparison, and so does a
    // value with itself.
    return !Struct || Memory == Other.Memory || Struct->CompareScriptStruct(Memory, Other.Memory);
}

// --- property type ----------------------------------------------------------------------------------------------

bool TPropertyTypeTraits<FInstancedStruct>::ImportJson(const FJson& Json, FInstancedStruct& Value, FPropertyImportContext& Context)
{
    // The type is tested first because get_ref throws on a value that is not a string.
    if (Json.is_null() || (Json.is_string() && (Json.get_ref<const std::string&>().empty() || QS::EqualsIgnoreCase(Json.get_ref<const std::string&>(), "None"))))
    {
        Value.Reset();
        return true;
    }
    if (!Json.is_object())
    {
        Context.Error = "FInstancedStruct: expected an object with \"Struct\": " + Json.dump();
        return false;
    }
    const auto StructIt = Json.find("Struct");
    if (StructIt == Json.end() || !StructIt->is_string())
    {
        Context.Error = "FInstancedStruct: \"Struct\" must name a structure: " + Json.dump();
        return false;
    }
    const FString& StructName = StructIt->get_ref<const std::string&>();
    const UScriptStruct* Struct = UScriptStruct::FindStruct(StructName);
    if (!Struct)
    {
        Context.Error = "FInstancedStruct: unknown structure " + StructName;
        return false;
    }
    // Stays in scope through the member import below, which comes back to this function for a
    // member that is itself an instanced structure.
    const QSPrivate::FImportNesting Nesting;
    if (Nesting.TooDeep())
    {
        Context.Error = QS::Printf("FInstancedStruct: instanced structures nest deeper than %d levels: %s", MaxImportNesting, StructName.c_str());
        return false;
    }
    // The structure's name is not one of its members, so it is taken out of a copy and the
    // caller's JSON stays whole.
    FJson Members = Json;
    Members.erase("Struct");
    // Build the new value aside, so that a failed import leaves the old one.
    FInstancedStruct Imported(Struct);
    if (!ImportPropertiesFromJson(Struct, Imported.GetMutableMemory(), Members, Context))
    {
        return false;
    }
    // Runs once all members are in and before the value is handed over, so Value never shows a
    // state in between.
    Struct->AfterImport(Imported.GetMutableMemory());
    Value = std::move(Imported);
    return true;
}

void TPropertyTypeTraits<FInstancedStruct>::ExportJson(FJson& Out, const FInstancedStruct& Value)
{
    if (!Value.IsValid())
    {
        Out = nullptr;
        return;
    }
    Out = FJson::object();
    Out["Struct"] = Value.GetScriptStruct()->GetPathName();
    // Every property is written, those at their default value included.
    for (const FProperty* Property : Value.GetScriptStruct()->GetAllProperties())
    {
        FJson Member;
        Property->GetType().ExportJson(Member, Property->ContainerPtrToValuePtr(Value.GetMemory()));
        Out[Property->GetName()] = std::move(Member);
    }
}

bool TPropertyTypeTraits<FInstancedStruct>::ImportText(std::string_view Text, FInstancedStruct& Value, FPropertyImportContext& Context)
{
    const std::string_view Trimmed = QS::TrimView(Text);
    // A bare None is not JSON and has to be caught before the parser; a quoted "None" gets through
    // it and is emptied by ImportJson.
    if (Trimmed.empty() || QS::EqualsIgnoreCase(Trimmed, "None"))
    {
        Value.Reset();
        return true;
    }
    // The depth is measured on the raw text, before a tree is built from it.
    if (const std::optional<size_t> TooDeep = FindJsonTextTooDeep(Trimmed))
    {
        Context.Error = "FInstancedStruct: " + DescribeJsonTextTooDeep(*TooDeep);
        return false;
    }
    // The last argument turns exceptions off: bad text comes back as a discarded value, tested
    // next.
    const FJson Json = FJson::parse(Trimmed, nullptr, false);
    if (Json.is_discarded())
    {
        Context.Error = "FInstancedStruct: not JSON: " + FString(Trimmed);
        return false;
    }
    return ImportJson(Json, Value, Context);
}

void TPropertyTypeTraits<FInstancedStruct>::ExportText(FString& Out, const FInstancedStruct& Value)
{
    if (!Value.IsValid())
    {
        // The text form of an empty value is None, where the JSON form is null; ImportText takes
        // either. Both branches append to Out and keep what it already holds.
        Out += "None";
        return;
    }
    FJson Json;
    ExportJson(Json, Value);
    Out += Json.dump();
}
