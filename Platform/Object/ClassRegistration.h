#pragma once
// What a class's or structure's .cpp uses to register it:
//
//   QS_IMPLEMENT_CLASS(UQuillstoneSettings, "Quillstone", [](auto& C) {
//       C.Config("Game");
//       QS_CONFIG_PROPERTY(C, GameplayDialoguePlayRange);
//   });
//   QS_IMPLEMENT_STRUCT(FMPCParameterValue, "Quillstone", [](auto& S) { QS_PROPERTY(S, ParameterName); });
//
// QS_PROPERTY(Builder, Member[, Flags]) stores a member under its own name, so the two cannot drift apart. The
// explicit Builder.Property("StoredName", &T::Member[, Flags]) is for a stored name that differs from the member.
#include "Object/Property.h"

#include <bit>
#include <cstddef>
#include <tuple>
#include <type_traits>

#ifndef __GXX_ABI_VERSION
#error "MemberOffset reads data member pointers as the Itanium C++ ABI lays them out"
#endif

namespace QSPrivate
{
// Byte offset of a data member inside Container, declared there or in a non-virtual base. Converting the member
// pointer to one of Container is the language's own base-to-derived adjustment, so neither an object nor a
// made-up address is needed. Reading the offset out of the converted pointer is the one step that rests on the
// ABI: the Itanium C++ ABI represents a data member pointer as the member's byte offset in its class (the object
// tests compare it with members of real objects).
template <typename Container, typename V>
size_t MemberOffset(V Container::*Member)
{
    static_assert(sizeof(Member) == sizeof(std::ptrdiff_t), "a data member pointer is a plain offset on this ABI");
    return size_t(std::bit_cast<std::ptrdiff_t>(Member));
}

template <typename T>
class TPropertyBuilder
{
public:
    using FBuiltType = T;

    explicit TPropertyBuilder(UStruct* InTarget) : Target(InTarget) {}

