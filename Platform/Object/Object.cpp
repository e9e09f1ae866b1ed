/*
 * Keeps the table of objects and takes them through creation, lookup, renaming, configuration and
 * destruction. StaticConstructObject hands its parameters through GPendingCreate to the UObject
 * constructor, which registers the object in FObjectArray: a numbered slot, an entry by outer and
 * name, and a place in its outer's list or among the roots. MarkAsGarbage only flags and queues an
 * object with its inners; CollectGarbage later calls BeginDestroy on the queued objects, unlinks
 * them and deletes them. The table is guarded by one recursive mutex, and a serial number in each
 * slot tells a new occupant from an old one.
 */
#include "Object/Object.h"
#include "Object/GarbageCollection.h"
#include "Object/ClassRegistration.h"
#include "Object/ContentClass.h"
#include "Object/WeakObjectPtr.h"
#include "Core/ConfigCache.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <unordered_map>
#include <unordered_set>
#include <mutex>

QS_DECLARE_LOG_CATEGORY(LogObject);
QS_DEFINE_LOG_CATEGORY(LogObject, Log);

// Constant-initialised, so that objects made during static initialisation find it ready.
constinit std::array<std::atomic<QSPrivate::FObjectSlot*>, QSPrivate::MaxObjectSlotBlocks> QSPrivate::GObjectSlotBlocks{};

namespace
{
// Goes up when an object is marked as garbage and again when its slot is freed, so an unchanged
// count means that no object has gone either way since the last reading.
std::atomic<uint64> GObjectInvalidations{0};
using QSPrivate::FObjectSlot;
constexpr int32 SlotBlockBits = QSPrivate::ObjectSlotBlockBits;
constexpr int32 SlotBlockSize = QSPrivate::ObjectSlotBlockSize;
constexpr int32 MaxSlotBlocks = QSPrivate::MaxObjectSlotBlocks;

// Objects by outer and name: the lookup behind StaticFindObject, so that finding one of many siblings does
// not walk them all.
struct FOuterAndName
{
    // Null for a root, so roots are found through the same map as inner objects.
    const UObject* Outer = nullptr;
    FName Name;
    bool operator==(const FOuterAndName&) const = default;
};

struct FOuterAndNameHash
{
    size_t operator()(const FOuterAndName& Key) const noexcept
    {
        // Standard hashes of pointers and integers may be the plain value. Multiplying the name's
        // hash spreads its bits before the XOR, so that keys with close values do not pile up in
        // the same buckets.
        return std::hash<const void*>()(Key.Outer) ^ (std::hash<FName>()(Key.Name) * 0x9E3779B97F4A7C15ull);
    }
};

struct FObjectArray
{
    std::array<std::atomic<FObjectSlot*>, MaxSlotBlocks>& Blocks = QSPrivate::GObjectSlotBlocks;
    // One past the highest index handed out so far. It does not shrink: scans over the table run
    // from 0 to here and must expect empty slots.
    int32 NumSlots = 0;
    std::vector<int32> FreeSlots;
    std::vector<UObject*> Roots; // objects without outer, in creation order
    // Objects flagged Garbage that no collection has picked up yet. MarkRecursive adds an object
    // only when it sets that flag, so an object is queued once.
    std::vector<UObject*> PendingKill;
    // The last number given to an unnamed object, by class name. The count is shared by all outers
    // and does not go back when objects are destroyed.
    std::unordered_map<FName, int32> NameCounters;
    std::unordered_multimap<FOuterAndName, UObject*, FOuterAndNameHash> ByOuterAndName;
    // Recursive because code under the lock comes back for it: DestroyAllObjects calls
    // MarkAsGarbage while holding it, and a BeginDestroy or destructor run by CollectGarbage may
    // mark, look up or collect in turn.
    std::recursive_mutex Mutex;
    int32 NumLive = 0;

    // Kept across collections so that a steady stream of short-lived objects (an AI action each, say) costs the
    // lookup and the collector no allocation once they have reached their working size.
    using FNameNode = decltype(ByOuterAndName)::node_type;
    static constexpr size_t MaxSpareNameNodes = 256;
    std::vector<FNameNode> SpareNameNodes;
    std::vector<UObject*> CollectBatch;
    std::vector<UObject*> CollectMore;
    std::vector<std::pair<int32, int32>> CollectOrder;
    std::vector<UObject*> UnlinkOuters;
    // True while a collection is using the three lists above and CollectOrder; one nested inside
    // it must not touch them.
    bool bCollecting = false;

    static FObjectSlot* Slot(int32 Index) { return QSPrivate::FindObjectSlot(Index); }

    // Takes the most recently freed index if there is one, otherwise the next unused one. The
    // caller holds Mutex. The slot's serial is left alone here, since Free has already moved it
    // on.
    int32 Allocate(UObject* Object)
    {
        int32 Index;
        if (!FreeSlots.empty())
        {
            Index = FreeSlots.back();
            FreeSlots.pop_back();
        }
        else
        {
            Index = NumSlots++;
            // The high bits of the index choose the block, which is allocated when its first index
            // is handed out. Blocks are not moved or released afterwards, so a slot's address
            // stays valid while the table grows.
            const int32 Block = Index >> SlotBlockBits;
            if (Block >= MaxSlotBlocks)
            {
                QSFatalError("Too many objects");
            }
            if (!Blocks[size_t(Block)].load(std::memory_order_relaxed))
            {
                // The release store publishes the block only after its slots are constructed, so a
                // reader that loads the pointer with acquire and without the mutex does not see
                // half-made slots.
                Blocks[size_t(Block)].store(new FObjectSlot[SlotBlockSize], std::memory_order_release);
            }
        }
        Slot(Index)->Object.store(Object, std::memory_order_release);
        ++NumLive;
        return Index;
    }

