/*
 * Holds named, typed values in one aligned memory block whose layout is known only at run time. A
 * list of descriptions says what each value is and at which offset it lies; the type object in
 * each description gives its size and alignment and does its copying, comparing and importing.
 * Adding or removing a property builds a new block, carries the surviving values across and ends
 * the old ones, so the descriptions and the block must always change together. Typed reads and
 * writes find the description by name, check its type and then touch the bytes. Text and JSON
 * imports are first made in a separate bag, so a failed import leaves the existing values alone.
 */
#include "Object/PropertyBag.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "Object/InstancedStruct.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <nlohmann/json.hpp>

namespace
{
QS_DEFINE_LOG_CATEGORY(LogPropertyBag, Log);
}

namespace
{
// Arrays whose element type is known only at run time: booleans (a vector of bool packs its bits and has no element
// addresses), enumerations (a byte each; the element type names the enumeration) and structures (each element held
// by an instanced structure, so that the array can make new ones of its structure).
struct FBagBoolElement
{
    // Wrapped in a structure so that a vector of these has a real bool address for each element,
    // which the array operations must return.
    bool Value = false;
};
struct FBagStructArray
{
    // Given by BagLifetime when the array is constructed. The resize operation reads it to know
    // what each new element is, so an array made without it could not grow.
    const UScriptStruct* Struct = nullptr;
    std::vector<FInstancedStruct> Items;
};

// Builds the operations for an ordinary vector type: count, resize, element address, clear, then
// the size and alignment of the vector itself. The order is that of the FArrayOps members, since
// the braces fill them by position. Element access comes from the caller because the address
// differs by storage: a byte array returns the element, a bool array the member inside its
// wrapper.
template <typename TStorage, typename TAt>
QSPrivate::FArrayOps BagVectorOps(TAt At)
{
    return {[](const void* A) { return static_cast<const TStorage*>(A)->size(); },
            [](void* A, size_t N) { static_cast<TStorage*>(A)->resize(N); },
            At,
            [](void* A) { static_cast<TStorage*>(A)->clear(); },
            sizeof(TStorage), alignof(TStorage)};
}

// Describes an enumeration stored in one byte, whatever its underlying type. BagLifetime
// constructs the same uint8, and BagDescFromPropertyType accepts only enumerations of that size.
const FPropertyType& MakeBagEnumType(const void* Enum)
{
    return QSPrivate::MakeEnumType(const_cast<UEnum*>(static_cast<const UEnum*>(Enum)), sizeof(uint8), false);
}

const FPropertyType& MakeBagBoolArrayType(const void*)
{
    using TStorage = std::vector<FBagBoolElement>;
    // The element type is plain bool although the vector holds wrappers. This works because the
    // access operation returns the address of the wrapped bool, never that of a packed bit.
    return QSPrivate::MakeArrayType(PropertyTypeOf<bool>(),
                                    BagVectorOps<TStorage>([](void* A, size_t I) -> void* { return &(*static_cast<TStorage*>(A))[I].Value; }),
                                    typeid(TStorage));
}

const FPropertyType& MakeBagEnumArrayType(const void* Enum);

// Makes the type of an array of one structure. It cannot use BagVectorOps, because growing the
// array must also give every new element its structure.
const FPropertyType& MakeBagStructArrayType(const void* Struct)
{
    QSPrivate::FArrayOps Ops{[](const void* A) { return static_cast<const FBagStructArray*>(A)->Items.size(); },
                             [](void* A, size_t N) {
                                 auto& Array = *static_cast<FBagStructArray*>(A);
                                 const size_t Old = Array.Items.size();
                                 Array.Items.resize(N);
                                 // Only the added elements are initialized; the earlier ones keep
                                 // their values. Growing from 2 to 4 initializes elements 2 and 3,
                                 // while shrinking from 4 to 2 starts the loop at 4 and does
                                 // nothing.
                                 for (size_t I = Old; I < N; ++I)
                                     Array.Items[I].InitializeAs(Array.Struct);
                             },
                             [](void* A, size_t I) -> void* { return static_cast<FBagStructArray*>(A)->Items[I].GetMutableMemory(); },
                             [](void* A) { static_cast<FBagStructArray*>(A)->Items.clear(); },
                             sizeof(FBagStructArray), alignof(FBagStructArray)};
    return QSPrivate::MakeArrayType(QSPrivate::MakeStructType(const_cast<UScriptStruct*>(static_cast<const UScriptStruct*>(Struct))), Ops,
                                    typeid(FBagStructArray));
}

// The bag's own value types, made once per maker and enumeration or structure. Never destroyed: the types live for
// the process, reachable from here to its end.
const FPropertyType& BagCachedType(const FPropertyType& (*Make)(const void*), const void* Key)
{
    // Recursive: an array's maker asks for its element's type.
    static std::recursive_mutex Lock;
    // The maker is part of the key because one enumeration serves two types: the single value and
    // the array are both keyed by the same UEnum pointer and differ only in the function that
    // makes them.
    static auto* Types = new std::map<std::pair<const FPropertyType& (*)(const void*), const void*>, const FPropertyType*>();
    const std::lock_guard Guard(Lock);
    // This reference stays good while Make runs, even when Make comes back here and inserts the
    // element's type, because inserting into a std::map does not move its existing entries. A
    // container that moves its entries would leave it dangling.
    const FPropertyType*& Type = (*Types)[{Make, Key}];
    if (!Type)
    {
        Type = &Make(Key);
    }
    return *Type;
}

const FPropertyType& BagEnumType(const UEnum* Enum) { return BagCachedType(&MakeBagEnumType, Enum); }

// Goes through BagEnumType for the element, so the array shares the cached type of the single
// enumeration value. That nested lookup happens while the outer one still holds the lock.
const FPropertyType& MakeBagEnumArrayType(const void* Enum)
{
    using TStorage = std::vector<uint8>;
    return QSPrivate::MakeArrayType(BagEnumType(static_cast<const UEnum*>(Enum)),
                                    BagVectorOps<TStorage>([](void* A, size_t I) -> void* { return &(*static_cast<TStorage*>(A))[I]; }),
                                    typeid(TStorage));
}

// The registered type of a description's value, or null for one the bag does not hold.
const FPropertyType* BagValueType(const FPropertyBagPropertyDesc& Desc)
{
    using EType = EPropertyBagPropertyType;
    // Tested ahead of the container branch so that an array of such a structure is refused as
    // well: growing it would have to construct elements.
    if (Desc.ValueType == EType::Struct && Desc.ValueStruct && !Desc.ValueStruct->GetOps().Construct)
    {
        return nullptr; // an abstract structure has no value to hold
    }
    if (Desc.ContainerType == EPropertyBagContainerType::Array)
    {
        // The storage named here must be the very type that BagLifetime constructs for the same
        // description. This one sets size, alignment and copying, the other creates the object, so
        // a new value type has to be added to both switches.
        switch (Desc.ValueType)
        {
        case EType::Int32: return &PropertyTypeOf<std::vector<int32>>();
        case EType::Int64: return &PropertyTypeOf<std::vector<int64>>();
        case EType::Float: return &PropertyTypeOf<std::vector<float>>();
        case EType::Double: return &PropertyTypeOf<std::vector<double>>();
        case EType::String: return &PropertyTypeOf<std::vector<FString>>();
        case EType::Name: return &PropertyTypeOf<std::vector<FName>>();
        // A reference without a base class is refused, because BagReferencesFit and the setters
        // later pass that class to IsA or IsChildOf without testing it.
        case EType::Object: return Desc.ValueClass ? &PropertyTypeOf<std::vector<UObject*>>() : nullptr;
        case EType::Class: return Desc.ValueClass ? &PropertyTypeOf<std::vector<UClass*>>() : nullptr;
        case EType::Bool: return &BagCachedType(&MakeBagBoolArrayType, nullptr);
        case EType::Enum: return Desc.ValueEnum ? &BagCachedType(&MakeBagEnumArrayType, Desc.ValueEnum) : nullptr;
        case EType::Struct: return Desc.ValueStruct ? &BagCachedType(&MakeBagStructArrayType, Desc.ValueStruct) : nullptr;
        default: return nullptr;
        }
    }
    switch (Desc.ValueType)
    {
    case EType::Bool: return &PropertyTypeOf<bool>();
    case EType::Int32: return &PropertyTypeOf<int32>();
    case EType::Int64: return &PropertyTypeOf<int64>();
    case EType::Float: return &PropertyTypeOf<float>();
    case EType::Double: return &PropertyTypeOf<double>();
    case EType::String: return &PropertyTypeOf<FString>();
    case EType::Name: return &PropertyTypeOf<FName>();
    case EType::Enum: return Desc.ValueEnum ? &BagEnumType(Desc.ValueEnum) : nullptr;
    case EType::Struct: return Desc.ValueStruct ? &QSPrivate::MakeStructType(const_cast<UScriptStruct*>(Desc.ValueStruct)) : nullptr;
    case EType::Object: return Desc.ValueClass ? &PropertyTypeOf<UObject*>() : nullptr;
    case EType::Class: return Desc.ValueClass ? &PropertyTypeOf<UClass*>() : nullptr;
    default: return nullptr;
    }
}

// Construction uses T(), so numbers start at 0, bools at false and pointers at null. Otherwise the
// destructor runs in place and the memory stays, since the block belongs to the bag. Each value
// must be constructed exactly once before it is destroyed.
template <typename T>
void BagConstructAs(void* Value, bool bConstruct)
{
    if (bConstruct)
        new (Value) T();
    else
        static_cast<T*>(Value)->~T();
}

// Makes (or ends) a description's value in raw storage.
void BagLifetime(const FPropertyBagPropertyDesc& Desc, void* Value, bool bConstruct)
{
    using EType = EPropertyBagPropertyType;
    // Value must point at storage with the size and alignment of Desc.Type. The same switch serves
    // both directions, so that a value is destroyed as the type it was constructed as.
    if (Desc.ContainerType == EPropertyBagContainerType::Array)
    {
        switch (Desc.ValueType)
        {
        case EType::Int32: return BagConstructAs<std::vector<int32>>(Value, bConstruct);
        case EType::Int64: return BagConstructAs<std::vector<int64>>(Value, bConstruct);
        case EType::Float: return BagConstructAs<std::vector<float>>(Value, bConstruct);
        case EType::Double: return BagConstructAs<std::vector<double>>(Value, bConstruct);
        case EType::String: return BagConstructAs<std::vector<FString>>(Value, bConstruct);
        case EType::Name: return BagConstructAs<std::vector<FName>>(Value, bConstruct);
        case EType::Object: return BagConstructAs<std::vector<UObject*>>(Value, bConstruct);
        case EType::Class: return BagConstructAs<std::vector<UClass*>>(Value, bConstruct);
        case EType::Bool: return BagConstructAs<std::vector<FBagBoolElement>>(Value, bConstruct);
        case EType::Enum: return BagConstructAs<std::vector<uint8>>(Value, bConstruct);
        // Built with its structure rather than through BagConstructAs, which would leave the
        // structure pointer null and the array unable to initialize new elements.
        case EType::Struct:
            if (bConstruct)
                new (Value) FBagStructArray{Desc.ValueStruct, {}};
            else
                static_cast<FBagStructArray*>(Value)->~FBagStructArray();
            return;
        default: return;
        }
    }
    switch (Desc.ValueType)
    {
    case EType::Bool: return BagConstructAs<bool>(Value, bConstruct);
    case EType::Int32: return BagConstructAs<int32>(Value, bConstruct);
    case EType::Int64: return BagConstructAs<int64>(Value, bConstruct);
    case EType::Float: return BagConstructAs<float>(Value, bConstruct);
    case EType::Double: return BagConstructAs<double>(Value, bConstruct);
    case EType::String: return BagConstructAs<FString>(Value, bConstruct);
    case EType::Name: return BagConstructAs<FName>(Value, bConstruct);
    case EType::Enum: return BagConstructAs<uint8>(Value, bConstruct);
    case EType::Object: return BagConstructAs<UObject*>(Value, bConstruct);
    case EType::Class: return BagConstructAs<UClass*>(Value, bConstruct);
    // The C++ type is not known here, so the structure's own description makes and ends the value.
    // BagValueType has already refused a missing or abstract structure, hence no test.
    case EType::Struct:
        if (bConstruct)
            Desc.ValueStruct->InitializeStruct(Value);
        else
            Desc.ValueStruct->DestroyStruct(Value);
        return;
    default: return;
    }
}

// The bag type of a registered property type, for AddPropertyLike: false for a type bags do not hold.
bool BagDescFromPropertyType(const FPropertyType& Type, FPropertyBagPropertyDesc& Desc)
{
    using EType = EPropertyBagPropertyType;
    // For an array the element is classified, and the array itself is recorded only as the
    // container. An array of arrays therefore fails below, as its element is again an array. Desc
    // may be partly filled when the answer is false, so callers drop it then.
    const FPropertyType* Element = &Type;
    if (Type.GetKind() == EPropertyKind::DynamicArray)
    {
        Desc.ContainerType = EPropertyBagContainerType::Array;
        Element = Type.GetInner();
    }
    const std::pair<const FPropertyType*, EType> Plain[] = {
        {&PropertyTypeOf<bool>(), EType::Bool},     {&PropertyTypeOf<int32>(), EType::Int32},    {&PropertyTypeOf<int64>(), EType::Int64},
        {&PropertyTypeOf<float>(), EType::Float},   {&PropertyTypeOf<double>(), EType::Double},  {&PropertyTypeOf<FString>(), EType::String},
        {&PropertyTypeOf<FName>(), EType::Name},
    };
    // Types are compared by address, which relies on PropertyTypeOf giving the same object for a
    // C++ type each time.
    for (const auto& [Candidate, BagType] : Plain)
    {
        if (Element == Candidate)
        {
            Desc.ValueType = BagType;
            return true;
        }
    }
    switch (Element->GetKind())
    {
    case EPropertyKind::Struct:
        Desc.ValueType = EType::Struct;
        Desc.ValueStruct = Element->GetStruct();
        return true;
    case EPropertyKind::Object:
        Desc.ValueType = EType::Object;
        Desc.ValueClass = Element->GetPropertyClass();
        return true;
    case EPropertyKind::Class:
        Desc.ValueType = EType::Class;
        Desc.ValueClass = Element->GetPropertyClass();
        return true;
    case EPropertyKind::PlainData:
        // The bag keeps an enumeration in one byte, so a wider one is refused instead of being cut
        // down to its low byte. Plain data without an enumeration is refused too.
        if (Element->GetEnum() && Element->GetValueSize() == sizeof(uint8))
        {
            Desc.ValueType = EType::Enum;
            Desc.ValueEnum = Element->GetEnum();
            return true;
        }
        return false;
    default: return false;
    }
}

// Writes a bag value into a registered property that BagDescFromPropertyType found of the same bag type. Raw object
// and class pointers copy alike whatever their declared class; an array is copied element by element, since the
// bag's container may not be the property's (an array of structures is not a vector of the structure).
void CopyBagValueInto(const FPropertyBagPropertyDesc& Desc, const void* Value, const FPropertyType& TargetType, void* Target)
{
    // The operations are null for a type that is not an array. The callers' type check has already
    // made sure that both sides are arrays or neither is.
    const QSPrivate::FArrayOps* SourceOps = Desc.Type->GetArrayOps();
    const QSPrivate::FArrayOps* TargetOps = TargetType.GetArrayOps();
    if (!SourceOps || !TargetOps)
    {
        Desc.Type->Copy(Target, Value);
        return;
    }
    const size_t Count = SourceOps->Num(Value);
    // Emptying first makes each element of the target a newly made one, so nothing of its old
    // content can remain under the copied values.
    TargetOps->Clear(Target);
    TargetOps->Resize(Target, Count);
    for (size_t I = 0; I < Count; ++I)
    {
        // The element type of the bag does the copying on both sides; only the way to reach an
        // element differs between the containers. The const_cast is there because the access
        // operation takes a mutable pointer, and the source is only read.
        Desc.Type->GetInner()->Copy(TargetOps->At(Target, I), SourceOps->At(const_cast<void*>(Value), I));
    }
}

// Rounds up to the next multiple: AlignUp(5, 4) is 8 / 4 * 4 = 8, and AlignUp(8, 4) is 11 / 4 * 4
// = 8, so an aligned value stays. Alignment must not be zero.
size_t AlignUp(size_t Value, size_t Alignment) { return (Value + Alignment - 1) / Alignment * Alignment; }

// Reads whichever numeric type the property stores and casts it to T without a range test, so
// callers that narrow must check first. For any other type it returns false and leaves Out as it
// was. It does not look at the container; IsNumeric must have excluded arrays.
template <typename T>
bool ReadBagNumber(const FPropertyBagPropertyDesc& Desc, const void* Value, T& Out)
{
    switch (Desc.ValueType)
    {
    case EPropertyBagPropertyType::Int32: Out = T(*static_cast<const int32*>(Value)); return true;
    case EPropertyBagPropertyType::Int64: Out = T(*static_cast<const int64*>(Value)); return true;
    case EPropertyBagPropertyType::Float: Out = T(*static_cast<const float*>(Value)); return true;
    case EPropertyBagPropertyType::Double: Out = T(*static_cast<const double*>(Value)); return true;
    default: return false;
    }
}

// A floating value that an integer property cannot hold (not finite, or beyond its range) is refused rather than
// cast, which the language leaves undefined.
template <typename TInt>
bool FitsInteger(double Value)
{
    // The upper limit is the negated minimum, and exclusive, because the largest int64 has no
    // exact double and would round up to 2^63. For int32 the limit is 2147483648.0: 2147483647.0
    // passes, 2147483648.0 does not, and -2147483648.0 still does.
    return std::isfinite(Value) && Value >= double(std::numeric_limits<TInt>::min()) && Value < -double(std::numeric_limits<TInt>::min());
}
} // namespace

