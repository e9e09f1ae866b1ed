#pragma once
// A path to a value inside a structure or an object: names of registered properties joined by dots, each with an
// optional index into an array ("Data.List[1].Value"). Resolution walks nested structures, dynamic and fixed-size
// arrays, instanced structures (into the held structure) and instanced sub-objects; any other indirection (a plain
// object pointer, a weak or soft reference, a map) is refused, so that a path never reaches outside its owner.
//
// A failed resolution names what went wrong, the segment and the type it was looked up in, so that one caller can
// skip a path that does not resolve and another report it.
#include "Object/Property.h"

enum class EPropertyPathResult : uint8
{
    Success,
    Malformed,
    PropertyNotFound,
    // An index past the end of a dynamic array (Index, Count).
    IndexOutOfRange,
    // An index past the end of a fixed-size array (Index, Count).
    StaticIndexOutOfRange,
    // An instanced structure on the way holds nothing.
    InvalidInstancedStruct,
    // An instanced sub-object on the way is null.
    InvalidInstancedObject,
    // A segment continues or indexes through a property that paths do not enter (TypeName names its type).
    UnsupportedIndirection,
};
const char* LexToString(EPropertyPathResult Result);

struct FPropertyPathSegment
{
    FName Name;
    // INDEX_NONE when the segment has no index.
    int32 Index = INDEX_NONE;
    bool operator==(const FPropertyPathSegment&) const = default;
};

struct FPropertyPathResolution
{
    EPropertyPathResult Result = EPropertyPathResult::Malformed;
    // On success: the leaf's property, its value type (the element's where the last segment indexes) and the value.
    const FProperty* Property = nullptr;
    const FPropertyType* Type = nullptr;
    void* Value = nullptr;
    // On failure: the failing segment (0 for a malformed text), the type it was looked up in, the index and the
    // element count (index failures) and the type that is not entered (UnsupportedIndirection).
    int32 SegmentIndex = 0;
    FString OwnerTypeName;
    int32 Index = INDEX_NONE;
    int32 Count = 0;
    FString TypeName;

    bool IsValid() const { return Result == EPropertyPathResult::Success; }
    // "Data.List[3]: IndexOutOfRange at segment 1 of FFixture (index 3 of 2)", for reports.
    FString Describe(std::string_view Path) const;

    // The value as engine-style text, or empty when unresolved.
    FString GetValueAsText() const;
    bool SetValueFromText(std::string_view Text, FPropertyImportContext& Context) const;
    // A typed write: copies a value of the same type; a source of another type is refused (false).
    bool CopyFrom(const FPropertyType& SourceType, const void* Source) const;
    template <typename T>
    bool SetValue(const T& Source) const
    {
        return CopyFrom(PropertyTypeOf<T>(), &Source);
    }
    // The leaf's address when it holds exactly T (for a structure T, T or a structure derived from it).
    template <typename T>
    T* GetValuePtr() const
    {
        if (!IsValid())
            return nullptr;
        if constexpr (QSPrivate::HasStaticStruct<T>)
        {
            const UScriptStruct* Struct = Type->GetStruct();
            return Struct && Struct->IsChildOf(T::StaticStruct()) ? static_cast<T*>(Value) : nullptr;
        }
        else
            return IsSamePropertyType(*Type, PropertyTypeOf<T>()) ? static_cast<T*>(Value) : nullptr;
    }
};

class FPropertyPath
{
public:
    FPropertyPath() = default;
    // Parses the text; IsValid() is false for a malformed one ("", "A..B", "A[", "A[x]", "A[-1]").
    explicit FPropertyPath(std::string_view Text);

    bool IsValid() const { return bValid; }
    bool IsEmpty() const { return Segments.empty(); }
    const std::vector<FPropertyPathSegment>& GetSegments() const { return Segments; }
    FString ToString() const;

    FPropertyPathResolution Resolve(const UStruct* Type, void* Memory) const;
    FPropertyPathResolution Resolve(UObject* Object) const;

    bool operator==(const FPropertyPath&) const = default;

private:
    std::vector<FPropertyPathSegment> Segments;
    bool bValid = false;
};
