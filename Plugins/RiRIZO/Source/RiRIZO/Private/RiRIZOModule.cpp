// The keyboard-layout remap's module: once the engine has started, a pre-processor rewrites every key going down or
// up to the QWERTY key at its place, before any widget or the game sees it. Turned off in the settings, nothing is
// registered.
#include "RiRIZOFunctionLibrary.h"
#include "RiRIZOSettings.h"
#include "Core/CoreDelegates.h"
#include "Core/ModuleManager.h"
#include "Input/InputPreProcessor.h"
#include "UI/SlateApplication.h"

#include <memory>

namespace
{
class FRiRIZOInputProcessor : public IInputProcessor
{
public:
    void RewriteKeyEvent(FKeyEvent& InOutKeyEvent) override { InOutKeyEvent = URiRIZOFunctionLibrary::RemapKeyEvent_SystemToQwerty(InOutKeyEvent); }
    const char* GetDebugName() const override { return "RiRIZO"; }
};

class FRiRIZOModule : public IModuleInterface
{
public:
    void StartupModule() override
    {
        StartupHandle = FCoreDelegates::OnEngineStartupComplete().AddLambda([this] { RegisterProcessor(); });
    }
    void ShutdownModule() override
    {
        FCoreDelegates::OnEngineStartupComplete().Remove(StartupHandle);
        if (Processor && FSlateApplication::IsInitialized())
        {
            FSlateApplication::Get().UnregisterInputPreProcessor(Processor);
        }
        Processor.reset();
    }

private:
    void RegisterProcessor()
    {
        if (!GetDefault<URiRIZOSettings>()->bEnableInGame || !FSlateApplication::IsInitialized())
        {
            return;
        }
        if (Processor)
        {
            FSlateApplication::Get().UnregisterInputPreProcessor(Processor);
        }
        Processor = std::make_shared<FRiRIZOInputProcessor>();
        FSlateApplication::Get().RegisterInputPreProcessor(Processor);
    }

    std::shared_ptr<FRiRIZOInputProcessor> Processor;
    FDelegateHandle StartupHandle;
};
} // namespace

QS_IMPLEMENT_MODULE(FRiRIZOModule, RiRIZO)