// --- descriptions -----------------------------------------------------------------------------------------------

bool FPropertyBagPropertyDesc::IsSameDescription(const FPropertyBagPropertyDesc& Other) const
{
    // The offset is left out since it depends on the neighbours in a bag, and Type is left out
    // since AddProperty derives it from the fields compared here.
    return Name == Other.Name && ID == Other.ID && ValueType == Other.ValueType && ContainerType == Other.ContainerType &&
           ValueEnum == Other.ValueEnum && ValueStruct == Other.ValueStruct && ValueClass == Other.ValueClass;
}

bool FPropertyBagPropertyDesc::IsNumeric() const
{
    // An array of numbers is not numeric. The numeric accessors cast the storage straight to a
    // number, which for an array would read the bytes of the vector object.
    return ContainerType == EPropertyBagContainerType::None &&
           (ValueType == EPropertyBagPropertyType::Int32 || ValueType == EPropertyBagPropertyType::Int64 ||
            ValueType == EPropertyBagPropertyType::Float || ValueType == EPropertyBagPropertyType::Double);
}

// --- storage ----------------------------------------------------------------------------------------------------

void QSPrivate::FAlignedBlockDeleter::operator()(uint8* Block) const { ::operator delete[](Block, std::align_val_t(Alignment)); }

// Starts from an empty bag, so CopyFrom has no old values to end.
FInstancedPropertyBag::FInstancedPropertyBag(const FInstancedPropertyBag& Other) { CopyFrom(Other); }

