#pragma once
// Registered properties: a name, a byte offset inside its container (an object or a structure), flags,
// and a value type that knows how to read and write the value as engine-style text (configuration
// files: "(X=1,Y=2)", "((Key,Value))") and as JSON (content documents).
//
// Value types are made from C++ types: numbers, bool, enumerations declared with QS_ENUM, FString,
// FName, FText, reflected structures (QS_STRUCT), object pointers (a path, or an inline object with
// "Class"), UClass* and TSubclassOf, soft and weak references, std::vector, std::map, std::unordered_map
// and std::set of those. Other leaf types specialise TPropertyTypeTraits (text import and export), as
// FInstancedStruct (Object/InstancedStruct.h) does.
#include "Core/Color.h"
#include "Core/DateTime.h"
#include "Core/Guid.h"
#include "Core/Math.h"
#include "Core/StringUtils.h"
#include "Core/Text.h"
#include "Object/Object.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <unordered_map>
#include <unordered_set>

using FJson = nlohmann::json;

enum class EPropertyFlags : uint64
{
    None = 0,
    Config = 1 << 0,    // read from the class's configuration section
    Transient = 1 << 1, // never loaded from content or saved
    SaveGame = 1 << 2,  // written into save games by the generic object serialiser
    Instanced = 1 << 3, // object pointer owning an inline sub-object
};
constexpr EPropertyFlags operator|(EPropertyFlags A, EPropertyFlags B) { return EPropertyFlags(uint64(A) | uint64(B)); }

struct FPropertyImportContext
{
    // Outer of inline (instanced) objects made while importing.
    UObject* Outer = nullptr;
    // What went wrong, for the caller's diagnostic ("Count: not a number: abc").
    FString Error;
};

// What a value type is, for code that walks registered properties itself (property paths, bindings that store
// where a value lives): plain data (numbers and enumerations) copies as bytes, the other kinds do not.
enum class EPropertyKind : uint8
{
    PlainData,
    Bool,
    Name,
    String,
    Text,
    Struct,
    Object,
    Class,
    WeakObject,
    SoftObject,
    InstancedStruct,
    // An object pointer owning an inline sub-object (the property's Instanced flag; the type alone says Object).
    InstancedObject,
    DynamicArray,
    FixedArray,
    Map,
    Set,
    Other,
};

namespace QSPrivate
{
struct FArrayOps;
}

class FPropertyType
{
public:
    virtual ~FPropertyType() = default;
    virtual EPropertyKind GetKind() const { return EPropertyKind::Other; }
    // The C++ value's size and alignment (a whole std::array for a fixed-size array).
    virtual size_t GetValueSize() const = 0;
    virtual size_t GetValueAlignment() const = 0;
    // The element type of an array, a fixed-size array or a set; null otherwise.
    virtual const FPropertyType* GetInner() const { return nullptr; }
    // Element access of a dynamic or fixed-size array; null otherwise.
    virtual const QSPrivate::FArrayOps* GetArrayOps() const { return nullptr; }
    // The number of elements of a fixed-size array; 1 otherwise.
    virtual int32 GetArrayDim() const { return 1; }
    virtual const UEnum* GetEnum() const { return nullptr; }
    // The class (or base class) an object, class, weak or soft reference holds.
    virtual const UClass* GetPropertyClass() const { return nullptr; }
    virtual FString GetTypeName() const = 0;
    // Text is one complete value ("12", "(X=1,Y=2)", "\"quoted\"").
    virtual bool ImportText(std::string_view Text, void* Value, FPropertyImportContext& Context) const = 0;
    virtual void ExportText(FString& Out, const void* Value) const = 0;
    // Defaults: a JSON string (or number, or bool) goes through the text form.
    virtual bool ImportJson(const FJson& Json, void* Value, FPropertyImportContext& Context) const;
    virtual void ExportJson(FJson& Out, const void* Value) const;
    virtual void Copy(void* Dest, const void* Src) const = 0;
    virtual bool Identical(const void* A, const void* B) const = 0;
    virtual const UScriptStruct* GetStruct() const { return nullptr; }
    // A plain object pointer (UObject* and its subclasses).
    virtual bool IsObjectReference() const { return false; }
};

