#pragma once
// The local player's key icons. Icons come in sets, one per kind of device; the sets this platform can need are
// loaded when the player is made (the project settings name them), and the gamepad set is decided anew on every
// question, from the controller service's first controller or the common input's gamepad name, so that another
// controller changes the icons at once. Keys are asked by their QWERTY names and shown as the key at that place on the
// user's keyboard layout. No question fails: the worst answer is the settings' missing-icon brush.
#include "OstraInputTypes.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "Content/DataAsset.h"
#include "Framework/InputCoreTypes.h"
#include "Framework/Subsystems.h"
#include "Input/CommonInputTypes.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "UI/SlateBrush.h"

#include <map>
#include <optional>
#include <vector>

QS_ENUM(EOstraInputIconType, uint8, KeyboardMouse = 0, GenericGamepad = 1, SonyDualSense = 2, MicrosoftXbox = 3)

// Bits of a direction mask: the way a stick-like key is pushed.
enum class EInputDirection : uint8
{
    None = 0,
    Forward = 1,
    Back = 2,
    Left = 4,
    Right = 8,
};

// A key pushed in the directions of the mask (0: the key's plain icon).
struct FRInputDisplayKey
{
    QS_STRUCT(FRInputDisplayKey)
    FKey Key;
    uint8 Directions = 0;

    bool operator==(const FRInputDisplayKey& Other) const { return Key == Other.Key && Directions == Other.Directions; }
    bool operator<(const FRInputDisplayKey& Other) const { return Key == Other.Key ? Directions < Other.Directions : Key < Other.Key; }
};

// One icon set.
class UOstraInputDisplayConfig : public UDataAsset
{
    QS_CLASS(UOstraInputDisplayConfig, UDataAsset)
public:
    std::map<FRInputDisplayKey, FSlateBrush> InputBrushMap;
};

// Set as a player-mappable key setting's metadata: which direction of its key the mapping stands for.
class UInputDirectionMetadata : public UDataAsset
{
    QS_CLASS(UInputDirectionMetadata, UDataAsset)
public:
    // EInputDirection bits.
    int32 DirectionMask = 0;
};

// Configuration file "Game", the section of this class.
class UOstraInputDisplaySettings : public UDeveloperSettings
{
    QS_CLASS(UOstraInputDisplaySettings, UDeveloperSettings)
public:
    static const UOstraInputDisplaySettings* Get() { return GetDefault<UOstraInputDisplaySettings>(); }

    // Section titles of the key-binding page.
    std::map<EOstraInputDisplayGroup, FText> InputDisplayGroupNames;
    std::map<EOstraInputIconType, TSoftObjectPtr<UOstraInputDisplayConfig>> IconMap;
    FSlateBrush MissingIconBrush;
    // For the screens' missing keys; the display system does not use it.
    FSlateBrush MissingKeyBrush;
    // The prompt widget's hold-progress brush by input type.
    std::map<ECommonInputType, FSlateBrush> ProgressMaterialForInputType;
    // The common input's gamepad name to its icon set.
    std::map<FName, EOstraInputIconType> NameToIconTypeMap;
};

class UOstraInputDisplaySystem : public ULocalPlayerSubsystem
{
    QS_CLASS(UOstraInputDisplaySystem, ULocalPlayerSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Whether the current set, or with bCheckAllAvailableSets any available set, has an icon of the key.
    bool HasBrushForKey(const FKey& Key, uint8 DirectionMask, bool bCheckAllAvailableSets) const;
    // The first icon found in that search; the missing-icon brush when there is none.
    FSlateBrush GetBrushForKey(const FKey& Key, uint8 DirectionMask, bool bCheckAllAvailableSets) const;
    // The key's icon in one set, the plain icon when the set has none for the direction; the missing-icon brush when
    // there is none.
    FSlateBrush GetBrushForKeyFromSet(const FKey& Key, uint8 DirectionMask, EOstraInputIconType IconSet) const;
    // The same, none where there is no icon.
    const FSlateBrush* FindBrushForKeyFromSet(const FKey& Key, uint8 DirectionMask, EOstraInputIconType IconSet) const;
    EOstraInputIconType GetGamepadIconType() const;
    // The gamepad set while the player uses a gamepad, else the keyboard and mouse set.
    EOstraInputIconType GetCurrentIconSet() const;
    // The sets searched in order: the current one, the gamepad's, the generic gamepad's, the keyboard's.
    std::vector<EOstraInputIconType> GetAvailableIconSets() const;

    // The sets a platform loads, in order.
    static std::vector<EOstraInputIconType> GetIconSetsForPlatform(EOstraPlatformType Platform);

    // The sets loaded for this platform; a set that is not configured or did not load holds none.
    std::map<EOstraInputIconType, UOstraInputDisplayConfig*> LoadedIconSets;

private:
    EOstraInputIconType DetectGamepadIconType() const;
};