    void LinkName(UObject* Outer, FName Name, UObject* Object)
    {
        if (SpareNameNodes.empty())
        {
            ByOuterAndName.emplace(FOuterAndName{Outer, Name}, Object);
            return;
        }
        FNameNode Node = std::move(SpareNameNodes.back());
        SpareNameNodes.pop_back();
        // A node's key may be changed only while it is outside the map, so both halves are
        // rewritten before the node goes back in.
        Node.key() = FOuterAndName{Outer, Name};
        Node.mapped() = Object;
        ByOuterAndName.insert(std::move(Node));
    }

    // Must be called with the outer and name the object was linked under, that is, before either
    // field changes. Without a matching entry it does nothing.
    void UnlinkName(UObject* Outer, FName Name, const UObject* Object)
    {
        for (auto [It, End] = ByOuterAndName.equal_range({Outer, Name}); It != End; ++It)
        {
            // Several objects may share one outer and name, so the entry is chosen by address and
            // not by key alone.
            if (It->second == Object)
            {
                if (SpareNameNodes.size() < MaxSpareNameNodes)
                {
                    // Reserves the full size once, so that later returns of nodes do not allocate.
                    if (SpareNameNodes.capacity() == 0)
                    {
                        SpareNameNodes.reserve(MaxSpareNameNodes);
                    }
                    SpareNameNodes.push_back(ByOuterAndName.extract(It));
                }
                else
                {
                    ByOuterAndName.erase(It);
                }
                // Extracting or erasing has invalidated the iterator, so the loop must not go on.
                return;
            }
        }
    }

    void Free(int32 Index)
    {
        FObjectSlot* S = Slot(Index);
        S->Object.store(nullptr, std::memory_order_release);
        // Makes handles to the old occupant stale. If slot 7 has serial 4, a handle to its object
        // holds 7 and 4; after this the serial is 5, and the next object in slot 7 takes 5, so the
        // old handle does not match it.
        S->Serial.fetch_add(1, std::memory_order_acq_rel);
        GObjectInvalidations.fetch_add(1, std::memory_order_release);
        FreeSlots.push_back(Index);
        --NumLive;
    }
};

// Allocated on first use and not deleted, so objects made during static initialisation, or touched
// while the process exits, still find a table.
FObjectArray& Objects()
{
    static FObjectArray* Instance = new FObjectArray;
    return *Instance;
}

// The parameters for the next object constructed on this thread. Being thread-local, it lets two
// threads construct objects without taking each other's parameters.
thread_local const FObjectCreateParams* GPendingCreate = nullptr;

// Counts the outers above an object: 0 for a root, 1 for an object directly inside a package, 2
// for an object inside that one.
int32 Depth(const UObject* Object)
{
    int32 D = 0;
    for (const UObject* Outer = Object->GetOuter(); Outer; Outer = Outer->GetOuter())
    {
        ++D;
    }
    return D;
}
} // namespace

struct QSObjectInternals
{
    static void MarkRecursive(UObject* Object, std::vector<UObject*>& Out)
    {
        // An object already marked was queued then together with its inners, so stopping here
        // avoids a second entry and a second walk.
        if (Object->HasAnyFlags(EObjectFlags::Garbage))
        {
            return;
        }
        Object->SetFlags(EObjectFlags::Garbage);
        GObjectInvalidations.fetch_add(1, std::memory_order_release);
        Out.push_back(Object);
        for (UObject* Inner : Object->Inners)
        {
            MarkRecursive(Inner, Out);
        }
    }

    // Takes a collection's objects (each flagged BeginDestroyed) out of their outers' lists and the lookup:
    // one pass over each list they were in, however many of its objects go.
    static void UnlinkAll(const std::vector<UObject*>& Batch, std::vector<UObject*>& Outers)
    {
        FObjectArray& A = Objects();
        Outers.clear();
        bool bRoots = false;
        for (UObject* Object : Batch)
        {
            // The lookup entry goes while Outer and Name are still readable. Freeing the slot
            // here, before deletion, means that destructors already see the whole batch as gone
            // from the table.
            A.UnlinkName(Object->Outer, Object->Name, Object);
            if (Object->Outer)
            {
                Outers.push_back(Object->Outer);
            }
            else
            {
                bRoots = true;
            }
            A.Free(Object->Index);
        }
        // Sorting brings equal pointers together so that unique can drop them: three objects under
        // one outer leave one entry, and that outer's list is filtered once.
        std::sort(Outers.begin(), Outers.end());
        Outers.erase(std::unique(Outers.begin(), Outers.end()), Outers.end());
        const auto IsGoing = [](const UObject* Object) { return Object->HasAnyFlags(EObjectFlags::BeginDestroyed); };
        for (UObject* Outer : Outers)
        {
            // Reads flags from the listed objects and writes to outers that may themselves be in
            // the batch, so this has to happen before any of them is deleted.
            std::erase_if(Outer->Inners, IsGoing);
        }
        if (bRoots)
        {
            std::erase_if(A.Roots, IsGoing);
        }
    }