FInstancedPropertyBag::FInstancedPropertyBag(FInstancedPropertyBag&& Other) noexcept
    : Descs(std::move(Other.Descs)), Memory(std::move(Other.Memory))
{
    // The values have left with the memory, so the source must not keep descriptions of them. It
    // becomes an empty bag that can be filled again.
    Other.Descs.clear();
}

FInstancedPropertyBag& FInstancedPropertyBag::operator=(const FInstancedPropertyBag& Other)
{
    if (this != &Other)
    {
        // The values held so far must be destroyed before their descriptions are replaced, as only
        // those descriptions tell how to destroy them.
        Reset();
        CopyFrom(Other);
    }
    return *this;
}

FInstancedPropertyBag& FInstancedPropertyBag::operator=(FInstancedPropertyBag&& Other) noexcept
{
    if (this != &Other)
    {
        Reset();
        Descs = std::move(Other.Descs);
        Memory = std::move(Other.Memory);
        Other.Descs.clear();
    }
    return *this;
}

FInstancedPropertyBag::~FInstancedPropertyBag() { DestroyValues(); }

// Runs the destructors but frees nothing and leaves Descs as it is, so the caller must drop or
// replace the block right afterwards; a second call on the same block would destroy the values
// twice. An empty or moved-from bag has no block and returns at once.
void FInstancedPropertyBag::DestroyValues()
{
    if (!Memory)
    {
        return;
    }
    for (const FPropertyBagPropertyDesc& Desc : Descs)
    {
        BagLifetime(Desc, Memory.get() + Desc.Offset, false);
    }
}

// The order matters: the values are ended while both the block and its descriptions still exist,
// then the block is freed, then the descriptions go. The block's deleter runs no value
// destructors.
void FInstancedPropertyBag::Reset()
{
    DestroyValues();
    Memory.reset();
    Descs.clear();
}

// Replaces the whole layout. SourceIndex runs parallel to NewDescs: each entry is the position in
// the old Descs whose value is carried over, or INDEX_NONE for a default value. Every NewDescs
// entry must have its Type set, and a carried value must have the same type as its source. All
// pointers into the old block or the old descriptions are invalid afterwards.
void FInstancedPropertyBag::Relayout(std::vector<FPropertyBagPropertyDesc> NewDescs, const std::vector<int32>& SourceIndex)
{
    size_t Size = 0;
    size_t Alignment = alignof(std::max_align_t);
    for (FPropertyBagPropertyDesc& Desc : NewDescs)
    {
        // Each value goes to the next offset its alignment allows. A bool, an 8-byte int64 and an
        // int32 get offsets 0, 8 and 16, and Size ends at 20. The block takes the strictest
        // alignment of all its values, without which aligned offsets would not give aligned
        // addresses.
        Alignment = std::max(Alignment, Desc.Type->GetValueAlignment());
        Desc.Offset = AlignUp(Size, Desc.Type->GetValueAlignment());
        Size = Desc.Offset + Desc.Type->GetValueSize();
    }
    std::unique_ptr<uint8[], FBlockDeleter> NewMemory;
    if (!NewDescs.empty())
    {
        // The deleter keeps the alignment because memory from the aligned operator new must be
        // released with the same alignment. A bag without properties allocates nothing and keeps a
        // null block.
        NewMemory = std::unique_ptr<uint8[], FBlockDeleter>(static_cast<uint8*>(::operator new[](std::max<size_t>(Size, 1), std::align_val_t(Alignment))),
                                                            FBlockDeleter{Alignment});
    }
    for (size_t I = 0; I < NewDescs.size(); ++I)
    {
        void* Value = NewMemory.get() + NewDescs[I].Offset;
        // The value is constructed even when one is copied in next, because Copy assigns to a live
        // object and must not be given raw memory.
        BagLifetime(NewDescs[I], Value, true);
        if (SourceIndex[I] != INDEX_NONE)
        {
            const FPropertyBagPropertyDesc& Old = Descs[size_t(SourceIndex[I])];
            NewDescs[I].Type->Copy(Value, Memory.get() + Old.Offset);
        }
    }
    // Done only now because the loop above copies from the old block. The old Descs must still be
    // in place here, since they hold the offsets and types of the values being ended.
    DestroyValues();
    Descs = std::move(NewDescs);
    Memory = std::move(NewMemory);
}