class FProperty
{
public:
    FProperty(FName InName, size_t InOffset, EPropertyFlags InFlags, const FPropertyType& InType)
        : Name(InName), Offset(InOffset), Flags(InFlags), Type(&InType)
    {
    }
    FName GetFName() const { return Name; }
    FString GetName() const { return Name.ToString(); }
    size_t GetOffset() const { return Offset; }
    bool HasAnyFlags(EPropertyFlags Mask) const { return (uint64(Flags) & uint64(Mask)) != 0; }
    const FPropertyType& GetType() const { return *Type; }
    // The type's kind, with an instanced object pointer told apart from a plain one.
    EPropertyKind GetKind() const
    {
        const EPropertyKind Kind = Type->GetKind();
        return Kind == EPropertyKind::Object && HasAnyFlags(EPropertyFlags::Instanced) ? EPropertyKind::InstancedObject : Kind;
    }
    // Of a fixed-size array its element's size; the value's size otherwise.
    size_t GetElementSize() const
    {
        return Type->GetKind() == EPropertyKind::FixedArray ? Type->GetInner()->GetValueSize() : Type->GetValueSize();
    }
    int32 GetArrayDim() const { return Type->GetArrayDim(); }

    void* ContainerPtrToValuePtr(void* Container) const { return static_cast<uint8*>(Container) + Offset; }
    const void* ContainerPtrToValuePtr(const void* Container) const { return static_cast<const uint8*>(Container) + Offset; }
    template <typename T>
    T* ValuePtr(void* Container) const
    {
        return static_cast<T*>(ContainerPtrToValuePtr(Container));
    }

    bool ImportText(std::string_view Text, void* Container, FPropertyImportContext& Context) const
    {
        return Type->ImportText(Text, ContainerPtrToValuePtr(Container), Context);
    }
    // The value from content; an array, map or set of more values than GetMaxElements is refused before any is read
    // ("100,000 values, beyond the limit of 4,096").
    bool ImportJson(const FJson& Json, void* Container, FPropertyImportContext& Context) const;
    // The most values content may give this array, map or set (0: no limit of its own), named where it is
    // registered from what the game can hold.
    int32 GetMaxElements() const { return MaxElements; }
    void SetMaxElements(int32 InMaxElements) { MaxElements = InMaxElements; }
    // Every number content gives the property (a coordinate, a vertex, a distance) lies within the world's bounds
    // (FMath::WorldMax); one beyond refuses the value.
    bool IsWithinWorld() const { return bWithinWorld; }
    void SetWithinWorld() { bWithinWorld = true; }
    FString ExportText(const void* Container) const
    {
        FString Out;
        Type->ExportText(Out, ContainerPtrToValuePtr(Container));
        return Out;
    }

private:
    FName Name;
    size_t Offset;
    EPropertyFlags Flags;
    const FPropertyType* Type;
    int32 MaxElements = 0;
    bool bWithinWorld = false;
};

// --- text helpers shared by the value types ------------------------------------------------------------------
namespace QSPropertyText
{
// Splits "a,(b,c),\"d,e\"" at top-level commas (quotes and brackets nest).
std::vector<std::string_view> SplitTopLevel(std::string_view Text, char Separator = ',');
// "(…)" -> "…"; answers false when Text is not in brackets.
bool StripParens(std::string_view& Text);
// A quoted string with its escapes removed, or the trimmed text.
FString Unquote(std::string_view Text);
FString Quote(std::string_view Text);
// Why a float or double property cannot hold the number, or null when it can: it is finite and within a float's
// range, the precision content and settings are authored in (beyond it a float would be infinite).
const char* FloatValueProblem(double Value);
} // namespace QSPropertyText

// --- leaf value types -------------------------------------------------------------------------------------------

// Specialise for further leaf types: TypeName, ImportText, ExportText (and optionally ImportJson/ExportJson).
template <typename T>
struct TPropertyTypeTraits;

