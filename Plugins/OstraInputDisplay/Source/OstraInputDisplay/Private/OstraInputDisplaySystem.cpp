/*
 * Loads the platform's icon sets into LoadedIconSets and answers which brush shows a key.
 * Initialize fills the map and Deinitialize empties it; the lookups in between only read it. A
 * question first settles the sets to search, through GetCurrentIconSet or GetAvailableIconSets,
 * which ask GetGamepadIconType for the pad's set; each set is then searched by
 * FindBrushForKeyFromSet. That method reports a miss as null, which lets its callers go on to
 * another set or fall back to the missing-icon brush.
 */
#include "OstraInputDisplaySystem.h"
#include "RiRIZOFunctionLibrary.h"
#include "Core/ModuleManager.h"
#include "Framework/LocalPlayer.h"
#include "Input/CommonInputSubsystem.h"
#include "Input/ControllerInputService.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraInputDisplay)

QS_IMPLEMENT_STRUCT(FRInputDisplayKey, "OstraInputDisplay", [](auto& S) {
    QS_PROPERTY(S, Key);
    QS_PROPERTY(S, Directions);
})
QS_IMPLEMENT_CLASS(UOstraInputDisplayConfig, "OstraInputDisplay", [](auto& C) { QS_PROPERTY(C, InputBrushMap); })
QS_IMPLEMENT_CLASS(UInputDirectionMetadata, "OstraInputDisplay", [](auto& C) { QS_PROPERTY(C, DirectionMask); })
QS_IMPLEMENT_CLASS(UOstraInputDisplaySettings, "OstraInputDisplay", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, InputDisplayGroupNames);
    QS_CONFIG_PROPERTY(C, IconMap);
    QS_CONFIG_PROPERTY(C, MissingIconBrush);
    QS_CONFIG_PROPERTY(C, MissingKeyBrush);
    QS_CONFIG_PROPERTY(C, ProgressMaterialForInputType);
    QS_CONFIG_PROPERTY(C, NameToIconTypeMap);
})
QS_IMPLEMENT_CLASS(UOstraInputDisplaySystem, "OstraInputDisplay", [](auto& C) { QS_PROPERTY(C, LoadedIconSets); })

namespace
{
// The desktops and handhelds, where any controller may be plugged in.
bool InputDisplayOnAComputer(EOstraPlatformType Platform)
{
    using P = EOstraPlatformType;
    // Invalid counts as a computer, so that value also gets the keyboard set and controller
    // detection.
    return Platform == P::Invalid || Platform == P::Windows || Platform == P::Mac || Platform == P::Linux || Platform == P::SteamDeck ||
           Platform == P::PCHandheld;
}
} // namespace

std::vector<EOstraInputIconType> UOstraInputDisplaySystem::GetIconSetsForPlatform(EOstraPlatformType Platform)
{
    using I = EOstraInputIconType;
    if (InputDisplayOnAComputer(Platform))
    {
        return {I::KeyboardMouse, I::SonyDualSense, I::MicrosoftXbox};
    }
    // A console gets only its own pad's set; a platform not named here gets an empty list, so
    // Initialize loads nothing for it.
    return Platform == EOstraPlatformType::XboxSeries ? std::vector{I::MicrosoftXbox}
           : Platform == EOstraPlatformType::PS5      ? std::vector{I::SonyDualSense}
                                                      : std::vector<I>{};
}

void UOstraInputDisplaySystem::Initialize(FSubsystemCollectionBase& Collection)
{
    ULocalPlayerSubsystem::Initialize(Collection);
    const UOstraInputDisplaySettings* Settings = UOstraInputDisplaySettings::Get();
    for (const EOstraInputIconType Set : GetIconSetsForPlatform(UOstraBlueprintFunctionLibrary::GetCurrentPlatformType()))
    {
        // The index operator creates the entry before the settings are read, so a set without a
        // configured asset is kept as null. FindBrushForKeyFromSet therefore checks for a missing
        // entry and for a null one. LoadSynchronous blocks until the asset is loaded.
        UOstraInputDisplayConfig*& Loaded = LoadedIconSets[Set];
        const auto Configured = Settings->IconMap.find(Set);
        Loaded = Configured != Settings->IconMap.end() ? Configured->second.LoadSynchronous() : nullptr;
    }
}

void UOstraInputDisplaySystem::Deinitialize()
{
    LoadedIconSets.clear();
    ULocalPlayerSubsystem::Deinitialize();
}

EOstraInputIconType UOstraInputDisplaySystem::GetGamepadIconType() const
{
    const EOstraPlatformType Platform = UOstraBlueprintFunctionLibrary::GetCurrentPlatformType();
    if (InputDisplayOnAComputer(Platform))
    {
        return DetectGamepadIconType();
    }
    return Platform == EOstraPlatformType::XboxSeries ? EOstraInputIconType::MicrosoftXbox
           : Platform == EOstraPlatformType::PS5      ? EOstraInputIconType::SonyDualSense
                                                      : EOstraInputIconType::GenericGamepad;
}

