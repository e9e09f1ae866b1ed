#pragma once
// UObject: every engine object has a class descriptor, a name and an outer that owns it.
//
// NewObject<T>(Outer) creates one; destroying (garbage-marking) an object marks everything it owns at
// once, invalidates every weak pointer to them at once, and frees their memory at the end of the frame
// (CollectGarbage). An object without an outer lives until it is marked.
#include "Core/Delegate.h"
#include "Core/Log.h"
#include "Core/Name.h"
#include "Object/Class.h"

#include <optional>
#include <type_traits>
#include <vector>

class UWorld;

enum class EObjectFlags : uint32
{
    None = 0,
    ClassDefaultObject = 1 << 0,
    Garbage = 1 << 1,
    Transient = 1 << 2,
    BeginDestroyed = 1 << 3,
    RootSet = 1 << 4,
};
constexpr EObjectFlags operator|(EObjectFlags A, EObjectFlags B) { return EObjectFlags(uint32(A) | uint32(B)); }
constexpr bool operator&(EObjectFlags A, EObjectFlags B) { return (uint32(A) & uint32(B)) != 0; }

// Why DuplicateObject made a copy: an ordinary copy, a copy as part of a whole world's, or a copy for a play session.
enum class EDuplicateMode : uint8
{
    Normal,
    WorldDuplicate,
    PIE,
};

// How a call of a script event by name went.
enum class EScriptEventCallResult : uint8
{
    NoSuchFunction,
    NotAnEvent,
    Ran,
};

class UObject
{
public:
    using Super = void;
    using ThisClass = UObject;
    static UClass* StaticClass();

    UObject();
    virtual ~UObject();
    QS_NONCOPYABLE(UObject)

    UClass* GetClass() const { return Class; }
    // Runs the script event of that name of this object's class; a function that is no script event is not run.
    EScriptEventCallResult CallScriptEventByName(FName EventName);
    // Calls the class's registered function of that name that answers a bool; nothing when the class (with its
    // parents) has no such function, or the function answers something else.
    std::optional<bool> CallBoolFunctionByName(FName FunctionName);
    // The same for a function answering a byte (an enumeration).
    std::optional<uint8> CallByteFunctionByName(FName FunctionName);
    // Runs the class's registered function of that name that takes one object and answers nothing; false, without
    // running it, when there is no such function or Argument is neither none nor of the class it takes.
    bool CallObjectProcedureByName(FName FunctionName, UObject* Argument);
    FName GetFName() const { return Name; }
    FString GetName() const { return Name.ToString(); }
    UObject* GetOuter() const { return Outer; }
    // "Outer.Name" up to the outermost object (a package's name is its path: "/Game/Maps/Test").
    FString GetPathName() const;
    UObject* GetOutermost() const;
    // Gives the object a new name (null keeps it) and a new outer (null keeps it). Refused (false) for an outer
    // inside this object and for a name another object of the new outer already has.
    bool Rename(const char* NewName = nullptr, UObject* NewOuter = nullptr);
    template <typename T>
    T* GetTypedOuter() const;

    bool IsA(const UClass* SomeBase) const { return SomeBase && Class && Class->IsChildOf(SomeBase); }
    template <typename T>
    bool IsA() const
    {
        return IsA(T::StaticClass());
    }
    bool Implements(const UClass* InterfaceClass) const;

    bool HasAnyFlags(EObjectFlags Mask) const { return Flags & Mask; }
    void SetFlags(EObjectFlags Mask) { Flags = Flags | Mask; }
    bool IsTemplate() const { return HasAnyFlags(EObjectFlags::ClassDefaultObject); }
    // Marks this object and everything it owns for destruction at the end of the frame.
    void MarkAsGarbage();
    bool IsGarbage() const { return HasAnyFlags(EObjectFlags::Garbage); }
    // Tells the package this object lives in (its outermost object, when that is a package) that it has changes
    // its document lacks; nothing saves packages at run time, so this is a mark that authoring code and tests read.
    void MarkPackageDirty() const;
    // Keeps an object without outer listed as a root (engine-owned singletons); informational.
    void AddToRoot() { SetFlags(EObjectFlags::RootSet); }

