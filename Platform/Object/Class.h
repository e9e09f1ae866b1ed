#pragma once
// Descriptors of classes, structures and enumerations: the one registry that serves content loading,
// configuration, instanced objects and structures, property paths and lookup by name.
#include "Core/Name.h"
#include "Object/ObjectMacros.h"

#include <memory>
#include <mutex>
#include <vector>

class FProperty;
class UObject;

enum class EClassFlags : uint32
{
    None = 0,
    Abstract = 1 << 0,
    Interface = 1 << 1,
    Config = 1 << 2,    // reads its configured properties into the class default object
    Native = 1 << 3,    // declared in code (otherwise made from content)
    TestDouble = 1 << 4, // a test's stand-in for a service (service collections let it answer in place of the real one)
};
constexpr EClassFlags operator|(EClassFlags A, EClassFlags B) { return EClassFlags(uint32(A) | uint32(B)); }
constexpr bool operator&(EClassFlags A, EClassFlags B) { return (uint32(A) & uint32(B)) != 0; }

// What structures and classes share: a name, a module, a parent and registered properties.
class UStruct
{
public:
    UStruct(FName InName, FName InModule, UStruct* InSuper);
    virtual ~UStruct();
    QS_NONCOPYABLE(UStruct)

    FName GetFName() const { return Name; }
    FString GetName() const { return Name.ToString(); }
    FName GetModuleName() const { return Module; }
    // "/Script/Module.Name" for native types; the content path for types made from content.
    FString GetPathName() const;
    void SetPathName(FString InPath) { PathName = std::move(InPath); }
    UStruct* GetSuperStruct() const { return Super; }
    // One test, whatever the depth: every type keeps its chain of parents by depth, fixed when it is made (a type
    // never changes its parent), so that a later type (a class made from content) leaves every other as it was.
    bool IsChildOf(const UStruct* Other) const { return Other && Other->Depth <= Depth && Chain[Other->Depth] == Other; }
    // The number of parents above this type (0 at a root).
    uint32 GetInheritanceDepth() const { return Depth; }

    // Own properties in registration order.
    const std::vector<std::unique_ptr<FProperty>>& GetOwnProperties() const { return Properties; }
    // Every property, the parent's first.
    std::vector<const FProperty*> GetAllProperties() const;
    // By name, ignoring case, searching the parents too.
    const FProperty* FindPropertyByName(FName PropertyName) const;
    void AddProperty(std::unique_ptr<FProperty> Property);

private:
    FName Name;
    FName Module;
    UStruct* Super;
    uint32 Depth = 0;
    // The root first, this type at Depth.
    std::unique_ptr<const UStruct*[]> Chain;
    FString PathName;
    std::vector<std::unique_ptr<FProperty>> Properties;
};

// A reflected value structure: the property container of a plain C++ struct.
class UScriptStruct : public UStruct
{
public:
    struct FOps
    {
        size_t Size = 0;
        size_t Alignment = 0;
        void (*Construct)(void* Memory) = nullptr;
        void (*Destruct)(void* Memory) = nullptr;
        void (*Copy)(void* Dest, const void* Src) = nullptr;
        // Trivially copied and destroyed: a block of bytes.
        bool bPlainOldData = false;
    };

    UScriptStruct(FName InName, FName InModule, UScriptStruct* InSuper, FOps InOps);

    const FOps& GetOps() const { return Ops; }
    size_t GetStructureSize() const { return Ops.Size; }
    bool IsPlainOldData() const { return Ops.bPlainOldData; }
    void InitializeStruct(void* Memory) const { Ops.Construct(Memory); }
    void DestroyStruct(void* Memory) const { Ops.Destruct(Memory); }
    void CopyScriptStruct(void* Dest, const void* Src) const { Ops.Copy(Dest, Src); }
    // Compares registered properties.
    bool CompareScriptStruct(const void* A, const void* B) const;

