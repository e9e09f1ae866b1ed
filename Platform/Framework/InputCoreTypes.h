#pragma once
// Keys of the input devices (keyboard, mouse, gamepad), key events and key chords.
//
// A key is named ("W", "LeftShift", "Gamepad_LeftX"); EKeys lists the keys this platform knows with what
// kind of key each is. Content and configuration write a key by its name.
#include "Core/Name.h"
#include "Object/ObjectMacros.h"

QS_ENUM(EInputEvent, uint8, IE_Pressed, IE_Released, IE_Repeat, IE_DoubleClick, IE_Axis)

struct FKeyDetails;

struct FKey
{
    FKey() = default;
    FKey(FName InName) : KeyName(InName) {}
    FKey(const char* InName) : KeyName(InName) {}

    // A key of the platform's key list.
    bool IsValid() const;
    // Carries a value rather than pressed or released (mouse movement, sticks, analog triggers).
    bool IsAxis1D() const;
    bool IsGamepadKey() const;
    bool IsMouseButton() const;
    bool IsModifierKey() const;
    FName GetFName() const { return KeyName; }
    FString ToString() const { return KeyName.ToString(); }

    bool operator==(const FKey& Other) const { return KeyName == Other.KeyName; }
    bool operator!=(const FKey& Other) const { return KeyName != Other.KeyName; }
    bool operator<(const FKey& Other) const { return KeyName.LexicalLess(Other.KeyName); }

    FName KeyName;
};

template <>
struct std::hash<FKey>
{
    size_t operator()(const FKey& Key) const noexcept { return std::hash<FName>()(Key.KeyName); }
};

enum class EKeyFlags : uint8
{
    None = 0,
    Axis1D = 1 << 0,
    Gamepad = 1 << 1,
    Mouse = 1 << 2,   // mouse buttons and mouse axes
    Modifier = 1 << 3, // shift, control, alt, command
};
constexpr EKeyFlags operator|(EKeyFlags A, EKeyFlags B) { return EKeyFlags(uint8(A) | uint8(B)); }
constexpr bool operator&(EKeyFlags A, EKeyFlags B) { return (uint8(A) & uint8(B)) != 0; }

struct FKeyDetails
{
    FKey Key;
    EKeyFlags Flags = EKeyFlags::None;
};

namespace EKeys
{
// Keyboard
extern const FKey A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z;
extern const FKey Zero, One, Two, Three, Four, Five, Six, Seven, Eight, Nine;
extern const FKey SpaceBar, Enter, Escape, Tab, BackSpace, Up, Down, Left, Right;
extern const FKey LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, LeftCommand, RightCommand;
// Mouse
extern const FKey MouseX, MouseY, MouseWheelAxis, LeftMouseButton, RightMouseButton, MiddleMouseButton;
// Gamepad
extern const FKey Gamepad_LeftX, Gamepad_LeftY, Gamepad_RightX, Gamepad_RightY, Gamepad_LeftTriggerAxis, Gamepad_RightTriggerAxis;
extern const FKey Gamepad_FaceButton_Bottom, Gamepad_FaceButton_Right, Gamepad_FaceButton_Left, Gamepad_FaceButton_Top;
extern const FKey Gamepad_LeftShoulder, Gamepad_RightShoulder, Gamepad_LeftThumbstick, Gamepad_RightThumbstick;
extern const FKey Gamepad_DPad_Up, Gamepad_DPad_Down, Gamepad_DPad_Left, Gamepad_DPad_Right, Gamepad_Special_Left, Gamepad_Special_Right;

// The details of a known key (its name compared without regard to case), or null.
const FKeyDetails* GetKeyDetails(const FKey& Key);
// Every known key, in list order.
const std::vector<FKeyDetails>& GetAllKeys();
} // namespace EKeys

// A key with the modifier keys that must be held with it (exactly these: Ctrl+K does not fire a plain K binding).
struct FInputChord
{
    FInputChord() = default;
    FInputChord(FKey InKey, bool bInShift = false, bool bInCtrl = false, bool bInAlt = false, bool bInCmd = false)
        : Key(InKey), bShift(bInShift), bCtrl(bInCtrl), bAlt(bInAlt), bCmd(bInCmd)
    {
    }
    FKey Key;
    bool bShift = false;
    bool bCtrl = false;
    bool bAlt = false;
    bool bCmd = false;
    bool operator==(const FInputChord&) const = default;
};

// Keys are written by name in content and configuration ("W", "Gamepad_LeftX").
struct FPropertyImportContext;
template <typename T>
struct TPropertyTypeTraits;
template <>
struct TPropertyTypeTraits<FKey>
{
    static FString TypeName() { return "FKey"; }
    static bool ImportText(std::string_view Text, FKey& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const FKey& Value);
};
