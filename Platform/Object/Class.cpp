/*
 * Keeps the process-wide tables of reflected classes, structures and enumerations, and implements
 * the descriptors stored in them. Native types enter through the descriptor registration functions
 * and content classes through RegisterContentClass; lookups by name or path then read the same
 * tables under one mutex, while enumerations have a list and a lock of their own. A second
 * registry records, per content class, which sub-object values to copy and which sub-objects to
 * add. Object construction applies those records by walking from the class up to its first native
 * ancestor.
 */
#include "Object/Class.h"
#include "Object/ContentClass.h"
#include "Object/Object.h"
#include "Object/Property.h"
#include "Core/StringUtils.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

namespace
{
// Mutex guards all the containers below. A content class appears in Classes and ClassesByName like
// a native one, and in ContentClassesByPath as well. The pointers are raw and removing an entry
// frees nothing.
struct FTypeRegistry
{
    std::mutex Mutex;
    std::vector<UClass*> Classes;
    std::unordered_map<FName, UClass*> ClassesByName;
    std::unordered_map<FString, UClass*> ContentClassesByPath; // lower-case path
    std::vector<UScriptStruct*> Structs;
    std::unordered_map<FName, UScriptStruct*> StructsByName;
};

FTypeRegistry& Registry()
{
    // Allocated on first use and never deleted, so static initialisers in other files can register
    // types in any order, and lookups made while the program exits still find the tables alive.
    static FTypeRegistry* Instance = new FTypeRegistry;
    return *Instance;
}

// What a type reference names. "/Script/Module.Name" gives the module too; any other text is the type's name, with
// or without its engine prefix (of a text with dots, what follows the last one).
struct FTypeReference
{
    bool bHasModule = false;
    std::string_view Module;
    std::string_view Name;
};

// "/Script/Engine.Actor" gives module "Engine" and name "Actor"; "Engine.Actor" gives the name
// "Actor" and no module. A script path without a dot gives an empty name, which FindRegisteredType
// answers with null. The views point into the caller's text and must not outlive it.
FTypeReference ParseTypeReference(std::string_view Text)
{
    constexpr std::string_view ScriptRoot = "/Script/";
    if (Text.starts_with(ScriptRoot))
    {
        Text.remove_prefix(ScriptRoot.size());
        const size_t Dot = Text.find('.');
        if (Dot == std::string_view::npos)
        {
            return {};
        }
        return {true, Text.substr(0, Dot), Text.substr(Dot + 1)};
    }
    const size_t Dot = Text.rfind('.');
    return {false, {}, Dot == std::string_view::npos ? Text : Text.substr(Dot + 1)};
}

// The registered type the reference names, trying the name without an engine prefix (one of Prefixes) as well; a
// type of another module than the one named is not it.
template <typename FType>
FType* FindRegisteredType(const std::unordered_map<FName, FType*>& ByName, std::string_view Text, std::string_view Prefixes)
{
    const FTypeReference Reference = ParseTypeReference(QS::TrimView(Text));
    const auto Lookup = [&ByName](std::string_view Name) -> FType* {
        const FName Key = FName::Find(Name);
        const auto It = Key.IsNone() ? ByName.end() : ByName.find(Key);
        return It == ByName.end() ? nullptr : It->second;
    };
    if (Reference.Name.empty())
    {
        return nullptr;
    }
    FType* Found = Lookup(Reference.Name);
    // The whole name is tried first, so a name that merely begins with a prefix letter is found as
    // it stands. With the prefixes "UA", "AActor" misses and is retried as "Actor", while "Actor"
    // matches at once and is never cut to "ctor".
    if (!Found && Reference.Name.size() > 1 && Prefixes.find(Reference.Name[0]) != std::string_view::npos)
    {
        Found = Lookup(Reference.Name.substr(1));
    }
    if (Found && Reference.bHasModule && !Found->GetModuleName().IsEqual(Reference.Module))
    {
        return nullptr;
    }
    return Found;
}

// Type names are unique across modules: lookups by bare name and configuration sections rely on it.
template <typename FType>
void RegisterUniqueName(std::unordered_map<FName, FType*>& ByName, FType* Type, std::unique_lock<std::mutex>& Lock, const char* Kind)
{
    // emplace leaves an existing entry alone, so after a clash It is the earlier type and Type the
    // newcomer; the message names their modules in that order.
    const auto [It, bInserted] = ByName.emplace(Type->GetFName(), Type);
    if (bInserted)
    {
        return;
    }
    const FString Message = QS::Printf("Two %s are named %s: one in module %s, one in module %s", Kind, Type->GetName().c_str(),
                                       It->second->GetModuleName().ToString().c_str(), Type->GetModuleName().ToString().c_str());
    // The message reads the map through It, so it is built under the lock. The lock is then
    // released because the mutex is not recursive: error handling that looked up a type would
    // otherwise block on it.
    Lock.unlock();
    QSFatalError(Message);
}
} // namespace