void FInstancedPropertyBag::CopyFrom(const FInstancedPropertyBag& Other)
{
    std::vector<int32> None(Other.Descs.size(), INDEX_NONE);
    // Every value starts as a default, since SourceIndex refers to this bag's own old values and
    // not to those of the other bag.
    Relayout(Other.Descs, None);
    for (const FPropertyBagPropertyDesc& Desc : Descs)
    {
        // One offset serves both blocks, because Relayout computes it from nothing but the types
        // and their order, which are equal here.
        Desc.Type->Copy(Memory.get() + Desc.Offset, Other.Memory.get() + Desc.Offset);
    }
}

// --- descriptions -----------------------------------------------------------------------------------------------

bool FInstancedPropertyBag::AddProperty(FName Name, EPropertyBagPropertyType Type, FGuid ID)
{
    FPropertyBagPropertyDesc Desc;
    Desc.Name = Name;
    Desc.ValueType = Type;
    Desc.ID = ID;
    return AddProperty(std::move(Desc));
}

// Appends one property with a default value and keeps all others. Type and Offset are worked out
// here, whatever the caller put in them. Every refusal comes before the layout is touched, so
// false means that the bag is unchanged.
bool FInstancedPropertyBag::AddProperty(FPropertyBagPropertyDesc Desc)
{
    if (Desc.Name.IsNone() || FindPropertyDescByName(Desc.Name))
    {
        QS_LOG(LogPropertyBag, Warning, "FInstancedPropertyBag::AddProperty: the bag has a property %s already (or the name is none)", Desc.Name.ToString().c_str());
        return false;
    }
    // A caller that does not care about the id gets a new one. An id it does give must be unique
    // in the bag, because CopyMatchingValuesByID takes the first property found with it.
    if (!Desc.ID.IsValid())
    {
        Desc.ID = FGuid::NewGuid();
    }
    else if (FindPropertyDescByID(Desc.ID))
    {
        QS_LOG(LogPropertyBag, Warning, "FInstancedPropertyBag::AddProperty: %s: another property has the id %s", Desc.Name.ToString().c_str(),
               Desc.ID.ToString().c_str());
        return false;
    }
    Desc.Type = BagValueType(Desc);
    if (!Desc.Type)
    {
        QS_LOG(LogPropertyBag, Warning, "FInstancedPropertyBag::AddProperty: %s: a bag holds no %s%s of this kind", Desc.Name.ToString().c_str(),
               Desc.ContainerType == EPropertyBagContainerType::Array ? "array of " : "", StaticEnum<EPropertyBagPropertyType>()->GetNameStringByValue(int64(Desc.ValueType)).c_str());
        return false;
    }
    std::vector<FPropertyBagPropertyDesc> NewDescs = Descs;
    std::vector<int32> SourceIndex;
    // Each existing property is its own source and the new one has none: with two properties
    // present, the result is 0, 1, INDEX_NONE.
    for (size_t I = 0; I < Descs.size(); ++I)
    {
        SourceIndex.push_back(int32(I));
    }
    NewDescs.push_back(std::move(Desc));
    SourceIndex.push_back(INDEX_NONE);
    Relayout(std::move(NewDescs), SourceIndex);
    return true;
}

// Derives the bag type from a registered property and leaves the name, id and class checks to
// AddProperty. Only the type is taken over; the new value is a default, not that of the source.
bool FInstancedPropertyBag::AddPropertyLike(FName Name, const FProperty& Source, FGuid ID)
{
    FPropertyBagPropertyDesc Desc;
    Desc.Name = Name;
    Desc.ID = ID;
    if (!BagDescFromPropertyType(Source.GetType(), Desc))
    {
        QS_LOG(LogPropertyBag, Warning, "FInstancedPropertyBag::AddPropertyLike: %s: a bag holds no %s", Name.ToString().c_str(), Source.GetType().GetTypeName().c_str());
        return false;
    }
    return AddProperty(std::move(Desc));
}

// Keeps the remaining properties in order along with their old positions: removing the second of
// three leaves the sources 0 and 2. Names the bag does not have are ignored.
void FInstancedPropertyBag::RemovePropertiesByName(const std::vector<FName>& Names)
{
    std::vector<FPropertyBagPropertyDesc> NewDescs;
    std::vector<int32> SourceIndex;
    for (size_t I = 0; I < Descs.size(); ++I)
    {
        if (std::find(Names.begin(), Names.end(), Descs[I].Name) == Names.end())
        {
            NewDescs.push_back(Descs[I]);
            SourceIndex.push_back(int32(I));
        }
    }
    // The list can only have become shorter, so equal sizes mean that nothing matched. The block
    // is then left alone and pointers into it stay good.
    if (NewDescs.size() != Descs.size())
    {
        Relayout(std::move(NewDescs), SourceIndex);
    }
}

// Changes only the name. Id, offset and value stay, so no new layout is needed, and a later copy
// by id still finds the property.
bool FInstancedPropertyBag::RenameProperty(FName OldName, FName NewName)
{
    const FPropertyBagPropertyDesc* Old = FindPropertyDescByName(OldName);
    // Finding the same property under the new name is allowed; finding another one is not, since
    // names must stay unique in the bag.
    if (!Old || NewName.IsNone() || (FindPropertyDescByName(NewName) && FindPropertyDescByName(NewName) != Old))
    {
        return false;
    }
    // Names compare without regard to case: "chance" renamed "Chance" takes the new spelling.
    const_cast<FPropertyBagPropertyDesc*>(Old)->Name = NewName;
    return true;
}

// A linear search in the order of the properties. The pointer leads into Descs, so adding or
// removing a property, resetting the bag or assigning to it invalidates it.
const FPropertyBagPropertyDesc* FInstancedPropertyBag::FindPropertyDescByName(FName Name) const
{
    for (const FPropertyBagPropertyDesc& Desc : Descs)
    {
        if (Desc.Name == Name)
        {
            return &Desc;
        }
    }
    return nullptr;
}

const FPropertyBagPropertyDesc* FInstancedPropertyBag::FindPropertyDescByID(const FGuid& ID) const
{
    for (const FPropertyBagPropertyDesc& Desc : Descs)
    {
        if (Desc.ID == ID)
        {
            return &Desc;
        }
    }
    return nullptr;
}

// --- typed access -----------------------------------------------------------------------------------------------

const FPropertyBagPropertyDesc* FInstancedPropertyBag::FindValueDesc(FName Name, EPropertyBagResult& OutResult) const
{
    // Reports only whether the name exists. The type check is left to each accessor, which changes
    // Success into TypeMismatch where needed.
    const FPropertyBagPropertyDesc* Desc = FindPropertyDescByName(Name);
    OutResult = Desc ? EPropertyBagResult::Success : EPropertyBagResult::PropertyNotFound;
    return Desc;
}

