/*
 * Keeps the process-wide registry of console variables and commands and turns text into typed
 * values. Registration creates an object under one lock, stores it by name and gives its address
 * to handles waiting for that name. A set passes a priority test, a read-only gate, parsing and a
 * range check before it writes the value and tells the listeners. The plain getters see the new
 * value at once, while the render-thread getters read a 32-bit copy refreshed at the sync point.
 * Objects are handed out as raw pointers that last until Unregister.
 */
#include "Core/ConsoleManager.h"
#include "Core/CommandLine.h"
#include "Core/ConsoleVariablesConfig.h"
#include "Core/Log.h"
#include "Core/Math.h"
#include "Core/Tasks.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

QS_DEFINE_LOG_CATEGORY(LogConsole, Log);

namespace
{
// Relaxed access is enough: the flag publishes no other data, it just opens or closes the gate
// below.
std::atomic<bool> GConsoleStartupComplete{false};

// A read-only variable takes its default and, while start-up lasts, what configuration gives it.
bool AcceptsReadOnlySet(EConsoleSetBy SetBy)
{
    // A high priority does not open this gate: Commandline outranks DeviceProfile, yet a read-only
    // variable refuses it even during start-up.
    const bool bFromConfiguration = SetBy == EConsoleSetBy::SystemSettingsIni || SetBy == EConsoleSetBy::DeviceProfile;
    return SetBy == EConsoleSetBy::Constructor || (bFromConfiguration && !GConsoleStartupComplete.load(std::memory_order_relaxed));
}

// Orders the registry's map. Names that differ only in case compare equal and so share one entry,
// and is_transparent lets find take a string_view without building an FString.
struct FLessIgnoreCase
{
    using is_transparent = void;
    bool operator()(std::string_view A, std::string_view B) const { return QS::CompareIgnoreCase(A, B) < 0; }
};

FString FormatFloat(float Value)
{
    FString Text = QS::SanitizeFloat(Value);
    return Text;
}

// One variable of a fixed type. Type decides which storage member is live and how text and bits
// are read, so the storage filled by InitOwned or InitRef must match the type given to the
// constructor.
class FConsoleVariable final : public IConsoleVariable
{
public:
    FConsoleVariable(std::string_view InName, EConsoleVariableType InType, std::string_view InHelp, uint32 InFlags)
        : Name(InName), Help(InHelp), Flags(InFlags), Type(InType)
    {
    }

    const FString& GetName() const override { return Name; }
    const FString& GetHelp() const override { return Help; }
    uint32 GetFlags() const override { return Flags; }
    EConsoleVariableType GetType() const override { return Type; }
    EConsoleSetBy GetSetBy() const override { return SetBy; }
    void SetSetBy(EConsoleSetBy InSetBy) override { SetBy = InSetBy; }
    FConsoleVariableChanged& OnChanged() override { return Changed; }
    void ResetToDefault() override
    {
        // Lowered first, because Set refuses a source below the current one: after a Console set,
        // a Constructor set would otherwise be turned away. Constructor also passes the read-only
        // gate, so read-only variables can be reset too.
        SetBy = EConsoleSetBy::Constructor;
        Set(GetDefaultString(), EConsoleSetBy::Constructor);
        // Set leaves the render-thread copy alone, so it is refreshed here instead of at the next
        // sync point.
        SyncRenderThreadCopy();
    }
    // Strings are left out because the copy is a single 32-bit word.
    bool HasRenderThreadCopy() const { return (Flags & uint32(EConsoleVariableFlags::RenderThreadSafe)) != 0 && Type != EConsoleVariableType::String; }
    void SyncRenderThreadCopy() { RenderBits.store(LiveBits(), std::memory_order_relaxed); }

