#pragma once
// Logging through categories, with sinks that tests can capture, and fatal errors.
#include "Core/CoreTypes.h"
#include "Core/StringUtils.h"

#include <functional>
#include <mutex>
#include <vector>

enum class ELogVerbosity : uint8
{
    Fatal,
    Error,
    Warning,
    Display,
    Log,
    Verbose,
    VeryVerbose,
};

const char* LexToString(ELogVerbosity Verbosity);

struct FLogCategory
{
    const char* Name;
    ELogVerbosity Verbosity; // lines more verbose than this are dropped
};

struct FLogLine
{
    FString Category;
    ELogVerbosity Verbosity;
    FString Message;
};

// A receiver of every log line (a file, a console, a module that keeps lines of its own). The log hands it one
// message at a time, never two at once, so a device needs no lock of its own.
class FOutputDevice
{
public:
    virtual ~FOutputDevice() = default;
    virtual void Serialize(std::string_view Message, ELogVerbosity Verbosity, std::string_view Category) = 0;
    // Devices that cope with concurrent delivery say so; the log serialises delivery either way.
    virtual bool CanBeUsedOnAnyThread() const { return false; }
    virtual bool CanBeUsedOnMultipleThreads() const { return false; }
    virtual bool CanBeUsedOnPanicThread() const { return false; }
};

namespace FLog
{
// Adds a device to the global log (once; adding it again changes nothing). Not owned.
void AddOutputDevice(FOutputDevice* Device);
// After this returns the device receives nothing more, even from another thread's message in flight.
void RemoveOutputDevice(FOutputDevice* Device);
bool IsOutputDeviceAdded(const FOutputDevice* Device);
using FSink = std::function<void(const FLogLine&)>;
// Adds a sink; answers its id for RemoveSink.
int32 AddSink(FSink Sink);
void RemoveSink(int32 Id);
// Whether the default sink prints to the terminal (tests capture and silence it).
void SetConsoleOutput(bool bEnabled);
// The repeat bound, so that no content can fill a disk through the log: within one window of the platform clock,
// the same message (text, category and verbosity) goes out at most LogRepeatLimit times; later copies are dropped and
// counted, and when the window ends (at the next message after it, at FlushRepeats, or at exit) one line follows
// in their stead, in the message's category and verbosity:
//     <message> … repeated 12,345 more times
// Only the first LogRepeatTrackedMessages distinct messages of a window are counted; the rest pass unbounded.
inline constexpr int32 LogRepeatLimit = 100;
inline constexpr double LogRepeatWindowSeconds = 1.0;
inline constexpr int32 LogRepeatTrackedMessages = 4096;
void Write(const FLogCategory& Category, ELogVerbosity Verbosity, FString Message);
// Ends the repeat window now: the summaries of what it dropped go out, and counting starts again.
void FlushRepeats();
} // namespace FLog

// Stops the process with the message (on standard error and through the log). Never returns.
[[noreturn]] void QSFatalError(const FString& Message);
// The out-of-memory path: a failed allocation of Size bytes with Alignment ends the process.
[[noreturn]] void QSOutOfMemory(uint64 Size, uint32 Alignment);

#define QS_DECLARE_LOG_CATEGORY(Name) extern FLogCategory Name
#define QS_DEFINE_LOG_CATEGORY(Name, DefaultVerbosity) FLogCategory Name{#Name, ELogVerbosity::DefaultVerbosity}

#define QS_LOG(CategoryName, VerbosityLevel, ...)                                                                               \
    do                                                                                                                 \
    {                                                                                                                  \
        if (ELogVerbosity::VerbosityLevel == ELogVerbosity::Fatal)                                                          \
        {                                                                                                              \
            QSFatalError(QS::Printf(__VA_ARGS__));                                                                     \
        }                                                                                                              \
        if (ELogVerbosity::VerbosityLevel <= (CategoryName).Verbosity)                                                         \
        {                                                                                                              \
            FLog::Write((CategoryName), ELogVerbosity::VerbosityLevel, QS::Printf(__VA_ARGS__));                                 \
        }                                                                                                              \
    } while (0)

// Guards internal invariants only; entry points check their inputs and return.
#define QS_CHECK(Condition)                                                                                            \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(Condition)) [[unlikely]]                                                                                 \
        {                                                                                                              \
            QSFatalError(QS::Printf("Assertion failed: %s [%s:%d]", #Condition, __FILE__, __LINE__));                   \
        }                                                                                                              \
    } while (0)

#define QS_CHECKF(Condition, ...)                                                                                      \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(Condition)) [[unlikely]]                                                                                 \
        {                                                                                                              \
            QSFatalError(QS::Printf(__VA_ARGS__));                                                                     \
        }                                                                                                              \
    } while (0)

QS_DECLARE_LOG_CATEGORY(LogCore);

// Collects log lines while it lives (and keeps them off the terminal); for tests and tools.
class FLogCapture
{
public:
    FLogCapture();
    ~FLogCapture();
    QS_NONCOPYABLE(FLogCapture)

    std::vector<FLogLine> GetLines() const;
    // Whether any captured message contains the text.
    bool Contains(std::string_view Text) const;
    int32 Count(std::string_view Text) const;
    void Clear();

private:
    mutable std::mutex Mutex;
    std::vector<FLogLine> Lines;
    int32 SinkId = 0;
};