// Reads any numeric property as T, converting where the stored type differs. Integer results are
// range checked; a fraction is cut toward zero, so a stored 2.9 reads as 2 and -2.9 as -2. A
// missing property or one that is not a number is reported before the storage is touched.
template <typename T>
TPropertyBagValue<T> FInstancedPropertyBag::GetNumeric(FName Name) const
{
    TPropertyBagValue<T> Out;
    const FPropertyBagPropertyDesc* Desc = FindValueDesc(Name, Out.Result);
    if (!Desc)
    {
        return Out;
    }
    if (!Desc->IsNumeric())
    {
        Out.Result = EPropertyBagResult::TypeMismatch;
        return Out;
    }
    const void* Value = Memory.get() + Desc->Offset;
    if constexpr (std::is_integral_v<T>)
    {
        double Number = 0;
        ReadBagNumber(*Desc, Value, Number);
        // Checked before the cast below: a float of 3e9 read as int32, or a NaN, gives
        // OutOfBounds. Stored integers skip this test, since they are either narrow enough or
        // compared exactly just below.
        if ((Desc->ValueType == EPropertyBagPropertyType::Float || Desc->ValueType == EPropertyBagPropertyType::Double) && !FitsInteger<T>(Number))
        {
            Out.Result = EPropertyBagResult::OutOfBounds;
            return Out;
        }
        // Compared as an integer and not through Number, because a double holds whole numbers
        // exactly only up to 2^53: 9007199254740993 would come back as 9007199254740992.
        if (Desc->ValueType == EPropertyBagPropertyType::Int64)
        {
            const int64 Wide = *static_cast<const int64*>(Value);
            if (Wide < std::numeric_limits<T>::min() || Wide > std::numeric_limits<T>::max())
            {
                Out.Result = EPropertyBagResult::OutOfBounds;
                return Out;
            }
            Out.Value = T(Wide);
            return Out;
        }
    }
    ReadBagNumber(*Desc, Value, Out.Value);
    return Out;
}

// Converts to the type the property was declared with, which a write never changes. A value
// refused as out of range leaves the old one in place.
template <typename T>
EPropertyBagResult FInstancedPropertyBag::SetNumeric(FName Name, T Value)
{
    EPropertyBagResult Result;
    const FPropertyBagPropertyDesc* Desc = FindValueDesc(Name, Result);
    if (!Desc)
    {
        return Result;
    }
    if (!Desc->IsNumeric())
    {
        return EPropertyBagResult::TypeMismatch;
    }
    void* Storage = Memory.get() + Desc->Offset;
    const double AsDouble = double(Value);
    switch (Desc->ValueType)
    {
    // The test through double is exact enough even for an int64 argument: rounding starts only
    // beyond 2^53, far outside the range of int32.
    case EPropertyBagPropertyType::Int32:
        if (!FitsInteger<int32>(AsDouble))
            return EPropertyBagResult::OutOfBounds;
        *static_cast<int32*>(Storage) = int32(Value);
        break;
    case EPropertyBagPropertyType::Int64:
        // Only floating arguments are tested, as every int32 and int64 fits. Testing an integer
        // through double would also refuse the largest int64, which rounds up to 2^63 and so
        // reaches the exclusive limit.
        if constexpr (!std::is_integral_v<T>)
            if (!FitsInteger<int64>(AsDouble))
                return EPropertyBagResult::OutOfBounds;
        *static_cast<int64*>(Storage) = int64(Value);
        break;
    case EPropertyBagPropertyType::Float:
        // The check sees the value at double precision, before the narrowing cast, so that a
        // problem is found while the original number is still known.
        if (QSPropertyText::FloatValueProblem(AsDouble))
            return EPropertyBagResult::OutOfBounds;
        *static_cast<float*>(Storage) = float(Value);
        break;
    // Only Double can arrive here, because IsNumeric has let through just four types and the other
    // three have their own case.
    default: *static_cast<double*>(Storage) = double(Value); break;
    }
    return EPropertyBagResult::Success;
}

// Assigns without conversion. T must be the exact C++ type that BagLifetime constructs for Type,
// such as uint8 for an enumeration, because the storage is reinterpreted as T. The assignment goes
// to a live object, so a string releases its former text by itself.
template <typename T>
EPropertyBagResult FInstancedPropertyBag::SetPlain(FName Name, EPropertyBagPropertyType Type, const T& Value)
{
    EPropertyBagResult Result;
    const FPropertyBagPropertyDesc* Desc = FindValueDesc(Name, Result);
    if (!Desc)
    {
        return Result;
    }
    if (Desc->ValueType != Type || Desc->ContainerType != EPropertyBagContainerType::None)
    {
        return EPropertyBagResult::TypeMismatch;
    }
    *reinterpret_cast<T*>(Memory.get() + Desc->Offset) = Value;
    return EPropertyBagResult::Success;
}

namespace
{
// The reading counterpart of SetPlain, with the same rule for T. Found carries the result of the
// name lookup, so a missing property keeps its own result and is not reported as a mismatch.
template <typename T>
TPropertyBagValue<T> ReadBagPlain(const FPropertyBagPropertyDesc* Desc, const uint8* Memory, EPropertyBagPropertyType Type, EPropertyBagResult Found)
{
    TPropertyBagValue<T> Out;
    Out.Result = Found;
    // This return also covers an empty bag, whose Memory is null: it has no description to find,
    // so the null block is never read.
    if (!Desc)
    {
        return Out;
    }
    if (Desc->ValueType != Type || Desc->ContainerType != EPropertyBagContainerType::None)
    {
        Out.Result = EPropertyBagResult::TypeMismatch;
        return Out;
    }
    Out.Value = *reinterpret_cast<const T*>(Memory + Desc->Offset);
    return Out;
}
} // namespace

TPropertyBagValue<bool> FInstancedPropertyBag::GetValueBool(FName Name) const
{
    EPropertyBagResult Found;
    const FPropertyBagPropertyDesc* Desc = FindValueDesc(Name, Found);
    return ReadBagPlain<bool>(Desc, Memory.get(), EPropertyBagPropertyType::Bool, Found);
}
TPropertyBagValue<int32> FInstancedPropertyBag::GetValueInt32(FName Name) const { return GetNumeric<int32>(Name); }
TPropertyBagValue<int64> FInstancedPropertyBag::GetValueInt64(FName Name) const { return GetNumeric<int64>(Name); }
TPropertyBagValue<float> FInstancedPropertyBag::GetValueFloat(FName Name) const { return GetNumeric<float>(Name); }
TPropertyBagValue<double> FInstancedPropertyBag::GetValueDouble(FName Name) const { return GetNumeric<double>(Name); }
TPropertyBagValue<FString> FInstancedPropertyBag::GetValueString(FName Name) const
{
    EPropertyBagResult Found;
    const FPropertyBagPropertyDesc* Desc = FindValueDesc(Name, Found);
    return ReadBagPlain<FString>(Desc, Memory.get(), EPropertyBagPropertyType::String, Found);
}
TPropertyBagValue<FName> FInstancedPropertyBag::GetValueName(FName Name) const
{
    EPropertyBagResult Found;
    const FPropertyBagPropertyDesc* Desc = FindValueDesc(Name, Found);
    return ReadBagPlain<FName>(Desc, Memory.get(), EPropertyBagPropertyType::Name, Found);
}