// "AActor" becomes "Actor", but "Actor" stays whole because its second letter is lower case. At
// most one letter is removed, and a one-letter name is kept.
FName QSPrivate::StripTypePrefix(const char* TypeName)
{
    std::string_view Name(TypeName);
    if (Name.size() > 1 && (Name[0] == 'U' || Name[0] == 'A' || Name[0] == 'F') && Name[1] >= 'A' && Name[1] <= 'Z')
    {
        Name.remove_prefix(1);
    }
    return FName(Name);
}

void QSPrivate::RegisterClassDescriptor(UClass* Class)
{
    FTypeRegistry& R = Registry();
    // A unique_lock rather than a lock_guard, because RegisterUniqueName has to be able to release
    // it early.
    std::unique_lock Lock(R.Mutex);
    RegisterUniqueName(R.ClassesByName, Class, Lock, "classes");
    R.Classes.push_back(Class);
}

namespace
{
struct FSubobjectDefaultsRegistry
{
    std::mutex Mutex;
    // Each class's list is never changed once published (an addition publishes a new one), so a spawn holds it
    // without copying.
    std::unordered_map<const UClass*, std::shared_ptr<const std::vector<QSPrivate::FSubobjectDefaults>>> ByClass;
    // Nothing to look up until a content class sets sub-object values: construction stays lock-free then.
    std::atomic<bool> bAny = false;
    // The sub-objects content classes add, published the same way.
    std::unordered_map<const UClass*, std::shared_ptr<const std::vector<QSPrivate::FAddedSubobject>>> AddedByClass;
    // Like bAny, this is only a shortcut past the mutex. It is not cleared when a class is
    // unregistered, so true means that the map has to be consulted, not that it holds an entry.
    std::atomic<bool> bAnyAdded = false;
    QSPrivate::FAddedSubobjectHost Host;
};
FSubobjectDefaultsRegistry& SubobjectDefaults()
{
    static FSubobjectDefaultsRegistry R;
    return R;
}
} // namespace

// Takes a content class out of the lookup tables and drops its sub-object records; null and native
// classes are ignored. The descriptor itself is not freed here.
void QSPrivate::UnregisterContentClass(UClass* Class)
{
    if (!Class || Class->HasAnyClassFlags(EClassFlags::Native))
    {
        return;
    }
    FTypeRegistry& R = Registry();
    std::lock_guard Lock(R.Mutex);
    std::erase(R.Classes, Class);
    if (auto It = R.ClassesByName.find(Class->GetFName()); It != R.ClassesByName.end() && It->second == Class)
    {
        R.ClassesByName.erase(It);
    }
    // The owner is checked because registration does not replace an existing path entry. If two
    // classes with different names share a path, the first keeps the entry, and removing the
    // second must leave it in place.
    if (auto It = R.ContentClassesByPath.find(QS::ToLower(Class->GetPathName())); It != R.ContentClassesByPath.end() && It->second == Class)
    {
        R.ContentClassesByPath.erase(It);
    }
    FSubobjectDefaultsRegistry& Defaults = SubobjectDefaults();
    // The type registry's lock is still held here. Code that needs both locks must take them in
    // this order, or two threads could each wait for the other.
    std::lock_guard DefaultsLock(Defaults.Mutex);
    Defaults.ByClass.erase(Class);
    Defaults.AddedByClass.erase(Class);
}

