#pragma once
// Keys of the input devices (keyboard, mouse, gamepad), key events and key chords.
//
// A key is named ("W", "LeftShift", "Gamepad_LeftX"); EKeys lists the keys this platform knows with what
// kind of key each is and the name it shows. Content and configuration write a key by its name; a name that names
// no key reads, with a warning, as an unknown key: invalid (IsValid false) but keeping that name, so that a reader
// tells it from no key (None).
#include "Core/Name.h"
#include "Object/ObjectMacros.h"

QS_ENUM(EInputEvent, uint8, IE_Pressed, IE_Released, IE_Repeat, IE_DoubleClick, IE_Axis)

class FText;
struct FKeyDetails;

// What a key reports: a press and release (Button, also for buttons made from an axis, as a stick pushed up), or a
// value along one or two axes. None for a key that is not in the list.
enum class EInputAxisType : uint8
{
    None,
    Button,
    Axis1D,
    Axis2D,
};

struct FKey
{
    FKey() = default;
    FKey(FName InName) : KeyName(InName) {}
    FKey(const char* InName) : KeyName(InName) {}

    // A key of the platform's key list.
    bool IsValid() const;
    // Carries a value rather than pressed or released: along one axis (mouse movement, a stick's axis, an analog
    // trigger) or two (a whole stick). IsAnalog is either; IsDigital a valid key that is not analog.
    bool IsAxis1D() const;
    bool IsAxis2D() const;
    bool IsAnalog() const;
    bool IsDigital() const;
    // A button made from an axis: a stick pushed past its threshold in one direction, a trigger pulled.
    bool IsButtonAxis() const;
    EInputAxisType GetAxisType() const;
    bool IsGamepadKey() const;
    bool IsMouseButton() const;
    bool IsModifierKey() const;
    bool IsTouch() const;
    // What a key binding screen shows ("Space Bar", "Left Shift", "0"); the name itself for a key not in the list.
    FText GetDisplayName() const;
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
    Mouse = 1 << 2,    // mouse buttons, the wheel's two directions and mouse axes
    Modifier = 1 << 3, // shift, control, alt, command
    Axis2D = 1 << 4,
    ButtonAxis = 1 << 5, // a button made from an axis
    Touch = 1 << 6,
};
constexpr EKeyFlags operator|(EKeyFlags A, EKeyFlags B) { return EKeyFlags(uint8(A) | uint8(B)); }
constexpr bool operator&(EKeyFlags A, EKeyFlags B) { return (uint8(A) & uint8(B)) != 0; }

struct FKeyDetails
{
    FKey Key;
    EKeyFlags Flags = EKeyFlags::None;
    FString DisplayName;
};

namespace EKeys
{
// Keyboard
extern const FKey A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z;
extern const FKey Zero, One, Two, Three, Four, Five, Six, Seven, Eight, Nine;
extern const FKey SpaceBar, Enter, Escape, Tab, BackSpace, Up, Down, Left, Right;
extern const FKey Insert, Delete, Home, End, PageUp, PageDown, Pause, CapsLock, NumLock, ScrollLock;
extern const FKey F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12;
extern const FKey NumPadZero, NumPadOne, NumPadTwo, NumPadThree, NumPadFour, NumPadFive, NumPadSix, NumPadSeven, NumPadEight, NumPadNine;
extern const FKey Multiply, Add, Subtract, Decimal, Divide;
extern const FKey Semicolon, Equals, Comma, Hyphen, Period, Slash, Tilde, LeftBracket, Backslash, RightBracket, Apostrophe;
extern const FKey LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, LeftCommand, RightCommand;
// Mouse
extern const FKey MouseX, MouseY, Mouse2D, MouseWheelAxis, MouseScrollUp, MouseScrollDown;
extern const FKey LeftMouseButton, RightMouseButton, MiddleMouseButton, ThumbMouseButton, ThumbMouseButton2;
// Gamepad
extern const FKey Gamepad_LeftX, Gamepad_LeftY, Gamepad_RightX, Gamepad_RightY, Gamepad_LeftTriggerAxis, Gamepad_RightTriggerAxis;
extern const FKey Gamepad_Left2D, Gamepad_Right2D;
extern const FKey Gamepad_FaceButton_Bottom, Gamepad_FaceButton_Right, Gamepad_FaceButton_Left, Gamepad_FaceButton_Top;
extern const FKey Gamepad_LeftShoulder, Gamepad_RightShoulder, Gamepad_LeftThumbstick, Gamepad_RightThumbstick;
extern const FKey Gamepad_DPad_Up, Gamepad_DPad_Down, Gamepad_DPad_Left, Gamepad_DPad_Right, Gamepad_Special_Left, Gamepad_Special_Right;
extern const FKey Gamepad_LeftTrigger, Gamepad_RightTrigger;
extern const FKey Gamepad_LeftStick_Up, Gamepad_LeftStick_Down, Gamepad_LeftStick_Left, Gamepad_LeftStick_Right;
extern const FKey Gamepad_RightStick_Up, Gamepad_RightStick_Down, Gamepad_RightStick_Left, Gamepad_RightStick_Right;
// Touch
extern const FKey Touch1, Touch2, Touch3, Touch4, Touch5, Touch6, Touch7, Touch8, Touch9, Touch10;

// The details of a known key (its name compared without regard to case), or null.
const FKeyDetails* GetKeyDetails(const FKey& Key);
// The known key of that name in its own spelling; the invalid key (None) for a name that names none.
FKey FindKey(std::string_view Name);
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