namespace QSPrivate
{
template <typename T>
concept HasEquality = requires(const T& A, const T& B) {
    { A == B } -> std::convertible_to<bool>;
};

template <typename T>
concept HasTraits = requires { TPropertyTypeTraits<T>::TypeName(); };

template <typename T>
concept HasTraitsJson = requires(const FJson& J, T& V, FPropertyImportContext& C) { TPropertyTypeTraits<T>::ImportJson(J, V, C); };

// Traits may name their kind (static constexpr EPropertyKind Kind) and the class a reference holds (PropertyClass()).
template <typename T>
concept HasTraitsKind = requires { TPropertyTypeTraits<T>::Kind; };
template <typename T>
concept HasTraitsClass = requires { TPropertyTypeTraits<T>::PropertyClass(); };

template <typename T>
class TTraitsPropertyType final : public FPropertyType
{
public:
    FString GetTypeName() const override { return TPropertyTypeTraits<T>::TypeName(); }
    EPropertyKind GetKind() const override
    {
        if constexpr (HasTraitsKind<T>)
            return TPropertyTypeTraits<T>::Kind;
        else
            return EPropertyKind::Other;
    }
    size_t GetValueSize() const override { return sizeof(T); }
    size_t GetValueAlignment() const override { return alignof(T); }
    const UClass* GetPropertyClass() const override
    {
        if constexpr (HasTraitsClass<T>)
            return TPropertyTypeTraits<T>::PropertyClass();
        else
            return nullptr;
    }
    bool ImportText(std::string_view Text, void* Value, FPropertyImportContext& Context) const override
    {
        return TPropertyTypeTraits<T>::ImportText(Text, *static_cast<T*>(Value), Context);
    }
    void ExportText(FString& Out, const void* Value) const override { TPropertyTypeTraits<T>::ExportText(Out, *static_cast<const T*>(Value)); }
    bool ImportJson(const FJson& Json, void* Value, FPropertyImportContext& Context) const override
    {
        if constexpr (HasTraitsJson<T>)
            return TPropertyTypeTraits<T>::ImportJson(Json, *static_cast<T*>(Value), Context);
        else
            return FPropertyType::ImportJson(Json, Value, Context);
    }
    void ExportJson(FJson& Out, const void* Value) const override
    {
        if constexpr (HasTraitsJson<T>)
            TPropertyTypeTraits<T>::ExportJson(Out, *static_cast<const T*>(Value));
        else
            FPropertyType::ExportJson(Out, Value);
    }
    void Copy(void* Dest, const void* Src) const override { *static_cast<T*>(Dest) = *static_cast<const T*>(Src); }
    bool Identical(const void* A, const void* B) const override
    {
        if constexpr (HasEquality<T>)
            return *static_cast<const T*>(A) == *static_cast<const T*>(B);
        else
        {
            FString TA, TB;
            ExportText(TA, A);
            ExportText(TB, B);
            return TA == TB;
        }
    }
};

// Built-in leaf types (defined in Property.cpp).
const FPropertyType& BoolType();
const FPropertyType& Int8Type();
const FPropertyType& Int16Type();
const FPropertyType& Int32Type();
const FPropertyType& Int64Type();
const FPropertyType& UInt8Type();
const FPropertyType& UInt16Type();
const FPropertyType& UInt32Type();
const FPropertyType& UInt64Type();
const FPropertyType& FloatType();
const FPropertyType& DoubleType();
const FPropertyType& StringType();
const FPropertyType& NameType();
const FPropertyType& TextType();
const FPropertyType& SoftObjectPathType();

// Enumerations, structures, objects and classes: erased over their descriptors.
const FPropertyType& MakeEnumType(UEnum* Enum, size_t Size, bool bSigned);
// One value type per structure (asking again answers the same one).
const FPropertyType& MakeStructType(UScriptStruct* Struct);
// Object pointer (raw) of a class: a path, "None", or (JSON) an inline object naming its "Class".
// Classes are given as their StaticClass function: a class may hold a pointer of its own kind.
using FStaticClassFn = UClass* (*)();
const FPropertyType& MakeObjectType(FStaticClassFn Class);
// UClass* of a base.
const FPropertyType& MakeClassType(FStaticClassFn Base);

// Imports configuration lines into a property: containers take one element (or map pair) per line,
// other properties the last line.
bool ImportConfigValues(const FProperty& Property, const std::vector<FString>& Lines, void* Container, FPropertyImportContext& Context);

// Helpers of the reference traits below.
bool ImportSoftPath(std::string_view Text, FSoftObjectPath& Out, FPropertyImportContext& Context);
UClass* ImportClass(std::string_view Text, UClass* Base, FPropertyImportContext& Context, bool& bOk);
// Assign, when given, takes a reference that a deferred-reference scope keeps for later (see below): the import
// then succeeds with null now and Assign writes the object once it exists.
UObject* ImportObjectReference(std::string_view Text, UClass* Class, FPropertyImportContext& Context, bool& bOk,
                               const std::function<void(UObject*)>& Assign = {});
void ExportClass(FString& Out, const UClass* Class);
void ExportObjectReference(FString& Out, const UObject* Object);

struct FArrayOps
{
    size_t (*Num)(const void* Array);
    void (*Resize)(void* Array, size_t Count);
    void* (*At)(void* Array, size_t Index);
    void (*Clear)(void* Array);
    // The container's own size and alignment.
    size_t Size = 0;
    size_t Alignment = 0;
};
struct FMapOps
{
    void (*Clear)(void* Map);
    // Visits entries in the map's order.
    void (*ForEach)(const void* Map, const std::function<void(const void* Key, const void* Value)>& Visit);
    // Inserts (or replaces) a default value under the key and answers the value's storage.
    void* (*FindOrAdd)(void* Map, const void* Key);
    void* (*NewKey)();
    void (*DeleteKey)(void* Key);
    size_t Size = 0;
    size_t Alignment = 0;
};
const FPropertyType& MakeArrayType(const FPropertyType& Inner, FArrayOps Ops, const std::type_info& Id);
// std::array<E, N>: content writes up to N values; the others keep their defaults.
const FPropertyType& MakeFixedArrayType(const FPropertyType& Inner, FArrayOps Ops, int32 Dim);
const FPropertyType& MakeMapType(const FPropertyType& Key, const FPropertyType& Value, FMapOps Ops, const std::type_info& Id);
// Sets are imported and exported like arrays (duplicates collapse).
const FPropertyType& MakeSetType(const FPropertyType& Inner, FMapOps Ops, const std::type_info& Id);

UScriptStruct* MathStruct(const FVector*);
UScriptStruct* MathStruct(const FVector2D*);
UScriptStruct* MathStruct(const FRotator*);
UScriptStruct* MathStruct(const FQuat*);
UScriptStruct* MathStruct(const FTransform*);
UScriptStruct* MathStruct(const FIntPoint*);
UScriptStruct* MathStruct(const FLinearColor*);
UScriptStruct* MathStruct(const FColor*);

template <typename T>
concept HasStaticStruct = requires { T::StaticStruct(); };
template <typename T>
concept IsMathStruct = requires(const T* P) { QSPrivate::MathStruct(P); };
template <typename T>
concept HasStaticEnum = requires(T* P) { QSStaticEnum(P); };

template <typename T>
struct TIsVector : std::false_type {};
template <typename E, typename A>
struct TIsVector<std::vector<E, A>> : std::true_type { using Element = E; };
template <typename T>
struct TIsFixedArray : std::false_type {};
template <typename E, size_t N>
struct TIsFixedArray<std::array<E, N>> : std::true_type { using Element = E; static constexpr size_t Dim = N; };
template <typename T>
struct TIsMap : std::false_type {};
template <typename K, typename V, typename C, typename A>
struct TIsMap<std::map<K, V, C, A>> : std::true_type { using Key = K; using Value = V; };
template <typename K, typename V, typename H, typename E, typename A>
struct TIsMap<std::unordered_map<K, V, H, E, A>> : std::true_type { using Key = K; using Value = V; };
template <typename T>
struct TIsSet : std::false_type {};
template <typename K, typename C, typename A>
struct TIsSet<std::set<K, C, A>> : std::true_type { using Element = K; };
template <typename K, typename H, typename E, typename A>
struct TIsSet<std::unordered_set<K, H, E, A>> : std::true_type { using Element = K; };
} // namespace QSPrivate