void QSPrivate::SetAddedSubobjectHost(FAddedSubobjectHost Host)
{
    FSubobjectDefaultsRegistry& R = SubobjectDefaults();
    std::lock_guard Lock(R.Mutex);
    R.Host = Host;
}

FString QSPrivate::CheckAddedSubobject(const UClass* OwnerClass, const UClass* Class)
{
    FSubobjectDefaultsRegistry& R = SubobjectDefaults();
    FAddedSubobjectHost Host;
    {
        // The host is copied under the lock and called after it is released, so a callback may
        // itself use this registry without blocking on the non-recursive mutex.
        std::lock_guard Lock(R.Mutex);
        Host = R.Host;
    }
    if (!Host.Check || !Host.Attach)
    {
        return "nothing takes added sub-objects";
    }
    return Host.Check(OwnerClass, Class);
}

// Builds one added sub-object inside Object and hands it to the host to attach. The result is null
// if there is no attach function, no object or no class, if construction fails, or if the host
// refuses it.
UObject* QSPrivate::ConstructAddedSubobject(UObject* Object, const FAddedSubobject& Added, const UObject* Template)
{
    FSubobjectDefaultsRegistry& R = SubobjectDefaults();
    FAddedSubobjectHost Host;
    {
        std::lock_guard Lock(R.Mutex);
        Host = R.Host;
    }
    if (!Host.Attach || !Object || !Added.Class)
    {
        return nullptr;
    }
    FObjectCreateParams Params;
    Params.Outer = Object;
    Params.Class = Added.Class;
    Params.Name = Added.Name;
    // The template's sub-object of the same name supplies the starting values only if its class is
    // exactly Added.Class. Otherwise the new sub-object is constructed without that source.
    if (const UObject* Source = Template ? StaticFindObject(nullptr, const_cast<UObject*>(Template), Added.Name) : nullptr; Source && Source->GetClass() == Added.Class)
    {
        Params.Template = Source;
    }
    UObject* Subobject = StaticConstructObject(Params);
    if (Subobject && !Host.Attach(Object, Subobject, Added))
    {
        // By now the sub-object exists with Object as its outer, so dropping the pointer is not
        // enough; it is marked as garbage.
        Subobject->MarkAsGarbage();
        return nullptr;
    }
    return Subobject;
}

void QSPrivate::AddAddedSubobject(const UClass* Class, FAddedSubobject Added)
{
    FSubobjectDefaultsRegistry& R = SubobjectDefaults();
    std::lock_guard Lock(R.Mutex);
    std::shared_ptr<const std::vector<FAddedSubobject>>& List = R.AddedByClass[Class];
    // Copies the current list, appends to the copy and then swaps the pointer. A spawn that
    // already took the old list finishes iterating it unchanged, and its shared pointer keeps that
    // list alive.
    auto Next = List ? std::make_shared<std::vector<FAddedSubobject>>(*List) : std::make_shared<std::vector<FAddedSubobject>>();
    Next->push_back(std::move(Added));
    List = std::move(Next);
    R.bAnyAdded = true;
}

