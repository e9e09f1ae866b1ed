// Display choices: the resolutions the display offers, the window modes of the menus, and dynamic resolution on
// handheld computers.
#include "OstraGameUserSettings.h"
#include "OstraHardware.h"
#include "Framework/RenderRecords.h"
#include "Object/Class.h"

#include <algorithm>

std::vector<FIntPoint> UOstraGameUserSettings::GetSupportedResolutions() const
{
    std::vector<FIntPoint> Resolutions = FRenderRecords::FullscreenResolutions();
    const FIntPoint Desktop = GetDesktopResolution();
    // The desktop's size is offered even when the display does not list it. It goes to the end, so
    // the list is not necessarily in order of size.
    if (std::find(Resolutions.begin(), Resolutions.end(), Desktop) == Resolutions.end())
    {
        Resolutions.push_back(Desktop);
    }
    return Resolutions;
}

// The index holds only for the current display, as the list is fetched anew on each call;
// INDEX_NONE stands for an unset 0 by 0 size as well as for one not offered.
int32 UOstraGameUserSettings::GetSupportedResolutionIndex(FIntPoint InResolution) const
{
    if (InResolution == FIntPoint{0, 0})
    {
        return INDEX_NONE;
    }
    const std::vector<FIntPoint> Resolutions = GetSupportedResolutions();
    const auto It = std::find(Resolutions.begin(), Resolutions.end(), InResolution);
    return It != Resolutions.end() ? int32(It - Resolutions.begin()) : INDEX_NONE;
}

bool UOstraGameUserSettings::IsResolutionSupported(FIntPoint InResolution) const { return GetSupportedResolutionIndex(InResolution) != INDEX_NONE; }

void UOstraGameUserSettings::RefreshSupportedResolutions()
{
    const std::vector<FIntPoint> Resolutions = GetSupportedResolutions();
    OnSupportedResolutionsChangedNative.Broadcast(Resolutions);
    OnSupportedResolutionsChanged.Broadcast(Resolutions);
}

// The result tells whether the hardware is a handheld, not whether dynamic resolution is on. Both
// sides must reach full HD to switch it off: 1920 by 1200 does, 1280 by 800 does not. Other
// hardware keeps its current setting.
bool UOstraGameUserSettings::UpdateDynamicResolution()
{
    if (!OstraHardware::IsHandheldApuHardware())
    {
        return false;
    }
    // A handheld's small screen keeps its frame rate by rendering below full HD.
    bUseDynamicResolution = !(ResolutionSizeX >= 1920 && ResolutionSizeY >= 1080);
    return true;
}

void UOstraGameUserSettings::GetWindowModeChoices(std::vector<FOstraSettingChoice>& OutChoices)
{
    OutChoices.clear();
    // Relies on the modes being numbered from 0 without holes.
    for (int32 Mode = 0; Mode < int32(EWindowMode::NumWindowModes); ++Mode)
    {
        OutChoices.push_back({Mode, "WindowMode_" + GetWindowModeShortName(Mode)});
    }
}

FString UOstraGameUserSettings::GetWindowModeShortName(int32 InWindowMode)
{
    const FString Name = StaticEnum<EWindowMode>()->GetNameStringByValue(InWindowMode);
    const size_t Scope = Name.find("::");
    // Drops the enum's scope from a name of the form "Enum::Name"; the 2 skips the colons.
    return Scope == FString::npos ? Name : Name.substr(Scope + 2);
}
