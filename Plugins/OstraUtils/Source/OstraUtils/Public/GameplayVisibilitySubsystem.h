#pragma once
// Stops the world from being drawn while a full-screen interface covers it. Screens push a named blocker
// when they open and pop it when they close; only the first blocker in line decides: a "Fade" first keeps
// the world drawn, anything else first hides it.
#include "Framework/Subsystems.h"

class UGameplayVisibilitySubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UGameplayVisibilitySubsystem, UGameInstanceSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Appends the name (duplicates kept); ignored unless the service is active.
    void PushVisibilityBlocker(const FName& BlockerName);
    // Removes every entry of the name, keeping the order of the rest; ignored unless active.
    void PopVisibilityBlocker(const FName& BlockerName);
    // Gameplay is visible: the service is active and no blocker is pushed.
    bool IsGameplayVisible() const { return bVisibilityServiceActive && VisibilityBlockers.empty(); }
    const std::vector<FName>& GetVisibilityBlockers() const { return VisibilityBlockers; }

private:
    void RefreshWorldRendering();

    bool bVisibilityServiceActive = false;
    std::vector<FName> VisibilityBlockers;
};