// The value type of a C++ type, made once.
template <typename T>
const FPropertyType& PropertyTypeOf()
{
    using namespace QSPrivate;
    if constexpr (HasTraits<T>)
    {
        static const TTraitsPropertyType<T> Type;
        return Type;
    }
    else if constexpr (std::is_same_v<T, bool>) return BoolType();
    else if constexpr (std::is_same_v<T, int8>) return Int8Type();
    else if constexpr (std::is_same_v<T, int16>) return Int16Type();
    else if constexpr (std::is_same_v<T, int32>) return Int32Type();
    else if constexpr (std::is_same_v<T, int64>) return Int64Type();
    else if constexpr (std::is_same_v<T, uint8>) return UInt8Type();
    else if constexpr (std::is_same_v<T, uint16>) return UInt16Type();
    else if constexpr (std::is_same_v<T, uint32>) return UInt32Type();
    else if constexpr (std::is_same_v<T, uint64>) return UInt64Type();
    else if constexpr (std::is_same_v<T, float>) return FloatType();
    else if constexpr (std::is_same_v<T, double>) return DoubleType();
    else if constexpr (std::is_same_v<T, FString>) return StringType();
    else if constexpr (std::is_same_v<T, FName>) return NameType();
    else if constexpr (std::is_same_v<T, FText>) return TextType();
    else if constexpr (std::is_same_v<T, FSoftObjectPath>) return SoftObjectPathType();
    else if constexpr (std::is_enum_v<T>)
    {
        static_assert(HasStaticEnum<T>, "declare the enumeration with QS_ENUM");
        static const FPropertyType& Type = MakeEnumType(QSStaticEnum(static_cast<T*>(nullptr)), sizeof(T), std::is_signed_v<std::underlying_type_t<T>>);
        return Type;
    }
    else if constexpr (HasStaticStruct<T>)
    {
        static const FPropertyType& Type = MakeStructType(T::StaticStruct());
        return Type;
    }
    else if constexpr (IsMathStruct<T>)
    {
        static const FPropertyType& Type = MakeStructType(MathStruct(static_cast<const T*>(nullptr)));
        return Type;
    }
    else if constexpr (std::is_same_v<T, UClass*>)
    {
        static const FPropertyType& Type = MakeClassType(&UObject::StaticClass);
        return Type;
    }
    else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<UObject, std::remove_cv_t<std::remove_pointer_t<T>>>)
    {
        static const FPropertyType& Type = MakeObjectType(&std::remove_cv_t<std::remove_pointer_t<T>>::StaticClass);
        return Type;
    }
    else if constexpr (TIsVector<T>::value)
    {
        using E = typename TIsVector<T>::Element;
        static const FPropertyType& Type = MakeArrayType(
            PropertyTypeOf<E>(),
            FArrayOps{[](const void* A) { return static_cast<const T*>(A)->size(); },
                      [](void* A, size_t N) { static_cast<T*>(A)->resize(N); },
                      [](void* A, size_t I) -> void* { return &(*static_cast<T*>(A))[I]; },
                      [](void* A) { static_cast<T*>(A)->clear(); },
                      sizeof(T), alignof(T)},
            typeid(T));
        return Type;
    }
    else if constexpr (TIsFixedArray<T>::value)
    {
        using E = typename TIsFixedArray<T>::Element;
        static const FPropertyType& Type = MakeFixedArrayType(
            PropertyTypeOf<E>(),
            FArrayOps{[](const void*) { return TIsFixedArray<T>::Dim; },
                      [](void*, size_t) {},
                      [](void* A, size_t I) -> void* { return &(*static_cast<T*>(A))[I]; },
                      [](void* A) { static_cast<T*>(A)->fill(E()); },
                      sizeof(T), alignof(T)},
            int32(TIsFixedArray<T>::Dim));
        return Type;
    }
    else if constexpr (TIsMap<T>::value)
    {
        using K = typename TIsMap<T>::Key;
        using V = typename TIsMap<T>::Value;
        static const FPropertyType& Type = MakeMapType(
            PropertyTypeOf<K>(), PropertyTypeOf<V>(),
            FMapOps{[](void* M) { static_cast<T*>(M)->clear(); },
                    [](const void* M, const std::function<void(const void*, const void*)>& Visit) {
                        for (const auto& [Key, Value] : *static_cast<const T*>(M))
                            Visit(&Key, &Value);
                    },
                    [](void* M, const void* Key) -> void* {
                        auto& Map = *static_cast<T*>(M);
                        auto& Slot = Map[*static_cast<const K*>(Key)];
                        Slot = V();
                        return &Slot;
                    },
                    []() -> void* { return new K(); },
                    [](void* Key) { delete static_cast<K*>(Key); },
                    sizeof(T), alignof(T)},
            typeid(T));
        return Type;
    }
    else if constexpr (TIsSet<T>::value)
    {
        using E = typename TIsSet<T>::Element;
        static const FPropertyType& Type = MakeSetType(
            PropertyTypeOf<E>(),
            FMapOps{[](void* M) { static_cast<T*>(M)->clear(); },
                    [](const void* M, const std::function<void(const void*, const void*)>& Visit) {
                        for (const auto& Key : *static_cast<const T*>(M))
                            Visit(&Key, nullptr);
                    },
                    [](void* M, const void* Key) -> void* {
                        static_cast<T*>(M)->insert(*static_cast<const E*>(Key));
                        return nullptr;
                    },
                    []() -> void* { return new E(); },
                    [](void* Key) { delete static_cast<E*>(Key); },
                    sizeof(T), alignof(T)},
            typeid(T));
        return Type;
    }
    else
    {
        static_assert(sizeof(T) == 0, "no property type for this C++ type: specialise TPropertyTypeTraits");
    }
}