    // Runs from the UObject constructor, before the derived constructors. Those can therefore
    // already use the object's class, outer, name and flags, and create sub-objects inside it.
    static void Init(UObject* Object, const FObjectCreateParams& Params)
    {
        FObjectArray& A = Objects();
        std::lock_guard Lock(A.Mutex);
        Object->Class = Params.Class;
        Object->Outer = Params.Outer;
        Object->Flags = Params.Flags;
        Object->Name = Params.Name;
        if (Object->Name.IsNone())
        {
            // An unnamed object gets its class name and the next number, starting at 1. A name
            // given by the caller is used as it is, without looking for siblings that have it
            // already.
            int32& Counter = A.NameCounters[Params.Class->GetFName()];
            Object->Name = FName(Params.Class->GetFName(), ++Counter);
        }
        Object->Index = A.Allocate(Object);
        // Read after Allocate, so it is the serial the slot has for this occupant; together with
        // Index it identifies the object.
        Object->Serial = A.Slot(Object->Index)->Serial.load();
        A.LinkName(Object->Outer, Object->Name, Object);
        if (Params.Outer)
        {
            Params.Outer->Inners.push_back(Object);
        }
        else
        {
            A.Roots.push_back(Object);
        }
    }
};

// --- UObject ----------------------------------------------------------------------------------------------------

UClass* UObject::StaticClass()
{
    static UClass* Class = [] {
        auto* C = new UClass(FName("Object"), FName("CoreUObject"), nullptr, &QSPrivate::ConstructForFactory<UObject>, EClassFlags::Native);
        QSPrivate::RegisterClassDescriptor(C);
        return C;
    }();
    return Class;
}

QS_IMPLEMENT_CLASS(UPackage, "CoreUObject")
QS_IMPLEMENT_ABSTRACT_CLASS(UInterface, "CoreUObject")

UObject::UObject()
{
    const FObjectCreateParams* Params = GPendingCreate;
    QS_CHECKF(Params, "Objects are created with NewObject");
    // Cleared as soon as it is read: an object constructed inside a derived constructor must bring
    // its own parameters and would otherwise register with this object's.
    GPendingCreate = nullptr;
    QSObjectInternals::Init(this, *Params);
}

UObject::~UObject() = default;

// Joins the names from the root down with dots, such as "/Game/Maps/Test.Door" for Door inside
// that package. This is the form FindObjectByPath takes apart.
FString UObject::GetPathName() const
{
    if (!Outer)
    {
        return Name.ToString();
    }
    return Outer->GetPathName() + "." + Name.ToString();
}

// Changes name, outer or both; a null argument keeps the present value, so null for the outer does
// not turn an inner object into a root. Returns false and changes nothing if the move would close
// a loop of outers or the name is taken.
bool UObject::Rename(const char* NewName, UObject* NewOuter)
{
    UObject* const TargetOuter = NewOuter ? NewOuter : Outer;
    const FName TargetName = NewName ? FName(NewName) : Name;
    for (const UObject* Check = TargetOuter; Check; Check = Check->Outer)
    {
        // Meeting this object on the way up means the target is the object itself or something
        // inside it, and the outer chain would then have no end.
        if (Check == this)
        {
            return false;
        }
    }
    // Finding this object itself is no clash, so renaming to the present name succeeds. Objects
    // marked as garbage are not found and do not block a name.
    if (const UObject* Clash = StaticFindObject(nullptr, TargetOuter, TargetName); Clash && Clash != this)
    {
        return false;
    }
    FObjectArray& A = Objects();
    std::unique_lock Lock(A.Mutex);
    // Worked out now, because Outer is overwritten below while the answer is needed again after
    // that.
    const bool bNewOuter = TargetOuter != Outer;
    // The lookup is keyed by outer and name: left at the old key, the entry would outlive this object.
    A.UnlinkName(Outer, Name, this);
    A.LinkName(TargetOuter, TargetName, this);
    if (bNewOuter)
    {
        // The object goes to the end of its new list, so among siblings of the same name it ranks
        // after those already there.
        std::erase(Outer ? Outer->Inners : A.Roots, this);
        (TargetOuter ? TargetOuter->Inners : A.Roots).push_back(this);
        Outer = TargetOuter;
    }
    Name = TargetName;
    if (bNewOuter)
    {
        // Told outside the table's lock: the objects below may look things up.
        Lock.unlock();
        // The lambda receives itself as Self in order to recurse. An object is told before its
        // inners; a change of name alone tells nobody.
        const auto Tell = [](auto& Self, UObject& Object) -> void {
            Object.OuterChainChanged();
            for (UObject* Inner : Object.GetInnerObjects())
            {
                Self(Self, *Inner);
            }
        };
        Tell(Tell, *this);
    }
    return true;
}

void UObject::MarkPackageDirty() const
{
    // Does nothing when the outermost object is not a package.
    if (UPackage* Package = Cast<UPackage>(GetOutermost()))
    {
        Package->SetDirtyFlag(true);
    }
}

UObject* UObject::GetOutermost() const
{
    const UObject* Current = this;
    while (Current->Outer)
    {
        Current = Current->Outer;
    }
    return const_cast<UObject*>(Current);
}


