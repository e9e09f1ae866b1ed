/*
 * Turns property paths such as Items[2].X into chains of small steps, and decides how a bound
 * value is copied from its source to its target. ResolvePaths drives the work: for each binding in
 * a batch it resolves the source path, then the target path, and then picks a copy type from the
 * two leaf types. The steps of all chains share one array, PropertyIndirections, and link to each
 * other by index. Copies and accesses are kept parallel to the bindings and reference paths they
 * come from, so an entry that fails still holds its slot.
 */
#include "OstraHLTreePropertyBindings.h"

#include "Core/StringUtils.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"
#include "Object/StructTypeProperty.h"
#include "Object/InstancedStruct.h"
#include "Object/Object.h"
#include "Object/PropertyBag.h"

#include <array>

QS_IMPLEMENT_STRUCT(FOstraHLTreeIndex16, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, Value); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeIndex8, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, Value); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeStateHandle, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, Index); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeDataHandle, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Source);
    QS_PROPERTY(S, Index);
    QS_PROPERTY(S, StateHandle);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeStructRef, "OstraHLTree")
QS_IMPLEMENT_STRUCT(FOstraHLTreeAnyEnum, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Value);
    QS_PROPERTY(S, Enum);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreePropertyPathSegment, "OstraHLTree", [](auto& S) {
    // A negative ArrayIndex means the segment has no index. The InstanceStruct that path
    // resolution reads from a segment is not among the properties registered here.
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, ArrayIndex);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreePropertyPath, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, Segments); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeBindableStructDesc, "OstraHLTree", [](auto& S) {
    // Struct, which ResolvePaths also reads, is not registered. It may be null when the handle
    // leads to a property bag instead.
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, DataHandle);
    QS_PROPERTY(S, DataSource);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreePropertyCopyBatch, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, TargetStruct);
    // The range is half open: a begin of 3 and an end of 5 cover bindings 3 and 4, and equal
    // values make an empty batch.
    QS_PROPERTY(S, BindingsBegin);
    QS_PROPERTY(S, BindingsEnd);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreePropertyPathBinding, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, SourcePropertyPath);
    QS_PROPERTY(S, TargetPropertyPath);
    QS_PROPERTY(S, SourceDataHandle);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreePropertyRefPath, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, SourcePropertyPath);
    QS_PROPERTY(S, SourceDataHandle);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreePropertyIndirection, "OstraHLTree", [](auto& S) {
    // ArrayIndex is set for steps into a dynamic array, while a fixed array's index is already
    // folded into Offset. NextIndex points to the following step in the shared array.
    QS_PROPERTY(S, ArrayIndex);
    QS_PROPERTY(S, Offset);
    QS_PROPERTY(S, NextIndex);
    QS_PROPERTY(S, Type);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreePropertyCopy, "OstraHLTree", [](auto& S) {
    // The source struct type and the two leaf properties are not registered here. ResolvePaths
    // fills them in anew, together with the indirections.
    QS_PROPERTY(S, SourceIndirection);
    QS_PROPERTY(S, TargetIndirection);
    QS_PROPERTY(S, CopySize);
    QS_PROPERTY(S, SourceDataHandle);
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, SourceStructIndex);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreePropertyAccess, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, SourceIndirection);
    QS_PROPERTY(S, SourceDataHandle);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreePropertyBindings, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, SourceStructs);
    QS_PROPERTY(S, CopyBatches);
    QS_PROPERTY(S, PropertyPathBindings);
    QS_PROPERTY(S, PropertyCopies);
    QS_PROPERTY(S, PropertyReferencePaths);
    QS_PROPERTY(S, PropertyAccesses);
    QS_PROPERTY(S, PropertyIndirections);
})