template <typename T>
struct TPropertyTypeTraits<TSubclassOf<T>>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Class;
    static const UClass* PropertyClass() { return T::StaticClass(); }
    static FString TypeName() { return "TSubclassOf<" + T::StaticClass()->GetName() + ">"; }
    static bool ImportText(std::string_view Text, TSubclassOf<T>& Value, FPropertyImportContext& Context)
    {
        bool bOk = false;
        UClass* Class = QSPrivate::ImportClass(Text, T::StaticClass(), Context, bOk);
        if (bOk)
            Value = Class;
        return bOk;
    }
    static void ExportText(FString& Out, const TSubclassOf<T>& Value) { QSPrivate::ExportClass(Out, Value.Get()); }
};

template <typename T>
struct TPropertyTypeTraits<TSoftObjectPtr<T>>
{
    static constexpr EPropertyKind Kind = EPropertyKind::SoftObject;
    static const UClass* PropertyClass() { return T::StaticClass(); }
    static FString TypeName() { return "TSoftObjectPtr<" + T::StaticClass()->GetName() + ">"; }
    static bool ImportText(std::string_view Text, TSoftObjectPtr<T>& Value, FPropertyImportContext& Context)
    {
        FSoftObjectPath Path;
        if (!QSPrivate::ImportSoftPath(Text, Path, Context))
            return false;
        Value = TSoftObjectPtr<T>(Path);
        return true;
    }
    static void ExportText(FString& Out, const TSoftObjectPtr<T>& Value) { Out += QSPropertyText::Quote(Value.ToString()); }
};

