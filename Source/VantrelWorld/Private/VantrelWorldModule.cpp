#include "Core/ConsoleManager.h"
#include "Core/ModuleManager.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelWorld)

namespace
{
// The main module declares the same variable; both declarations name one variable.
TAutoConsoleVariable<bool> CVarSkillsInChapelsOnly("ov.Cheats.SkillsPurchasableInChapelsOnly", true, "Toggle chapels being the only place you can buy skills",
                                                   uint32(EConsoleVariableFlags::Cheat));
} // namespace