    bool Set(std::string_view Value, EConsoleSetBy InSetBy) override
    {
        // An equal priority passes, so among sets from the same source the last one wins. With
        // Commandline current, DeviceProfile is refused and Console accepted.
        if (InSetBy < SetBy)
        {
            return false;
        }
        if ((Flags & uint32(EConsoleVariableFlags::ReadOnly)) != 0 && !AcceptsReadOnlySet(InSetBy))
        {
            QS_LOG(LogConsole, Warning, "Console variable '%s' is read-only.", Name.c_str());
            return false;
        }
        // Each case either stores a value or returns before storing, so a refused set leaves the
        // value, the priority and the listeners untouched.
        switch (Type)
        {
        case EConsoleVariableType::Bool:
        {
            const auto Parsed = QS::ParseBool(Value);
            if (!Parsed)
                return Refuse(Value);
            *BoolPtr() = *Parsed;
            break;
        }
        case EConsoleVariableType::Int:
        {
            // A number outside int32 (or NaN) is refused, never wrapped or converted.
            constexpr int64 Lowest = std::numeric_limits<int32>::min();
            // The bounds are int64 so that the comparison comes before the narrowing: 3000000000
            // cast first would wrap to -1294967296 and look valid.
            constexpr int64 Highest = std::numeric_limits<int32>::max();
            int32 Number = 0;
            // Integer parsing comes first, then a float, then a boolean word, which is stored as 1
            // or 0.
            if (const auto Parsed = QS::ParseInt(Value))
            {
                if (*Parsed < Lowest || *Parsed > Highest)
                    return Refuse(Value);
                Number = int32(*Parsed);
            }
            else if (const auto AsFloat = QS::ParseDouble(Value))
            {
                // Taken towards zero ("2.7" is 2), when that is in range.
                if (!(std::trunc(*AsFloat) >= double(Lowest) && std::trunc(*AsFloat) <= double(Highest)))
                    return Refuse(Value);
                // NaN fails both comparisons above, so the negated test has already refused it.
                // 2147483647.9 truncates to 2147483647 and still fits.
                Number = FMath::TruncToInt32(*AsFloat);
            }
            else if (const auto AsBool = QS::ParseBool(Value))
                Number = *AsBool ? 1 : 0;
            else
                return Refuse(Value);
            // The range applies to the truncated number: with a range of 0 to 3, "3.9" has become
            // 3 and is accepted.
            if (!IsInRange(Number))
                return RefuseOutOfRange(Value);
            *IntPtr() = Number;
            break;
        }
        case EConsoleVariableType::Float:
        {
            // A number beyond the float's range would become an infinity.
            const auto Parsed = QS::ParseDouble(Value);
            // Written as a negated comparison so that NaN, which compares false with everything,
            // is refused along with the infinities.
            if (!Parsed || !(std::fabs(*Parsed) <= double(std::numeric_limits<float>::max())))
                return Refuse(Value);
            // Tested as a double, before rounding to float: with a range of 0 to 1, 1.00000001 is
            // refused although it would round to 1.0f.
            if (!IsInRange(*Parsed))
                return RefuseOutOfRange(Value);
            *FloatPtr() = float(*Parsed);
            break;
        }
        // A string takes any text; a range has no effect on it.
        case EConsoleVariableType::String: StringValue = FString(Value); break;
        }
        // Value and priority are both in place before the broadcasts, so a listener that reads the
        // variable sees the new state. The variable's own listeners run before the manager-wide
        // ones, and both run even when the new value equals the old.
        SetBy = InSetBy;
        Changed.Broadcast(this);
        FConsoleManager::Get().OnConsoleVariablesChanged().Broadcast();
        return true;
    }

    // All six numeric getters take 32 bits, live or copied, and decode them by Type, so both
    // threads convert alike. A float variable holding 2.7 answers 2 from GetInt and true from
    // GetBool.
    bool GetBool() const override { return BoolFrom(LiveBits()); }
    int32 GetInt() const override { return IntFrom(LiveBits()); }
    float GetFloat() const override { return FloatFrom(LiveBits()); }
    bool GetBoolOnRenderThread() const override { return BoolFrom(RenderThreadBits()); }
    int32 GetIntOnRenderThread() const override { return IntFrom(RenderThreadBits()); }
    float GetFloatOnRenderThread() const override { return FloatFrom(RenderThreadBits()); }
    // Reads the live value, also for a reference variable. Finish keeps this text as the default,
    // which ResetToDefault later hands to Set, so the form written here must be one that Set can
    // parse.
    FString GetString() const override
    {
        switch (Type)
        {
        case EConsoleVariableType::Bool: return *BoolPtr() ? "1" : "0";
        case EConsoleVariableType::Int: return std::to_string(*IntPtr());
        case EConsoleVariableType::Float: return FormatFloat(*FloatPtr());
        case EConsoleVariableType::String: return StringValue;
        }
        return FString();
    }
    FString GetDefaultString() const override { return DefaultString; }
    void SetRange(FConsoleVariableRange InRange) override { Range = InRange; }