bool UObject::Implements(const UClass* InterfaceClass) const { return Class && Class->ImplementsInterface(InterfaceClass); }

// Passes the question up the outers and holds no world of its own: a chain that ends at a root
// without another answer gives null.
UWorld* UObject::GetWorld() const { return Outer ? Outer->GetWorld() : nullptr; }

// The object's memory stays valid until the next CollectGarbage, but StaticFindObject stops
// returning it and its inners at once. Templates ignore the call.
void UObject::MarkAsGarbage()
{
    if (IsTemplate())
    {
        return;
    }
    FObjectArray& A = Objects();
    std::lock_guard Lock(A.Mutex);
    QSObjectInternals::MarkRecursive(this, A.PendingKill);
}

FDelegateOwner UObject::GetDelegateOwner() const
{
    FDelegateOwner Owner;
    Owner.Object = this;
    // Packs the index into the upper 32 bits and the serial into the lower 32: index 3 with serial
    // 5 gives 0x0000000300000005, which the function below splits into 3 and 5 again. The casts to
    // uint32 keep a sign bit from spilling into the other half.
    Owner.Token = (uint64(uint32(Index)) << 32) | uint32(Serial);
    Owner.IsAliveFn = [](const void*, uint64 Token) {
        // Works from the token alone and ignores the pointer, which may name freed memory by then.
        return QSPrivate::ResolveWeakHandle(FWeakObjectHandle{int32(Token >> 32), int32(Token & 0xffffffffu)}, false) != nullptr;
    };
    return Owner;
}

namespace
{
// A key of a read section that names no configured property of the section's class, logged once a process.
void ReportUnknownConfigKeys(const FString& File, const UClass& SectionClass, const FConfigSection& Section)
{
    static std::mutex Mutex;
    static std::unordered_set<FString> Reported;
    for (const auto& [Key, Value] : Section.GetPairs())
    {
        const FProperty* Property = SectionClass.FindPropertyByName(FName::Find(Key));
        if (Property && Property->HasAnyFlags(EPropertyFlags::Config))
        {
            continue;
        }
        const FString Section = SectionClass.GetConfigSection();
        {
            std::lock_guard Lock(Mutex);
            // Lower-cased, so spellings that differ only in case count as one key. The newlines
            // keep the three parts apart, and the lock covers only the set, not the logging.
            if (!Reported.insert(QS::ToLower(File + "\n" + Section + "\n" + Key)).second)
            {
                continue;
            }
        }
        QS_LOG(LogObject, Warning, "[%s] of %s: %s names no configured property of %s: ignored", Section.c_str(), File.c_str(), Key.c_str(),
               SectionClass.GetName().c_str());
    }
}
} // namespace

void UObject::LoadConfig()
{
    const FString File = Class->GetConfigName();
    if (File.empty())
    {
        return;
    }
    // The engine's order: the class defaults (in place already), then the section of each configured class from the
    // topmost base down to the object's own, each over the ones before.
    std::vector<const UClass*> Chain;
    // Stops at the first class without the Config flag; configured classes above such a gap are
    // not read.
    for (const UClass* Current = Class; Current && Current->HasAnyClassFlags(EClassFlags::Config); Current = Current->GetSuperClass())
    {
        Chain.push_back(Current);
    }
    const FConfigFile& Config = FConfigCache::Get().GetFile(File);
    bool bAnySection = false;
    // The chain was gathered from the object's class upwards and is read backwards. With C
    // deriving from B and B from A, the sections apply as A, B, C, so a key present in A and C
    // ends with C's value.
    for (auto ChainIt = Chain.rbegin(); ChainIt != Chain.rend(); ++ChainIt)
    {
        const UClass& SectionClass = **ChainIt;
        const FConfigSection* Section = Config.FindSection(SectionClass.GetConfigSection());
        if (!Section)
        {
            continue;
        }
        bAnySection = true;
        ReportUnknownConfigKeys(File, SectionClass, *Section);
        for (const FProperty* Property : Class->GetAllProperties())
        {
            if (!Property->HasAnyFlags(EPropertyFlags::Config))
            {
                continue;
            }
            // A key may occur several times in a section, so its values are imported together. A
            // property without a key keeps what it has.
            const std::vector<FString> Values = Section->FindAll(Property->GetName());
            if (Values.empty())
            {
                continue;
            }
            FPropertyImportContext Context;
            Context.Outer = this;
            if (!QSPrivate::ImportConfigValues(*Property, Values, this, Context))
            {
                QS_LOG(LogObject, Warning, "%s: config value of %s in [%s] not understood: %s", GetName().c_str(), Property->GetName().c_str(),
                       SectionClass.GetConfigSection().c_str(), Context.Error.c_str());
            }
        }
    }
    // Without a section the default object holds what its constructor gives, which instances get themselves.
    if (bAnySection && IsTemplate())
    {
        // From now on StaticConstructObject copies new instances from the default object, which is
        // how they get the values read here.
        Class->SetInstancesCopyDefaults();
    }
}