void QSPrivate::ConstructAddedSubobjects(const UClass* Class, UObject* Object, const UObject* Template)
{
    FSubobjectDefaultsRegistry& R = SubobjectDefaults();
    if (!R.bAnyAdded || !Object)
    {
        return;
    }
    std::vector<std::shared_ptr<const std::vector<FAddedSubobject>>> Lists;
    {
        std::lock_guard Lock(R.Mutex);
        // Collects the lists from the class upwards and stops at the first native ancestor. Only
        // pointers are taken under the lock; construction waits until it is released, because
        // building a sub-object can lead back into this function.
        for (const UClass* Current = Class; Current && !Current->HasAnyClassFlags(EClassFlags::Native); Current = Current->GetSuperClass())
        {
            if (const auto It = R.AddedByClass.find(Current); It != R.AddedByClass.end())
            {
                Lists.push_back(It->second);
            }
        }
    }
    // A parent's come first: a child's may hang from them.
    for (auto It = Lists.rbegin(); It != Lists.rend(); ++It)
    {
        for (const FAddedSubobject& Added : **It)
        {
            // A name already present in Object is skipped, so calling this again does not add a
            // second copy. When parent and child both add the same name, the parent's sub-object,
            // built first, is the one that stays.
            if (!StaticFindObject(nullptr, Object, Added.Name))
            {
                ConstructAddedSubobject(Object, Added, Template);
            }
        }
    }
}

void QSPrivate::AddSubobjectDefaults(const UClass* Class, FSubobjectDefaults Defaults)
{
    FSubobjectDefaultsRegistry& R = SubobjectDefaults();
    std::lock_guard Lock(R.Mutex);
    std::shared_ptr<const std::vector<FSubobjectDefaults>>& Sets = R.ByClass[Class];
    auto Next = Sets ? std::make_shared<std::vector<FSubobjectDefaults>>(*Sets) : std::make_shared<std::vector<FSubobjectDefaults>>();
    Next->push_back(std::move(Defaults));
    Sets = std::move(Next);
    R.bAny = true;
}

// Copies the listed properties from the template's sub-objects to the same-named ones in Object.
// The walk runs from child to parent, yet the order does not affect the result: every set reads
// from the same Template, so a property listed twice receives the same value twice.
void QSPrivate::CopySubobjectDefaults(const UClass* Class, UObject* Object, const UObject* Template)
{
    FSubobjectDefaultsRegistry& R = SubobjectDefaults();
    if (!R.bAny || !Object || !Template)
    {
        return;
    }
    for (const UClass* Current = Class; Current && !Current->HasAnyClassFlags(EClassFlags::Native); Current = Current->GetSuperClass())
    {
        std::shared_ptr<const std::vector<FSubobjectDefaults>> Sets;
        {
            std::lock_guard Lock(R.Mutex);
            if (const auto It = R.ByClass.find(Current); It != R.ByClass.end())
            {
                Sets = It->second;
            }
        }
        if (!Sets)
        {
            continue;
        }
        for (const FSubobjectDefaults& Set : *Sets)
        {
            const UObject* Source = StaticFindObject(nullptr, const_cast<UObject*>(Template), Set.Name);
            UObject* Own = StaticFindObject(nullptr, Object, Set.Name);
            // The classes must match exactly because the same property is applied to both objects'
            // memory. A sub-object missing on either side is skipped, and so is one that is its
            // own source.
            if (!Source || !Own || Own == Source || Own->GetClass() != Source->GetClass())
            {
                continue;
            }
            for (const FProperty* Property : Set.Properties)
            {
                Property->GetType().Copy(Property->ContainerPtrToValuePtr(static_cast<void*>(Own)), Property->ContainerPtrToValuePtr(static_cast<const void*>(Source)));
            }
        }
    }
}

// Case is ignored because both the stored key and the query are lowered. The path is not trimmed
// here; FindClass does that before calling.
UClass* QSPrivate::FindContentClass(std::string_view Path)
{
    FTypeRegistry& R = Registry();
    std::lock_guard Lock(R.Mutex);
    const auto It = R.ContentClassesByPath.find(QS::ToLower(Path));
    return It == R.ContentClassesByPath.end() ? nullptr : It->second;
}