    // The Init functions run once, before the variable enters the registry. They write the storage
    // directly, so the default meets no priority or range test and triggers no broadcast.
    void InitOwned(bool Value) { OwnedBool = Value; Finish(); }
    void InitOwned(int32 Value) { OwnedInt = Value; Finish(); }
    void InitOwned(float Value) { OwnedFloat = Value; Finish(); }
    void InitOwned(std::string_view Value) { StringValue = FString(Value); Finish(); }
    // Keeps the address of the caller's variable, which must therefore outlive this object.
    // Whatever it holds at this moment becomes the default.
    void InitRef(bool& Ref) { RefBool = &Ref; Finish(); }
    void InitRef(int32& Ref) { RefInt = &Ref; Finish(); }
    void InitRef(float& Ref) { RefFloat = &Ref; Finish(); }

private:
    // Must follow the storage assignment, since both steps read the live value. Filling the copy
    // here lets the render thread read the default before the first sync point.
    void Finish()
    {
        DefaultString = GetString();
        SyncRenderThreadCopy();
    }
    // A numeric value as its 32 bits (a bool 0 or 1), so that the render-thread copy is one atomic word.
    uint32 LiveBits() const
    {
        switch (Type)
        {
        case EConsoleVariableType::Bool: return *BoolPtr() ? 1u : 0u;
        case EConsoleVariableType::Int: return std::bit_cast<uint32>(*IntPtr());
        case EConsoleVariableType::Float: return std::bit_cast<uint32>(*FloatPtr());
        // A string has no 32-bit form; the decoders below ignore the bits for it and parse
        // StringValue on each call.
        case EConsoleVariableType::String: break;
        }
        return 0;
    }
    // Without a copy this falls back to the live value. With one, an integer synced at 5 and then
    // set to 9 answers 9 from GetInt and 5 from GetIntOnRenderThread until the next sync.
    uint32 RenderThreadBits() const { return HasRenderThreadCopy() ? RenderBits.load(std::memory_order_relaxed) : LiveBits(); }
    // The bits carry no type of their own, so they must come from this same variable.
    bool BoolFrom(uint32 Bits) const
    {
        switch (Type)
        {
        case EConsoleVariableType::Bool: return Bits != 0;
        case EConsoleVariableType::Int: return std::bit_cast<int32>(Bits) != 0;
        // Compared as a number, not as bits: -0.0f has a non-zero bit pattern but reads as false.
        case EConsoleVariableType::Float: return std::bit_cast<float>(Bits) != 0.0f;
        case EConsoleVariableType::String: return QS::ParseBool(StringValue).value_or(false);
        }
        return false;
    }
    int32 IntFrom(uint32 Bits) const
    {
        switch (Type)
        {
        case EConsoleVariableType::Bool: return Bits != 0 ? 1 : 0;
        case EConsoleVariableType::Int: return std::bit_cast<int32>(Bits);
        case EConsoleVariableType::Float: return FMath::TruncToInt32(std::bit_cast<float>(Bits));
        // Text that does not parse as an integer reads as 0.
        case EConsoleVariableType::String: return int32(QS::ParseInt(StringValue).value_or(0));
        }
        return 0;
    }
    float FloatFrom(uint32 Bits) const
    {
        switch (Type)
        {
        case EConsoleVariableType::Bool: return Bits != 0 ? 1.0f : 0.0f;
        // A float holds whole numbers exactly up to 16777216; 16777217 reads back as 16777216.
        case EConsoleVariableType::Int: return float(std::bit_cast<int32>(Bits));
        case EConsoleVariableType::Float: return std::bit_cast<float>(Bits);
        case EConsoleVariableType::String:
        {
            constexpr double Largest = std::numeric_limits<float>::max();
            // Clamped before the cast, as a double beyond the float's range cannot be converted
            // meaningfully: 1e300 reads as the largest float. Text that is no number reads as 0.
            return float(std::clamp(QS::ParseDouble(StringValue).value_or(0.0), -Largest, Largest));
        }
        }
        return 0.0f;
    }
    // Logs why the text was rejected and answers false, so that Set can return the call directly.
    // The value is printed with its length because a string_view need not end in a null character.
    bool Refuse(std::string_view Value)
    {
        if (Type == EConsoleVariableType::Int)
        {
            QS_LOG(LogConsole, Warning, "Console variable '%s' cannot take the value '%.*s': an integer variable holds %d to %d.", Name.c_str(),
                   int(Value.size()), Value.data(), std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max());
        }
        else if (Type == EConsoleVariableType::Float)
        {
            QS_LOG(LogConsole, Warning, "Console variable '%s' cannot take the value '%.*s': a float variable holds finite numbers of at most %g.",
                   Name.c_str(), int(Value.size()), Value.data(), double(std::numeric_limits<float>::max()));
        }
        else
        {
            QS_LOG(LogConsole, Warning, "Console variable '%s' cannot take the value '%.*s'.", Name.c_str(), int(Value.size()), Value.data());
        }
        return false;
    }
    // Without a range every number passes. Comparing as double is exact for any int32.
    bool IsInRange(double Number) const { return !Range || (Number >= Range->Min && Number <= Range->Max); }
    // Reads Range without testing it, so call it only after IsInRange has answered false, which
    // implies a range is present.
    bool RefuseOutOfRange(std::string_view Value)
    {
        QS_LOG(LogConsole, Warning, "Console variable '%s' cannot take the value '%.*s': it holds %g to %g.", Name.c_str(), int(Value.size()),
               Value.data(), Range->Min, Range->Max);
        return false;
    }
    // A bound reference takes precedence over the owned member. The const_cast lets the const
    // getters and Set share one accessor.
    bool* BoolPtr() const { return RefBool ? RefBool : const_cast<bool*>(&OwnedBool); }
    int32* IntPtr() const { return RefInt ? RefInt : const_cast<int32*>(&OwnedInt); }
    float* FloatPtr() const { return RefFloat ? RefFloat : const_cast<float*>(&OwnedFloat); }