// Puts configured properties back to their constructor values before reading the files again, so a
// key that has been removed falls back instead of keeping its last value. Other properties are
// left alone.
void UObject::ReloadConfig()
{
    FObjectCreateParams Params;
    Params.Class = Class;
    Params.Flags = EObjectFlags::Transient;
    Params.bConstructorValuesOnly = true;
    // Null for an abstract class, among others; then only the reading below takes place.
    if (UObject* Fresh = StaticConstructObject(Params))
    {
        for (const FProperty* Property : Class->GetAllProperties())
        {
            if (Property->HasAnyFlags(EPropertyFlags::Config))
            {
                Property->GetType().Copy(Property->ContainerPtrToValuePtr(this), Property->ContainerPtrToValuePtr(Fresh));
            }
        }
        Fresh->MarkAsGarbage();
    }
    LoadConfig();
}

void UObject::SaveConfig()
{
    const FString File = Class->GetConfigName();
    if (File.empty())
    {
        return;
    }
    for (const FProperty* Property : Class->GetAllProperties())
    {
        if (Property->HasAnyFlags(EPropertyFlags::Config))
        {
            // Inherited properties go into the object's own class section too. LoadConfig reads
            // that section last, so the saved values win over those from base sections.
            FConfigCache::Get().SetString(Class->GetConfigSection(), Property->GetName(), Property->ExportText(this), File);
        }
    }
    FConfigCache::Get().WriteUserFile(File);
}

// --- creation, lookup and collection ----------------------------------------------------------------------------

namespace
{
// Copied defaults that name one of the template's own sub-objects (its components, say) name the new object's
// sub-object of that name instead: every instance keeps its own.
void RemapTemplateSubobjects(const UClass* Class, UObject* Object, const UObject* Template)
{
    for (const FProperty* Property : Class->GetAllProperties())
    {
        if (!Property->GetType().IsObjectReference())
        {
            continue;
        }
        UObject*& Reference = *static_cast<UObject**>(Property->ContainerPtrToValuePtr(Object));
        // Only references to direct inners of the template are redirected; those to assets or
        // other outside objects stay shared. Template.Mesh becomes Object.Mesh, or null if the new
        // object has no inner of that name and class.
        if (Reference && Reference->GetOuter() == Template)
        {
            Reference = StaticFindObject(Reference->GetClass(), Object, Reference->GetFName());
        }
    }
}
// An object made from a template (a copy, a node of a running graph) gets its own copy of every inline object the
// template holds: inline objects are never shared, and plain copying skips them. Where its constructor made one of
// the same class, that one takes the template's values; one of another class gives way to a copy.
void CopyTemplateInlineObjects(const UClass* Class, UObject* Object, const UObject* Template)
{
    for (const FProperty* Property : Class->GetAllProperties())
    {
        if (Property->GetKind() != EPropertyKind::InstancedObject)
        {
            continue;
        }
        const UObject* Source = *static_cast<UObject* const*>(Property->ContainerPtrToValuePtr(const_cast<UObject*>(Template)));
        UObject*& Own = *static_cast<UObject**>(Property->ContainerPtrToValuePtr(Object));
        if (!Source || Own == Source || (Own && Own->GetOuter() != Object))
        {
            continue;
        }
        if (Own && Own->GetClass() == Source->GetClass())
        {
            // Works on the existing object, so pointers the constructor kept to it stay valid. The
            // three calls repeat for this inner object what StaticConstructObject does for a whole
            // one.
            CopyPropertyValues(Source->GetClass(), Own, Source);
            RemapTemplateSubobjects(Source->GetClass(), Own, Source);
            CopyTemplateInlineObjects(Source->GetClass(), Own, Source);
            continue;
        }
        FObjectCreateParams Inline;
        Inline.Outer = Object;
        Inline.Class = Source->GetClass();
        Inline.Template = Source;
        // The copy takes the source's name if it is free under the new outer. Otherwise Name stays
        // none and registration numbers it by class.
        if (!StaticFindObject(nullptr, Object, Source->GetFName()))
        {
            Inline.Name = Source->GetFName();
        }
        // Passing Source as the template makes the construction call this function again, so
        // inline objects nested inside it are copied as well.
        Own = StaticConstructObject(Inline);
    }
}
} // namespace