// A null Enum accepts whatever enumeration the property has. Otherwise it must be the very same
// one; an equal byte of another enumeration is a mismatch.
TPropertyBagValue<uint8> FInstancedPropertyBag::GetValueEnum(FName Name, const UEnum* Enum) const
{
    EPropertyBagResult Found;
    const FPropertyBagPropertyDesc* Desc = FindValueDesc(Name, Found);
    TPropertyBagValue<uint8> Out = ReadBagPlain<uint8>(Desc, Memory.get(), EPropertyBagPropertyType::Enum, Found);
    if (Out.HasValue() && Enum && Desc->ValueEnum != Enum)
    {
        Out = {EPropertyBagResult::TypeMismatch, 0};
    }
    return Out;
}

// Gives a pointer into the bag, not a copy. It shows later writes to the property and is invalid
// once the bag is laid out anew, reset or destroyed. A null Struct accepts any structure, and a
// base of the stored structure is accepted as well.
TPropertyBagValue<const void*> FInstancedPropertyBag::GetValueStruct(FName Name, const UScriptStruct* Struct) const
{
    TPropertyBagValue<const void*> Out;
    const FPropertyBagPropertyDesc* Desc = FindValueDesc(Name, Out.Result);
    if (!Desc)
    {
        return Out;
    }
    if (Desc->ValueType != EPropertyBagPropertyType::Struct || Desc->ContainerType != EPropertyBagContainerType::None ||
        (Struct && !Desc->ValueStruct->IsChildOf(Struct)))
    {
        Out.Result = EPropertyBagResult::TypeMismatch;
        return Out;
    }
    Out.Value = Memory.get() + Desc->Offset;
    return Out;
}

// The class is tested against the object now held, not against the property's declared base. A
// property declared with a wide class can thus be read as a narrower one if its present object
// fits. A null object passes for every class and comes back as a successful null.
TPropertyBagValue<UObject*> FInstancedPropertyBag::GetValueObject(FName Name, const UClass* Class) const
{
    EPropertyBagResult Found;
    const FPropertyBagPropertyDesc* Desc = FindValueDesc(Name, Found);
    TPropertyBagValue<UObject*> Out = ReadBagPlain<UObject*>(Desc, Memory.get(), EPropertyBagPropertyType::Object, Found);
    if (Out.HasValue() && Class && Out.Value && !Out.Value->IsA(Class))
    {
        Out = {EPropertyBagResult::TypeMismatch, nullptr};
    }
    return Out;
}

TPropertyBagValue<UClass*> FInstancedPropertyBag::GetValueClass(FName Name) const
{
    EPropertyBagResult Found;
    const FPropertyBagPropertyDesc* Desc = FindValueDesc(Name, Found);
    return ReadBagPlain<UClass*>(Desc, Memory.get(), EPropertyBagPropertyType::Class, Found);
}

EPropertyBagResult FInstancedPropertyBag::SetValueBool(FName Name, bool Value) { return SetPlain(Name, EPropertyBagPropertyType::Bool, Value); }
EPropertyBagResult FInstancedPropertyBag::SetValueInt32(FName Name, int32 Value) { return SetNumeric(Name, Value); }
EPropertyBagResult FInstancedPropertyBag::SetValueInt64(FName Name, int64 Value) { return SetNumeric(Name, Value); }
EPropertyBagResult FInstancedPropertyBag::SetValueFloat(FName Name, float Value) { return SetNumeric(Name, Value); }
EPropertyBagResult FInstancedPropertyBag::SetValueDouble(FName Name, double Value) { return SetNumeric(Name, Value); }
EPropertyBagResult FInstancedPropertyBag::SetValueString(FName Name, const FString& Value) { return SetPlain(Name, EPropertyBagPropertyType::String, Value); }
EPropertyBagResult FInstancedPropertyBag::SetValueName(FName Name, FName Value) { return SetPlain(Name, EPropertyBagPropertyType::Name, Value); }

// Adds the enumeration's own checks and leaves the rest to SetPlain, which reports a missing
// property or a wrong type. A byte that is no value of the enumeration gives OutOfBounds.
EPropertyBagResult FInstancedPropertyBag::SetValueEnum(FName Name, uint8 Value, const UEnum* Enum)
{
    const FPropertyBagPropertyDesc* Desc = FindPropertyDescByName(Name);
    if (Desc && Desc->ValueType == EPropertyBagPropertyType::Enum)
    {
        if (Enum && Desc->ValueEnum != Enum)
            return EPropertyBagResult::TypeMismatch;
        if (!Desc->ValueEnum->IsValidEnumValue(Value))
            return EPropertyBagResult::OutOfBounds;
    }
    return SetPlain(Name, EPropertyBagPropertyType::Enum, Value);
}

EPropertyBagResult FInstancedPropertyBag::SetValueStruct(FName Name, const UScriptStruct* Struct, const void* Value)
{
    EPropertyBagResult Result;
    const FPropertyBagPropertyDesc* Desc = FindValueDesc(Name, Result);
    if (!Desc)
    {
        return Result;
    }
    // Stricter than the getter: the structure must be exactly the declared one. A derived
    // structure would not fit the space reserved for the value. A null source counts as a mismatch
    // too.
    if (Desc->ValueType != EPropertyBagPropertyType::Struct || Desc->ContainerType != EPropertyBagContainerType::None || Desc->ValueStruct != Struct ||
        !Value)
    {
        return EPropertyBagResult::TypeMismatch;
    }
    Struct->CopyScriptStruct(Memory.get() + Desc->Offset, Value);
    return EPropertyBagResult::Success;
}

// An object must be of the property's base class or one derived from it; null is accepted and
// clears the reference. The missing and mismatched cases fall through to SetPlain.
EPropertyBagResult FInstancedPropertyBag::SetValueObject(FName Name, UObject* Value)
{
    const FPropertyBagPropertyDesc* Desc = FindPropertyDescByName(Name);
    if (Desc && Desc->ValueType == EPropertyBagPropertyType::Object && Value && !Value->IsA(Desc->ValueClass))
    {
        return EPropertyBagResult::TypeMismatch;
    }
    return SetPlain(Name, EPropertyBagPropertyType::Object, Value);
}

// Works like SetValueObject, but the value is itself a class, so it is tested by descent and not
// as an instance.
EPropertyBagResult FInstancedPropertyBag::SetValueClass(FName Name, UClass* Value)
{
    const FPropertyBagPropertyDesc* Desc = FindPropertyDescByName(Name);
    if (Desc && Desc->ValueType == EPropertyBagPropertyType::Class && Value && !Value->IsChildOf(Desc->ValueClass))
    {
        return EPropertyBagResult::TypeMismatch;
    }
    return SetPlain(Name, EPropertyBagPropertyType::Class, Value);
}

// --- text -------------------------------------------------------------------------------------------------------

TPropertyBagValue<FString> FInstancedPropertyBag::GetValueAsText(FName Name) const
{
    TPropertyBagValue<FString> Out;
    // Without the property no text is written, and the result tells the caller why.
    if (const FPropertyBagPropertyDesc* Desc = FindValueDesc(Name, Out.Result))
    {
        Desc->Type->ExportText(Out.Value, Memory.get() + Desc->Offset);
    }
    return Out;
}