    // The world this object belongs to (through its outers), or null.
    virtual UWorld* GetWorld() const;
    // After construction and the copy of class defaults.
    virtual void PostInitProperties() {}
    // After the object and everything it owns were loaded from content (documents, maps).
    virtual void PostLoad() {}
    // Before a content writer stores the object; nothing in a running game calls it.
    virtual void PreSave() {}
    // After DuplicateObject made this object as a copy of another (bDuplicateForPIE: a copy for a play session, not
    // an editor copy of an asset).
    virtual void PostDuplicate(bool bDuplicateForPIE) {}
    // The same with the reason for the copy; by default it tells the form above whether the copy is for play.
    virtual void PostDuplicate(EDuplicateMode Mode) { PostDuplicate(Mode == EDuplicateMode::PIE); }
    // First step of destruction, while every object of the collection still exists.
    virtual void BeginDestroy() {}
    // After a rename gave this object or one of its outers a new outer: for what an object keeps of its outer chain.
    virtual void OuterChainChanged() {}
    // Reads the class's configured properties from its configuration section.
    void LoadConfig();
    // Puts the configured properties back to the constructor's values, then reads the section again
    // (for a configuration that changed after the default object was made, as in tests).
    void ReloadConfig();
    // Writes the configured properties into the user's configuration file of the class.
    void SaveConfig();

    // The objects this one owns (created with it as outer), in creation order.
    const std::vector<UObject*>& GetInnerObjects() const { return Inners; }
    uint32 GetUniqueID() const { return uint32(Index); }
    int32 GetSerialNumber() const { return Serial; }

    // For delegates: bindings to this object stop when it is destroyed.
    FDelegateOwner GetDelegateOwner() const;

private:
    friend struct QSObjectInternals;
    UClass* Class = nullptr;
    FName Name;
    UObject* Outer = nullptr;
    EObjectFlags Flags = EObjectFlags::None;
    int32 Index = -1;
    int32 Serial = 0;
    std::vector<UObject*> Inners;
};

// The root object of an asset or map; its name is its path.
class UPackage : public UObject
{
    QS_CLASS(UPackage, UObject)
public:
    bool IsDirty() const { return bDirty; }
    void SetDirtyFlag(bool bInDirty) { bDirty = bInDirty; }

private:
    bool bDirty = false;
};

// The class descriptor side of an interface (UPersistentIDProvider for IPersistentIDProvider).
class UInterface : public UObject
{
    QS_CLASS(UInterface, UObject)
};

// The package of objects that belong to no asset or map ("/Engine/Transient"), made on first use.
UPackage* GetTransientPackage();

// --- creation and lookup ---------------------------------------------------------------------------------------

struct FObjectCreateParams
{
    UObject* Outer = nullptr;
    UClass* Class = nullptr;
    FName Name;
    EObjectFlags Flags = EObjectFlags::None;
    // Copy properties from this object instead of the class default object.
    const UObject* Template = nullptr;
    // Keep exactly what the constructor gives (no copy from a template or the default object).
    bool bConstructorValuesOnly = false;
};

// Creates an object of Params.Class (refused, with an error, when the class is abstract or null).
UObject* StaticConstructObject(const FObjectCreateParams& Params);

template <typename T>
T* NewObject(UObject* Outer = nullptr, UClass* Class = nullptr, FName Name = NAME_None, EObjectFlags Flags = EObjectFlags::None)
{
    FObjectCreateParams Params;
    Params.Outer = Outer;
    Params.Class = Class ? Class : T::StaticClass();
    Params.Name = Name;
    Params.Flags = Flags;
    if (!Params.Class->IsChildOf(T::StaticClass()))
    {
        QS_LOG(LogCore, Error, "NewObject: class %s is not a %s", Params.Class->GetName().c_str(), T::StaticClass()->GetName().c_str());
        return nullptr;
    }
    return static_cast<T*>(StaticConstructObject(Params));
}

// A copy of Source (its class, its property values) under Outer, told so through PostDuplicate with the mode;
// null for no source.
template <typename T>
T* DuplicateObject(const T* Source, UObject* Outer, FName Name, EDuplicateMode Mode)
{
    if (!Source)
    {
        return nullptr;
    }
    FObjectCreateParams Params;
    Params.Outer = Outer;
    Params.Class = Source->GetClass();
    Params.Name = Name;
    Params.Template = Source;
    T* Copy = static_cast<T*>(StaticConstructObject(Params));
    if (Copy)
    {
        // Through the base, whose overloads a class overriding one of them hides.
        static_cast<UObject*>(Copy)->PostDuplicate(Mode);
    }
    return Copy;
}

