#pragma once
// The input module: once the engine has started it puts the input blocker before the game's UI, and it starts the
// store's controller service when the game runs under it.
#include "Core/Delegate.h"
#include "Core/ModuleManager.h"

#include <memory>

class FInputBlockProcessor;

class FOstraInputModule : public IModuleInterface
{
public:
    void StartupModule() override;
    void ShutdownModule() override;

    // The loaded module; null when it is not loaded.
    static FOstraInputModule* Get();
    // Null before the engine's UI exists.
    FInputBlockProcessor* GetInputBlockProcessor() const { return InputBlockProcessor.get(); }

private:
    void HandleEngineStartupComplete();

    std::shared_ptr<FInputBlockProcessor> InputBlockProcessor;
    FDelegateHandle StartupHandle;
};
