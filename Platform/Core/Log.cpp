#include "Core/Log.h"

#include "Core/CrashContext.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

QS_DEFINE_LOG_CATEGORY(LogCore, Log);

namespace
{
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
};

FLogState& State()
{
    static FLogState* Instance = new FLogState; // outlives every static that may log at exit
    return *Instance;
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
    FLogLine Line{Category.Name, Verbosity, std::move(Message)};
    FLogState& S = State();
    std::vector<FSink> Sinks;
    bool bConsole = false;
    {
        std::lock_guard Lock(S.Mutex);
        Sinks.reserve(S.Sinks.size());
        for (const auto& Pair : S.Sinks)
        {
            Sinks.push_back(Pair.second);
        }
        bConsole = S.bConsole && S.Silencers == 0;
    }
    if (bConsole)
    {
        FILE* Out = Verbosity <= ELogVerbosity::Warning ? stderr : stdout;
        if (Out == stderr)
        {
            // Buffered lines go first, so that a warning never lands inside a line written before it.
            std::fflush(stdout);
        }
        if (Verbosity == ELogVerbosity::Log || Verbosity == ELogVerbosity::Display)
        {
            std::fprintf(Out, "%s: %s\n", Line.Category.c_str(), Line.Message.c_str());
        }
        else
        {
            std::fprintf(Out, "%s: %s: %s\n", Line.Category.c_str(), LexToString(Verbosity), Line.Message.c_str());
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
            Device->Serialize(Line.Message, Verbosity, Line.Category);
        }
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