    // A member of T or of one of its bases.
    template <typename Owner, typename V>
    TPropertyBuilder& Property(const char* Name, V Owner::*Member, EPropertyFlags Flags = EPropertyFlags::None)
    {
        static_assert(std::is_base_of_v<Owner, T>, "the member belongs to the registered type or one of its bases");
        V T::*const InT = Member;
        Target->AddProperty(std::make_unique<FProperty>(FName(Name), MemberOffset(InT), Flags, PropertyTypeOf<V>()));
        return *this;
    }
    // The most values content may give the property registered last (an array, map or set): more are refused with
    // the limit named. QS_PROPERTY(C, Children, EPropertyFlags::Instanced).MaxElements(MaxChildren);
    TPropertyBuilder& MaxElements(int32 Limit)
    {
        QS_CHECKF(!Target->GetOwnProperties().empty(), "MaxElements follows the property it limits");
        const EPropertyKind Kind = Target->GetOwnProperties().back()->GetType().GetKind();
        QS_CHECKF(Kind == EPropertyKind::DynamicArray || Kind == EPropertyKind::Map || Kind == EPropertyKind::Set,
                  "MaxElements limits an array, a map or a set");
        Target->GetOwnProperties().back()->SetMaxElements(Limit);
        return *this;
    }
    // Every number content gives the property registered last lies within the world's bounds (coordinates, vertices).
    TPropertyBuilder& WithinWorld()
    {
        QS_CHECKF(!Target->GetOwnProperties().empty(), "WithinWorld follows the property it bounds");
        Target->GetOwnProperties().back()->SetWithinWorld();
        return *this;
    }
    // A property read from the class's configuration section.
    template <typename Owner, typename V>
    TPropertyBuilder& ConfigProperty(const char* Name, V Owner::*Member)
    {
        return Property(Name, Member, EPropertyFlags::Config);
    }
    // A structure's step after each of its values is read from content: S.template AfterImport<&T::Step>().
    template <void (T::*Step)()>
    TPropertyBuilder& AfterImport()
    {
        auto* Struct = dynamic_cast<UScriptStruct*>(Target);
        QS_CHECKF(Struct, "only a structure has a step after import");
        Struct->SetAfterImport([](void* Memory) { (static_cast<T*>(Memory)->*Step)(); });
        return *this;
    }

protected:
    UStruct* Target;
};

// The values a method's arguments are given when it is called without them: one of each argument's type.
template <typename M>
struct TDefaultArguments;
template <typename R, typename C, typename... A>
struct TDefaultArguments<R (C::*)(A...)>
{
    using FValues = std::tuple<std::remove_cvref_t<A>...>;
};
template <typename R, typename C, typename... A>
struct TDefaultArguments<R (C::*)(A...) const> : TDefaultArguments<R (C::*)(A...)>
{
};

// Calls the method with a default value of each argument's type (a reference gets a local default value).
template <typename TObject, typename M>
void InvokeWithDefaults(TObject* Object, M Method)
{
    typename TDefaultArguments<M>::FValues Arguments;
    std::apply([&](auto&... Values) { (Object->*Method)(Values...); }, Arguments);
}

template <typename M>
struct TObjectFunctionTraits;
template <typename R, typename C, typename A>
struct TObjectFunctionTraits<R (C::*)(A*)>
{
    using FArgument = A;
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
    // A test's stand-in for a service: where it and a real implementation are both created, lookups answer it.
    TClassBuilder& TestDouble()
    {
        Class->AddClassFlags(EClassFlags::TestDouble);
        return *this;
    }
    // A designer's event: C.ScriptEvent<&T::Quest_LoadPosition>("Quest_LoadPosition"). The class implements it (its
    // own version runs where native code calls the virtual); a call by name gives each argument its type's default
    // value and drops the answer.
    template <auto Method>
    TClassBuilder& ScriptEvent(const char* Name)
    {
        Class->AddFunction({FName(Name), [](UObject* Object) { QSPrivate::InvokeWithDefaults(static_cast<T*>(Object), Method); }, true});
        return *this;
    }
    template <auto Method>
    TClassBuilder& Function(const char* Name)
    {
        Class->AddFunction({FName(Name), [](UObject* Object) { (static_cast<T*>(Object)->*Method)(); }, false});
        return *this;
    }
    // A function without arguments answering a bool: C.BoolFunction<&T::IsImmediate>("IsImmediate").
    template <auto Method>
    TClassBuilder& BoolFunction(const char* Name)
    {
        UClass::FFunction Function;
        Function.Name = FName(Name);
        Function.InvokeBool = [](UObject* Object) -> bool { return (static_cast<T*>(Object)->*Method)(); };
        Class->AddFunction(Function);
        return *this;
    }
    // A function taking one object and answering a name: C.ObjectFunction<&T::OpenGate>("OpenGate") for
    // FName T::OpenGate(UGateParams*). Called with an object of another class, it answers None without running.
    template <auto Method>
    TClassBuilder& ObjectFunction(const char* Name)
    {
        using FArgument = typename TObjectFunctionTraits<decltype(Method)>::FArgument;
        Class->AddFunction({FName(Name), nullptr, false,
                            [](UObject* Object, UObject* Argument) -> FName {
                                auto* Typed = Cast<FArgument>(Argument);
                                return Typed ? (static_cast<T*>(Object)->*Method)(Typed) : FName();
                            },
                            FArgument::StaticClass()});
        return *this;
    }
    // A function taking one object and answering nothing: C.ObjectProcedure<&T::TriggerCaughtDialogue>(
    // "TriggerCaughtDialogue") for void T::TriggerCaughtDialogue(AActor*). Called with an object of another class,
    // it does not run; called with none, it runs with none.
    template <auto Method>
    TClassBuilder& ObjectProcedure(const char* Name)
    {
        using FArgument = typename TObjectFunctionTraits<decltype(Method)>::FArgument;
        UClass::FFunction Function;
        Function.Name = FName(Name);
        Function.RunWithObject = [](UObject* Object, UObject* Argument) { (static_cast<T*>(Object)->*Method)(Cast<FArgument>(Argument)); };
        Function.ArgumentClass = FArgument::StaticClass();
        Class->AddFunction(Function);
        return *this;
    }
    // A function without arguments answering an enumeration of one byte (or a byte):
    // C.ByteFunction<&T::TryTeleport>("TryTeleport").
    template <auto Method>
    TClassBuilder& ByteFunction(const char* Name)
    {
        UClass::FFunction Function;
        Function.Name = FName(Name);
        Function.InvokeByte = [](UObject* Object) -> uint8 { return uint8((static_cast<T*>(Object)->*Method)()); };
        Class->AddFunction(Function);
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

template <typename T, bool bDeclaredAbstract, typename... FBuild>
UClass* RegisterClassType(const char* TypeName, const char* Module, FBuild&&... Build)
{
    // A class registered as concrete that is abstract in C++ has forgotten an override: it would never be created.
    static_assert(bDeclaredAbstract || !std::is_abstract_v<T>,
                  "this class leaves a pure virtual operation unimplemented; register a class meant to be abstract with "
                  "QS_IMPLEMENT_ABSTRACT_CLASS");
    UClass::FFactory Factory = nullptr;
    if constexpr (!std::is_abstract_v<T>)
    {
        Factory = &ConstructForFactory<T>;
    }
    EClassFlags Flags = EClassFlags::Native;
    if constexpr (bDeclaredAbstract)
    {
        Flags = Flags | EClassFlags::Abstract;
    }
    UClass* Class = new UClass(StripTypePrefix(TypeName), FName(Module), T::Super::StaticClass(), Factory, Flags);
    TClassBuilder<T> Builder(Class);
    (Build(Builder), ...);
    // A base may note what it needs to know of each class derived from it that only the type can tell (which of its
    // virtual hooks the type keeps as the base's).
    if constexpr (requires { T::template RecordDerivedClass<T>(Class); })
    {
        T::template RecordDerivedClass<T>(Class);
    }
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
    Ops.bPlainOldData = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;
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
    // A base may note what it needs to know of each structure derived from it that only the type can tell (which of
    // its virtual hooks the type keeps as the base's).
    if constexpr (requires { T::template RecordDerivedStruct<T>(Struct); })
    {
        T::template RecordDerivedStruct<T>(Struct);
    }
    RegisterStructDescriptor(Struct);
    return Struct;
}

// The type a builder registers (the T of TPropertyBuilder<T>), for the macros below.
template <typename FBuilder>
using TBuiltType = typename std::remove_cvref_t<FBuilder>::FBuiltType;
} // namespace QSPrivate

#define QS_PROPERTY(Builder, Member, ...)                                                                              \
    (Builder).Property(#Member, &QSPrivate::TBuiltType<decltype(Builder)>::Member __VA_OPT__(, ) __VA_ARGS__)
#define QS_CONFIG_PROPERTY(Builder, Member) (Builder).ConfigProperty(#Member, &QSPrivate::TBuiltType<decltype(Builder)>::Member)

#define QS_PP_CAT_IMPL(A, B) A##B
#define QS_PP_CAT(A, B) QS_PP_CAT_IMPL(A, B)

#define QS_PP_IMPLEMENT_CLASS(Type, bAbstract, Module, ...)                                                            \
    UClass* Type::StaticClass()                                                                                        \
    {                                                                                                                  \
        static UClass* Class = QSPrivate::RegisterClassType<Type, bAbstract>(#Type, Module __VA_OPT__(, ) __VA_ARGS__); \
        return Class;                                                                                                  \
    }                                                                                                                  \
    namespace                                                                                                          \
    {                                                                                                                  \
    [[maybe_unused]] UClass* const QS_PP_CAT(GRegisteredClass_, Type) = Type::StaticClass();                          \
    }

// A class that can be created: it must implement every operation its bases leave open (checked when compiled).
#define QS_IMPLEMENT_CLASS(Type, Module, ...) QS_PP_IMPLEMENT_CLASS(Type, false, Module __VA_OPT__(, ) __VA_ARGS__)
// A class that is never created itself (a service interface, a base with pure virtual operations): no instance,
// a default object only where its C++ type can be constructed, never made by a service collection.
#define QS_IMPLEMENT_ABSTRACT_CLASS(Type, Module, ...) QS_PP_IMPLEMENT_CLASS(Type, true, Module __VA_OPT__(, ) __VA_ARGS__)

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