FString FOstraHLTreePropertyPath::ToString(int32 Highlight) const
{
    // Joins the segments with dots and puts angle brackets around the highlighted one. For
    // segments A, B with index 2, and C, a Highlight of 1 gives A.<B[2]>.C, and a Highlight that
    // matches no segment marks nothing.
    FString Out;
    for (int32 Index = 0; Index < int32(Segments.size()); ++Index)
    {
        const FOstraHLTreePropertyPathSegment& Segment = Segments[Index];
        if (Index > 0)
            Out += '.';
        FString Text = Segment.ArrayIndex >= 0 ? QS::Printf("%s[%d]", Segment.Name.ToString().c_str(), Segment.ArrayIndex) : Segment.Name.ToString();
        Out += Index == Highlight ? "<" + Text + ">" : Text;
    }
    return Out;
}

namespace
{
// The letter put before a type name in error messages: F for script structs, U for other
// structures such as classes.
const char* StructPrefix(const UStruct* Struct) { return dynamic_cast<const UScriptStruct*>(Struct) ? "F" : "U"; }

// Returns the position of the new step in the shared array. Callers keep this index and not a
// pointer, since a later push_back may move the whole array.
uint16 AppendStep(std::vector<FOstraHLTreePropertyIndirection>& Indirections, const FOstraHLTreePropertyIndirection& Step)
{
    Indirections.push_back(Step);
    return uint16(Indirections.size() - 1);
}
} // namespace