void QSPrivate::RegisterStructDescriptor(UScriptStruct* Struct)
{
    FTypeRegistry& R = Registry();
    std::unique_lock Lock(R.Mutex);
    RegisterUniqueName(R.StructsByName, Struct, Lock, "structures");
    R.Structs.push_back(Struct);
}

// --- UStruct ----------------------------------------------------------------------------------------------------

UStruct::UStruct(FName InName, FName InModule, UStruct* InSuper) : Name(InName), Module(InModule), Super(InSuper)
{
    // Chain lists the ancestors from the root down to this type. Two levels below the root, Depth
    // is 2 and the three slots hold root, parent and this, so one slot is enough to test for an
    // ancestor. The entries are raw pointers: Super must be complete before this runs and must
    // outlive its children.
    Depth = Super ? Super->Depth + 1 : 0;
    Chain = std::make_unique<const UStruct*[]>(Depth + 1);
    for (uint32 Level = 0; Level < Depth; ++Level)
    {
        Chain[Level] = Super->Chain[Level];
    }
    Chain[Depth] = this;
}
UStruct::~UStruct() = default;

FString UStruct::GetPathName() const
{
    if (!PathName.empty())
    {
        return PathName;
    }
    // Native types have no stored path, so it is derived: module "Engine" and name "Actor" give
    // "/Script/Engine.Actor", a form that ParseTypeReference can read back.
    return "/Script/" + Module.ToString() + "." + Name.ToString();
}

// Inherited properties come first, root to leaf, then this type's own in the order they were
// added. The returned pointers remain owned by the types that declare them.
std::vector<const FProperty*> UStruct::GetAllProperties() const
{
    std::vector<const FProperty*> Result;
    if (Super)
    {
        Result = Super->GetAllProperties();
    }
    for (const auto& Property : Properties)
    {
        Result.push_back(Property.get());
    }
    return Result;
}

// The search starts at this type, so a property declared here hides an inherited one of the same
// name.
const FProperty* UStruct::FindPropertyByName(FName PropertyName) const
{
    for (const UStruct* Current = this; Current; Current = Current->Super)
    {
        for (const auto& Property : Current->Properties)
        {
            if (Property->GetFName() == PropertyName)
            {
                return Property.get();
            }
        }
    }
    return nullptr;
}

void UStruct::AddProperty(std::unique_ptr<FProperty> Property) { Properties.push_back(std::move(Property)); }

// --- UScriptStruct ----------------------------------------------------------------------------------------------

UScriptStruct::UScriptStruct(FName InName, FName InModule, UScriptStruct* InSuper, FOps InOps)
    : UStruct(InName, InModule, InSuper), Ops(InOps)
{
}

// Compares registered properties only, inherited ones included: a member that was never registered
// cannot make two values differ, and a structure without properties always compares equal. A and B
// must both point to values of this structure.
bool UScriptStruct::CompareScriptStruct(const void* A, const void* B) const
{
    for (const FProperty* Property : GetAllProperties())
    {
        if (!Property->GetType().Identical(Property->ContainerPtrToValuePtr(A), Property->ContainerPtrToValuePtr(B)))
        {
            return false;
        }
    }
    return true;
}

UScriptStruct* UScriptStruct::FindStruct(std::string_view NameOrPath)
{
    FTypeRegistry& R = Registry();
    std::lock_guard Lock(R.Mutex);
    return FindRegisteredType(R.StructsByName, NameOrPath, "F");
}

std::vector<UScriptStruct*> UScriptStruct::GetAllStructs()
{
    FTypeRegistry& R = Registry();
    std::lock_guard Lock(R.Mutex);
    return R.Structs;
}

// --- UEnum ------------------------------------------------------------------------------------------------------

UEnum::UEnum(FName InName, std::vector<std::pair<FName, int64>> InEntries) : Name(InName), Entries(std::move(InEntries)) {}