    FString Name;
    FString Help;
    uint32 Flags;
    EConsoleVariableType Type;
    // Starts at the lowest priority, so the first set from any source passes the priority test.
    EConsoleSetBy SetBy = EConsoleSetBy::Constructor;
    bool OwnedBool = false;
    int32 OwnedInt = 0;
    float OwnedFloat = 0.0f;
    FString StringValue;
    // Not owned. At most the pointer matching Type is set; all three stay null when the variable
    // owns its value.
    bool* RefBool = nullptr;
    int32* RefInt = nullptr;
    float* RefFloat = nullptr;
    FString DefaultString;
    std::optional<FConsoleVariableRange> Range;
    FConsoleVariableChanged Changed;
    // The one member meant for reading by other threads while the game thread changes the live
    // value.
    std::atomic<uint32> RenderBits{0};
};

class FConsoleCommand final : public IConsoleCommand
{
public:
    FConsoleCommand(std::string_view InName, std::string_view InHelp, FConsoleCommandWithArgs InCommand, uint32 InFlags)
        : Name(InName), Help(InHelp), Flags(InFlags), Command(std::move(InCommand))
    {
    }
    const FString& GetName() const override { return Name; }
    const FString& GetHelp() const override { return Help; }
    uint32 GetFlags() const override { return Flags; }
    // The answer tells whether a delegate was bound, not how the command fared, since the delegate
    // returns nothing.
    bool Execute(const std::vector<FString>& Args) override { return Command.ExecuteIfBound(Args); }

private:
    FString Name;
    FString Help;
    uint32 Flags;
    FConsoleCommandWithArgs Command;
};

} // namespace

// The registry's shared state, kept out of the header.
struct FConsoleManager::FImpl
{
    // Guards Objects, Handles and RenderThreadVariables. It is recursive, so code running under it
    // may call back into the manager on the same thread.
    mutable std::recursive_mutex Mutex;
    TMulticastDelegate<void()> VariablesChanged;
    // Owns every object. The unique_ptr keeps an object's address stable while the map changes,
    // which the raw pointers held by callers and handles depend on.
    std::map<FString, std::unique_ptr<IConsoleObject>, FLessIgnoreCase> Objects;
    // Not owned: handles add themselves on construction and remove themselves on destruction.
    std::vector<FConsoleVariableHandle*> Handles;
    // The variables with a render-thread copy, so that the sync point walks only them.
    std::vector<FConsoleVariable*> RenderThreadVariables;
    // Atomic because FindObject counts before it takes the lock.
    std::atomic<uint64> LookupsByName{0};