template <typename T>
T* DuplicateObject(const T* Source, UObject* Outer, FName Name = NAME_None, bool bDuplicateForPIE = false)
{
    return DuplicateObject(Source, Outer, Name, bDuplicateForPIE ? EDuplicateMode::PIE : EDuplicateMode::Normal);
}

// Frees every garbage-marked object; the engine calls it at the end of each frame.
void CollectGarbage();
// Marks and frees every object (process shutdown and test teardown).
void DestroyAllObjects();
int32 GetNumLiveObjects();

// A name no object directly inside Outer has: the base (the class's name when none) with the first free instance
// number ("Torso_0", "Torso_1", ...).
FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName = NAME_None);

// The object of that name directly inside Outer (null Outer: among objects without outer).
UObject* StaticFindObject(UClass* Class, UObject* Outer, FName Name);
// By full path name ("/Game/Data/DA_Regions.DA_Regions").
UObject* FindObjectByPath(std::string_view Path, UClass* Class = nullptr);
template <typename T>
T* FindObject(UObject* Outer, FName Name)
{
    return static_cast<T*>(StaticFindObject(T::StaticClass(), Outer, Name));
}
// Visits every live object of the class (and its subclasses), class default objects excluded.
void ForEachObjectOfClass(const UClass* Class, const std::function<void(UObject*)>& Visit);

// --- casts and defaults ------------------------------------------------------------------------------------------

namespace QSPrivate
{
// The C++ side of an interface whose class descriptor the implementing classes register (QS_INTERFACE).
template <typename T>
concept RegisteredInterface = requires { typename T::UClassType; } && !std::is_base_of_v<UObject, T>;
} // namespace QSPrivate

// From an object to a class or a registered interface: a look-up in the object's class descriptor (constant time).
// Only a cast from something that is no object (an interface pointer) asks the C++ run time.
template <typename T, typename U>
T* Cast(U* Object)
{
    using FTarget = std::remove_cv_t<T>;
    if (!Object)
    {
        return nullptr;
    }
    if constexpr (std::is_base_of_v<UObject, FTarget> && std::is_base_of_v<UObject, U>)
    {
        return Object->IsA(FTarget::StaticClass()) ? static_cast<T*>(Object) : nullptr;
    }
    else if constexpr (QSPrivate::RegisteredInterface<FTarget> && std::is_base_of_v<UObject, U>)
    {
        const UClass* Class = Object->GetClass();
        T* Found = Class ? static_cast<T*>(Class->GetInterfaceAddress(Object, FTarget::UClassType::StaticClass())) : nullptr;
#ifdef QS_VERIFY_INTERFACE_CASTS
        // The sanitizer tree checks every answer against the C++ type, so that a class whose type implements an
        // interface it does not register is found by the first test that asks.
        QS_CHECKF(Found == dynamic_cast<T*>(Object), "Cast<%s>: class %s does not register the interface its C++ type has",
                  FTarget::UClassType::StaticClass()->GetName().c_str(), Class ? Class->GetName().c_str() : "?");
#endif
        return Found;
    }
    else
    {
        return dynamic_cast<T*>(Object);
    }
}

template <typename T, typename U>
const T* Cast(const U* Object)
{
    return Cast<T>(const_cast<U*>(Object));
}

template <typename T, typename U>
T* CastChecked(U* Object)
{
    T* Result = Cast<T>(Object);
    QS_CHECKF(Result || !Object, "CastChecked: bad cast");
    return Result;
}

template <typename T>
const T* GetDefault()
{
    return static_cast<const T*>(T::StaticClass()->GetDefaultObject());
}

template <typename T>
T* GetMutableDefault()
{
    return static_cast<T*>(T::StaticClass()->GetDefaultObject());
}

template <typename T>
const T* GetDefault(const UClass* Class)
{
    return Class ? Cast<T>(Class->GetDefaultObject()) : nullptr;
}

template <typename T>
T* UObject::GetTypedOuter() const
{
    for (UObject* Current = Outer; Current; Current = Current->Outer)
    {
        if (Current->IsA(T::StaticClass()))
        {
            return static_cast<T*>(Current);
        }
    }
    return nullptr;
}

// Whether a pointer refers to a live object that is not marked for destruction. Inline: asked many times a frame.
inline bool IsValid(const UObject* Object) { return Object && !Object->IsGarbage(); }
// Rises whenever an object is marked for destruction or freed: while it stands still, no weak pointer has gone stale.
uint64 GetObjectInvalidationCount();
