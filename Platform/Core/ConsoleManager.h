#pragma once
// Console variables and console commands: one registry, names looked up ignoring case.
//
// A variable has a type (bool, int32, float, string), a default, a help text, flags and the priority of
// whoever set it last: a set from a lower priority than the current one is ignored. A variable either
// owns its value or writes into a module-level variable (a reference variable).
#include "Core/Delegate.h"
#include "Core/Log.h"

#include <atomic>
#include <vector>

enum class EConsoleVariableFlags : uint32
{
    Default = 0,
    Cheat = 1,
    // Readable off the game thread: such a variable keeps a second copy, taken at the frame's render sync point
    // (FConsoleManager::SyncRenderThreadCopies), that every other thread reads, so a value set during a game frame
    // reaches the renderer's work only from the next one.
    RenderThreadSafe = 2,
    ReadOnly = 4,
    // Part of the scalability settings: device profiles and quality levels set it.
    Scalability = 8,
};

// Who set a value, lowest priority first.
enum class EConsoleSetBy : uint8
{
    Constructor,
    Scalability,
    GameSetting,
    ProjectSetting,
    SystemSettingsIni,
    DeviceProfile,
    GameUserSettings,
    // A game's temporary override of a value (a cinematic's, a console profile's): above the user's settings,
    // below what the command line, code and the console set.
    GameOverride,
    Commandline,
    Code,
    Console,
};

enum class EConsoleVariableType : uint8
{
    Bool,
    Int,
    Float,
    String,
};

QS_DECLARE_LOG_CATEGORY(LogConsole);

namespace ConsoleThreads
{
// Whether the calling thread reads the game-thread copies of console variables (the game thread, or any thread while
// none is named yet); every other thread reads the render-thread copies.
bool ReadsGameThreadCopy();
} // namespace ConsoleThreads

class IConsoleVariable;
using FConsoleVariableChanged = TMulticastDelegate<void(IConsoleVariable*)>;

class IConsoleObject
{
public:
    virtual ~IConsoleObject() = default;
    virtual const FString& GetName() const = 0;
    virtual const FString& GetHelp() const = 0;
    virtual uint32 GetFlags() const = 0;
    virtual IConsoleVariable* AsVariable() { return nullptr; }
    virtual bool IsCommand() const { return false; }
};

// The values a numeric variable's meaning allows (its help text gives them), both ends included.
struct FConsoleVariableRange
{
    double Min;
    double Max;
};

class IConsoleVariable : public IConsoleObject
{
public:
    virtual EConsoleVariableType GetType() const = 0;
    virtual EConsoleSetBy GetSetBy() const = 0;
    // Gives the value the priority as if that source had set it (an override putting back the priority it found);
    // the value stays.
    virtual void SetSetBy(EConsoleSetBy SetBy) = 0;
    // Sets from text; answers false when refused (lower priority, unparsable, read-only, outside the integer's type
    // or the variable's range, a float that is not finite), with a warning naming the variable.
    virtual bool Set(std::string_view Value, EConsoleSetBy SetBy = EConsoleSetBy::Code) = 0;
    // Limits later sets of a numeric variable to the range.
    virtual void SetRange(FConsoleVariableRange Range) = 0;
    virtual bool GetBool() const = 0;
    virtual int32 GetInt() const = 0;
    virtual float GetFloat() const = 0;
    // The render-thread copy: for a variable flagged RenderThreadSafe (but a string), the value at the last render
    // sync point; for any other, the current value. Any thread may call them.
    virtual bool GetBoolOnRenderThread() const = 0;
    virtual int32 GetIntOnRenderThread() const = 0;
    virtual float GetFloatOnRenderThread() const = 0;
    virtual FString GetString() const = 0;
    virtual FString GetDefaultString() const = 0;
    // Back to the default value as if never set, render-thread copy included (tests undo their changes with it).
    virtual void ResetToDefault() = 0;
    // Called after every accepted change.
    virtual FConsoleVariableChanged& OnChanged() = 0;
    IConsoleVariable* AsVariable() override { return this; }
};

class IConsoleCommand : public IConsoleObject
{
public:
    virtual bool Execute(const std::vector<FString>& Args) = 0;
    bool IsCommand() const override { return true; }
};

using FConsoleCommandWithArgs = TDelegate<void(const std::vector<FString>&)>;

class FConsoleManager
{
public:
    static FConsoleManager& Get();

