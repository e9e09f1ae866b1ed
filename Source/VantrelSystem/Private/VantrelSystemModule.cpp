#include "QSSystemBlueprintFunctionLibrary.h"
#include "Core/ConsoleManager.h"
#include "Core/ModuleManager.h"
#include "Core/Text.h"
#include "Object/ClassRegistration.h"

namespace
{
class FVantrelSystemModule : public FDefaultGameModuleImpl
{
public:
    void StartupModule() override
    {
        // The display name is built and nothing of it is kept.
        [[maybe_unused]] const FText DisplayName = QS_LOCTEXT("VantrelSystem", "VantrelSystemModule", "Vantrel System");
    }
};

TAutoConsoleVariable<int32> CVarNpcLevelOverride("ov.NpcLevelOverride", 0, "If higher than 0, it overrides every new npc level.");
TAutoConsoleVariable<bool> CVarPhotoModeEnabled("ov.debug.PhotoMode.Enabled", false, "Is Photo Mode enabled", uint32(EConsoleVariableFlags::Cheat));
} // namespace

QS_IMPLEMENT_MODULE(FVantrelSystemModule, VantrelSystem)
QS_IMPLEMENT_CLASS(UQSSystemBlueprintFunctionLibrary, "VantrelSystem")

int32 UQSSystemBlueprintFunctionLibrary::GetNpcLevelOverride() { return CVarNpcLevelOverride.GetValueOnGameThread(); }

void UQSSystemBlueprintFunctionLibrary::SetNpcLevelOverride(int32 NewLevel)
{
    CVarNpcLevelOverride->Set(std::to_string(NewLevel), EConsoleSetBy::Code);
}