    // Under Mutex: every handle of the name holds the variable (null: lets it go).
    void BindHandles(std::string_view Name, IConsoleVariable* Variable)
    {
        for (FConsoleVariableHandle* Handle : Handles)
        {
            if (QS::CompareIgnoreCase(Handle->Name, Name) == 0)
            {
                // Pairs with the acquire load in the handle's Get: a thread that sees the pointer
                // also sees the finished variable behind it.
                Handle->Variable.store(Variable, std::memory_order_release);
            }
        }
    }

    // Creates and publishes a variable, with Init supplying its storage. If the name is taken, the
    // new type, default, help and flags are not used; the result is the existing variable, or null
    // when the name belongs to a command.
    template <typename TInit>
    IConsoleVariable* AddVariable(std::string_view Name, EConsoleVariableType Type, std::string_view Help, uint32 Flags, TInit&& Init)
    {
        std::lock_guard Lock(Mutex);
        if (auto It = Objects.find(Name); It != Objects.end())
        {
            // A second declaration of a name refers to the first: one variable per name.
            return It->second->AsVariable();
        }
        auto Variable = std::make_unique<FConsoleVariable>(Name, Type, Help, Flags);
        // Runs before the variable is published, so nobody can find it without its value, default
        // text and render-thread copy.
        Init(*Variable);
        // Taken now because the unique_ptr is empty once it has been moved into the map.
        IConsoleVariable* Result = Variable.get();
        if (Variable->HasRenderThreadCopy())
        {
            RenderThreadVariables.push_back(Variable.get());
        }
        Objects.emplace(FString(Name), std::move(Variable));
        // Reaches the handles constructed before this variable; later ones find it in their own
        // constructor.
        BindHandles(Name, Result);
        return Result;
    }
};

FConsoleManager& FConsoleManager::Get()
{
    // Created on first use, so static initialisers in any module can register in any order, and
    // never deleted, so static objects destroyed at exit can still reach it.
    static FConsoleManager* Instance = new FConsoleManager;
    return *Instance;
}

void SetConsoleStartupComplete(bool bComplete) { GConsoleStartupComplete.store(bComplete, std::memory_order_relaxed); }
bool IsConsoleStartupComplete() { return GConsoleStartupComplete.load(std::memory_order_relaxed); }

FConsoleManager::FImpl& FConsoleManager::Impl() const
{
    // Never deleted, for the same reason: a static handle's destructor still locks this Mutex at
    // exit.
    static FImpl* Instance = new FImpl;
    return *Instance;
}

// Capturing by reference is enough in these functions, as AddVariable runs the lambda before it
// returns.
IConsoleVariable* FConsoleManager::RegisterBool(std::string_view Name, bool Default, std::string_view Help, uint32 Flags)
{
    return Impl().AddVariable(Name, EConsoleVariableType::Bool, Help, Flags, [&](FConsoleVariable& V) { V.InitOwned(Default); });
}
IConsoleVariable* FConsoleManager::RegisterInt(std::string_view Name, int32 Default, std::string_view Help, uint32 Flags)
{
    return Impl().AddVariable(Name, EConsoleVariableType::Int, Help, Flags, [&](FConsoleVariable& V) { V.InitOwned(Default); });
}
IConsoleVariable* FConsoleManager::RegisterFloat(std::string_view Name, float Default, std::string_view Help, uint32 Flags)
{
    return Impl().AddVariable(Name, EConsoleVariableType::Float, Help, Flags, [&](FConsoleVariable& V) { V.InitOwned(Default); });
}
IConsoleVariable* FConsoleManager::RegisterString(std::string_view Name, std::string_view Default, std::string_view Help, uint32 Flags)
{
    return Impl().AddVariable(Name, EConsoleVariableType::String, Help, Flags, [&](FConsoleVariable& V) { V.InitOwned(Default); });
}
IConsoleVariable* FConsoleManager::RegisterRef(std::string_view Name, bool& Ref, std::string_view Help, uint32 Flags)
{
    return Impl().AddVariable(Name, EConsoleVariableType::Bool, Help, Flags, [&](FConsoleVariable& V) { V.InitRef(Ref); });
}
IConsoleVariable* FConsoleManager::RegisterRef(std::string_view Name, int32& Ref, std::string_view Help, uint32 Flags)
{
    return Impl().AddVariable(Name, EConsoleVariableType::Int, Help, Flags, [&](FConsoleVariable& V) { V.InitRef(Ref); });
}
IConsoleVariable* FConsoleManager::RegisterRef(std::string_view Name, float& Ref, std::string_view Help, uint32 Flags)
{
    return Impl().AddVariable(Name, EConsoleVariableType::Float, Help, Flags, [&](FConsoleVariable& V) { V.InitRef(Ref); });
}