namespace
{
// Whether an object or class value (or the objects and classes of an array) fits the description's base class.
bool BagReferencesFit(const FPropertyBagPropertyDesc& Desc, const void* Value)
{
    // Null fits every base class. The value is read as a pointer of the kind the description
    // names, so this may be called only for object and class properties, as the test below makes
    // sure.
    auto Fits = [&Desc](const void* Element) {
        if (Desc.ValueType == EPropertyBagPropertyType::Object)
        {
            const UObject* Object = *static_cast<UObject* const*>(Element);
            return !Object || Object->IsA(Desc.ValueClass);
        }
        const UClass* Class = *static_cast<UClass* const*>(Element);
        return !Class || Class->IsChildOf(Desc.ValueClass);
    };
    // Other types have no base class to fit. References inside a structure are not looked at; only
    // the property's own pointers are.
    if (Desc.ValueType != EPropertyBagPropertyType::Object && Desc.ValueType != EPropertyBagPropertyType::Class)
    {
        return true;
    }
    // One element that does not fit makes the whole array unfit, and an empty array fits.
    if (const QSPrivate::FArrayOps* Ops = Desc.Type->GetArrayOps())
    {
        for (size_t I = 0; I < Ops->Num(Value); ++I)
            if (!Fits(Ops->At(const_cast<void*>(Value), I)))
                return false;
        return true;
    }
    return Fits(Value);
}
} // namespace

EPropertyBagResult FInstancedPropertyBag::SetValueFromText(FName Name, std::string_view Text)
{
    EPropertyBagResult Result;
    const FPropertyBagPropertyDesc* Desc = FindValueDesc(Name, Result);
    if (!Desc)
    {
        return Result;
    }
    // Imported aside, so that a text that does not fit leaves the old value.
    FInstancedPropertyBag Scratch;
    // Carries the same type, enumeration, structure or class, so the scratch bag constructs the
    // same kind of value. AddProperty recomputes the offset that was copied along.
    FPropertyBagPropertyDesc ScratchDesc = *Desc;
    Scratch.AddProperty(ScratchDesc);
    // The scratch bag has one property, which Relayout places at offset 0, so the start of the
    // block is the value.
    void* Value = Scratch.Memory.get();
    FPropertyImportContext Context;
    // The type's import is followed by a check of the base class, which the setters for objects
    // and classes make as well. Either failure gives TypeMismatch, and the scratch bag cleans up
    // after itself.
    if (!Desc->Type->ImportText(Text, Value, Context) || !BagReferencesFit(*Desc, Value))
    {
        return EPropertyBagResult::TypeMismatch;
    }
    Desc->Type->Copy(Memory.get() + Desc->Offset, Value);
    return EPropertyBagResult::Success;
}

// --- whole bags -------------------------------------------------------------------------------------------------

void FInstancedPropertyBag::CopyMatchingValuesByID(const FInstancedPropertyBag& Other)
{
    // Copying from itself would change nothing, so it is skipped.
    if (&Other == this)
    {
        return;
    }
    for (const FPropertyBagPropertyDesc& Desc : Descs)
    {
        const FPropertyBagPropertyDesc* Source = Other.FindPropertyDescByID(Desc.ID);
        // The name is not compared, so a property that was renamed still receives its value. The
        // types must agree exactly, as Copy converts nothing: an Int32 is not copied into an Int64
        // of the same id. Properties without a match keep what they have.
        if (Source && Source->ValueType == Desc.ValueType && Source->ContainerType == Desc.ContainerType && Source->ValueEnum == Desc.ValueEnum &&
            Source->ValueStruct == Desc.ValueStruct && Source->ValueClass == Desc.ValueClass)
        {
            Desc.Type->Copy(Memory.get() + Desc.Offset, Other.Memory.get() + Source->Offset);
        }
    }
}

int32 FInstancedPropertyBag::ApplyTo(UObject* Object) const { return Object ? ApplyTo(Object->GetClass(), Object) : 0; }

int32 FInstancedPropertyBag::ApplyTo(const UStruct* Struct, void* Target) const
{
    // Target must be an instance of Struct, because the property addresses are computed from it.
    // The result counts the properties written, so a caller can compare it with the size of the
    // bag.
    if (!Struct || !Target)
    {
        return 0;
    }
    int32 Written = 0;
    for (const FPropertyBagPropertyDesc& Desc : Descs)
    {
        // Properties are matched by name here, since a registered property has no bag id. One that
        // the target lacks is passed over, not treated as an error.
        const FProperty* Property = Struct->FindPropertyByName(Desc.Name);
        if (!Property)
        {
            continue;
        }
        // Describing the target's type in bag terms lets both be compared field by field. Nothing
        // is converted, so an Int32 in the bag does not reach a float member. The class is left
        // out of the comparison and handled by value below.
        FPropertyBagPropertyDesc Like;
        if (!BagDescFromPropertyType(Property->GetType(), Like) || Like.ValueType != Desc.ValueType || Like.ContainerType != Desc.ContainerType ||
            Like.ValueEnum != Desc.ValueEnum || Like.ValueStruct != Desc.ValueStruct)
        {
            continue;
        }
        const void* Value = Memory.get() + Desc.Offset;
        if (Desc.ValueType == EPropertyBagPropertyType::Object || Desc.ValueType == EPropertyBagPropertyType::Class)
        {
            // The target's pointer may be of a narrower class than the bag's: only a value that fits it is written.
            FPropertyBagPropertyDesc Narrow = Desc;
            // The same check is reused with the target's class in place of the bag's. A property
            // of the base class can thus fill a narrower pointer when its present object fits, and
            // a null always fits. For an array, one unfit element skips the whole property.
            Narrow.ValueClass = Like.ValueClass;
            if (!Like.ValueClass || !BagReferencesFit(Narrow, Value))
                continue;
        }
        // The target's own type is passed along because its array may be laid out differently from
        // the bag's, even though both have the same bag type.
        CopyBagValueInto(Desc, Value, Property->GetType(), Property->ContainerPtrToValuePtr(Target));
        ++Written;
    }
    return Written;
}

// Order and ids count as well as names and values. Two bags built separately with generated ids
// are therefore unequal even if their contents look alike, while a copy is equal to its source.
bool FInstancedPropertyBag::operator==(const FInstancedPropertyBag& Other) const
{
    if (Descs.size() != Other.Descs.size())
    {
        return false;
    }
    for (size_t I = 0; I < Descs.size(); ++I)
    {
        // The offsets are taken from each bag separately. The description is compared first, so
        // that Identical only ever sees two values of one type.
        if (!Descs[I].IsSameDescription(Other.Descs[I]) ||
            !Descs[I].Type->Identical(Memory.get() + Descs[I].Offset, Other.Memory.get() + Other.Descs[I].Offset))
        {
            return false;
        }
    }
    return true;
}

// --- content ----------------------------------------------------------------------------------------------------

