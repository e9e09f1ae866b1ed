#include "Core/Log.h"

#include "Core/CrashContext.h"
#include "Core/PlatformTime.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

QS_DEFINE_LOG_CATEGORY(LogCore, Log);

namespace
{
// One message text of one category and verbosity, counted within the current window.
struct FLogRepeatKey
{
    const FLogCategory* Category = nullptr;
    ELogVerbosity Verbosity = ELogVerbosity::Log;
    FString Message;
    bool operator==(const FLogRepeatKey&) const = default;
};

struct FLogRepeatKeyHash
{
    size_t operator()(const FLogRepeatKey& Key) const
    {
        return std::hash<std::string_view>()(Key.Message) ^ (std::hash<const void*>()(Key.Category) * 31u) ^
               size_t(Key.Verbosity);
    }
};

struct FLogRepeatCount
{
    int64 Written = 0;
    int64 Dropped = 0;
};

struct FLogState
{
    std::mutex Mutex;
    std::vector<std::pair<int32, FLog::FSink>> Sinks;
    int32 NextId = 1;
    int32 Silencers = 0;
    bool bConsole = true;
    // Held while a message goes to the devices: one message at a time, and removal waits for delivery.
    std::recursive_mutex DeviceMutex;
    std::vector<FOutputDevice*> Devices;
    // The repeat bound's window (platform clock), under Mutex.
    bool bWindowOpen = false;
    double WindowStart = 0.0;
    std::unordered_map<FLogRepeatKey, FLogRepeatCount, FLogRepeatKeyHash> Repeats;
};

FLogState& State()
{
    static FLogState* Instance = [] {
        // A flood that runs until the process ends still gets its summary.
        std::atexit([] { FLog::FlushRepeats(); });
        return new FLogState; // outlives every static that may log at exit
    }();
    return *Instance;
}

// Ends the window: every message dropped in it gets one summary line. Under S.Mutex.
void CloseLogWindow(FLogState& S, std::vector<FLogLine>& OutSummaries)
{
    for (const auto& [Key, Count] : S.Repeats)
    {
        if (Count.Dropped > 0)
        {
            OutSummaries.push_back({Key.Category->Name, Key.Verbosity,
                                    Key.Message + " \xE2\x80\xA6 repeated " + QS::FormatGrouped(Count.Dropped) +
                                        (Count.Dropped == 1 ? " more time" : " more times")});
        }
    }
    S.Repeats.clear();
    S.bWindowOpen = false;
}

// Console, sinks and devices, in that order. Sinks are the snapshot taken under S.Mutex.
void DeliverLogLine(FLogState& S, const FLogLine& Line, const std::vector<FLog::FSink>& Sinks, bool bConsole)
{
    if (bConsole)
    {
        FILE* Out = Line.Verbosity <= ELogVerbosity::Warning ? stderr : stdout;
        if (Out == stderr)
        {
            // Buffered lines go first, so that a warning never lands inside a line written before it.
            std::fflush(stdout);
        }
        if (Line.Verbosity == ELogVerbosity::Log || Line.Verbosity == ELogVerbosity::Display)
        {
            std::fprintf(Out, "%s: %s\n", Line.Category.c_str(), Line.Message.c_str());
        }
        else
        {
            std::fprintf(Out, "%s: %s: %s\n", Line.Category.c_str(), LexToString(Line.Verbosity), Line.Message.c_str());
        }
    }
    for (const auto& Sink : Sinks)
    {
        Sink(Line);
    }
    std::lock_guard DeviceLock(S.DeviceMutex);
    // Over a copy, skipping devices removed meanwhile: a device may remove itself or another while it receives.
    const std::vector<FOutputDevice*> Devices = S.Devices;
    for (FOutputDevice* Device : Devices)
    {
        if (std::find(S.Devices.begin(), S.Devices.end(), Device) != S.Devices.end())
        {
            Device->Serialize(Line.Message, Line.Verbosity, Line.Category);
        }
    }
}

std::vector<FLog::FSink> LogSinksSnapshot(const FLogState& S)
{
    std::vector<FLog::FSink> Sinks;
    Sinks.reserve(S.Sinks.size());
    for (const auto& Pair : S.Sinks)
    {
        Sinks.push_back(Pair.second);
    }
    return Sinks;
}
} // namespace

const char* LexToString(ELogVerbosity Verbosity)
{
    switch (Verbosity)
    {
    case ELogVerbosity::Fatal: return "Fatal";
    case ELogVerbosity::Error: return "Error";
    case ELogVerbosity::Warning: return "Warning";
    case ELogVerbosity::Display: return "Display";
    case ELogVerbosity::Log: return "Log";
    case ELogVerbosity::Verbose: return "Verbose";
    case ELogVerbosity::VeryVerbose: return "VeryVerbose";
    }
    return "Log";
}

int32 FLog::AddSink(FSink Sink)
{
    FLogState& S = State();
    std::lock_guard Lock(S.Mutex);
    const int32 Id = S.NextId++;
    S.Sinks.emplace_back(Id, std::move(Sink));
    return Id;
}

void FLog::RemoveSink(int32 Id)
{
    FLogState& S = State();
    std::lock_guard Lock(S.Mutex);
    std::erase_if(S.Sinks, [Id](const auto& Pair) { return Pair.first == Id; });
}

