#pragma once
// FInstancedPropertyBag: typed, named values chosen at run time (a state tree's parameters, a node's parameters in
// content). Each property has a name, a GUID id that survives renaming, copying and saving, and a value type; the
// values live in one block the bag owns.
//
// Typed reads and writes answer an EPropertyBagResult: numbers (int32, int64, float, double) convert into each
// other; a bool, a name, a string, an enumeration, a structure, an object and a class do not. A structure read
// accepts the structure or one derived from it.
//
// Content writes a bag as an array of properties:
//   [{"Name": "Chance", "ID": "…32 hex digits…", "Type": "Float", "Value": 0.4},
//    {"Name": "Range", "ID": "…", "Type": "Struct", "Struct": "FloatRange", "Value": {…}},
//    {"Name": "Mood", "ID": "…", "Type": "Enum", "Enum": "EMood", "Value": "Calm"},
//    {"Name": "Target", "ID": "…", "Type": "Object", "Class": "Actor", "Value": null},
//    {"Name": "Tags", "ID": "…", "Type": "Name", "Container": "Array", "Value": ["A", "B"]}]
// A property without an id gets a new one; "Value" may be left out for the type's default. Every value type has its
// array. An array of booleans, enumerations or structures lives in the bag's own container rather than a std::vector
// of the element: ApplyTo writes it into a vector element by element, and a binding or a reference that expects a
// vector is not given it.
#include "Object/Property.h"

#include <memory>
#include <utility>

QS_ENUM(EPropertyBagPropertyType, uint8, None, Bool, Int32, Int64, Float, Double, String, Name, Enum, Struct, Object, Class)
QS_ENUM(EPropertyBagContainerType, uint8, None, Array)
QS_ENUM(EPropertyBagResult, uint8, Success, TypeMismatch, PropertyNotFound, OutOfBounds)

// A read's outcome and, on success, the value.
template <typename T>
struct TPropertyBagValue
{
    EPropertyBagResult Result = EPropertyBagResult::PropertyNotFound;
    T Value{};
    bool HasValue() const { return Result == EPropertyBagResult::Success; }
    bool HasError() const { return !HasValue(); }
    const T& GetValue() const { return Value; }
    EPropertyBagResult GetError() const { return Result; }
};

struct FPropertyBagPropertyDesc
{
    FName Name;
    FGuid ID;
    EPropertyBagPropertyType ValueType = EPropertyBagPropertyType::None;
    EPropertyBagContainerType ContainerType = EPropertyBagContainerType::None;
    // The enumeration of an Enum, the structure of a Struct, the base class of an Object or a Class.
    const UEnum* ValueEnum = nullptr;
    const UScriptStruct* ValueStruct = nullptr;
    const UClass* ValueClass = nullptr;

    // The value's type as a registered property type (set when the property is added) and its place in the block.
    const FPropertyType* Type = nullptr;
    size_t Offset = 0;

    // Same name, id and value type.
    bool IsSameDescription(const FPropertyBagPropertyDesc& Other) const;
    bool IsNumeric() const;
};

namespace QSPrivate
{
// Frees a block taken with the aligned operator new[] (values laid out in one block).
struct FAlignedBlockDeleter
{
    size_t Alignment = alignof(std::max_align_t);
    void operator()(uint8* Block) const;
};
} // namespace QSPrivate

class FInstancedPropertyBag
{
public:
    FInstancedPropertyBag() = default;
    FInstancedPropertyBag(const FInstancedPropertyBag& Other);
    FInstancedPropertyBag(FInstancedPropertyBag&& Other) noexcept;
    FInstancedPropertyBag& operator=(const FInstancedPropertyBag& Other);
    FInstancedPropertyBag& operator=(FInstancedPropertyBag&& Other) noexcept;
    ~FInstancedPropertyBag();

    // Adds a property with its type's default value; the id is made when none is given. Refused (false, with a log
    // line) for a name the bag has, an id it has, a type missing its enumeration, structure or class, or an array
    // of a type arrays do not hold.
    bool AddProperty(FName Name, EPropertyBagPropertyType Type, FGuid ID = FGuid());
    bool AddProperty(FPropertyBagPropertyDesc Desc);
    // A property of the same type and container as a registered property of a class or structure.
    bool AddPropertyLike(FName Name, const FProperty& Source, FGuid ID = FGuid());
    // Removes the named properties (names the bag lacks are ignored).
    void RemovePropertiesByName(const std::vector<FName>& Names);
    // Keeps id and value; refused when the new name is taken or the old one missing.
    bool RenameProperty(FName OldName, FName NewName);
    void Reset();

    int32 Num() const { return int32(Descs.size()); }
    const std::vector<FPropertyBagPropertyDesc>& GetPropertyDescs() const { return Descs; }
    const FPropertyBagPropertyDesc* FindPropertyDescByName(FName Name) const;
    const FPropertyBagPropertyDesc* FindPropertyDescByID(const FGuid& ID) const;
    // The value's storage (of the desc's Type); null for a desc of another bag.
    void* GetMutableValueAddress(const FPropertyBagPropertyDesc& Desc) { return const_cast<void*>(std::as_const(*this).GetValueAddress(Desc)); }
    const void* GetValueAddress(const FPropertyBagPropertyDesc& Desc) const
    {
        const bool bOwn = !Descs.empty() && &Desc >= Descs.data() && &Desc < Descs.data() + Descs.size();
        return bOwn ? Memory.get() + Desc.Offset : nullptr;
    }