namespace
{
// The property a segment names at its level: a registered property of the current structure, or at the top of a
// parameter bag one of the bag's own properties (which has no registered property, only its type and place).
struct FSegmentProperty
{
    // Null for a property that comes from a bag.
    const FProperty* Property = nullptr;
    // Null means that the name was not found, which is what the walk tests for.
    const FPropertyType* Type = nullptr;
    // Counted from the start of the structure or bag that holds the property.
    size_t Offset = 0;
    // Address of the live value, or null when the path is resolved from types alone.
    void* At = nullptr;
};

// Walks the path from the structure, or from the bag when one is given (Struct and Value then start the second level).
std::optional<FOstraHLTreeResolvedPath> ResolveFrom(const FOstraHLTreePropertyPath& Path, const UStruct* Struct, void* Value, const FInstancedPropertyBag* Bag,
                                                    std::vector<FOstraHLTreePropertyIndirection>& Indirections, FString& OutError)
{
    // A path needs somewhere to start and at least one segment. An empty path, which stands for a
    // whole source in a binding, has to be handled before coming here.
    if ((!Struct && !Bag) || Path.Segments.empty())
    {
        OutError = QS::Printf("Malformed path '%s'.", Path.ToString().c_str());
        return std::nullopt;
    }
    FOstraHLTreeResolvedPath Result;
    int32 Previous = -1;
    // Appends a step and ties it to the one before. The first step has no predecessor, so its
    // index goes into the result as the head of the chain. If steps land at 7 and 8,
    // FirstIndirection is 7 and step 7 gets 8 as its NextIndex.
    auto Link = [&](const FOstraHLTreePropertyIndirection& Step) {
        const uint16 Index = AppendStep(Indirections, Step);
        if (Previous >= 0)
            Indirections[Previous].NextIndex.Value = Index;
        else
            Result.FirstIndirection.Value = Index;
        Previous = Index;
    };
    // Current and Value always describe the same level: the structure to search next, and its
    // memory if there is any. Both move on together at the end of each round.
    const UStruct* Current = Struct;
    for (int32 SegmentIndex = 0; SegmentIndex < int32(Path.Segments.size()); ++SegmentIndex)
    {
        const FOstraHLTreePropertyPathSegment& Segment = Path.Segments[SegmentIndex];
        // Built before anything can fail, so that each message below can mark the segment being
        // worked on.
        const FString Shown = Path.ToString(SegmentIndex);
        FSegmentProperty Named;
        // Only the first segment is looked up in the bag. From the second on, the walk is inside
        // an ordinary structure and uses its registered properties.
        if (Bag && SegmentIndex == 0)
        {
            if (const FPropertyBagPropertyDesc* Desc = Bag->FindPropertyDescByName(Segment.Name); Desc && Desc->Type)
            {
                Named = {nullptr, Desc->Type, Desc->Offset, const_cast<void*>(Bag->GetValueAddress(*Desc))};
            }
        }
        else if (const FProperty* Found = Current ? Current->FindPropertyByName(Segment.Name) : nullptr)
        {
            // Without a container address only the type and offset are known, so the walk goes on
            // with a null value address.
            Named = {Found, &Found->GetType(), Found->GetOffset(), Value ? Found->ContainerPtrToValuePtr(Value) : nullptr};
        }
        if (!Named.Type)
        {
            const bool bInBag = Bag && SegmentIndex == 0;
            OutError = QS::Printf("Malformed path '%s', could not find property '%s%s::%s'.", Shown.c_str(), bInBag ? "F" : Current ? StructPrefix(Current) : "",
                                  bInBag ? "InstancedPropertyBag" : Current ? Current->GetName().c_str() : "", Segment.Name.ToString().c_str());
            return std::nullopt;
        }
        const FProperty* Property = Named.Property;
        const FPropertyType* Type = Named.Type;
        void* At = Named.At;
        FOstraHLTreePropertyIndirection Step;
        if (Segment.ArrayIndex >= 0 && Type->GetKind() == EPropertyKind::DynamicArray)
        {
            const QSPrivate::FArrayOps* Ops = Type->GetArrayOps();
            // The element count is known only when there is a live array. Without one the index is
            // accepted unchecked, and the step still records it.
            if (At)
            {
                const int32 Num = int32(Ops->Num(At));
                if (Segment.ArrayIndex >= Num)
                {
                    OutError = QS::Printf("Index %d out of range (num elements %d) trying to access dynamic array '%s'.", Segment.ArrayIndex, Num,
                                          Shown.c_str());
                    return std::nullopt;
                }
                // The elements live outside the containing structure, so the address comes from
                // the array and not from an offset.
                At = Ops->At(At, size_t(Segment.ArrayIndex));
            }
            // Offset leads to the array itself and ArrayIndex picks the element in it, so both are
            // needed to follow this step.
            Step.Type = EOstraHLTreePropertyAccessType::IndexArray;
            Step.ArrayIndex.Value = uint16(Segment.ArrayIndex);
            Step.Offset = uint16(Named.Offset);
            Type = Type->GetInner();
        }
        else if (Segment.ArrayIndex >= 0 && Type->GetKind() == EPropertyKind::FixedArray)
        {
            // The length is part of the type, so this check works even without a live value.
            if (Segment.ArrayIndex >= Type->GetArrayDim())
            {
                OutError = QS::Printf("Index %d out of range %d trying to access static array '%s'.", Segment.ArrayIndex, Type->GetArrayDim(),
                                      Shown.c_str());
                return std::nullopt;
            }
            const size_t ElementSize = Type->GetInner()->GetValueSize();
            // The elements lie inline, so the index becomes part of the offset and no array step
            // is needed. An array at offset 16 with 12-byte elements puts element 2 at 16 + 24 =
            // 40.
            Step.Offset = uint16(Named.Offset + ElementSize * size_t(Segment.ArrayIndex));
            // At points to the start of the array. Taking off the property's offset gives the
            // container's start, and adding the step's offset then reaches the element.
            At = At ? static_cast<uint8*>(At) - Named.Offset + Step.Offset : nullptr;
            Type = Type->GetInner();
        }
        else
        {
            // A segment without an index has a negative ArrayIndex, which is raised to 0 so that
            // it adds nothing: a property at offset 24 stays at 24.
            Step.Offset = uint16(Named.Offset + Type->GetValueSize() * size_t(std::max(Segment.ArrayIndex, 0)));
        }
        Link(Step);

        // The last segment ends the walk. For an indexed segment LeafType is the element's type,
        // while Leaf is still the array property. Leaf is null if the value is a bag's own
        // property, so callers have to rely on LeafType.
        if (SegmentIndex + 1 == int32(Path.Segments.size()))
        {
            Result.Leaf = Property;
            Result.LeafType = Type;
            return Result;
        }
        // Into the value for the next segment.
        FOstraHLTreePropertyIndirection Into;
        switch (Type->GetKind())
        {
        case EPropertyKind::Struct:
            // An embedded struct lies inside its container, so there is no pointer to follow and
            // no extra step. The continue skips the link made after the switch.
            Current = Type->GetStruct();
            Value = At;
            continue;
        case EPropertyKind::InstancedStruct:
        {
            const FInstancedStruct* Instanced = static_cast<const FInstancedStruct*>(At);
            // A live but empty instanced struct is an error, because its type cannot be known.
            // With no live value the type recorded in the segment is used instead.
            if (Instanced && !Instanced->IsValid())
            {
                OutError = QS::Printf("Expecting valid instanced struct value at path '%s'.", Shown.c_str());
                return std::nullopt;
            }
            Current = Instanced ? Instanced->GetScriptStruct() : Segment.InstanceStruct;
            Value = Instanced ? const_cast<void*>(Instanced->GetMemory()) : nullptr;
            Into.Type = EOstraHLTreePropertyAccessType::StructInstance;
            break;
        }
        case EPropertyKind::Object:
        case EPropertyKind::WeakObject:
        case EPropertyKind::SoftObject:
        {
            // Only a plain object reference is read from memory. Weak and soft references are
            // walked by type alone, which leaves Value null for the segments after them.
            UObject* Object = At && Type->GetKind() == EPropertyKind::Object ? *static_cast<UObject**>(At) : nullptr;
            // The class of a live object wins, as it may have properties that the declared class
            // lacks. Next comes the type recorded in the segment, and last the class the property
            // was declared with.
            Current = Object ? static_cast<const UStruct*>(Object->GetClass())
                             : (Segment.InstanceStruct ? Segment.InstanceStruct : Type->GetPropertyClass());
            Value = Object;
            // The step records which kind of reference it goes through. A bag's own property has
            // no registered property to ask, so an object held there is treated as a plain object.
            Into.Type = Type->GetKind() == EPropertyKind::WeakObject ? EOstraHLTreePropertyAccessType::WeakObject
                        : Type->GetKind() == EPropertyKind::SoftObject
                            ? EOstraHLTreePropertyAccessType::SoftObject
                            : (Property && Property->GetKind() == EPropertyKind::InstancedObject ? EOstraHLTreePropertyAccessType::ObjectInstance
                                                                                     : EOstraHLTreePropertyAccessType::Object);
            break;
        }
        default:
            OutError = QS::Printf("Unsupported property indirection type %s in path '%s'.", Type->GetTypeName().c_str(), Shown.c_str());
            return std::nullopt;
        }
        // Keeps the structure that the offsets of the next segment were worked out for. Those
        // offsets are meaningful only for a value of that structure.
        Into.InstanceStruct = Current;
        Link(Into);
        if (!Current)
        {
            OutError = QS::Printf("Malformed path '%s'.", Shown.c_str());
            return std::nullopt;
        }
    }
    OutError = QS::Printf("Malformed path '%s'.", Path.ToString().c_str());
    return std::nullopt;
}
} // namespace

