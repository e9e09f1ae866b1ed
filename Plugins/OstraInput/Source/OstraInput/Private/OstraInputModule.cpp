/*
 * Runs a timed input block and answers script queries about key mappings. After engine startup the
 * module registers one processor with the UI application; DisableInputForDuration reaches it
 * through the module and adds seconds, and Tick takes them off until events pass again. Shutdown
 * unregisters the processor before dropping the module's reference to it. The two queries keep no
 * state between calls.
 */
#include "OstraInputModule.h"
#include "InputBlockProcessor.h"
#include "OstraInputFunctionLibrary.h"
#include "OstraInputMappingSubsystem.h"
#include "OstraInputPreset.h"
#include "Core/CoreDelegates.h"
#include "Input/ControllerInputService.h"
#include "Input/PlayerMappableKeySettings.h"
#include "Input/SlateApplicationBase.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <set>

QS_IMPLEMENT_MODULE(FOstraInputModule, OstraInput)
QS_IMPLEMENT_CLASS(UOstraInputFunctionLibrary, "OstraInput")

void FInputBlockProcessor::Tick(float DeltaTime)
{
    // Counting stops at the first value at or below 0: with 0.01 s left, a 0.016 s tick ends at
    // about -0.006, which no longer blocks.
    if (BlockTimeRemaining > 0.0f)
    {
        BlockTimeRemaining -= DeltaTime;
    }
}

FOstraInputModule* FOstraInputModule::Get() { return static_cast<FOstraInputModule*>(FModuleManager::Get().GetModule("OstraInput")); }

void FOstraInputModule::StartupModule()
{
    // The binding holds a raw pointer to this module, so the handle is kept for ShutdownModule to
    // remove it.
    StartupHandle = FCoreDelegates::OnEngineStartupComplete().AddRaw(this, &FOstraInputModule::HandleEngineStartupComplete);
    if (FControllerInputService* Service = FControllerInputService::Get())
    {
        Service->Init(false);
    }
}

void FOstraInputModule::HandleEngineStartupComplete()
{
    if (!FSlateApplicationBase::IsInitialized())
    {
        return;
    }
    InputBlockProcessor = std::make_shared<FInputBlockProcessor>();
    if (!FSlateApplicationBase::Get().RegisterInputPreProcessor(InputBlockProcessor, {EInputPreProcessorType::PreGame, 10}))
    {
        // After a refused registration a null processor makes DisableInputForDuration do nothing,
        // instead of adding time that no tick would count down.
        InputBlockProcessor.reset();
    }
}

void FOstraInputModule::ShutdownModule()
{
    FCoreDelegates::OnEngineStartupComplete().Remove(StartupHandle);
    if (InputBlockProcessor && FSlateApplicationBase::IsInitialized())
    {
        FSlateApplicationBase::Get().UnregisterInputPreProcessor(InputBlockProcessor);
    }
    InputBlockProcessor.reset();
    if (FControllerInputService* Service = FControllerInputService::Get())
    {
        Service->Shutdown();
    }
}

void UOstraInputFunctionLibrary::DisableInputForDuration(float Duration)
{
    // NaN compares false with 0, so the range test alone would let it into the sum; infinity would
    // never count down.
    if (!std::isfinite(Duration) || Duration <= 0.0f)
    {
        return;
    }
    const FOstraInputModule* Module = FOstraInputModule::Get();
    if (FInputBlockProcessor* Processor = Module ? Module->GetInputBlockProcessor() : nullptr)
    {
        // Requests add up: 2 s asked with 1.5 s left blocks for 3.5 s.
        Processor->BlockTimeRemaining += Duration;
    }
}

std::vector<FName> UOstraInputFunctionLibrary::GetAvailableActionNames()
{
    std::vector<FName> Names;
    const UObject* Transient = GetTransientPackage();
    ForEachObjectOfClass(UPlayerMappableKeySettings::StaticClass(), [&Names, Transient](UObject* Object) {
        const auto* Settings = static_cast<const UPlayerMappableKeySettings*>(Object);
        if (!Settings->IsTemplate() && !Settings->HasAnyFlags(EObjectFlags::Transient) && Settings->GetOuter() != Transient && !Settings->Name.IsNone())
        {
            Names.push_back(Settings->Name);
        }
    });
    return Names;
}

std::vector<FOstraInputRow> UOstraInputFunctionLibrary::GetPrioritizedInputsForKey(const UOstraInputMappingSubsystem* InOstraInputSystem,
                                                                                   const UOstraInputPreset* InPreset, const FKey& InKey)
{
    std::vector<FOstraInputRow> Rows;
    std::map<FName, FOstraPresetMappingSettings> Built;
    if (!InOstraInputSystem || !InPreset || !InPreset->GetBuiltPresetMapping(Built))
    {
        return Rows;
    }
    for (const auto& [Name, Setting] : Built)
    {
        if (Setting.Key == InKey)
        {
            Rows.push_back(InOstraInputSystem->GetMappingInfo(Name));
        }
    }
    // Rows arrive in the map's name order, and the stable sort keeps it among equals: A, B, C with
    // priorities 2, 1, 1 become B, C, A.
    std::stable_sort(Rows.begin(), Rows.end(), [](const FOstraInputRow& A, const FOstraInputRow& B) { return A.DisplayPriority < B.DisplayPriority; });
    return Rows;
}
