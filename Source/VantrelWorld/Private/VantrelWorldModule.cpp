#include "Core/ConsoleManager.h"
#include "Core/ModuleManager.h"
#include "Doors/DoorTypes.h"

namespace
{
class FVantrelWorldModule : public FDefaultModuleImpl
{
public:
    void StartupModule() override { RegisterDoorPersistentState(); }
};
} // namespace

QS_IMPLEMENT_MODULE(FVantrelWorldModule, VantrelWorld)

namespace
{
// The main module declares the same variable; both declarations name one variable.
TAutoConsoleVariable<bool> CVarSkillsInChapelsOnly("ov.Cheats.SkillsPurchasableInChapelsOnly", true, "Toggle chapels being the only place you can buy skills",
                                                   uint32(EConsoleVariableFlags::Cheat));
// Read by the HLOD scalability service once it exists; the batch it processes each frame stays 250 until then.
TAutoConsoleVariable<float> CVarHLODRange("ov.HLODScalabilitySubsystem.Range", 250000.0f, FConsoleVariableRange{0.0, 10000000.0},
                                          "The distance above which the HLOD actors are being hidden from rendering\n",
                                          uint32(EConsoleVariableFlags::RenderThreadSafe) | uint32(EConsoleVariableFlags::Scalability));
TAutoConsoleVariable<int32> CVarHLODNumPerFrame("ov.HLODScalabilitySubsystem.NumPerFrame", 250, "The number of how many HLOD actors are processed every frame\n");
} // namespace