// Resolves from a structure. Value may be null, in which case live array lengths, instanced struct
// types and object classes are not consulted. On failure OutError says why, and steps already
// appended remain in Indirections.
std::optional<FOstraHLTreeResolvedPath> ResolveIndirections(const FOstraHLTreePropertyPath& Path, const UStruct* Struct, void* Value,
                                                            std::vector<FOstraHLTreePropertyIndirection>& Indirections, FString& OutError)
{
    return ResolveFrom(Path, Struct, Value, nullptr, Indirections, OutError);
}

// Resolves from a property bag, whose first segment names one of the bag's own properties. Values
// held in the bag are looked at during the walk, so an index beyond the end of an array stored
// there is reported.
std::optional<FOstraHLTreeResolvedPath> ResolveIndirections(const FOstraHLTreePropertyPath& Path, const FInstancedPropertyBag& Bag,
                                                            std::vector<FOstraHLTreePropertyIndirection>& Indirections, FString& OutError)
{
    return ResolveFrom(Path, nullptr, nullptr, &Bag, Indirections, OutError);
}

namespace
{
// The numeric kinds that promote to one another, in the copy-type enumeration's order.
enum class ENumeric : uint8
{
    Bool,
    Byte,
    Int32,
    UInt32,
    Int64,
    Float,
    Double,
    // Marks a type that takes no part in promotion. The conversion table has no entry with it, so
    // such a type never converts.
    None,
};

ENumeric NumericOf(const FPropertyType& Type)
{
    if (Type.GetKind() == EPropertyKind::Bool)
        return ENumeric::Bool;
    const std::array<std::pair<const FPropertyType*, ENumeric>, 6> Numbers{{{&PropertyTypeOf<uint8>(), ENumeric::Byte},
                                                                           {&PropertyTypeOf<int32>(), ENumeric::Int32},
                                                                           {&PropertyTypeOf<uint32>(), ENumeric::UInt32},
                                                                           {&PropertyTypeOf<int64>(), ENumeric::Int64},
                                                                           {&PropertyTypeOf<float>(), ENumeric::Float},
                                                                           {&PropertyTypeOf<double>(), ENumeric::Double}}};
    // Types are compared through IsSamePropertyType and not by address, so another description of
    // the same number type is still recognised.
    for (const auto& [Number, Numeric] : Numbers)
        if (IsSamePropertyType(Type, *Number))
            return Numeric;
    return ENumeric::None;
}

// The promotion or demotion from one numeric kind to another, None where there is none.
EOstraHLTreePropertyCopyType Conversion(ENumeric From, ENumeric To)
{
    using E = EOstraHLTreePropertyCopyType;
    using N = ENumeric;
    struct FEntry
    {
        N From, To;
        E Copy;
    };
    // The table has a direction, and a pair that is absent has no conversion. Int32 goes to Float
    // and Float to Int32, but Int32 does not go to Byte, nothing goes to Bool, and Int64 goes
    // nowhere. Equal kinds are absent too, since they are settled as compatible before this table
    // is asked.
    static constexpr FEntry Table[] = {
        {N::Bool, N::Byte, E::PromoteBoolToByte},        {N::Bool, N::Int32, E::PromoteBoolToInt32},
        {N::Bool, N::UInt32, E::PromoteBoolToUInt32},    {N::Bool, N::Int64, E::PromoteBoolToInt64},
        {N::Bool, N::Float, E::PromoteBoolToFloat},      {N::Bool, N::Double, E::PromoteBoolToDouble},
        {N::Byte, N::Int32, E::PromoteByteToInt32},      {N::Byte, N::UInt32, E::PromoteByteToUInt32},
        {N::Byte, N::Int64, E::PromoteByteToInt64},      {N::Byte, N::Float, E::PromoteByteToFloat},
        {N::Byte, N::Double, E::PromoteByteToDouble},    {N::Int32, N::Int64, E::PromoteInt32ToInt64},
        {N::Int32, N::Float, E::PromoteInt32ToFloat},    {N::Int32, N::Double, E::PromoteInt32ToDouble},
        {N::UInt32, N::Int64, E::PromoteUInt32ToInt64},  {N::UInt32, N::Float, E::PromoteUInt32ToFloat},
        {N::UInt32, N::Double, E::PromoteUInt32ToDouble}, {N::Float, N::Int32, E::PromoteFloatToInt32},
        {N::Float, N::Int64, E::PromoteFloatToInt64},    {N::Float, N::Double, E::PromoteFloatToDouble},
        {N::Double, N::Int32, E::DemoteDoubleToInt32},   {N::Double, N::Int64, E::DemoteDoubleToInt64},
        {N::Double, N::Float, E::DemoteDoubleToFloat},
    };
    for (const FEntry& Entry : Table)
        if (Entry.From == From && Entry.To == To)
            return Entry.Copy;
    return E::None;
}
} // namespace

