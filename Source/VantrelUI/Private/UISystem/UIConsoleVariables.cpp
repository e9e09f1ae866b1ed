/*
 * Defines the console variables that tune the UI module and gathers them into one list. Each
 * variable is an object with static lifetime that registers under its "ov." name, and other code
 * reads the current value straight from it, as UUIManagerSubsystem does for focus loss and
 * gameplay widgets. All() gives code that needs the whole set a view of the same objects, not
 * copies of them.
 */
#include "UISystem/UIConsoleVariables.h"

#include <array>

namespace VantrelUIConsoleVariables
{
// The flag parameter takes a plain integer, hence the cast; the two paper doll variables share
// this value.
constexpr uint32 ScalabilityFlag = static_cast<uint32>(EConsoleVariableFlags::Scalability);

// OnWindowFocusChanged reads this on each focus loss, so a change at runtime applies from the next
// one.
TAutoConsoleVariable<bool> AllowPauseMenuOnFocusLoss("ov.AllowPauseMenuOnFocusLoss", true,
                                                     "Whether to allow the game to pause when changing window focus:\n"
                                                     " true (default) - allow pause game when window looses focus\n"
                                                     " false - do not allow pause game when window looses focus - the game will keep "
                                                     "running in the background");
TAutoConsoleVariable<int32> ForceFade("ov.fade.forcefade", 0, "0 = force off, 1 = force on");
// ShouldShowGameplayWidgets consults this only after its normal check has said no, so it can keep
// widgets visible but never hide them.
TAutoConsoleVariable<bool> KeepGameplayWidgetsWhenHidingUi("ov.ui.KeepGameplayWidgetsWhenHidingUi", false,
                                                           "Keeps gameplay widgets visible when hiding UI.");
// The range starts at -1.0 so that the default lies inside it; a lower bound of 0 would exclude
// it.
TAutoConsoleVariable<float> CityCompassDisplayDistanceMultiplierOverride("ov.ui.CityCompassDisplayDistanceMultiplierOverride", -1.0f,
                                                                         FConsoleVariableRange{-1.0, 1.0e6}, "");
TAutoConsoleVariable<float> CompassDistanceLimitOverride("ov.ui.CompassDistanceLimitOverride", -1.0f, FConsoleVariableRange{-1.0, 1.0e9},
                                                         "Limits max distance of pin visibility on compass");
TAutoConsoleVariable<int32> MaxPaperdollTextureSize("ov.UI.MaxPaperdollTextureSize", 2048, "Absolute max size for paper doll render target",
                                                    ScalabilityFlag);
TAutoConsoleVariable<int32> PaperdollTextureSizeScreenHeightThreshold("ov.UI.PaperdollTextureSizeScreenHeightThreshold", 900,
                                                                      "Resolutions below that will get texture size clamped to 1024",
                                                                      ScalabilityFlag);
TAutoConsoleVariable<bool> SuppressNotifications("ov.UI.SuppressNotifications", false, "When enabled, all notifications will be ignored.");
TAutoConsoleVariable<bool> SuppressCorvantAlertNotification("ov.UI.SuppressCorvantAlertNotification", false,
                                                            "When enabled, Corvant Alert Level notifications will be ignored.");

// The span points into a function-local static array, so it stays valid after the call returns.
// Don't call this during static initialization of another source file, when the variables above
// may not be constructed yet.
std::span<IConsoleVariable* const> All()
{
    // A new variable must be added here by hand and the size raised with it. Too small a size
    // fails to compile, but too large a one leaves null pointers at the end of the list.
    static const std::array<IConsoleVariable*, 9> Variables = {
        AllowPauseMenuOnFocusLoss.AsVariable(),
        ForceFade.AsVariable(),
        KeepGameplayWidgetsWhenHidingUi.AsVariable(),
        CityCompassDisplayDistanceMultiplierOverride.AsVariable(),
        CompassDistanceLimitOverride.AsVariable(),
        MaxPaperdollTextureSize.AsVariable(),
        PaperdollTextureSizeScreenHeightThreshold.AsVariable(),
        SuppressNotifications.AsVariable(),
        SuppressCorvantAlertNotification.AsVariable(),
    };
    return Variables;
}
} // namespace VantrelUIConsoleVariables