    // By "/Script/Module.Name" (a structure of another module is not it) or by name, with or without its prefix.
    static UScriptStruct* FindStruct(std::string_view NameOrPath);
    static std::vector<UScriptStruct*> GetAllStructs();

    // A step run on each value just read from content, while the document's custom versions are in effect (a value
    // stored by an older layout brings itself up to date). A structure without its own runs its nearest base's.
    using FAfterImport = void (*)(void* Memory);
    void SetAfterImport(FAfterImport Step) { AfterImportStep = Step; }
    void AfterImport(void* Memory) const;

private:
    FOps Ops;
    FAfterImport AfterImportStep = nullptr;
};

// A reflected enumeration: names and values in declaration order.
class UEnum
{
public:
    UEnum(FName InName, std::vector<std::pair<FName, int64>> InEntries);

    FName GetFName() const { return Name; }
    int32 NumEnums() const { return int32(Entries.size()); }
    FName GetNameByIndex(int32 Index) const { return Entries[size_t(Index)].first; }
    int64 GetValueByIndex(int32 Index) const { return Entries[size_t(Index)].second; }
    // The enumerator's name without the type ("Day"), or None for a value that has no name.
    FName GetNameByValue(int64 Value) const;
    FString GetNameStringByValue(int64 Value) const;
    // Accepts "Day" and "EDayPhase::Day", ignoring case; INDEX_NONE when unknown.
    int64 GetValueByName(std::string_view Text) const;
    bool IsValidEnumValue(int64 Value) const;

    // By name ("EDayPhase", case ignored) among the enumerations made so far: each is made the first time code or a
    // registered property asks for it.
    static UEnum* FindEnum(std::string_view Name);

private:
    FName Name;
    std::vector<std::pair<FName, int64>> Entries;
};

class UClass : public UStruct
{
public:
    using FFactory = UObject* (*)();
    using FInterfaceCast = void* (*)(UObject*);

    struct FImplementedInterface
    {
        UClass* Class;
        FInterfaceCast Cast;
    };

    // A function that scripts can call by name, without arguments. Script events are the ones a designer's
    // script implements (the default does nothing or the native answer); other functions are plain calls.
    // A function that takes an object instead (of ArgumentClass or a subclass) and answers a name is called
    // through InvokeWithObject; its Invoke is null. One that takes such an object and answers nothing is called
    // through RunWithObject. A function without arguments that answers a bool is called through InvokeBool, one that
    // answers a byte (an enumeration) through InvokeByte; their Invoke is null too.
    struct FFunction
    {
        FName Name;
        void (*Invoke)(UObject*) = nullptr;
        bool bScriptEvent = false;
        FName (*InvokeWithObject)(UObject* Self, UObject* Argument) = nullptr;
        const UClass* ArgumentClass = nullptr;
        bool (*InvokeBool)(UObject* Self) = nullptr;
        void (*RunWithObject)(UObject* Self, UObject* Argument) = nullptr;
        uint8 (*InvokeByte)(UObject* Self) = nullptr;
    };

    UClass(FName InName, FName InModule, UClass* InSuper, FFactory InFactory, EClassFlags InFlags);

    void AddFunction(FFunction Function) { Functions.push_back(Function); }
    // Searches the parents too; null when no class of the chain has it.
    const FFunction* FindFunctionByName(FName FunctionName) const;

    UClass* GetSuperClass() const { return static_cast<UClass*>(GetSuperStruct()); }
    bool IsChildOf(const UClass* Other) const { return UStruct::IsChildOf(Other); }
    template <typename T>
    bool IsChildOf() const
    {
        return IsChildOf(T::StaticClass());
    }
    EClassFlags GetClassFlags() const { return Flags; }
    bool HasAnyClassFlags(EClassFlags Mask) const { return Flags & Mask; }
    void AddClassFlags(EClassFlags Mask) { Flags = Flags | Mask; }