EOstraHLTreePropertyCompatibility GetPropertyCompatibility(const FPropertyType& Source, const FPropertyType& Target)
{
    // One shared type description needs no further checks.
    if (&Source == &Target)
        return EOstraHLTreePropertyCompatibility::Compatible;
    if (Source.IsObjectReference() && Target.IsObjectReference())
    {
        // The source class must be the target's class or derive from it, so a reference can go to
        // a base class but not down to a derived one. Strong, weak and soft references may be
        // mixed here; ResolveCopyType later tells them apart.
        const UClass* From = Source.GetPropertyClass();
        return From && From->IsChildOf(Target.GetPropertyClass()) ? EOstraHLTreePropertyCompatibility::Compatible
                                                                   : EOstraHLTreePropertyCompatibility::Incompatible;
    }
    if (Source.GetKind() == EPropertyKind::Struct && Target.GetKind() == EPropertyKind::Struct)
    {
        // Structs must be exactly the same type. A derived struct is not accepted where its base
        // is expected.
        return Source.GetStruct() == Target.GetStruct() ? EOstraHLTreePropertyCompatibility::Compatible
                                                        : EOstraHLTreePropertyCompatibility::Incompatible;
    }
    if (IsSamePropertyType(Source, Target))
        return EOstraHLTreePropertyCompatibility::Compatible;
    return Conversion(NumericOf(Source), NumericOf(Target)) != EOstraHLTreePropertyCopyType::None
               ? EOstraHLTreePropertyCompatibility::Promotable
               : EOstraHLTreePropertyCompatibility::Incompatible;
}