// Logs and returns null when there is no class, no factory, or an abstract class; only a class
// default object may be made of an abstract one. Values settle in order: constructor, added
// sub-objects, template or parent default, PostInitProperties.
UObject* StaticConstructObject(const FObjectCreateParams& Params)
{
    UClass* Class = Params.Class;
    if (!Class)
    {
        QS_LOG(LogObject, Error, "StaticConstructObject: no class");
        return nullptr;
    }
    const bool bDefault = Params.Flags & EObjectFlags::ClassDefaultObject;
    if (!bDefault && Class->HasAnyClassFlags(EClassFlags::Abstract))
    {
        QS_LOG(LogObject, Error, "StaticConstructObject: class %s is abstract", Class->GetName().c_str());
        return nullptr;
    }
    UClass::FFactory Factory = Class->GetFactory();
    if (!Factory)
    {
        QS_LOG(LogObject, Error, "StaticConstructObject: class %s cannot be instantiated", Class->GetName().c_str());
        return nullptr;
    }
    // Make the default object first, so that it never runs inside another object's construction.
    const UObject* Template = Params.bConstructorValuesOnly ? nullptr : Params.Template;
    // A template given by the caller wins over the class defaults. Without one, the default object
    // serves only if the class is marked for copying; otherwise the constructor has already set
    // the values.
    if (!bDefault && !Template && !Params.bConstructorValuesOnly && Class->InstancesCopyDefaults())
    {
        Template = Class->GetDefaultObject();
    }
    const UObject* ParentDefault = nullptr;
    // A content class starts from its parent's default object; a configured native class from its own constructor,
    // then reads its base's sections itself.
    const bool bReadsItsOwnConfig = Class->HasAnyClassFlags(EClassFlags::Native) && Class->HasAnyClassFlags(EClassFlags::Config);
    if (bDefault && !Params.bConstructorValuesOnly && !bReadsItsOwnConfig && Class->GetSuperClass() && Class->GetSuperClass()->InstancesCopyDefaults())
    {
        ParentDefault = Class->GetSuperClass()->GetDefaultObject();
    }
    const FObjectCreateParams* Previous = GPendingCreate;
    // Set directly before the factory call, since the next UObject constructor on this thread
    // takes it. Saving and restoring the old value lets creations nest.
    GPendingCreate = &Params;
    UObject* Object = Factory();
    GPendingCreate = Previous;
    if (!Params.bConstructorValuesOnly)
    {
        // Comes before the copying below, because RemapTemplateSubobjects looks up the new
        // object's own sub-objects by name.
        QSPrivate::ConstructAddedSubobjects(Class, Object, Template ? Template : ParentDefault);
    }
    if (Template && Template != Object)
    {
        // Chooses the class whose properties both objects have. With B deriving from A, making an
        // A from a B template copies A's properties; making a B from an A template also copies
        // A's, and B's additions keep their constructor values.
        const UClass* Copied = Template->GetClass()->IsChildOf(Class) ? Class : Template->GetClass();
        CopyPropertyValues(Copied, Object, Template);
        RemapTemplateSubobjects(Copied, Object, Template);
        QSPrivate::CopySubobjectDefaults(Copied, Object, Template);
        // Only for a template given by the caller; copying from the class defaults does not
        // duplicate inline objects here.
        if (Params.Template)
        {
            CopyTemplateInlineObjects(Copied, Object, Template);
        }
    }
    else if (ParentDefault)
    {
        CopyPropertyValues(Class->GetSuperClass(), Object, ParentDefault);
        RemapTemplateSubobjects(Class->GetSuperClass(), Object, ParentDefault);
        QSPrivate::CopySubobjectDefaults(Class->GetSuperClass(), Object, ParentDefault);
    }
    Object->PostInitProperties();
    return Object;
}

FPostGarbageCollectDelegate& GetPostGarbageCollectDelegate()
{
    static FPostGarbageCollectDelegate Delegate;
    return Delegate;
}

void CollectGarbage()
{
    {
        FObjectArray& A = Objects();
        std::lock_guard Lock(A.Mutex);
        // A collection started from inside another (a destructor collecting) works in lists of its own.
        const bool bOuterCollection = !A.bCollecting;
        std::vector<UObject*> NestedBatch, NestedMore, NestedOuters;
        std::vector<std::pair<int32, int32>> NestedOrder;
        std::vector<UObject*>& Batch = bOuterCollection ? A.CollectBatch : NestedBatch;
        std::vector<UObject*>& More = bOuterCollection ? A.CollectMore : NestedMore;
        std::vector<UObject*>& Outers = bOuterCollection ? A.UnlinkOuters : NestedOuters;
        std::vector<std::pair<int32, int32>>& Order = bOuterCollection ? A.CollectOrder : NestedOrder;
        A.bCollecting = true;
        // Goes round again for objects that a destructor marked during the previous round.
        while (!A.PendingKill.empty())
        {
            // Swapped, not moved: the pending list gets this list's room back for the next marks.
            Batch.clear();
            Batch.swap(A.PendingKill);
            for (UObject* Object : Batch)
            {
                // The flag makes sure BeginDestroy is called once for an object, and it is also
                // what UnlinkAll uses to recognise those going.
                if (!Object->HasAnyFlags(EObjectFlags::BeginDestroyed))
                {
                    Object->SetFlags(EObjectFlags::BeginDestroyed);
                    Object->BeginDestroy();
                }
            }
            // BeginDestroy may have marked more objects: they join this collection before anything is freed.
            while (!A.PendingKill.empty())
            {
                More.clear();
                More.swap(A.PendingKill);
                for (UObject* Object : More)
                {
                    Object->SetFlags(EObjectFlags::BeginDestroyed);
                    Object->BeginDestroy();
                    Batch.push_back(Object);
                }
            }
            if (Batch.size() > 1)
            {
                // Deepest first, marking order among equals (a stable sort without its buffer).
                Order.clear();
                for (size_t Index = 0; Index < Batch.size(); ++Index)
                {
                    // The negated depth puts deep objects first and the index settles ties. Depths
                    // 0, 2, 1, 2 give (0,0), (-2,1), (-1,2), (-2,3), which sort to indices 1, 3,
                    // 2, 0. Inner objects are thus deleted while their outers still exist.
                    Order.emplace_back(-Depth(Batch[Index]), int32(Index));
                }
                std::sort(Order.begin(), Order.end());
                More.clear();
                More.swap(Batch);
                for (const auto& [NegativeDepth, Index] : Order)
                {
                    Batch.push_back(More[size_t(Index)]);
                }
            }
            // Has to follow the sort, since Depth walks outers, and precede the deletion, since it
            // reads every object in the batch.
            QSObjectInternals::UnlinkAll(Batch, Outers);
            for (UObject* Object : Batch)
            {
                delete Object;
            }
            Batch.clear();
        }
        if (bOuterCollection)
        {
            A.bCollecting = false;
        }
    }
    // Outside the lock: a listener may touch objects.
    GetPostGarbageCollectDelegate().Broadcast();
}