// The first registration of a name stays. A repeat is warned about, its delegate is dropped and
// the existing command is returned, or null when the name belongs to a variable.
IConsoleCommand* FConsoleManager::RegisterCommand(std::string_view Name, std::string_view Help, FConsoleCommandWithArgs Command, uint32 Flags)
{
    FImpl& I = Impl();
    std::lock_guard Lock(I.Mutex);
    if (auto It = I.Objects.find(Name); It != I.Objects.end())
    {
        QS_LOG(LogConsole, Warning, "Console object '%.*s' is already registered.", int(Name.size()), Name.data());
        return It->second->IsCommand() ? static_cast<IConsoleCommand*>(It->second.get()) : nullptr;
    }
    auto Object = std::make_unique<FConsoleCommand>(Name, Help, std::move(Command), Flags);
    IConsoleCommand* Result = Object.get();
    // No handles to bind here: they hold variables only.
    I.Objects.emplace(FString(Name), std::move(Object));
    return Result;
}

// Searches by address and touches Object only after a match, so null or a pointer that is not
// registered changes nothing. A match destroys the object, and pointers to it end there.
void FConsoleManager::Unregister(IConsoleObject* Object)
{
    FImpl& I = Impl();
    std::lock_guard Lock(I.Mutex);
    for (auto It = I.Objects.begin(); It != I.Objects.end(); ++It)
    {
        if (It->second.get() == Object)
        {
            if (Object->AsVariable())
            {
                // Both steps must come before the erase: handles and the sync list hold raw
                // pointers, and the name passed here is the map's own key.
                I.BindHandles(It->first, nullptr);
                std::erase(I.RenderThreadVariables, static_cast<FConsoleVariable*>(Object->AsVariable()));
            }
            I.Objects.erase(It);
            return;
        }
    }
}

// Answers null for an unknown name. The lock covers the search only; the pointer stays valid until
// the object is unregistered.
IConsoleObject* FConsoleManager::FindObject(std::string_view Name) const
{
    FImpl& I = Impl();
    I.LookupsByName.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard Lock(I.Mutex);
    auto It = I.Objects.find(Name);
    return It == I.Objects.end() ? nullptr : It->second.get();
}

IConsoleVariable* FConsoleManager::FindVariable(std::string_view Name) const
{
    // Goes through FindObject, so it counts as one lookup. A command's name answers null.
    IConsoleObject* Object = FindObject(Name);
    return Object ? Object->AsVariable() : nullptr;
}

void FConsoleManager::SyncRenderThreadCopies()
{
    FImpl& I = Impl();
    std::lock_guard Lock(I.Mutex);
    // Copies live values, so a reference variable that its module wrote directly, without Set, is
    // picked up too.
    for (FConsoleVariable* Variable : I.RenderThreadVariables)
    {
        Variable->SyncRenderThreadCopy();
    }
}

bool ConsoleThreads::ReadsGameThreadCopy() { return FGameThreadQueue::IsInGameThread(); }

uint64 FConsoleManager::GetNumLookupsByName() const { return Impl().LookupsByName.load(std::memory_order_relaxed); }

// Listing the handle and searching for the name happen under one lock, so a variable registered
// concurrently is either found here or finds this handle in BindHandles. The search does not add
// to the lookup count.
FConsoleVariableHandle::FConsoleVariableHandle(std::string_view InName) : Name(InName)
{
    FConsoleManager::FImpl& I = FConsoleManager::Get().Impl();
    std::lock_guard Lock(I.Mutex);
    I.Handles.push_back(this);
    if (auto It = I.Objects.find(Name); It != I.Objects.end())
    {
        // Stays null if the name belongs to a command.
        Variable.store(It->second->AsVariable(), std::memory_order_release);
    }
}

