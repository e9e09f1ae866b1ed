#pragma once
// The compiled records of the high-level tree that its property bindings use: indices and data handles, property
// paths and the copies and accesses that linking builds from them.
#include "Core/Name.h"
#include "Object/ObjectMacros.h"

#include <vector>

class UStruct;
class FProperty;

QS_ENUM(EOstraHLTreeDataSourceType, uint8, None = 0, GlobalInstanceData = 1, GlobalInstanceDataObject = 2, ActiveInstanceData = 3,
        ActiveInstanceDataObject = 4, SharedInstanceData = 5, SharedInstanceDataObject = 6, ContextData = 7, ExternalData = 8,
        GlobalParameterData = 9, SubtreeParameterData = 10, StateParameterData = 11)
QS_ENUM(EOstraHLTreeBindableStructSource, uint8, Context = 0, Parameter = 1, State = 2, Condition = 3)
QS_ENUM(EOstraHLTreePropertyAccessType, uint8, Offset = 0, Object = 1, WeakObject = 2, SoftObject = 3, ObjectInstance = 4,
        StructInstance = 5, IndexArray = 6)
QS_ENUM(EOstraHLTreePropertyCopyType, uint8, None = 0, CopyPlain = 1, CopyComplex = 2, CopyBool = 3, CopyStruct = 4, CopyObject = 5,
        CopyName = 6, CopyFixedArray = 7, StructReference = 8, PromoteBoolToByte = 9, PromoteBoolToInt32 = 10,
        PromoteBoolToUInt32 = 11, PromoteBoolToInt64 = 12, PromoteBoolToFloat = 13, PromoteBoolToDouble = 14,
        PromoteByteToInt32 = 15, PromoteByteToUInt32 = 16, PromoteByteToInt64 = 17, PromoteByteToFloat = 18,
        PromoteByteToDouble = 19, PromoteInt32ToInt64 = 20, PromoteInt32ToFloat = 21, PromoteInt32ToDouble = 22,
        PromoteUInt32ToInt64 = 23, PromoteUInt32ToFloat = 24, PromoteUInt32ToDouble = 25, PromoteFloatToInt32 = 26,
        PromoteFloatToInt64 = 27, PromoteFloatToDouble = 28, DemoteDoubleToInt32 = 29, DemoteDoubleToInt64 = 30,
        DemoteDoubleToFloat = 31)
// How a source property relates to a target property.
QS_ENUM(EOstraHLTreePropertyCompatibility, uint8, Incompatible = 0, Compatible = 1, Promotable = 2)

// A 16-bit index; 0xFFFF is none.
struct FOstraHLTreeIndex16
{
    QS_STRUCT(FOstraHLTreeIndex16)
    static constexpr uint16 InvalidValue = 0xFFFF;
    uint16 Value = InvalidValue;
    bool IsValid() const { return Value != InvalidValue; }
    // Read from data stored with 8 bits: 255, the narrow none, stays none.
    static FOstraHLTreeIndex16 FromStored8(uint8 Stored) { return {Stored == 0xFF ? InvalidValue : uint16(Stored)}; }
    bool operator==(const FOstraHLTreeIndex16&) const = default;
};

// An 8-bit index; 0xFF is none.
struct FOstraHLTreeIndex8
{
    QS_STRUCT(FOstraHLTreeIndex8)
    static constexpr uint8 InvalidValue = 0xFF;
    uint8 Value = InvalidValue;
    bool IsValid() const { return Value != InvalidValue; }
    // Read from data stored with 16 bits: what does not fit below 255 becomes none.
    static FOstraHLTreeIndex8 FromStored16(uint16 Stored) { return {Stored < 0xFF ? uint8(Stored) : InvalidValue}; }
    bool operator==(const FOstraHLTreeIndex8&) const = default;
};

struct FOstraHLTreeStateHandle
{
    QS_STRUCT(FOstraHLTreeStateHandle)
    static constexpr uint16 InvalidIndex = 0xFFFF;
    uint16 Index = InvalidIndex;
    bool IsValid() const { return Index != InvalidIndex; }
    bool operator==(const FOstraHLTreeStateHandle&) const = default;
};