    IConsoleVariable* RegisterBool(std::string_view Name, bool Default, std::string_view Help, uint32 Flags);
    IConsoleVariable* RegisterInt(std::string_view Name, int32 Default, std::string_view Help, uint32 Flags);
    IConsoleVariable* RegisterFloat(std::string_view Name, float Default, std::string_view Help, uint32 Flags);
    IConsoleVariable* RegisterString(std::string_view Name, std::string_view Default, std::string_view Help, uint32 Flags);
    // Reference variables: the value lives in the caller's variable, which the console writes into.
    IConsoleVariable* RegisterRef(std::string_view Name, bool& Ref, std::string_view Help, uint32 Flags);
    IConsoleVariable* RegisterRef(std::string_view Name, int32& Ref, std::string_view Help, uint32 Flags);
    IConsoleVariable* RegisterRef(std::string_view Name, float& Ref, std::string_view Help, uint32 Flags);
    IConsoleCommand* RegisterCommand(std::string_view Name, std::string_view Help, FConsoleCommandWithArgs Command, uint32 Flags);
    void Unregister(IConsoleObject* Object);

    // By name, ignoring case: for start-up, console lines and tests. Code that reads a variable as it runs (a tick)
    // holds it instead: its declaration, or an FConsoleVariableHandle.
    IConsoleObject* FindObject(std::string_view Name) const;
    IConsoleVariable* FindVariable(std::string_view Name) const;
    // How many lookups by name (FindObject, FindVariable, console lines) the process has made, on any thread:
    // tests read it around frames to see that none is made there.
    uint64 GetNumLookupsByName() const;

    // Runs one console line: "Name Value" sets a variable (with the given priority), "Name" prints it,
    // "Command Args..." runs a command. Answers false for an unknown name.
    bool ProcessLine(std::string_view Line, EConsoleSetBy SetBy = EConsoleSetBy::Console);

    // Every registered object, sorted by name; for listings and tests.
    std::vector<IConsoleObject*> GetAllObjects() const;

    // The frame's render sync point (the end of the game frame, before the view-family step): every render-thread
    // copy takes its variable's current value. Game thread only.
    void SyncRenderThreadCopies();

    // The sink: called after any variable accepted a change (after the variable's own OnChanged), on the thread
    // that set it.
    TMulticastDelegate<void()>& OnConsoleVariablesChanged();

private:
    friend class FConsoleVariableHandle;
    FConsoleManager() = default;
    struct FImpl;
    FImpl& Impl() const;
};

// Another module's variable, held without seeing its declaration: bound by name when both the handle and a variable
// of that name exist, whichever comes first, and let go when the variable is unregistered, so that reading it costs
// no lookup by name. Declared at namespace scope, next to the code that reads it:
//
//     const FConsoleVariableHandle CVarAsyncMovement("ov.movement.async");
//     if (CVarAsyncMovement.GetInt(0) % 3 != 0) ...
//
// The getters answer the given default while no such variable is registered. Any thread may read.
class FConsoleVariableHandle
{
public:
    explicit FConsoleVariableHandle(std::string_view InName);
    ~FConsoleVariableHandle();
    QS_NONCOPYABLE(FConsoleVariableHandle)

    IConsoleVariable* Get() const { return Variable.load(std::memory_order_acquire); }
    bool GetBool(bool Default) const;
    int32 GetInt(int32 Default) const;
    float GetFloat(float Default) const;
    // The render-thread copy (see IConsoleVariable).
    bool GetBoolOnRenderThread(bool Default) const;
    int32 GetIntOnRenderThread(int32 Default) const;
    float GetFloatOnRenderThread(float Default) const;
    // The game-thread copy on the game thread, the render-thread copy on any other.
    bool GetBoolOnAnyThread(bool Default) const { return ConsoleThreads::ReadsGameThreadCopy() ? GetBool(Default) : GetBoolOnRenderThread(Default); }
    int32 GetIntOnAnyThread(int32 Default) const { return ConsoleThreads::ReadsGameThreadCopy() ? GetInt(Default) : GetIntOnRenderThread(Default); }
    float GetFloatOnAnyThread(float Default) const
    {
        return ConsoleThreads::ReadsGameThreadCopy() ? GetFloat(Default) : GetFloatOnRenderThread(Default);
    }
    const FString& GetName() const { return Name; }

private:
    friend struct FConsoleManager::FImpl;
    FString Name;
    std::atomic<IConsoleVariable*> Variable{nullptr};
};

