#pragma once
// What a class's or structure's .cpp uses to register it:
//
//   QS_IMPLEMENT_CLASS(UQuillstoneSettings, "Quillstone", [](auto& C) {
//       C.Config("Game");
//       C.Property("GameplayDialoguePlayRange", &UQuillstoneSettings::GameplayDialoguePlayRange, EPropertyFlags::Config);
//   });
//   QS_IMPLEMENT_STRUCT(FMPCParameterValue, "Quillstone", [](auto& S) { S.Property("ParameterName", &FMPCParameterValue::ParameterName); });
#include "Object/Property.h"

#include <bit>
#include <cstddef>

namespace QSPrivate
{
// Byte offset of a data member of Owner (a base of Container, or Container itself) inside Container.
template <typename Container, typename Owner, typename V>
size_t MemberOffset(V Owner::*Member)
{
    static_assert(std::is_base_of_v<Owner, Container>);
    static_assert(sizeof(Member) == sizeof(std::ptrdiff_t), "data member pointers are plain offsets on this ABI");
    constexpr std::uintptr_t Fake = 0x10000;
    const std::ptrdiff_t OwnerInContainer =
        reinterpret_cast<const char*>(static_cast<const Owner*>(reinterpret_cast<const Container*>(Fake))) - reinterpret_cast<const char*>(Fake);
    return size_t(OwnerInContainer + std::bit_cast<std::ptrdiff_t>(Member));
}

template <typename T>
class TPropertyBuilder
{
public:
    explicit TPropertyBuilder(UStruct* InTarget) : Target(InTarget) {}

    template <typename Owner, typename V>
    TPropertyBuilder& Property(const char* Name, V Owner::*Member, EPropertyFlags Flags = EPropertyFlags::None)
    {
        Target->AddProperty(std::make_unique<FProperty>(FName(Name), MemberOffset<T>(Member), Flags, PropertyTypeOf<V>()));
        return *this;
    }
    // A property read from the class's configuration section.
    template <typename Owner, typename V>
    TPropertyBuilder& ConfigProperty(const char* Name, V Owner::*Member)
    {
        return Property(Name, Member, EPropertyFlags::Config);
    }

protected:
    UStruct* Target;
};

template <typename T>
class TClassBuilder : public TPropertyBuilder<T>
{
public:
    explicit TClassBuilder(UClass* InClass) : TPropertyBuilder<T>(InClass), Class(InClass) {}

    // Reads configured properties from this file base ("Game", "Engine", ...).
    TClassBuilder& Config(const char* FileBase)
    {
        Class->SetConfigName(FileBase);
        Class->AddClassFlags(EClassFlags::Config);
        return *this;
    }
    // NewObject refuses abstract classes; their default object still exists.
    TClassBuilder& Abstract()
    {
        Class->AddClassFlags(EClassFlags::Abstract);
        return *this;
    }
    // A test's stand-in for a service: where it and a real implementation are both created, lookups answer it.
    TClassBuilder& TestDouble()
    {
        Class->AddClassFlags(EClassFlags::TestDouble);
        return *this;
    }
    template <typename I>
    TClassBuilder& Interface()
    {
        Class->AddInterface(I::UClassType::StaticClass(), [](UObject* Object) -> void* { return static_cast<I*>(static_cast<T*>(Object)); });
        return *this;
    }

    UClass* Class;
};

template <typename T>
UObject* ConstructForFactory()
{
    T* Object = new T();
    // Property offsets are taken from the object's address: its UObject part must sit there.
    QS_CHECKF(static_cast<void*>(Object) == static_cast<void*>(static_cast<UObject*>(Object)), "UObject must be the first base");
    return Object;
}

template <typename T, typename... FBuild>
UClass* RegisterClassType(const char* TypeName, const char* Module, FBuild&&... Build)
{
    UClass::FFactory Factory = nullptr;
    if constexpr (!std::is_abstract_v<T>)
    {
        Factory = &ConstructForFactory<T>;
    }
    EClassFlags Flags = EClassFlags::Native;
    if constexpr (std::is_abstract_v<T>)
    {
        Flags = Flags | EClassFlags::Abstract;
    }
    UClass* Class = new UClass(StripTypePrefix(TypeName), FName(Module), T::Super::StaticClass(), Factory, Flags);
    TClassBuilder<T> Builder(Class);
    (Build(Builder), ...);
    RegisterClassDescriptor(Class);
    return Class;
}

template <typename T>
concept HasStructSuper = !std::is_void_v<typename T::StructSuper>;

// How a structure of type T is made, destroyed and copied in raw memory.
template <typename T>
UScriptStruct::FOps MakeStructOps()
{
    UScriptStruct::FOps Ops;
    Ops.Size = sizeof(T);
    Ops.Alignment = alignof(T);
    Ops.Construct = [](void* Memory) { new (Memory) T(); };
    Ops.Destruct = [](void* Memory) { static_cast<T*>(Memory)->~T(); };
    Ops.Copy = [](void* Dest, const void* Src) { *static_cast<T*>(Dest) = *static_cast<const T*>(Src); };
    return Ops;
}

template <typename T, typename... FBuild>
UScriptStruct* RegisterStructType(const char* TypeName, const char* Module, FBuild&&... Build)
{
    const UScriptStruct::FOps Ops = MakeStructOps<T>();
    UScriptStruct* Parent = nullptr;
    if constexpr (HasStructSuper<T>)
    {
        Parent = T::StructSuper::StaticStruct();
    }
    UScriptStruct* Struct = new UScriptStruct(StripTypePrefix(TypeName), FName(Module), Parent, Ops);
    TPropertyBuilder<T> Builder(Struct);
    (Build(Builder), ...);
    RegisterStructDescriptor(Struct);
    return Struct;
}
} // namespace QSPrivate

#define QS_PP_CAT_IMPL(A, B) A##B
#define QS_PP_CAT(A, B) QS_PP_CAT_IMPL(A, B)

#define QS_IMPLEMENT_CLASS(Type, Module, ...)                                                                          \
    UClass* Type::StaticClass()                                                                                        \
    {                                                                                                                  \
        static UClass* Class = QSPrivate::RegisterClassType<Type>(#Type, Module __VA_OPT__(, ) __VA_ARGS__);            \
        return Class;                                                                                                  \
    }                                                                                                                  \
    namespace                                                                                                          \
    {                                                                                                                  \
    [[maybe_unused]] UClass* const QS_PP_CAT(GRegisteredClass_, Type) = Type::StaticClass();                          \
    }

#define QS_IMPLEMENT_STRUCT(Type, Module, ...)                                                                         \
    UScriptStruct* Type::StaticStruct()                                                                                \
    {                                                                                                                  \
        static UScriptStruct* Struct = QSPrivate::RegisterStructType<Type>(#Type, Module __VA_OPT__(, ) __VA_ARGS__);  \
        return Struct;                                                                                                 \
    }                                                                                                                  \
    namespace                                                                                                          \
    {                                                                                                                  \
    [[maybe_unused]] UScriptStruct* const QS_PP_CAT(GRegisteredStruct_, Type) = Type::StaticStruct();                 \
    }