// Where a piece of data of a running tree lives.
struct FOstraHLTreeDataHandle
{
    QS_STRUCT(FOstraHLTreeDataHandle)
    EOstraHLTreeDataSourceType Source = EOstraHLTreeDataSourceType::None;
    uint16 Index = 0xFFFF;
    FOstraHLTreeStateHandle StateHandle;
    bool IsValid() const { return Source != EOstraHLTreeDataSourceType::None; }
    bool operator==(const FOstraHLTreeDataHandle&) const = default;
};

// A value of any enumeration. Only the value is stored: type references are not stored by the content format.
struct FOstraHLTreeAnyEnum
{
    QS_STRUCT(FOstraHLTreeAnyEnum)
    uint32 Value = 0;
    const UEnum* Enum = nullptr;
};

// A typed reference to a structure instance; the target of a StructReference copy.
struct FOstraHLTreeStructRef
{
    QS_STRUCT(FOstraHLTreeStructRef)
    const UStruct* Struct = nullptr;
    void* Memory = nullptr;
};

struct FOstraHLTreePropertyPathSegment
{
    QS_STRUCT(FOstraHLTreePropertyPathSegment)
    FName Name;
    // -1 when the segment does not index.
    int32 ArrayIndex = -1;
    // The structure met through an instanced structure or object at this segment (not stored).
    const UStruct* InstanceStruct = nullptr;
};

struct FOstraHLTreePropertyPath
{
    QS_STRUCT(FOstraHLTreePropertyPath)
    std::vector<FOstraHLTreePropertyPathSegment> Segments;

    // Segment names joined by ".", an indexed one as "Name[3]"; the segment at Highlight (when given) in "<" and ">".
    FString ToString(int32 Highlight = -1) const;
};

// A structure the bindings read from or write to, by its data handle.
struct FOstraHLTreeBindableStructDesc
{
    QS_STRUCT(FOstraHLTreeBindableStructDesc)
    const UStruct* Struct = nullptr;
    FName Name;
    FOstraHLTreeDataHandle DataHandle;
    EOstraHLTreeBindableStructSource DataSource = EOstraHLTreeBindableStructSource::Context;
};

struct FOstraHLTreePropertyCopyBatch
{
    QS_STRUCT(FOstraHLTreePropertyCopyBatch)
    FOstraHLTreeBindableStructDesc TargetStruct;
    // Half-open range into the path bindings and, index for index, the copies.
    uint16 BindingsBegin = 0;
    uint16 BindingsEnd = 0;
};

struct FOstraHLTreePropertyPathBinding
{
    QS_STRUCT(FOstraHLTreePropertyPathBinding)
    FOstraHLTreePropertyPath SourcePropertyPath;
    FOstraHLTreePropertyPath TargetPropertyPath;
    FOstraHLTreeDataHandle SourceDataHandle;
};

struct FOstraHLTreePropertyRefPath
{
    QS_STRUCT(FOstraHLTreePropertyRefPath)
    FOstraHLTreePropertyPath SourcePropertyPath;
    FOstraHLTreeDataHandle SourceDataHandle;
};

// One step from a structure towards a leaf property.
struct FOstraHLTreePropertyIndirection
{
    QS_STRUCT(FOstraHLTreePropertyIndirection)
    FOstraHLTreeIndex16 ArrayIndex;
    uint16 Offset = 0;
    FOstraHLTreeIndex16 NextIndex;
    EOstraHLTreePropertyAccessType Type = EOstraHLTreePropertyAccessType::Offset;
    const UStruct* InstanceStruct = nullptr;
};

struct FOstraHLTreePropertyCopy
{
    QS_STRUCT(FOstraHLTreePropertyCopy)
    FOstraHLTreeIndex16 SourceIndirection;
    FOstraHLTreeIndex16 TargetIndirection;
    const FProperty* SourceLeafProperty = nullptr;
    const FProperty* TargetLeafProperty = nullptr;
    const UStruct* SourceStructType = nullptr;
    // Bytes, for plain copies.
    int32 CopySize = 0;
    FOstraHLTreeDataHandle SourceDataHandle;
    EOstraHLTreePropertyCopyType Type = EOstraHLTreePropertyCopyType::None;
    FOstraHLTreeIndex16 SourceStructIndex;
};

struct FOstraHLTreePropertyAccess
{
    QS_STRUCT(FOstraHLTreePropertyAccess)
    FOstraHLTreeIndex16 SourceIndirection;
    const FProperty* SourceLeafProperty = nullptr;
    const UStruct* SourceStructType = nullptr;
    FOstraHLTreeDataHandle SourceDataHandle;
};