// A variable that owns its value, registered at static initialisation. A float declares the range its meaning allows
// (a float without one would take any finite value, 1e30 among them); a set outside it is refused, naming it.
template <typename T>
class TAutoConsoleVariable
{
public:
    TAutoConsoleVariable(std::string_view Name, T Default, std::string_view Help, uint32 Flags = 0)
        requires(!std::is_same_v<T, float>)
        : Variable(Register(Name, Default, Help, Flags))
    {
    }
    // A numeric variable whose sets outside the range are refused.
    TAutoConsoleVariable(std::string_view Name, T Default, FConsoleVariableRange Range, std::string_view Help, uint32 Flags = 0)
        : Variable(Register(Name, Default, Help, Flags))
    {
        static_assert(std::is_same_v<T, int32> || std::is_same_v<T, float>, "only numbers have a range");
        Variable->SetRange(Range);
    }
    QS_NONCOPYABLE(TAutoConsoleVariable)

    T GetValueOnGameThread() const
    {
        if constexpr (std::is_same_v<T, bool>)
            return Variable->GetBool();
        else if constexpr (std::is_same_v<T, int32>)
            return Variable->GetInt();
        else if constexpr (std::is_same_v<T, float>)
            return Variable->GetFloat();
        else
            return Variable->GetString();
    }
    // The render-thread copy (a string has none and answers its value).
    T GetValueOnRenderThread() const
    {
        if constexpr (std::is_same_v<T, bool>)
            return Variable->GetBoolOnRenderThread();
        else if constexpr (std::is_same_v<T, int32>)
            return Variable->GetIntOnRenderThread();
        else if constexpr (std::is_same_v<T, float>)
            return Variable->GetFloatOnRenderThread();
        else
            return Variable->GetString();
    }
    // The game-thread copy on the game thread, the render-thread copy on any other.
    T GetValueOnAnyThread() const { return ConsoleThreads::ReadsGameThreadCopy() ? GetValueOnGameThread() : GetValueOnRenderThread(); }
    IConsoleVariable* AsVariable() const { return Variable; }
    IConsoleVariable* operator->() const { return Variable; }

private:
    static IConsoleVariable* Register(std::string_view Name, T Default, std::string_view Help, uint32 Flags)
    {
        if constexpr (std::is_same_v<T, bool>)
            return FConsoleManager::Get().RegisterBool(Name, Default, Help, Flags);
        else if constexpr (std::is_same_v<T, int32>)
            return FConsoleManager::Get().RegisterInt(Name, Default, Help, Flags);
        else if constexpr (std::is_same_v<T, float>)
            return FConsoleManager::Get().RegisterFloat(Name, Default, Help, Flags);
        else
            return FConsoleManager::Get().RegisterString(Name, Default, Help, Flags);
    }

    IConsoleVariable* Variable = nullptr;
};

// A variable whose value lives in a module-level variable.
class FAutoConsoleVariableRef
{
public:
    template <typename T>
        requires(!std::is_same_v<T, float>)
    FAutoConsoleVariableRef(std::string_view Name, T& Ref, std::string_view Help, uint32 Flags = 0)
        : Variable(FConsoleManager::Get().RegisterRef(Name, Ref, Help, Flags))
    {
    }
    // A float declares its range, as an owned float variable does.
    FAutoConsoleVariableRef(std::string_view Name, float& Ref, FConsoleVariableRange Range, std::string_view Help, uint32 Flags = 0)
        : Variable(FConsoleManager::Get().RegisterRef(Name, Ref, Help, Flags))
    {
        Variable->SetRange(Range);
    }
    QS_NONCOPYABLE(FAutoConsoleVariableRef)
    IConsoleVariable* AsVariable() const { return Variable; }
    IConsoleVariable* operator->() const { return Variable; }

private:
    IConsoleVariable* Variable = nullptr;
};

// A console command registered at static initialisation.
class FAutoConsoleCommand
{
public:
    FAutoConsoleCommand(std::string_view Name, std::string_view Help, FConsoleCommandWithArgs Command, uint32 Flags = 0)
        : Command(FConsoleManager::Get().RegisterCommand(Name, Help, std::move(Command), Flags))
    {
    }
    template <typename F>
        requires std::is_invocable_v<F>
    FAutoConsoleCommand(std::string_view Name, std::string_view Help, F&& Fn, uint32 Flags = 0)
        : FAutoConsoleCommand(Name, Help, FConsoleCommandWithArgs::CreateLambda([Fn = std::forward<F>(Fn)](const std::vector<FString>&) { Fn(); }), Flags)
    {
    }
    QS_NONCOPYABLE(FAutoConsoleCommand)
    IConsoleCommand* AsCommand() const { return Command; }

private:
    IConsoleCommand* Command = nullptr;
};