FName UEnum::GetNameByValue(int64 Value) const
{
    for (const auto& [EntryName, EntryValue] : Entries)
    {
        if (EntryValue == Value)
        {
            return EntryName;
        }
    }
    return NAME_None;
}

FString UEnum::GetNameStringByValue(int64 Value) const
{
    const FName EntryName = GetNameByValue(Value);
    // An entry may really be called None. The validity check tells that case, which returns its
    // name, from an unknown value, which returns an empty string.
    return EntryName.IsNone() && !IsValidEnumValue(Value) ? FString() : EntryName.ToString();
}

// " EAlphaBlendOption::cubic " is trimmed, loses its scope and matches Cubic without regard to
// case, giving 1. The scope itself is not compared with this enumeration's name. A miss returns
// INDEX_NONE, which looks the same as an entry holding that value.
int64 UEnum::GetValueByName(std::string_view Text) const
{
    Text = QS::TrimView(Text);
    const size_t Scope = Text.rfind("::");
    if (Scope != std::string_view::npos)
    {
        Text = Text.substr(Scope + 2);
    }
    for (const auto& [EntryName, EntryValue] : Entries)
    {
        if (EntryName.IsEqual(Text) || QS::EqualsIgnoreCase(EntryName.ToString(), Text))
        {
            return EntryValue;
        }
    }
    return INDEX_NONE;
}

bool UEnum::IsValidEnumValue(int64 Value) const
{
    for (const auto& Entry : Entries)
    {
        if (Entry.second == Value)
        {
            return true;
        }
    }
    return false;
}

namespace
{
std::mutex& EnumRegistryLock()
{
    static std::mutex Lock;
    return Lock;
}
std::vector<UEnum*>& EnumRegistry()
{
    static auto* Enums = new std::vector<UEnum*>();
    return *Enums;
}
} // namespace

// Any "= value" part in the text is cut off, since the numbers come from Values. "A = 4, B" with
// {4, 5} gives A = 4 and B = 5.
UEnum* QSPrivate::MakeEnum(const char* Name, const char* EntriesText, const int64* Values, int32 Count)
{
    std::vector<std::pair<FName, int64>> Entries;
    const std::vector<FString> Pieces = QS::Split(EntriesText, ",", true);
    int32 Index = 0;
    for (const FString& Piece : Pieces)
    {
        std::string_view Entry = QS::TrimView(Piece);
        const size_t Eq = Entry.find('=');
        if (Eq != std::string_view::npos)
        {
            Entry = QS::TrimView(Entry.substr(0, Eq));
        }
        // An empty piece does not advance Index, so a trailing comma in the text does not shift
        // the pairing.
        if (Entry.empty() || Index >= Count)
        {
            continue;
        }
        Entries.emplace_back(FName(Entry), Values[Index]);
        ++Index;
    }
    UEnum* Enum = new UEnum(FName(Name), std::move(Entries));
    const std::lock_guard Guard(EnumRegistryLock());
    EnumRegistry().push_back(Enum);
    return Enum;
}

// Only the nearest step in the chain runs, starting with this structure's own. A derived structure
// that sets a step therefore replaces its base's and must do any base work itself.
void UScriptStruct::AfterImport(void* Memory) const
{
    for (const UScriptStruct* Struct = this; Struct; Struct = static_cast<const UScriptStruct*>(Struct->GetSuperStruct()))
    {
        if (Struct->AfterImportStep)
        {
            Struct->AfterImportStep(Memory);
            return;
        }
    }
}

// The full name is needed, in any case: unlike class lookup, this neither trims the text nor tries
// it without a prefix. Enumeration names are not checked for uniqueness, so the first one
// registered wins.
UEnum* UEnum::FindEnum(std::string_view Name)
{
    const std::lock_guard Guard(EnumRegistryLock());
    for (UEnum* Enum : EnumRegistry())
    {
        if (QS::EqualsIgnoreCase(Enum->GetFName().ToString(), Name))
        {
            return Enum;
        }
    }
    return nullptr;
}