    // The configuration file base ("Game", "Engine", ...) of a config class, searching the parents.
    FString GetConfigName() const;
    void SetConfigName(FString InName) { ConfigName = std::move(InName); }
    // The configuration section of the class: "/Script/Module.ClassName".
    FString GetConfigSection() const { return "/Script/" + GetModuleName().ToString() + "." + GetName(); }

    // While the class registers (before any subclass of it does).
    void AddInterface(UClass* InterfaceClass, FInterfaceCast Cast);
    // The interfaces this class declares itself, without its parents'.
    const std::vector<FImplementedInterface>& GetOwnInterfaces() const { return Interfaces; }
    bool ImplementsInterface(const UClass* InterfaceClass) const { return FindInterfaceCast(InterfaceClass) != nullptr; }
    // The object's interface pointer for an interface class, or null: a look-up in this class's table.
    void* GetInterfaceAddress(UObject* Object, const UClass* InterfaceClass) const
    {
        const FInterfaceCast InterfaceCast = FindInterfaceCast(InterfaceClass);
        return InterfaceCast ? InterfaceCast(Object) : nullptr;
    }

    // The class default object: created on first request (with its configuration applied).
    UObject* GetDefaultObject() const;
    bool HasDefaultObject() const { return DefaultObject != nullptr; }
    // Whether new instances must copy their property values from the default object (configuration or
    // content changed them from what the constructor gives).
    bool InstancesCopyDefaults() const;
    void SetInstancesCopyDefaults() { bCopyDefaults = true; }

    // Creates an object of exactly this class through the factory of its nearest native ancestor.
    FFactory GetFactory() const;

    // By "/Script/Module.Name" (a class of another module is not it), by a content class's path, or by name, with
    // or without its prefix.
    static UClass* FindClass(std::string_view NameOrPath);
    static std::vector<UClass*> GetAllClasses();
    // A class made from content: derives from Parent and keeps its own defaults. Refused (null, with the reason)
    // when another class has the name.
    static UClass* CreateContentClass(UClass* Parent, FName Name, FString Path, FString& OutError);

private:
    FInterfaceCast FindInterfaceCast(const UClass* InterfaceClass) const
    {
        const int32 Slot = InterfaceClass ? InterfaceClass->InterfaceSlot : -1;
        if (Slot >= 0)
        {
            return size_t(Slot) < InterfaceTable.size() ? InterfaceTable[size_t(Slot)] : nullptr;
        }
        return FindInterfaceCastSlowly(InterfaceClass);
    }
    // For an interface class that no class implements, or UInterface itself: the walk over the declarations.
    FInterfaceCast FindInterfaceCastSlowly(const UClass* InterfaceClass) const;

    FFactory Factory;
    EClassFlags Flags;
    FString ConfigName;
    std::vector<FImplementedInterface> Interfaces;
    // Of an interface class that some class implements: its index in every class's table; -1 otherwise.
    int32 InterfaceSlot = -1;
    // This class's and its parents' interfaces by slot (its own declarations before its parents'), null where it
    // implements none; copied from the parent when the class is made, filled as the class registers.
    std::vector<FInterfaceCast> InterfaceTable;
    std::vector<FFunction> Functions;
    mutable UObject* DefaultObject = nullptr;
    mutable std::once_flag DefaultObjectOnce;
    bool bCopyDefaults = false;
};

namespace QSPrivate
{
// Register a native class or structure; a name that another one has is a fatal error naming both modules.
void RegisterClassDescriptor(UClass* Class);
void RegisterStructDescriptor(UScriptStruct* Struct);
// Takes a content class out of every lookup (its document failed to load); the descriptor stays allocated.
void UnregisterContentClass(UClass* Class);
// The class made from content under this path ("/Game/BP/BP_X.BP_X_C", case ignored), or null.
UClass* FindContentClass(std::string_view Path);
// "UQSGameInstance" -> "QSGameInstance": the engine prefix is not part of the type's name.
FName StripTypePrefix(const char* TypeName);
} // namespace QSPrivate