template <typename T>
struct TPropertyTypeTraits<TSoftClassPtr<T>>
{
    static constexpr EPropertyKind Kind = EPropertyKind::SoftObject;
    static const UClass* PropertyClass() { return T::StaticClass(); }
    static FString TypeName() { return "TSoftClassPtr<" + T::StaticClass()->GetName() + ">"; }
    static bool ImportText(std::string_view Text, TSoftClassPtr<T>& Value, FPropertyImportContext& Context)
    {
        FSoftObjectPath Path;
        if (!QSPrivate::ImportSoftPath(Text, Path, Context))
            return false;
        Value = TSoftClassPtr<T>(Path);
        return true;
    }
    static void ExportText(FString& Out, const TSoftClassPtr<T>& Value) { Out += QSPropertyText::Quote(Value.ToString()); }
};

template <typename T>
struct TPropertyTypeTraits<TWeakObjectPtr<T>>
{
    static constexpr EPropertyKind Kind = EPropertyKind::WeakObject;
    static const UClass* PropertyClass() { return T::StaticClass(); }
    static FString TypeName() { return "TWeakObjectPtr<" + T::StaticClass()->GetName() + ">"; }
    static bool ImportText(std::string_view Text, TWeakObjectPtr<T>& Value, FPropertyImportContext& Context)
    {
        bool bOk = false;
        UObject* Object = QSPrivate::ImportObjectReference(Text, T::StaticClass(), Context, bOk, [&Value](UObject* Later) { Value = static_cast<T*>(Later); });
        if (bOk)
            Value = static_cast<T*>(Object);
        return bOk;
    }
    static void ExportText(FString& Out, const TWeakObjectPtr<T>& Value) { QSPrivate::ExportObjectReference(Out, Value.Get()); }
};

