#pragma once
// One per local player: puts the device-switch filter (InputSwitchProcessor.h) first among the UI's pre-processors.
// "ov.Input.UseInputSwitcher" false lets every event through.
#include "Framework/Subsystems.h"

#include <memory>

class FInputSwitchProcessor;

class UInputSwitchSubsystem : public ULocalPlayerSubsystem
{
    QS_CLASS(UInputSwitchSubsystem, ULocalPlayerSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Null without the UI application.
    FInputSwitchProcessor* GetProcessor() const { return Processor.get(); }

private:
    std::shared_ptr<FInputSwitchProcessor> Processor;
};