// Without this, a later BindHandles would write into a destroyed handle.
FConsoleVariableHandle::~FConsoleVariableHandle()
{
    FConsoleManager::FImpl& I = FConsoleManager::Get().Impl();
    std::lock_guard Lock(I.Mutex);
    std::erase(I.Handles, this);
}

bool FConsoleVariableHandle::GetBool(bool Default) const
{
    // Loaded once, so the null test and the call use the same pointer even if the binding changes
    // in between. The other getters do likewise.
    const IConsoleVariable* Held = Get();
    return Held ? Held->GetBool() : Default;
}

int32 FConsoleVariableHandle::GetInt(int32 Default) const
{
    const IConsoleVariable* Held = Get();
    return Held ? Held->GetInt() : Default;
}

float FConsoleVariableHandle::GetFloat(float Default) const
{
    const IConsoleVariable* Held = Get();
    return Held ? Held->GetFloat() : Default;
}

bool FConsoleVariableHandle::GetBoolOnRenderThread(bool Default) const
{
    const IConsoleVariable* Held = Get();
    return Held ? Held->GetBoolOnRenderThread() : Default;
}

int32 FConsoleVariableHandle::GetIntOnRenderThread(int32 Default) const
{
    const IConsoleVariable* Held = Get();
    return Held ? Held->GetIntOnRenderThread() : Default;
}

float FConsoleVariableHandle::GetFloatOnRenderThread(float Default) const
{
    const IConsoleVariable* Held = Get();
    return Held ? Held->GetFloatOnRenderThread() : Default;
}

bool FConsoleManager::ProcessLine(std::string_view Line, EConsoleSetBy SetBy)
{
    std::vector<FString> Words = FParse::Tokens(Line);
    // A blank line is no command and answers false without a warning.
    if (Words.empty())
    {
        return false;
    }
    IConsoleObject* Object = FindObject(Words[0]);
    if (!Object)
    {
        QS_LOG(LogConsole, Warning, "Unknown console command or variable '%s'.", Words[0].c_str());
        return false;
    }
    if (IConsoleVariable* Variable = Object->AsVariable())
    {
        if (Words.size() == 1)
        {
            QS_LOG(LogConsole, Display, "%s = \"%s\"", Variable->GetName().c_str(), Variable->GetString().c_str());
            return true;
        }
        // "name = value" is accepted as well as "name value".
        size_t First = 1;
        // "name = 5" skips the sign and sets "5". In "name =" there are just two words, so the
        // sign itself is the value.
        if (Words.size() > 2 && Words[1] == "=")
        {
            First = 2;
        }
        std::vector<FString> Rest(Words.begin() + First, Words.end());
        // The remaining words are joined with single spaces, so a string variable can take several
        // words without quotes.
        const FString Value = QS::Join(Rest, " ");
        if (!Variable->Set(Value, SetBy))
        {
            return false;
        }
        // Prints the stored value, not the typed text: "2.7" given to an integer variable shows 2.
        QS_LOG(LogConsole, Display, "%s = \"%s\"", Variable->GetName().c_str(), Variable->GetString().c_str());
        return true;
    }
    std::vector<FString> Args(Words.begin() + 1, Words.end());
    // The cast holds because the registry stores just variables and commands, and variables have
    // returned above.
    return static_cast<IConsoleCommand*>(Object)->Execute(Args);
}

// A snapshot in the map's order, which ignores case. The pointers are not owned and last only
// while their objects stay registered.
std::vector<IConsoleObject*> FConsoleManager::GetAllObjects() const
{
    FImpl& I = Impl();
    std::lock_guard Lock(I.Mutex);
    std::vector<IConsoleObject*> Result;
    Result.reserve(I.Objects.size());
    for (const auto& Pair : I.Objects)
    {
        Result.push_back(Pair.second.get());
    }
    return Result;
}

TMulticastDelegate<void()>& FConsoleManager::OnConsoleVariablesChanged() { return Impl().VariablesChanged; }