// GUIDs as their 32 hex digits (any text form of FGuid::Parse is read).
template <>
struct TPropertyTypeTraits<FGuid>
{
    static constexpr EPropertyKind Kind = EPropertyKind::PlainData;
    static FString TypeName() { return "FGuid"; }
    static bool ImportText(std::string_view Text, FGuid& Value, FPropertyImportContext& Context)
    {
        if (FGuid::Parse(QSPropertyText::Unquote(Text), Value))
            return true;
        Context.Error = "not a GUID: " + FString(Text);
        return false;
    }
    static void ExportText(FString& Out, const FGuid& Value) { Out += Value.ToString(); }
};

// Dates as "YYYY.MM.DD-HH.MM.SS" (with ":mmm" milliseconds when they are not zero).
template <>
struct TPropertyTypeTraits<FDateTime>
{
    static FString TypeName() { return "FDateTime"; }
    static bool ImportText(std::string_view Text, FDateTime& Value, FPropertyImportContext& Context)
    {
        if (FDateTime::Parse(QSPropertyText::Unquote(Text), Value))
            return true;
        Context.Error = "not a date: " + FString(Text);
        return false;
    }
    static void ExportText(FString& Out, const FDateTime& Value)
    {
        Out += Value.ToString(Value.GetMillisecond() != 0 ? "%Y.%m.%d-%H.%M.%S:%s" : "%Y.%m.%d-%H.%M.%S");
    }
};

namespace QSPrivate
{
bool IsJsonNull(const FJson& Json);
void SetJsonNull(FJson& Out);
} // namespace QSPrivate

// An optional value: unset as an empty text or a JSON null, else in its value's own form.
template <typename T>
struct TPropertyTypeTraits<std::optional<T>>
{
    static FString TypeName() { return "TOptional<" + PropertyTypeOf<T>().GetTypeName() + ">"; }
    static bool ImportText(std::string_view Text, std::optional<T>& Value, FPropertyImportContext& Context)
    {
        Text = QS::TrimView(Text);
        if (Text.empty())
        {
            Value.reset();
            return true;
        }
        T Inner{};
        if (!PropertyTypeOf<T>().ImportText(Text, &Inner, Context))
            return false;
        Value = std::move(Inner);
        return true;
    }
    static void ExportText(FString& Out, const std::optional<T>& Value)
    {
        if (Value)
            PropertyTypeOf<T>().ExportText(Out, &*Value);
    }
    static bool ImportJson(const FJson& Json, std::optional<T>& Value, FPropertyImportContext& Context)
    {
        if (QSPrivate::IsJsonNull(Json))
        {
            Value.reset();
            return true;
        }
        T Inner{};
        if (!PropertyTypeOf<T>().ImportJson(Json, &Inner, Context))
            return false;
        Value = std::move(Inner);
        return true;
    }
    static void ExportJson(FJson& Out, const std::optional<T>& Value)
    {
        if (Value)
            PropertyTypeOf<T>().ExportJson(Out, &*Value);
        else
            QSPrivate::SetJsonNull(Out);
    }
};