// --- UClass -----------------------------------------------------------------------------------------------------

UClass::UClass(FName InName, FName InModule, UClass* InSuper, FFactory InFactory, EClassFlags InFlags)
    : UStruct(InName, InModule, InSuper), Factory(InFactory), Flags(InFlags)
{
    if (InSuper)
    {
        // The table is copied once, here. A parent must have all its interfaces added before a
        // child class is made, because later additions do not reach the child's table.
        InterfaceTable = InSuper->InterfaceTable;
        // A configured class's subclasses are configured too: each reads its base's section, then its own.
        if (InSuper->HasAnyClassFlags(EClassFlags::Config))
        {
            Flags = Flags | EClassFlags::Config;
        }
    }
}

FString UClass::GetConfigName() const
{
    for (const UClass* Current = this; Current; Current = Current->GetSuperClass())
    {
        if (!Current->ConfigName.empty())
        {
            return Current->ConfigName;
        }
    }
    return FString();
}

void UClass::AddInterface(UClass* InterfaceClass, FInterfaceCast Cast)
{
    if (!InterfaceClass || !Cast)
    {
        return;
    }
    Interfaces.push_back({InterfaceClass, Cast});
    // The interface answers for the interface classes it derives from too (below UInterface), as a walk over the
    // declarations would: the first declaration of this class that derives from one wins over the parents'.
    static std::atomic<int32> NextSlot{0};
    for (UClass* Current = InterfaceClass; Current && Current != UInterface::StaticClass(); Current = Current->GetSuperClass())
    {
        if (Current->InterfaceSlot < 0)
        {
            // Slots are numbered across all interface classes and handed out on first use. Tables
            // are indexed by slot, and null marks an interface the class does not have.
            Current->InterfaceSlot = NextSlot.fetch_add(1);
        }
        const size_t Slot = size_t(Current->InterfaceSlot);
        // The last entry is the one just added, so it is left out or it would always match itself.
        // If IB derives from IA and a class declares IB, then IA, the IA slot keeps IB's cast. A
        // cast inherited from the parent class is overwritten.
        const bool bDeclaredEarlier = std::any_of(Interfaces.begin(), Interfaces.end() - 1,
                                                  [Current](const FImplementedInterface& Earlier) { return Earlier.Class->IsChildOf(Current); });
        if (bDeclaredEarlier)
        {
            continue;
        }
        if (InterfaceTable.size() <= Slot)
        {
            InterfaceTable.resize(Slot + 1, nullptr);
        }
        InterfaceTable[Slot] = Cast;
    }
}

UClass::FInterfaceCast UClass::FindInterfaceCastSlowly(const UClass* InterfaceClass) const
{
    if (!InterfaceClass)
    {
        return nullptr;
    }
    // Reads the declarations instead of the slot table: this class's own in order, then each
    // ancestor's. The first entry that is, or derives from, the requested interface supplies the
    // cast.
    for (const UClass* Current = this; Current; Current = Current->GetSuperClass())
    {
        for (const FImplementedInterface& Entry : Current->Interfaces)
        {
            if (Entry.Class->IsChildOf(InterfaceClass))
            {
                return Entry.Cast;
            }
        }
    }
    return nullptr;
}

UClass::FFactory UClass::GetFactory() const
{
    for (const UClass* Current = this; Current; Current = Current->GetSuperClass())
    {
        // Content classes are created with a null factory, so the nearest native ancestor builds
        // their instances. The search ends at that ancestor even if its factory is null, and null
        // then means that no instance can be made.
        if (Current->HasAnyClassFlags(EClassFlags::Native))
        {
            return Current->Factory;
        }
    }
    return nullptr;
}

bool UClass::InstancesCopyDefaults() const
{
    for (const UClass* Current = this; Current; Current = Current->GetSuperClass())
    {
        if (Current->bCopyDefaults)
        {
            return true;
        }
    }
    return false;
}

