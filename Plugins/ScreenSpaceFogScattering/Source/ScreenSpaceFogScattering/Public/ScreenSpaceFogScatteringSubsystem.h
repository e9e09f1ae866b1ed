#pragma once
// Owns the fog scattering's view extension for the engine's lifetime: made and registered at initialisation,
// deactivated and let go at deinitialisation (the registry may still hold it; it is then never called again).
#include "Framework/Subsystems.h"

#include <memory>

class FScreenSpaceFogScatteringViewExtension;

class UScreenSpaceFogScatteringSubsystem : public UEngineSubsystem
{
    QS_CLASS(UScreenSpaceFogScatteringSubsystem, UEngineSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    // Null before Initialize and after Deinitialize. Game thread.
    const std::shared_ptr<FScreenSpaceFogScatteringViewExtension>& GetViewExtension() const { return ViewExtension; }

private:
    std::shared_ptr<FScreenSpaceFogScatteringViewExtension> ViewExtension;
};