void FLog::AddOutputDevice(FOutputDevice* Device)
{
    if (!Device)
    {
        return;
    }
    FLogState& S = State();
    std::lock_guard Lock(S.DeviceMutex);
    if (std::find(S.Devices.begin(), S.Devices.end(), Device) == S.Devices.end())
    {
        S.Devices.push_back(Device);
    }
}

void FLog::RemoveOutputDevice(FOutputDevice* Device)
{
    FLogState& S = State();
    std::lock_guard Lock(S.DeviceMutex);
    std::erase(S.Devices, Device);
}

bool FLog::IsOutputDeviceAdded(const FOutputDevice* Device)
{
    FLogState& S = State();
    std::lock_guard Lock(S.DeviceMutex);
    return std::find(S.Devices.begin(), S.Devices.end(), Device) != S.Devices.end();
}

void FLog::SetConsoleOutput(bool bEnabled)
{
    FLogState& S = State();
    std::lock_guard Lock(S.Mutex);
    S.bConsole = bEnabled;
}

void FLog::Write(const FLogCategory& Category, ELogVerbosity Verbosity, FString Message)
{
    FLogState& S = State();
    std::vector<FSink> Sinks;
    std::vector<FLogLine> Summaries;
    bool bConsole = false;
    bool bDropped = false;
    {
        std::lock_guard Lock(S.Mutex);
        const double Now = FPlatformTime::Seconds();
        // A clock set back (a new engine loop) ends the window too.
        if (S.bWindowOpen && (Now - S.WindowStart >= LogRepeatWindowSeconds || Now < S.WindowStart))
        {
            CloseLogWindow(S, Summaries);
        }
        if (!S.bWindowOpen)
        {
            S.bWindowOpen = true;
            S.WindowStart = Now;
        }
        FLogRepeatKey Key{&Category, Verbosity, Message};
        auto Found = S.Repeats.find(Key);
        if (Found == S.Repeats.end() && S.Repeats.size() < size_t(LogRepeatTrackedMessages))
        {
            Found = S.Repeats.emplace(std::move(Key), FLogRepeatCount{}).first;
        }
        if (Found != S.Repeats.end())
        {
            FLogRepeatCount& Count = Found->second;
            bDropped = Count.Written >= LogRepeatLimit;
            ++(bDropped ? Count.Dropped : Count.Written);
        }
        if (Summaries.empty() && bDropped)
        {
            return;
        }
        Sinks = LogSinksSnapshot(S);
        bConsole = S.bConsole && S.Silencers == 0;
    }
    for (const FLogLine& Summary : Summaries)
    {
        DeliverLogLine(S, Summary, Sinks, bConsole);
    }
    if (!bDropped)
    {
        DeliverLogLine(S, FLogLine{Category.Name, Verbosity, std::move(Message)}, Sinks, bConsole);
    }
}

void FLog::FlushRepeats()
{
    FLogState& S = State();
    std::vector<FSink> Sinks;
    std::vector<FLogLine> Summaries;
    bool bConsole = false;
    {
        std::lock_guard Lock(S.Mutex);
        CloseLogWindow(S, Summaries);
        if (Summaries.empty())
        {
            return;
        }
        Sinks = LogSinksSnapshot(S);
        bConsole = S.bConsole && S.Silencers == 0;
    }
    for (const FLogLine& Summary : Summaries)
    {
        DeliverLogLine(S, Summary, Sinks, bConsole);
    }
}

void QSFatalError(const FString& Message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "Fatal error: %s\n", Message.c_str());
    FGenericCrashContext::PrintGameData(stderr);
    std::fflush(stderr);
    std::_Exit(3);
}

void QSOutOfMemory(uint64 Size, uint32 Alignment)
{
    QSFatalError(QS::Printf("Ran out of memory allocating %llu bytes with alignment %u", (unsigned long long)Size, Alignment));
}

FLogCapture::FLogCapture()
{
    // What the capture sees is counted from its start: lines an earlier observer had repeated are not dropped here.
    FLog::FlushRepeats();
    SinkId = FLog::AddSink([this](const FLogLine& Line) {
        std::lock_guard Lock(Mutex);
        Lines.push_back(Line);
    });
    FLogState& S = State();
    std::lock_guard Lock(S.Mutex);
    ++S.Silencers;
}

FLogCapture::~FLogCapture()
{
    // The summaries of what the capture saw dropped reach it, and stay off the terminal.
    FLog::FlushRepeats();
    FLog::RemoveSink(SinkId);
    FLogState& S = State();
    std::lock_guard Lock(S.Mutex);
    --S.Silencers;
}

std::vector<FLogLine> FLogCapture::GetLines() const
{
    std::lock_guard Lock(Mutex);
    return Lines;
}

bool FLogCapture::Contains(std::string_view Text) const { return Count(Text) > 0; }

int32 FLogCapture::Count(std::string_view Text) const
{
    std::lock_guard Lock(Mutex);
    int32 N = 0;
    for (const FLogLine& Line : Lines)
    {
        N += Line.Message.find(Text) != FString::npos ? 1 : 0;
    }
    return N;
}

void FLogCapture::Clear()
{
    std::lock_guard Lock(Mutex);
    Lines.clear();
}
