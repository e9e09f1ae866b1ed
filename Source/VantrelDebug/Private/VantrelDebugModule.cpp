/*
 * Registers the debug module and its settings class, whose two properties are read from the "Game"
 * configuration.
 */
#include "VantrelDebugSettings.h"
#include "Abilities/GameplayEffect.h"
#include "Core/ModuleManager.h"
#include "Core/Text.h"
#include "Object/ClassRegistration.h"

namespace
{
class FVantrelDebugModule : public FDefaultGameModuleImpl
{
public:
    void StartupModule() override
    {
        // The text is looked up and dropped again; startup does nothing else.
        [[maybe_unused]] const FText DisplayName = QS_LOCTEXT("VantrelDebug", "VantrelDebugModule", "Vantrel Debug");
    }
};
} // namespace

QS_IMPLEMENT_MODULE(FVantrelDebugModule, VantrelDebug)

QS_IMPLEMENT_CLASS(UVantrelDebugSettings, "VantrelDebug", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, NetImGuiServerPath);
    QS_CONFIG_PROPERTY(C, KillEffectClass);
})
