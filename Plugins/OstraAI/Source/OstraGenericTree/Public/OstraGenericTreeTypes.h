#pragma once
// The small records of the AI's tree storage: property bindings of nodes, narrow indices and state handles, and the
// decorators that nodes carry.
#include "Core/Color.h"
#include "Core/Guid.h"
#include "Core/Name.h"
#include "Object/ObjectMacros.h"

#include <vector>

// What a bound property is fed from.
QS_ENUM(EOstraGenericTreeBindingType, uint8, Alias = 0, Config = 1)
// How the fed value combines with the property's own value.
QS_ENUM(EOstraGenericTreeBindingBehaviour, uint8, Replace = 0, Add = 1, Multiply = 2)
// The outcome of comparing two decorators: identical, of another decorator type, or of one type with other data.
QS_ENUM(EOstraGenericTreeNodeDecoratorCompareResult, uint8, Same = 0, DifferentDecorator = 1, DifferentData = 2)
QS_ENUM(EOstraGenericTreeDataSourceType, uint8, None = 0)
// Where a node comes from, kept in each node: its own tree, an included tree, an included node whose values the
// including tree overrides, or a node the including tree attaches at a hook point.
QS_ENUM(EOstraGenericTreeIncludedNodeType, uint8, NotIncluded = 0, Included = 1, Overridden = 2, Hooked = 3)
// The include type under the name the schema's queries use; one enumeration.
using EOstraGenericTreeIncludeType = EOstraGenericTreeIncludedNodeType;

// One bound property of a node. The fields keep the order of the stored record.
struct FOstraGenericTreeBindingInfo
{
    QS_STRUCT(FOstraGenericTreeBindingInfo)

    EOstraGenericTreeBindingType Type = EOstraGenericTreeBindingType::Alias;
    EOstraGenericTreeBindingBehaviour Behaviour = EOstraGenericTreeBindingBehaviour::Replace;
    // The alias or configuration entry that supplies the value.
    FName Name;
    // The node that supplies the value (Alias bindings) and its index, 0xFFFFFFFF when unknown.
    FGuid Source;
    uint32 SourceIndex = 0xFFFFFFFFu;
    // Identity of the source property (Alias) and the configuration property's name (Config).
    FGuid PropertyID;
    FName PropertyName;
    // The bound property's path inside the target node.
    FName Path;

    bool operator==(const FOstraGenericTreeBindingInfo&) const = default;
};

// The bindings of one target node.
struct FOstraGenericTreeBindingData
{
    QS_STRUCT(FOstraGenericTreeBindingData)

    FGuid Target;
    // Index of the target node where known, 0xFFFFFFFF otherwise.
    uint32 TargetIndex = 0xFFFFFFFFu;
    std::vector<FOstraGenericTreeBindingInfo> Properties;

    bool operator==(const FOstraGenericTreeBindingData&) const = default;
};

struct FOstraGenericTreeIndex8;

// A 16-bit index; 0xFFFF is none.
struct FOstraGenericTreeIndex16
{
    QS_STRUCT(FOstraGenericTreeIndex16)
    static constexpr uint16 InvalidValue = 0xFFFF;

    uint16 Value = InvalidValue;

    bool IsValid() const { return Value != InvalidValue; }
    // Read from data stored with 8 bits: 255, the narrow none, stays none.
    static FOstraGenericTreeIndex16 FromStored8(uint8 Stored) { return {Stored == 0xFF ? InvalidValue : uint16(Stored)}; }
    bool operator==(const FOstraGenericTreeIndex16&) const = default;
};

// An 8-bit index; 0xFF is none.
struct FOstraGenericTreeIndex8
{
    QS_STRUCT(FOstraGenericTreeIndex8)
    static constexpr uint8 InvalidValue = 0xFF;

    uint8 Value = InvalidValue;

    bool IsValid() const { return Value != InvalidValue; }
    // Read from data stored with 16 bits: what does not fit below 255 becomes none.
    static FOstraGenericTreeIndex8 FromStored16(uint16 Stored) { return {Stored < 0xFF ? uint8(Stored) : InvalidValue}; }
    bool operator==(const FOstraGenericTreeIndex8&) const = default;
};

struct FOstraGenericTreeStateHandle
{
    QS_STRUCT(FOstraGenericTreeStateHandle)
    static constexpr uint16 InvalidIndex = 0xFFFF;

    uint16 Index = InvalidIndex;

    bool IsValid() const { return Index != InvalidIndex; }
    bool operator==(const FOstraGenericTreeStateHandle&) const = default;
};

struct FOstraGenericTreeStateGuidToHandle
{
    QS_STRUCT(FOstraGenericTreeStateGuidToHandle)

    FGuid Guid;
    FOstraGenericTreeStateHandle Handle;

    bool operator==(const FOstraGenericTreeStateGuidToHandle&) const = default;
};

// Base of the decorators that nodes carry (kept in arrays of instanced structures); no stored fields of its own.
struct FOstraGenericTreeNodeDecorator
{
    QS_STRUCT(FOstraGenericTreeNodeDecorator)

    virtual ~FOstraGenericTreeNodeDecorator() = default;
    // Shown in the tree's views; empty by default.
    virtual FString GetDescription() const { return FString(); }
    // Opaque black by default.
    virtual FColor GetColor() const { return FColor{0, 0, 0, 255}; }
    // Black text on a light colour (luminance of at least 150 of 255), white on a dark one.
    virtual FColor GetTextColor() const;
    virtual const UScriptStruct* GetScriptStruct() const { return StaticStruct(); }
};

// A decorator kind of three pointer-sized words (zeroed); nothing reflected.
struct FOstraGenericTreeSimpleNodeDecorator : FOstraGenericTreeNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraGenericTreeSimpleNodeDecorator, FOstraGenericTreeNodeDecorator)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }

    void* Words[3] = {nullptr, nullptr, nullptr};
};