// Whether two value types hold the same C++ type: the same type, or the same structure, enumeration, class or
// element types where those are made per descriptor (a dynamic array also in the same container).
bool IsSamePropertyType(const FPropertyType& A, const FPropertyType& B);

// Copies every registered property from one object (or structure) to another of the same type.
void CopyPropertyValues(const UStruct* Struct, void* Dest, const void* Src);
// Imports a JSON object's members into the registered properties; unknown members are reported in Error.
bool ImportPropertiesFromJson(const UStruct* Struct, void* Container, const FJson& Object, FPropertyImportContext& Context);

// Content that nests deeper than these limits is refused instead of exhausting the stack: copying, printing
// and importing JSON recurse into it.
// Values inside values (objects and arrays) in one parsed text.
inline constexpr int32 MaxJsonDepth = 128;
// Inline objects and instanced structures inside each other, and documents loading documents while they
// import, counted together on the importing thread.
inline constexpr int32 MaxImportNesting = 64;
// Where JSON text first opens a value deeper than MaxJsonDepth (the byte offset of that bracket; brackets inside
// strings do not count), or nullopt. Checked before parsing, so that text of a million brackets is refused at its
// 129th instead of being built and walked.
std::optional<size_t> FindJsonTextTooDeep(std::string_view Text);
// "values nest deeper than 128 levels (at byte 1,234)", for the refusal of such text.
FString DescribeJsonTextTooDeep(size_t Offset);

namespace QSPrivate
{
// One level of import nesting on this thread while it lives; TooDeep() once there are more than
// MaxImportNesting.
class FImportNesting
{
public:
    FImportNesting();
    ~FImportNesting();
    QS_NONCOPYABLE(FImportNesting)
    bool TooDeep() const { return bTooDeep; }

private:
    bool bTooDeep = false;
};
} // namespace QSPrivate

// References between the objects of one document: while a scope is open for a package, an object reference to an
// object of that package that does not exist yet (a node naming a node made after it) is kept, and written when
// the scope resolves, once the document has made all its objects. Map and set keys are never kept (they are read
// into a temporary). Scopes nest, the innermost answering; game thread only.
class FDeferredObjectReferenceScope
{
public:
    explicit FDeferredObjectReferenceScope(FString InPackageName);
    ~FDeferredObjectReferenceScope();
    QS_NONCOPYABLE(FDeferredObjectReferenceScope)
    // Writes every kept reference; false, with the reason in OutError, at the first that still names no object or
    // one of another class (the references before it are written).
    bool Resolve(FString& OutError);

    // Keeps the reference when a scope of its package is open and the reference may wait; false otherwise.
    static bool Defer(const FSoftObjectPath& Path, const UClass* Class, const std::function<void(UObject*)>& Assign);
    // While one lives, nothing is kept (a key being read).
    struct FSuppress
    {
        FSuppress();
        ~FSuppress();
        QS_NONCOPYABLE(FSuppress)
    };

private:
    struct FPending
    {
        FSoftObjectPath Path;
        const UClass* Class = nullptr;
        std::function<void(UObject*)> Assign;
    };
    FString PackageName;
    std::vector<FPending> Pending;
    FDeferredObjectReferenceScope* Outer = nullptr;
};

// The same from and to JSON text, for callers that hold text rather than a document: the JSON library's parser
// and printer are heavy to compile and stay in the files that need them.
bool ImportPropertiesFromJsonText(const UStruct* Struct, void* Container, std::string_view Text, FPropertyImportContext& Context);
bool ImportJsonText(const FPropertyType& Type, std::string_view Text, void* Value, FPropertyImportContext& Context);
// Compact JSON of a value ("{"X":1}").
FString ExportJsonText(const FPropertyType& Type, const void* Value);