EOstraInputIconType UOstraInputDisplaySystem::DetectGamepadIconType() const
{
    const FControllerInputService* Service = FControllerInputService::Get();
    std::vector<uint64> Handles;
    // A connected controller settles the matter here: the gamepad name below is read only when the
    // service is absent, uninitialised or reports no controller. The test for a count above zero
    // must come before Handles.front(), which is undefined on an empty vector.
    if (Service && Service->IsInitialized() && Service->GetConnectedControllers(Handles) > 0)
    {
        switch (Service->GetInputTypeForHandle(Handles.front()))
        {
        case EControllerInputType::PS4Controller:
        case EControllerInputType::PS3Controller:
        case EControllerInputType::PS5Controller: return EOstraInputIconType::SonyDualSense;
        default: return EOstraInputIconType::MicrosoftXbox;
        }
    }
    const ULocalPlayer* Player = GetLocalPlayer();
    if (const auto* CommonInput = Player ? Player->GetSubsystem<UCommonInputSubsystem>() : nullptr)
    {
        const auto& Names = UOstraInputDisplaySettings::Get()->NameToIconTypeMap;
        if (const auto Named = Names.find(CommonInput->GetCurrentGamepadName()); Named != Names.end())
        {
            return Named->second;
        }
    }
    return EOstraInputIconType::MicrosoftXbox;
}

EOstraInputIconType UOstraInputDisplaySystem::GetCurrentIconSet() const
{
    const ULocalPlayer* Player = GetLocalPlayer();
    const auto* CommonInput = Player ? Player->GetSubsystem<UCommonInputSubsystem>() : nullptr;
    // Without a player or the common input subsystem, and for any input type other than Gamepad,
    // the answer is KeyboardMouse.
    return CommonInput && CommonInput->GetCurrentInputType() == ECommonInputType::Gamepad ? GetGamepadIconType() : EOstraInputIconType::KeyboardMouse;
}

std::vector<EOstraInputIconType> UOstraInputDisplaySystem::GetAvailableIconSets() const
{
    // Sets may repeat: an Xbox pad in use gives MicrosoftXbox, MicrosoftXbox, GenericGamepad,
    // KeyboardMouse. A repeat only costs a second lookup, since the search stops at the first hit.
    return {GetCurrentIconSet(), GetGamepadIconType(), EOstraInputIconType::GenericGamepad, EOstraInputIconType::KeyboardMouse};
}

const FSlateBrush* UOstraInputDisplaySystem::FindBrushForKeyFromSet(const FKey& Key, uint8 DirectionMask, EOstraInputIconType IconSet) const
{
    const auto Set = LoadedIconSets.find(IconSet);
    if (Set == LoadedIconSets.end() || !Set->second)
    {
        return nullptr;
    }
    // Bindings name QWERTY keys; the icon is the one of the key at that place on the user's layout.
    const FKey Shown = URiRIZOFunctionLibrary::RemapKey_QwertyToSystem(Key);
    const auto& Brushes = Set->second->InputBrushMap;
    auto Found = Brushes.find({Shown, DirectionMask});
    if (Found == Brushes.end())
    {
        // Mask 0 is the plain icon. If W is shown as W, asking it with mask 1 tries {W, 1} and
        // then {W, 0}, so a set that has only the plain icon still answers.
        Found = Brushes.find({Shown, 0});
    }
    // Points into the set's own map, so it holds only while that set stays loaded and its entry
    // stays in place; GetBrushForKeyFromSet and GetBrushForKey return copies.
    return Found != Brushes.end() ? &Found->second : nullptr;
}

FSlateBrush UOstraInputDisplaySystem::GetBrushForKeyFromSet(const FKey& Key, uint8 DirectionMask, EOstraInputIconType IconSet) const
{
    const FSlateBrush* Brush = FindBrushForKeyFromSet(Key, DirectionMask, IconSet);
    return Brush ? *Brush : UOstraInputDisplaySettings::Get()->MissingIconBrush;
}

bool UOstraInputDisplaySystem::HasBrushForKey(const FKey& Key, uint8 DirectionMask, bool bCheckAllAvailableSets) const
{
    if (!bCheckAllAvailableSets)
    {
        return FindBrushForKeyFromSet(Key, DirectionMask, GetCurrentIconSet()) != nullptr;
    }
    const std::vector<EOstraInputIconType> Sets = GetAvailableIconSets();
    return std::ranges::any_of(Sets, [&](EOstraInputIconType Set) { return FindBrushForKeyFromSet(Key, DirectionMask, Set) != nullptr; });
}

FSlateBrush UOstraInputDisplaySystem::GetBrushForKey(const FKey& Key, uint8 DirectionMask, bool bCheckAllAvailableSets) const
{
    const std::vector<EOstraInputIconType> Sets = bCheckAllAvailableSets ? GetAvailableIconSets() : std::vector{GetCurrentIconSet()};
    // The direction fallback happens inside each set, so a plain icon in an earlier set wins over
    // an exact direction icon in a later one.
    for (const EOstraInputIconType Set : Sets)
    {
        if (const FSlateBrush* Brush = FindBrushForKeyFromSet(Key, DirectionMask, Set))
        {
            return *Brush;
        }
    }
    return UOstraInputDisplaySettings::Get()->MissingIconBrush;
}
