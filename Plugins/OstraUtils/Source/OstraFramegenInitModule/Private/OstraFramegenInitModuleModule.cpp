/*
 * Turns the saved provider and mode into start-up state that other code reads later.
 * RunFramegenStartup, called as the module loads, packs both keys into one integer, switches the
 * two groups of console variables from it and sets the global ActiveFrameGenerationProvider. The
 * Streamline mode cannot be applied that early, so it waits in a one-time callback for the end of
 * engine start-up. Last comes a one-time shader-cache request, which has nothing to do with the
 * choice.
 */
#include "OstraFramegenInit.h"
#include "OstraFramegenSettings.h"
#include "Core/CommandLine.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/CoreDelegates.h"
#include "Core/Log.h"
#include "Core/ModuleManager.h"
#include "Core/StringUtils.h"
#include "Framework/RenderRecords.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraFramegenSettings, "OstraFramegenInitModule", [](auto& C) {
    C.Config(OstraFramegen::ConfigFile);
    QS_CONFIG_PROPERTY(C, Provider);
    QS_CONFIG_PROPERTY(C, Mode);
})

namespace
{
QS_DEFINE_LOG_CATEGORY(LogOstraFramegen, Log);

constexpr const char* StreamlineVariables[] = {"r.Streamline.Load.Latewarp", "r.Streamline.Load.DLSSG", "r.Streamline.Load.DeepDVC"};
constexpr const char* FidelityFXVariables[] = {"r.FidelityFX.FI.Enabled", "r.FidelityFX.FI.AllowAsyncWorkloads",
                                               "r.FidelityFX.FI.OverrideSwapChainDX12"};

// A key of the settings section as an integer: missing is empty, text that is not a number is 0.
std::optional<int32> ReadKey(const char* Key)
{
    const std::optional<FString> Text = FConfigCache::Get().GetString(OstraFramegen::SettingsSection, Key, OstraFramegen::ConfigFile);
    if (!Text)
    {
        return std::nullopt;
    }
    const std::optional<int64> Value = QS::ParseInt(QS::Trim(*Text));
    // A number that does not fit is treated like text, so 4294967297 reads 0 instead of wrapping
    // to 1.
    return Value && *Value >= INT32_MIN && *Value <= INT32_MAX ? int32(*Value) : 0;
}

void SetAll(const char* const (&Names)[3], int32 Value)
{
    for (const char* Name : Names)
    {
        OstraFramegen::SetOrPreregisterConsoleVariable(Name, Value);
    }
}

void ApplyModeOnceStarted(uint8 Mode)
{
    // The callback needs its own handle to unbind itself, but the handle exists only once
    // AddLambda has returned. Sharing the storage lets the lambda see the value assigned
    // afterwards; a plain copy would still be empty.
    auto Handle = std::make_shared<FDelegateHandle>();
    *Handle = FCoreDelegates::OnEngineStartupComplete().AddLambda([Mode, Handle]() {
        FCoreDelegates::OnEngineStartupComplete().Remove(*Handle);
        // The routine is looked up when the engine has started, so a module that binds it after
        // this one has loaded is still reached.
        OstraFramegen::ApplyFramegenModeRoutine().ExecuteIfBound(Mode);
    });
}

void ConsumeShaderCacheClear()
{
    constexpr const char* Section = "OstraStartup";
    constexpr const char* Key = "bClearShaderCache";
    constexpr const char* File = "GameUserSettings";
    if (!FConfigCache::Get().GetBool(Section, Key, File).value_or(false))
    {
        return;
    }
    FCommandLine::Append(" -clearPSODriverCache");
    // Saving the cleared flag makes the request count once; otherwise every later start would
    // append the switch again.
    FConfigCache::Get().SetString(Section, Key, "False", File);
    FConfigCache::Get().WriteUserFile(File);
}

class FOstraFramegenInitModule : public IModuleInterface
{
public:
    void StartupModule() override { OstraFramegen::RunFramegenStartup(); }
};
} // namespace

int32 OstraFramegen::ReadFramegenProviderChoice()
{
    FConfigCache::Get().LoadFile(ConfigFile);
    const std::optional<int32> Provider = ReadKey("Provider");
    const std::optional<int32> Mode = ReadKey("Mode");
    // FidelityFX needs the Mode key too, although its value is then ignored.
    if (!Provider || !Mode)
    {
        return 0;
    }
    switch (*Provider)
    {
    case 1:
        return 1;
    case 2:
        // Provider in the low byte, mode in the next: Mode 3 gives 3 * 256 + 2 = 770, which the
        // start-up splits again into 770 & 0xFF = 2 and 770 >> 8 = 3.
        return (*Mode & 0xFF) * 256 + 2;
    default:
        return 0;
    }
}

TDelegate<void(uint8 Mode)>& OstraFramegen::ApplyFramegenModeRoutine()
{
    static auto* Routine = new TDelegate<void(uint8 Mode)>;
    return *Routine;
}

int32 OstraFramegen::ReadFramegenProvider()
{
    FConfigCache::Get().LoadFile(ConfigFile);
    return ReadKey("Provider").value_or(0);
}

void OstraFramegen::SetOrPreregisterConsoleVariable(const char* Name, int32 Value)
{
    const FString Text = QS::Printf("%d", Value);
    if (IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name))
    {
        Variable->Set(Text, EConsoleSetBy::GameSetting);
        return;
    }
    FConsoleManager::Get().RegisterInt(Name, Value, "Overriden Registration by Framegen Settings", 0);
}

void OstraFramegen::RunFramegenStartup()
{
    const int32 Choice = ReadFramegenProviderChoice();
    SetOrPreregisterConsoleVariable("t.Streamline.Reflex.HandleMaxTickRate", 0);
    switch (Choice & 0xFF)
    {
    case 1:
        SetAll(StreamlineVariables, 0);
        SetAll(FidelityFXVariables, 1);
        // This global numbers the back ends the other way round from the Provider key: FidelityFX
        // is 1 there and 2 here, Streamline 2 there and 1 here.
        ActiveFrameGenerationProvider = 2;
        break;
    case 2:
        SetAll(FidelityFXVariables, 0);
        SetAll(StreamlineVariables, 1);
        ActiveFrameGenerationProvider = 1;
        ApplyModeOnceStarted(uint8(Choice >> 8));
        break;
    default:
        SetAll(StreamlineVariables, 0);
        SetAll(FidelityFXVariables, 0);
        ActiveFrameGenerationProvider = 0;
        break;
    }
    QS_LOG(LogOstraFramegen, Display, "Frame generation: choice %d, active provider %u", Choice, unsigned(ActiveFrameGenerationProvider));
    ConsumeShaderCacheClear();
}

QS_IMPLEMENT_MODULE_IN_PHASE(FOstraFramegenInitModule, OstraFramegenInitModule, PostConfigInit)