namespace
{
// Default objects outlive a shutdown that destroys everything else, so the references they took (a configured
// asset, say) would dangle into the next engine run: each one that does not name a surviving object is cleared.
// A reference is only compared, never followed, since it may name an object that an earlier collection freed.
struct FDoomedReferenceClearer
{
    // Held by reference, so the set must outlive this object.
    const std::unordered_set<const UObject*>& Surviving;
    std::unordered_set<const UObject*> Visited;

    void ClearIn(const UStruct& Struct, void* Container)
    {
        for (const FProperty* Property : Struct.GetAllProperties())
        {
            void* Value = Property->ContainerPtrToValuePtr(Container);
            if (Property->GetKind() != EPropertyKind::InstancedObject)
            {
                Clear(Property->GetType(), Value);
                continue;
            }
            UObject*& Inline = *static_cast<UObject**>(Value);
            if (Inline && !Surviving.contains(Inline))
            {
                Inline = nullptr;
            }
            else if (Inline && Visited.insert(Inline).second)
            {
                ClearIn(*Inline->GetClass(), Inline);
            }
        }
    }

    void Clear(const FPropertyType& Type, void* Value)
    {
        switch (Type.GetKind())
        {
        case EPropertyKind::Object:
        {
            UObject*& Reference = *static_cast<UObject**>(Value);
            if (Reference && !Surviving.contains(Reference))
            {
                Reference = nullptr;
            }
            break;
        }
        case EPropertyKind::Struct:
            ClearIn(*Type.GetStruct(), Value);
            break;
        case EPropertyKind::DynamicArray:
        case EPropertyKind::FixedArray:
        {
            const QSPrivate::FArrayOps* Ops = Type.GetArrayOps();
            const FPropertyType* Inner = Type.GetInner();
            const EPropertyKind InnerKind = Inner ? Inner->GetKind() : EPropertyKind::Other;
            // Elements of other kinds hold nothing that Clear would change, so such arrays are not
            // walked. Arrays of arrays come back through Clear for each element.
            if (!Ops || (InnerKind != EPropertyKind::Object && InnerKind != EPropertyKind::Struct && InnerKind != EPropertyKind::DynamicArray &&
                         InnerKind != EPropertyKind::FixedArray))
            {
                break;
            }
            const size_t Count = Ops->Num(Value);
            for (size_t I = 0; I < Count; ++I)
            {
                Clear(*Inner, Ops->At(Value, I));
            }
            break;
        }
        default:
            // Maps and sets keyed by a reference cannot be cleared in place; weak and soft references look themselves up.
            break;
        }
    }
};
} // namespace

// Marks every non-template root, clears the survivors' references to anything else, then collects.
// The clearing must come first, while the set of surviving addresses still matches what is in
// memory.
void DestroyAllObjects()
{
    FObjectArray& A = Objects();
    std::unordered_set<const UObject*> Surviving;
    {
        std::lock_guard Lock(A.Mutex);
        std::vector<UObject*> Roots = A.Roots;
        for (UObject* Root : Roots)
        {
            if (!Root->IsTemplate())
            {
                Root->MarkAsGarbage();
            }
        }
        for (int32 Index = 0; Index < A.NumSlots; ++Index)
        {
            const UObject* Object = A.Slot(Index)->Object.load(std::memory_order_relaxed);
            // Marking reached the inners of each root, so whatever is unmarked now is what the
            // collection will leave: the default objects and what belongs to them.
            if (Object && !Object->IsGarbage())
            {
                Surviving.insert(Object);
            }
        }
    }
    FDoomedReferenceClearer Clearer{Surviving, {}};
    for (const UClass* Class : UClass::GetAllClasses())
    {
        if (Class->HasDefaultObject())
        {
            UObject* Default = Class->GetDefaultObject();
            // Entered beforehand, so an inline object that points back to its default object does
            // not start the walk again.
            Clearer.Visited.insert(Default);
            Clearer.ClearIn(*Class, Default);
        }
    }
    CollectGarbage();
}

// Counts occupied slots, so default objects and garbage waiting for collection are included.
int32 GetNumLiveObjects()
{
    FObjectArray& A = Objects();
    std::lock_guard Lock(A.Mutex);
    return A.NumLive;
}

uint64 GetObjectInvalidationCount() { return GObjectInvalidations.load(std::memory_order_acquire); }

UPackage* GetTransientPackage()
{
    // Made again after a shutdown destroyed every object.
    static TWeakObjectPtr<UPackage> Package;
    if (UPackage* Existing = Package.Get())
    {
        return Existing;
    }
    UPackage* Made = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Engine/Transient"), EObjectFlags::Transient);
    Made->AddToRoot();
    Package = Made;
    return Made;
}

