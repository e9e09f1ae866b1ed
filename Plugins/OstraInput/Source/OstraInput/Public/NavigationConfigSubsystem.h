#pragma once
// Arbitrates the UI application's one navigation config between the screens that want their own while they are open:
// each pushes its config with a priority and pops it when it closes, and the winner is applied after every change.
// The winner is the entry of the lowest priority value; among equal values, the latest push. With nothing pushed the
// application keeps whatever config it has.
//
// Game thread only: the push counter is process-wide and unguarded, so every entry checks the thread (fatal).
#include "Framework/Subsystems.h"

#include <memory>
#include <vector>

class FNavigationConfig;

// Lower wins.
QS_ENUM(ENavigationConfigPriority, uint8, Nexus = 0, Hub = 1, UiManager = 2)

class UNavigationConfigSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UNavigationConfigSubsystem, UGameInstanceSubsystem)
public:
    struct FEntry
    {
        std::shared_ptr<FNavigationConfig> Config;
        ENavigationConfigPriority Priority = ENavigationConfigPriority::UiManager;
        // The process-wide push counter's value at the push; unique, so the order never ties.
        int32 PushNumber = 0;
    };

    // Adds the config and applies the winner. A null config is refused (logged) and changes nothing.
    void PushNavigationConfig(const std::shared_ptr<FNavigationConfig>& Config, ENavigationConfigPriority Priority);
    // Removes every entry holding this config object (one pop undoes any number of pushes of it), then applies the
    // winner. A config never pushed removes nothing and only re-applies the winner.
    void PopNavigationConfig(const std::shared_ptr<FNavigationConfig>& Config);

    // The entries, winner first.
    const std::vector<FEntry>& GetStack() const { return Stack; }
    // The winning entry, or null with nothing pushed.
    const FEntry* GetActiveEntry() const { return Stack.empty() ? nullptr : &Stack.front(); }

    void Deinitialize() override;

private:
    void ApplyWinner();

    std::vector<FEntry> Stack;
};