bool FInstancedPropertyBag::ImportJson(const FJson& Json, FPropertyImportContext& Context)
{
    // Null stands for an empty bag, so it clears the values, whereas every malformed input below
    // leaves the bag as it was.
    if (Json.is_null())
    {
        Reset();
        return true;
    }
    if (!Json.is_array())
    {
        Context.Error = "FInstancedPropertyBag: expected an array of properties: " + Json.dump();
        return false;
    }
    // Everything is read into this bag, which replaces the present one only after the last
    // property has succeeded. An error in the third property thus discards the first two with it.
    FInstancedPropertyBag Imported;
    for (const FJson& Item : Json)
    {
        // Gives an empty string for a key that is absent or not a string, so both cases are
        // handled alike by the tests below.
        auto Text = [&Item](const char* Key) -> FString {
            const auto It = Item.find(Key);
            return It != Item.end() && It->is_string() ? It->get<std::string>() : FString();
        };
        if (!Item.is_object() || Text("Name").empty())
        {
            Context.Error = "FInstancedPropertyBag: a property is an object with a \"Name\": " + Item.dump();
            return false;
        }
        const FString Name = Text("Name");
        // Tested before an FName is made from it, so that a name of excessive length ends as an
        // import error.
        if (FName::IsTooLong(Name))
        {
            Context.Error = "FInstancedPropertyBag: a property name is too long";
            return false;
        }
        FPropertyBagPropertyDesc Desc;
        Desc.Name = FName(Name);
        const int64 Type = StaticEnum<EPropertyBagPropertyType>()->GetValueByName(Text("Type"));
        // None is a known name of the enumeration but no type of a value, so it is refused
        // together with unknown names.
        if (Type == INDEX_NONE || Type == int64(EPropertyBagPropertyType::None))
        {
            Context.Error = "FInstancedPropertyBag: " + Name + ": unknown type \"" + Text("Type") + "\"";
            return false;
        }
        Desc.ValueType = EPropertyBagPropertyType(Type);
        // The container may be left out, which keeps the description's default. ExportJson
        // likewise writes it only when it is not None.
        if (!Text("Container").empty())
        {
            const int64 Container = StaticEnum<EPropertyBagContainerType>()->GetValueByName(Text("Container"));
            if (Container == INDEX_NONE)
            {
                Context.Error = "FInstancedPropertyBag: " + Name + ": unknown container \"" + Text("Container") + "\"";
                return false;
            }
            Desc.ContainerType = EPropertyBagContainerType(Container);
        }
        // An absent id is allowed, and AddProperty generates one if the description has none that
        // is valid. An id that is present but cannot be parsed is an error; replacing it silently
        // would break later matching by id.
        if (Item.contains("ID") && !FGuid::Parse(Text("ID"), Desc.ID))
        {
            Context.Error = "FInstancedPropertyBag: " + Name + ": not a GUID: " + Item["ID"].dump();
            return false;
        }
        // The assignment inside the condition is intended: it stores the enumeration found and
        // tests it for null in one step. The lookup runs only for this type, so an \"Enum\" key on
        // another type is ignored. The structure below works the same way.
        if (Desc.ValueType == EPropertyBagPropertyType::Enum && !(Desc.ValueEnum = UEnum::FindEnum(Text("Enum"))))
        {
            Context.Error = "FInstancedPropertyBag: " + Name + ": unknown enumeration \"" + Text("Enum") + "\"";
            return false;
        }
        if (Desc.ValueType == EPropertyBagPropertyType::Struct && !(Desc.ValueStruct = UScriptStruct::FindStruct(Text("Struct"))))
        {
            Context.Error = "FInstancedPropertyBag: " + Name + ": unknown structure \"" + Text("Struct") + "\"";
            return false;
        }
        if (Desc.ValueType == EPropertyBagPropertyType::Object || Desc.ValueType == EPropertyBagPropertyType::Class)
        {
            // Without a class the base is UObject, which every object fits. A class that is named
            // but not found is an error, so a misspelled name does not widen the property.
            const FString ClassName = Text("Class");
            Desc.ValueClass = ClassName.empty() ? UObject::StaticClass() : UClass::FindClass(ClassName);
            if (!Desc.ValueClass)
            {
                Context.Error = "FInstancedPropertyBag: " + Name + ": unknown class \"" + ClassName + "\"";
                return false;
            }
        }
        // AddProperty answers only true or false and logs the exact reason, so this message names
        // all the causes that can remain here.
        if (!Imported.AddProperty(Desc))
        {
            Context.Error = "FInstancedPropertyBag: " + Name + ": a second property of the name or id, or a type a bag does not hold";
            return false;
        }
        // Refers to the property just appended, with its final offset and type. It is good only
        // until the next AddProperty, which replaces the list, and so must not be kept beyond this
        // pass of the loop. Without a \"Value\" key the property keeps its default.
        const FPropertyBagPropertyDesc& Added = Imported.Descs.back();
        if (const auto ValueIt = Item.find("Value"); ValueIt != Item.end())
        {
            void* Value = Imported.Memory.get() + Added.Offset;
            // Imports straight into place. A failure may leave the value half written, which does
            // no harm because the whole temporary bag is then dropped.
            if (!Added.Type->ImportJson(*ValueIt, Value, Context))
            {
                // Puts the property's name in front of the message from the value's own import, so
                // nested bags give a path to the failing value.
                Context.Error = "FInstancedPropertyBag: " + Name + ": " + Context.Error;
                return false;
            }
            if (!BagReferencesFit(Added, Value))
            {
                // ValueClass is set here: the check can fail only for objects and classes, and
                // both were given a class above.
                Context.Error = "FInstancedPropertyBag: " + Name + ": the value is not a " + Added.ValueClass->GetName();
                return false;
            }
        }
    }
    *this = std::move(Imported);
    return true;
}

void FInstancedPropertyBag::ExportJson(FJson& Out) const
{
    // Replaces whatever Out held. The array keeps the order of the properties, which ImportJson
    // restores and on which equality depends.
    Out = FJson::array();
    for (const FPropertyBagPropertyDesc& Desc : Descs)
    {
        FJson Item = FJson::object();
        Item["Name"] = Desc.Name.ToString();
        Item["ID"] = Desc.ID.ToString();
        Item["Type"] = StaticEnum<EPropertyBagPropertyType>()->GetNameStringByValue(int64(Desc.ValueType));
        if (Desc.ContainerType != EPropertyBagContainerType::None)
            Item["Container"] = StaticEnum<EPropertyBagContainerType>()->GetNameStringByValue(int64(Desc.ContainerType));
        // Each of these three is written only where the description has it, under the key that
        // ImportJson looks up for that type.
        if (Desc.ValueEnum)
            Item["Enum"] = Desc.ValueEnum->GetFName().ToString();
        if (Desc.ValueStruct)
            Item["Struct"] = Desc.ValueStruct->GetPathName();
        if (Desc.ValueClass)
            Item["Class"] = Desc.ValueClass->GetPathName();
        FJson Value;
        // The value's own type writes it, as it reads it on import, so a bag held inside a
        // structure needs no special case here.
        Desc.Type->ExportJson(Value, Memory.get() + Desc.Offset);
        Item["Value"] = std::move(Value);
        Out.push_back(std::move(Item));
    }
}

// Lets a bag be a property value itself. These functions forward to the bag's methods, so the
// content format is defined in one place only.
bool TPropertyTypeTraits<FInstancedPropertyBag>::ImportJson(const FJson& Json, FInstancedPropertyBag& Value, FPropertyImportContext& Context)
{
    return Value.ImportJson(Json, Context);
}

void TPropertyTypeTraits<FInstancedPropertyBag>::ExportJson(FJson& Out, const FInstancedPropertyBag& Value) { Value.ExportJson(Out); }

bool TPropertyTypeTraits<FInstancedPropertyBag>::ImportText(std::string_view Text, FInstancedPropertyBag& Value, FPropertyImportContext& Context)
{
    // Trimmed first, so text of nothing but spaces counts as empty. Empty text and None in any
    // case clear the bag, as null does in JSON.
    const std::string_view Trimmed = QS::TrimView(Text);
    if (Trimmed.empty() || QS::EqualsIgnoreCase(Trimmed, "None"))
    {
        Value.Reset();
        return true;
    }
    // Any other text is taken as JSON and goes through the registered type of the bag.
    return ImportJsonText(PropertyTypeOf<FInstancedPropertyBag>(), Trimmed, &Value, Context);
}

void TPropertyTypeTraits<FInstancedPropertyBag>::ExportText(FString& Out, const FInstancedPropertyBag& Value)
{
    // Appends to Out and keeps what is already there, unlike ExportJson, which replaces it. This
    // lets a caller build a longer text around the value.
    Out += ExportJsonText(PropertyTypeOf<FInstancedPropertyBag>(), &Value);
}
