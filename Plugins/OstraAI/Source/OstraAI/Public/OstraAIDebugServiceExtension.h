#pragma once
// The AI's extension of the debug service: the AI's debug categories, each switched by its console variable where it
// has one ("ai.Aggression" and "ai.LT.Test" have none), and the process-wide flags of the overlays above the NPCs,
// kept in step with their categories. A development build adds it to a world's service; the game adds none, so the
// flags stay off there.
#include "OstraDebugServiceSubsystem.h"

class UOstraAIDebugServiceExtension : public UOstraDebugServiceExtension
{
    QS_CLASS(UOstraAIDebugServiceExtension, UOstraDebugServiceExtension)
public:
    // Registers the categories, then listens to "ai.Names", "ai.Animations", "ai.Actions" and, twice, "ai.LT".
    void Initialize() override;
    // Removes the five listeners; the categories stay with the service.
    void Deinitialize() override;

    // Whether the category of each overlay was last seen switched on, in any world; game thread only.
    static bool AreNamesShown() { return bNamesShown; }
    static bool AreAnimationsShown() { return bAnimationsShown; }
    static bool AreActionsShown() { return bActionsShown; }
    static bool IsLogicTreeShown() { return bLogicTreeShown; }
    // The words last given to "ai.LT" (what its call-stack display shows: "all", "callstack", ...).
    static const std::vector<FString>& GetLogicTreeWords() { return LogicTreeWords; }

    // The categories, in the order they are registered.
    static const std::vector<FName>& GetCategoryNames();

private:
    FDelegateHandle NamesHandle;
    FDelegateHandle AnimationsHandle;
    FDelegateHandle ActionsHandle;
    FDelegateHandle LogicTreeHandles[2];

    static inline bool bNamesShown = false;
    static inline bool bAnimationsShown = false;
    static inline bool bActionsShown = false;
    static inline bool bLogicTreeShown = false;
    static inline std::vector<FString> LogicTreeWords;
};