// A null class accepts any type and a null outer searches the roots. Only direct children are
// considered, and objects marked as garbage are passed over.
UObject* StaticFindObject(UClass* Class, UObject* Outer, FName Name)
{
    FObjectArray& A = Objects();
    std::lock_guard Lock(A.Mutex);
    const auto Matches = [&](const UObject* Object) { return !Object->IsGarbage() && (!Class || Object->IsA(Class)); };
    UObject* Found = nullptr;
    int32 NumFound = 0;
    for (auto [It, End] = A.ByOuterAndName.equal_range({Outer, Name}); It != End; ++It)
    {
        if (Matches(It->second))
        {
            Found = It->second;
            ++NumFound;
        }
    }
    // With no match or a single one the map's answer is final, which spares walking the siblings.
    if (NumFound <= 1)
    {
        return Found;
    }
    // Several objects share the name: the first made is the one found.
    const std::vector<UObject*>& Candidates = Outer ? Outer->GetInnerObjects() : A.Roots;
    for (UObject* Object : Candidates)
    {
        if (Object->GetFName() == Name && Matches(Object))
        {
            return Object;
        }
    }
    return nullptr;
}

UObject* FindObjectByPath(std::string_view Path, UClass* Class)
{
    if (Path.empty())
    {
        return nullptr;
    }
    // Packages are roots named by their path ("/Game/Maps/Test"); members follow after dots.
    const size_t FirstDot = Path.find('.', Path.rfind('/') == std::string_view::npos ? 0 : Path.rfind('/'));
    UObject* Current = StaticFindObject(nullptr, nullptr, FName(Path.substr(0, FirstDot)));
    if (!Current)
    {
        return nullptr;
    }
    if (FirstDot != std::string_view::npos)
    {
        for (const FString& Piece : QS::Split(Path.substr(FirstDot + 1), ".", true))
        {
            Current = StaticFindObject(nullptr, Current, FName(Piece));
            if (!Current)
            {
                return nullptr;
            }
        }
    }
    // The class is checked on the final object only; those on the way may be of any type.
    return (!Class || Current->IsA(Class)) ? Current : nullptr;
}

// Gathers the matches under the lock and visits them outside it. Objects made during the visits
// are not included, and one marked meanwhile is still visited. Visit must not collect garbage,
// since the list holds plain pointers.
void ForEachObjectOfClass(const UClass* Class, const std::function<void(UObject*)>& Visit)
{
    FObjectArray& A = Objects();
    std::vector<UObject*> Found;
    {
        std::lock_guard Lock(A.Mutex);
        for (int32 Index = 0; Index < A.NumSlots; ++Index)
        {
            UObject* Object = A.Slot(Index)->Object.load();
            if (Object && !Object->IsGarbage() && !Object->IsTemplate() && Object->IsA(Class))
            {
                Found.push_back(Object);
            }
        }
    }
    for (UObject* Object : Found)
    {
        Visit(Object);
    }
}

FWeakObjectHandle QSPrivate::MakeWeakHandle(const UObject* Object)
{
    // The index finds the slot and the serial tells whether the same object still occupies it.
    // Null gives a default handle.
    return Object ? FWeakObjectHandle{int32(Object->GetUniqueID()), Object->GetSerialNumber()} : FWeakObjectHandle();
}


EScriptEventCallResult UObject::CallScriptEventByName(FName EventName)
{
    const UClass::FFunction* Function = GetClass() ? GetClass()->FindFunctionByName(EventName) : nullptr;
    if (!Function)
    {
        return EScriptEventCallResult::NoSuchFunction;
    }
    if (!Function->bScriptEvent)
    {
        return EScriptEventCallResult::NotAnEvent;
    }
    Function->Invoke(this);
    return EScriptEventCallResult::Ran;
}

// An empty result means that no function of that name returns a bool, which keeps it distinct from
// one that ran and returned false.
std::optional<bool> UObject::CallBoolFunctionByName(FName FunctionName)
{
    const UClass::FFunction* Function = GetClass() ? GetClass()->FindFunctionByName(FunctionName) : nullptr;
    if (!Function || !Function->InvokeBool)
    {
        return std::nullopt;
    }
    return Function->InvokeBool(this);
}

std::optional<uint8> UObject::CallByteFunctionByName(FName FunctionName)
{
    const UClass::FFunction* Function = GetClass() ? GetClass()->FindFunctionByName(FunctionName) : nullptr;
    if (!Function || !Function->InvokeByte)
    {
        return std::nullopt;
    }
    return Function->InvokeByte(this);
}

bool UObject::CallObjectProcedureByName(FName FunctionName, UObject* Argument)
{
    const UClass::FFunction* Function = GetClass() ? GetClass()->FindFunctionByName(FunctionName) : nullptr;
    // A null argument skips the type check and is passed on, so the procedure has to cope with it.
    if (!Function || !Function->RunWithObject || (Argument && !Argument->IsA(Function->ArgumentClass)))
    {
        return false;
    }
    Function->RunWithObject(this, Argument);
    return true;
}

// Tries numbers from 1 until one is free under the outer: with Door 1 and Door 2 taken it gives
// Door 3. A number in the base name is replaced first. The name is not reserved, so another object
// may take it before it is used.
FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName)
{
    const FName Base(BaseName.IsNone() ? (Class ? Class->GetFName() : FName("Object")) : BaseName, 0);
    for (int32 Number = 1;; ++Number)
    {
        const FName Candidate(Base, Number);
        if (!StaticFindObject(nullptr, Outer, Candidate))
        {
            return Candidate;
        }
    }
}