// Chooses how a value is copied and stores it in Copy.Type. A null SourceLeaf means that the
// binding takes the whole source, described by SourceStruct. The result is false when the two do
// not fit, and Copy.Type is then None.
bool ResolveCopyType(const FPropertyType* SourceLeaf, const UStruct* SourceStruct, const FPropertyType& TargetLeaf, FOstraHLTreePropertyCopy& Copy)
{
    using E = EOstraHLTreePropertyCopyType;
    Copy.Type = E::None;
    if (!SourceLeaf)
    {
        // A whole source can fill a struct of exactly its own type, or an object reference whose
        // class it is or derives from.
        if (TargetLeaf.GetKind() == EPropertyKind::Struct && TargetLeaf.GetStruct() == SourceStruct)
            Copy.Type = E::CopyStruct;
        else if (TargetLeaf.IsObjectReference() && SourceStruct && SourceStruct->IsChildOf(TargetLeaf.GetPropertyClass()))
            Copy.Type = E::CopyObject;
        return Copy.Type != E::None;
    }
    // Decided before the compatibility check, which demands equal structs and would turn down a
    // source of another type.
    if (TargetLeaf.GetStruct() == FOstraHLTreeStructRef::StaticStruct())
    {
        Copy.Type = E::StructReference;
        return true;
    }
    switch (GetPropertyCompatibility(*SourceLeaf, TargetLeaf))
    {
    case EOstraHLTreePropertyCompatibility::Compatible:
        switch (TargetLeaf.GetKind())
        {
        case EPropertyKind::Name: Copy.Type = E::CopyName; break;
        case EPropertyKind::Bool: Copy.Type = E::CopyBool; break;
        case EPropertyKind::Struct: Copy.Type = E::CopyStruct; break;
        // Soft to soft copies the reference value as it is. From any other kind of reference the
        // object copy is used, since the two sides are stored differently.
        case EPropertyKind::SoftObject: Copy.Type = SourceLeaf->GetKind() == EPropertyKind::SoftObject ? E::CopyComplex : E::CopyObject; break;
        case EPropertyKind::Object:
        case EPropertyKind::WeakObject: Copy.Type = E::CopyObject; break;
        case EPropertyKind::FixedArray: Copy.Type = E::CopyFixedArray; break;
        case EPropertyKind::PlainData:
            Copy.Type = E::CopyPlain;
            // A plain copy needs the number of bytes. This is the only case here that sets
            // CopySize.
            Copy.CopySize = int32(TargetLeaf.GetValueSize());
            break;
        default: Copy.Type = E::CopyComplex; break;
        }
        return true;
    case EOstraHLTreePropertyCompatibility::Promotable:
        Copy.Type = Conversion(NumericOf(*SourceLeaf), NumericOf(TargetLeaf));
        return true;
    default:
        return false;
    }
}