    TPropertyBagValue<bool> GetValueBool(FName Name) const;
    TPropertyBagValue<int32> GetValueInt32(FName Name) const;
    TPropertyBagValue<int64> GetValueInt64(FName Name) const;
    TPropertyBagValue<float> GetValueFloat(FName Name) const;
    TPropertyBagValue<double> GetValueDouble(FName Name) const;
    TPropertyBagValue<FString> GetValueString(FName Name) const;
    TPropertyBagValue<FName> GetValueName(FName Name) const;
    // An enumeration property's value; TypeMismatch when Enum is given and is not the property's.
    TPropertyBagValue<uint8> GetValueEnum(FName Name, const UEnum* Enum = nullptr) const;
    // The value when the property holds Struct or a structure derived from it (null Struct: any).
    TPropertyBagValue<const void*> GetValueStruct(FName Name, const UScriptStruct* Struct) const;
    template <typename T>
    TPropertyBagValue<const T*> GetValueStruct(FName Name) const
    {
        const TPropertyBagValue<const void*> Raw = GetValueStruct(Name, T::StaticStruct());
        return {Raw.Result, static_cast<const T*>(Raw.Value)};
    }
    // An object or class property's value when it is of Class or derives from it (null Class: any).
    TPropertyBagValue<UObject*> GetValueObject(FName Name, const UClass* Class = nullptr) const;
    TPropertyBagValue<UClass*> GetValueClass(FName Name) const;

    EPropertyBagResult SetValueBool(FName Name, bool Value);
    EPropertyBagResult SetValueInt32(FName Name, int32 Value);
    EPropertyBagResult SetValueInt64(FName Name, int64 Value);
    EPropertyBagResult SetValueFloat(FName Name, float Value);
    EPropertyBagResult SetValueDouble(FName Name, double Value);
    EPropertyBagResult SetValueString(FName Name, const FString& Value);
    EPropertyBagResult SetValueName(FName Name, FName Value);
    // OutOfBounds for a value the enumeration does not name.
    EPropertyBagResult SetValueEnum(FName Name, uint8 Value, const UEnum* Enum = nullptr);
    // The property's structure must be Struct (a derived source is refused: the value would be cut).
    EPropertyBagResult SetValueStruct(FName Name, const UScriptStruct* Struct, const void* Value);
    template <typename T>
    EPropertyBagResult SetValueStruct(FName Name, const T& Value)
    {
        return SetValueStruct(Name, T::StaticStruct(), &Value);
    }
    // An object of the property's class (or derived from it), or null.
    EPropertyBagResult SetValueObject(FName Name, UObject* Value);
    EPropertyBagResult SetValueClass(FName Name, UClass* Value);

    // The value through its type's text form ("0.4", "(X=1,Y=2)", "\"Text\""); PropertyNotFound as an empty answer.
    TPropertyBagValue<FString> GetValueAsText(FName Name) const;
    // TypeMismatch when the text is not a value of the type (the old value stays).
    EPropertyBagResult SetValueFromText(FName Name, std::string_view Text);

    // For each property here, the value of the other bag's property of the same id and type.
    void CopyMatchingValuesByID(const FInstancedPropertyBag& Other);
    // Each property written into the same-named registered property of the same type; the others are left.
    // Answers how many were written.
    int32 ApplyTo(UObject* Object) const;
    int32 ApplyTo(const UStruct* Struct, void* Memory) const;

    // Same descriptions in the same order and identical values.
    bool operator==(const FInstancedPropertyBag& Other) const;

    bool ImportJson(const FJson& Json, FPropertyImportContext& Context);
    void ExportJson(FJson& Out) const;

private:
    const FPropertyBagPropertyDesc* FindValueDesc(FName Name, EPropertyBagResult& OutResult) const;
    template <typename T>
    TPropertyBagValue<T> GetNumeric(FName Name) const;
    template <typename T>
    EPropertyBagResult SetNumeric(FName Name, T Value);
    template <typename T>
    EPropertyBagResult SetPlain(FName Name, EPropertyBagPropertyType Type, const T& Value);
    // Lays out the descriptions anew and moves the values that stay into the new block.
    void Relayout(std::vector<FPropertyBagPropertyDesc> NewDescs, const std::vector<int32>& SourceIndex);
    void CopyFrom(const FInstancedPropertyBag& Other);
    void DestroyValues();

    std::vector<FPropertyBagPropertyDesc> Descs;
    using FBlockDeleter = QSPrivate::FAlignedBlockDeleter;
    std::unique_ptr<uint8[], FBlockDeleter> Memory;
};

template <>
struct TPropertyTypeTraits<FInstancedPropertyBag>
{
    static FString TypeName() { return "FInstancedPropertyBag"; }
    // The text form is the JSON form.
    static bool ImportText(std::string_view Text, FInstancedPropertyBag& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const FInstancedPropertyBag& Value);
    static bool ImportJson(const FJson& Json, FInstancedPropertyBag& Value, FPropertyImportContext& Context);
    static void ExportJson(FJson& Out, const FInstancedPropertyBag& Value);
};