UObject* UClass::GetDefaultObject() const
{
    // Built on first request; other threads asking meanwhile wait for it. Code run during this
    // construction must not request the same class's default object, because call_once cannot be
    // re-entered with the same flag. Without a factory the result stays null.
    std::call_once(DefaultObjectOnce, [this] {
        if (!GetFactory())
        {
            return;
        }
        FObjectCreateParams Params;
        Params.Class = const_cast<UClass*>(this);
        Params.Name = FName("Default__" + GetName());
        Params.Flags = EObjectFlags::ClassDefaultObject;
        UObject* Default = StaticConstructObject(Params);
        DefaultObject = Default;
        if (Default && HasAnyClassFlags(EClassFlags::Config))
        {
            // Configuration is loaded after construction, so configured values replace those the
            // constructor set.
            Default->LoadConfig();
        }
    });
    return DefaultObject;
}

UClass* UClass::FindClass(std::string_view NameOrPath)
{
    const std::string_view Text = QS::TrimView(NameOrPath);
    if (Text.starts_with('/') && !Text.starts_with("/Script/"))
    {
        // FindContentClass locks the registry itself, so this branch has to return before the lock
        // below is taken.
        return QSPrivate::FindContentClass(Text);
    }
    FTypeRegistry& R = Registry();
    std::lock_guard Lock(R.Mutex);
    return FindRegisteredType(R.ClassesByName, Text, "UA");
}

std::vector<UClass*> UClass::GetAllClasses()
{
    FTypeRegistry& R = Registry();
    std::lock_guard Lock(R.Mutex);
    return R.Classes;
}

UClass* UClass::CreateContentClass(UClass* Parent, FName Name, FString Path, FString& OutError)
{
    if (!Parent)
    {
        OutError = "a content class needs a parent class";
        return nullptr;
    }
    // Leaving out the Native flag is what marks this as a content class: the walks over sub-object
    // records and GetFactory depend on it. The constructor still adds Config if the parent has it.
    return QSPrivate::RegisterContentClass(std::make_unique<UClass>(Name, Parent->GetModuleName(), Parent, nullptr, EClassFlags::None), std::move(Path),
                                           OutError);
}

// On refusal the unique_ptr destroys the class and OutError says why. On success ownership is
// released and the tables keep a raw pointer. The path and the copy-defaults flag are set before
// the class is published, so no lookup sees it half set up.
UClass* QSPrivate::RegisterContentClass(std::unique_ptr<UClass> Class, FString Path, FString& OutError)
{
    if (!Class)
    {
        OutError = "no class was made for " + Path;
        return nullptr;
    }
    Class->SetPathName(std::move(Path));
    Class->SetInstancesCopyDefaults();
    const FName Name = Class->GetFName();
    // Content is outside input: a name that is taken refuses the class instead of stopping the process.
    FTypeRegistry& R = Registry();
    std::lock_guard Lock(R.Mutex);
    if (const auto It = R.ClassesByName.find(Name); It != R.ClassesByName.end())
    {
        OutError = "the class name " + Name.ToString() + " is taken by " + It->second->GetPathName();
        return nullptr;
    }
    R.ClassesByName.emplace(Name, Class.get());
    R.ContentClassesByPath.emplace(QS::ToLower(Class->GetPathName()), Class.get());
    R.Classes.push_back(Class.get());
    return Class.release();
}

// A class's own function hides an inherited one of the same name. The result points into the
// declaring class's list, so it must not be kept across changes to that list.
const UClass::FFunction* UClass::FindFunctionByName(FName FunctionName) const
{
    for (const UClass* Each = this; Each; Each = Each->GetSuperClass())
    {
        for (const FFunction& Function : Each->Functions)
        {
            if (Function.Name == FunctionName)
            {
                return &Function;
            }
        }
    }
    return nullptr;
}