// Linear search for the description with this handle. The first match wins, and null means that no
// source is registered under it.
const FOstraHLTreeBindableStructDesc* FOstraHLTreePropertyBindings::FindSourceStruct(const FOstraHLTreeDataHandle& Handle) const
{
    for (const FOstraHLTreeBindableStructDesc& Desc : SourceStructs)
        if (Desc.DataHandle == Handle)
            return &Desc;
    return nullptr;
}

bool FOstraHLTreePropertyBindings::ResolvePaths(std::vector<FString>* OutErrors, const FFindBag& FindBag)
{
    // Null when no lookup function was given, the handle is invalid or the lookup finds nothing.
    // The structure is then used instead.
    auto BagOf = [&](const FOstraHLTreeDataHandle& Handle) { return FindBag && Handle.IsValid() ? FindBag(Handle) : nullptr; };
    // Against the bag the handle leads to, else against the structure.
    auto Resolve = [&](const FOstraHLTreePropertyPath& Path, const FInstancedPropertyBag* Bag, const UStruct* Struct, FString& Error) {
        // Structures are resolved with no live value, so the chains depend on types and on what
        // the path segments recorded. A bag is resolved together with the values it holds.
        return Bag ? ResolveIndirections(Path, *Bag, PropertyIndirections, Error) : ResolveIndirections(Path, Struct, nullptr, PropertyIndirections, Error);
    };
    // Old steps go before anything is resolved, since every chain made below indexes into this
    // array. Calling this again therefore replaces earlier results and does not add to them.
    PropertyIndirections.clear();
    // One default copy for each binding, so PropertyCopies[i] belongs to PropertyPathBindings[i].
    // A binding outside every batch keeps its default copy.
    PropertyCopies.assign(PropertyPathBindings.size(), FOstraHLTreePropertyCopy());
    bBindingsResolved = true;
    bool bResult = true;
    // Does nothing if the caller wants no messages or the failure left no text, so a false result
    // may come without a message.
    auto Report = [&](FString Error) {
        if (OutErrors && !Error.empty())
            OutErrors->push_back(std::move(Error));
    };
    for (const FOstraHLTreePropertyCopyBatch& Batch : CopyBatches)
    {
        // The second limit stops a batch whose end lies beyond the list. With bindings 3 to 8
        // requested and only 6 present, the loop covers 3, 4 and 5.
        for (uint16 Index = Batch.BindingsBegin; Index < Batch.BindingsEnd && Index < PropertyPathBindings.size(); ++Index)
        {
            const FOstraHLTreePropertyPathBinding& Binding = PropertyPathBindings[Index];
            FOstraHLTreePropertyCopy& Copy = PropertyCopies[Index];
            Copy.SourceDataHandle = Binding.SourceDataHandle;
            const FOstraHLTreeBindableStructDesc* Source = Binding.SourceDataHandle.IsValid() ? FindSourceStruct(Binding.SourceDataHandle) : nullptr;
            const FInstancedPropertyBag* SourceBag = BagOf(Binding.SourceDataHandle);
            const FInstancedPropertyBag* TargetBag = BagOf(Batch.TargetStruct.DataHandle);
            // Each side needs a structure or a bag to resolve against. This is the only failure
            // that also clears bBindingsResolved; a bad path or unfit types only make the result
            // false. The loop goes on so that the remaining bindings are still resolved.
            if (!Source || (!Source->Struct && !SourceBag) || (!Batch.TargetStruct.Struct && !TargetBag))
            {
                Copy.Type = EOstraHLTreePropertyCopyType::None;
                bBindingsResolved = false;
                bResult = false;
                continue;
            }
            Copy.SourceStructType = Source->Struct;
            FString Error;
            // An empty source path binds the whole source and not one of its properties.
            const bool bWholeSource = Binding.SourcePropertyPath.Segments.empty();
            std::optional<FOstraHLTreeResolvedPath> SourcePath;
            if (!bWholeSource)
            {
                SourcePath = Resolve(Binding.SourcePropertyPath, SourceBag, Source->Struct, Error);
            }
            std::optional<FOstraHLTreeResolvedPath> TargetPath;
            // The target is tried only once the source is settled, so Error still holds the
            // source's message if that side failed.
            if (bWholeSource || SourcePath)
            {
                TargetPath = Resolve(Binding.TargetPropertyPath, TargetBag, Batch.TargetStruct.Struct, Error);
            }
            // A whole bag has no structure type to copy.
            if ((!bWholeSource && !SourcePath) || !TargetPath || (bWholeSource && !Source->Struct))
            {
                Report(std::move(Error));
                Copy.Type = EOstraHLTreePropertyCopyType::None;
                bResult = false;
                continue;
            }
            // For a whole source there is no path, so the source indirection and leaf property
            // keep their defaults.
            if (SourcePath)
            {
                Copy.SourceIndirection = SourcePath->FirstIndirection;
                Copy.SourceLeafProperty = SourcePath->Leaf;
            }
            Copy.TargetIndirection = TargetPath->FirstIndirection;
            Copy.TargetLeafProperty = TargetPath->Leaf;
            // A null leaf type tells ResolveCopyType to judge the whole source by its structure.
            // On a mismatch it leaves the type at None, so only the result needs changing.
            if (!ResolveCopyType(SourcePath ? SourcePath->LeafType : nullptr, Source->Struct, *TargetPath->LeafType, Copy))
            {
                bResult = false;
            }
        }
    }
    PropertyAccesses.clear();
    for (const FOstraHLTreePropertyRefPath& RefPath : PropertyReferencePaths)
    {
        // Added before any check can fail, so PropertyAccesses keeps the same order and length as
        // PropertyReferencePaths. A path that fails leaves an entry with its handle but no
        // resolved leaf.
        FOstraHLTreePropertyAccess& Access = PropertyAccesses.emplace_back();
        Access.SourceDataHandle = RefPath.SourceDataHandle;
        const FOstraHLTreeBindableStructDesc* Source = FindSourceStruct(RefPath.SourceDataHandle);
        const FInstancedPropertyBag* SourceBag = BagOf(RefPath.SourceDataHandle);
        if (!Source || (!Source->Struct && !SourceBag))
        {
            bResult = false;
            continue;
        }
        Access.SourceStructType = Source->Struct;
        FString Error;
        // Unlike a binding, a reference has no whole-source form: an empty path fails here as
        // malformed.
        std::optional<FOstraHLTreeResolvedPath> Path = Resolve(RefPath.SourcePropertyPath, SourceBag, Source->Struct, Error);
        if (!Path)
        {
            Report(std::move(Error));
            bResult = false;
            continue;
        }
        Access.SourceIndirection = Path->FirstIndirection;
        Access.SourceLeafProperty = Path->Leaf;
    }
    // True only if every batched binding and every reference path resolved. After false, the
    // entries that did resolve are still filled in.
    return bResult;
}
