#pragma once
// FInstancedStruct: a value of any reflected structure, chosen at run time (the type plus owned storage).
//
// Typed access answers the value when the held structure is T or derives from it: GetPtr/GetMutablePtr
// answer null otherwise, Get/GetMutable treat it as a fault. A structure derived from another keeps its
// base at the start of the value (single inheritance), as every reflected structure does.
//
// Content writes it as {"Struct": "FMyStruct" or "/Script/Module.MyStruct", members...}; null or "None" is empty.
#include "Object/Property.h"

#include <utility>

class FInstancedStruct
{
public:
    FInstancedStruct() = default;
    // A default-constructed value of the structure (empty for null).
    explicit FInstancedStruct(const UScriptStruct* InStruct) { InitializeAs(InStruct); }
    // An empty value (most events carry none) is copied and destroyed without a call.
    FInstancedStruct(const FInstancedStruct& Other)
    {
        if (Other.Struct)
        {
            InitializeAs(Other.Struct, Other.Memory);
        }
    }
    FInstancedStruct(FInstancedStruct&& Other) noexcept
        : Struct(std::exchange(Other.Struct, nullptr)), Memory(std::exchange(Other.Memory, nullptr))
    {
    }
    FInstancedStruct& operator=(const FInstancedStruct& Other);
    FInstancedStruct& operator=(FInstancedStruct&& Other) noexcept;
    ~FInstancedStruct()
    {
        if (Struct)
        {
            Reset();
        }
    }

    template <typename T>
    static FInstancedStruct Make(const T& Value)
    {
        FInstancedStruct Result;
        Result.InitializeAs(T::StaticStruct(), &Value);
        return Result;
    }

    // Replaces the value with a copy of Source (a default value when Source is null); null InStruct empties it. A
    // value of the same structure is replaced in its own storage, so that pointers to it see the new value.
    void InitializeAs(const UScriptStruct* InStruct, const void* Source = nullptr);
    // Replaces the value with a T built from the arguments.
    template <typename T, typename... TArgs>
    T& InitializeAs(TArgs&&... Args)
    {
        Reset();
        void* Storage = Allocate(T::StaticStruct());
        T* Value = new (Storage) T(std::forward<TArgs>(Args)...);
        Struct = T::StaticStruct();
        Memory = Storage;
        return *Value;
    }
    void Reset();

    bool IsValid() const { return Struct != nullptr; }
    const UScriptStruct* GetScriptStruct() const { return Struct; }
    const void* GetMemory() const { return Memory; }
    void* GetMutableMemory() { return Memory; }

    template <typename T>
    const T* GetPtr() const
    {
        return Struct && Struct->IsChildOf(T::StaticStruct()) ? static_cast<const T*>(Memory) : nullptr;
    }
    template <typename T>
    T* GetMutablePtr()
    {
        return const_cast<T*>(std::as_const(*this).template GetPtr<T>());
    }
    template <typename T>
    const T& Get() const
    {
        const T* Value = GetPtr<T>();
        QS_CHECKF(Value, "FInstancedStruct::Get: holds %s, not %s", Struct ? Struct->GetName().c_str() : "nothing",
                  T::StaticStruct()->GetName().c_str());
        return *Value;
    }
    template <typename T>
    T& GetMutable()
    {
        return const_cast<T&>(std::as_const(*this).template Get<T>());
    }

    // Same structure and equal registered properties (two empty values are equal).
    bool operator==(const FInstancedStruct& Other) const;

private:
    static void* Allocate(const UScriptStruct* InStruct);
    static void Free(const UScriptStruct* InStruct, void* InMemory);

    const UScriptStruct* Struct = nullptr;
    void* Memory = nullptr;
};

template <>
struct TPropertyTypeTraits<FInstancedStruct>
{
    static constexpr EPropertyKind Kind = EPropertyKind::InstancedStruct;
    static FString TypeName() { return "FInstancedStruct"; }
    // The text form is the JSON form.
    static bool ImportText(std::string_view Text, FInstancedStruct& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const FInstancedStruct& Value);
    static bool ImportJson(const FJson& Json, FInstancedStruct& Value, FPropertyImportContext& Context);
    static void ExportJson(FJson& Out, const FInstancedStruct& Value);
};
