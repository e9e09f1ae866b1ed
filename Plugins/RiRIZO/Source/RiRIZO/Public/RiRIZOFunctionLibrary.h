#pragma once
// Key bindings are authored for the US (QWERTY) layout: keys are read by their physical position on the user's
// layout (incoming key events become the QWERTY key at the same place) and shown with the user's labels (a QWERTY key
// becomes the key at the same place on the user's layout). Keypad keys, Shift, Control, Alt, Caps Lock, Num Lock and
// every key that is no plain keyboard key stay as they are.
#include "Framework/InputCoreTypes.h"
#include "Input/InputEvents.h"
#include "Object/BlueprintFunctionLibrary.h"

class FKeyboardLayout;

class URiRIZOFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(URiRIZOFunctionLibrary, UBlueprintFunctionLibrary)
public:
    static FKey RemapKey_QwertyToSystem(const FKey& Key);
    static FKeyEvent RemapKeyEvent_QwertyToSystem(const FKeyEvent& KeyEvent);
    static FKeyEvent RemapKeyEvent_SystemToQwerty(const FKeyEvent& KeyEvent);
    // The active layout's identifier as the system names it ("00000409").
    static FString GetKeyboardLayoutId();
    // "!" then, for each character the known layouts type (from the double quote on, in code-point order), a thin
    // space and the character: a text that makes a font cache every glyph a key label can need. Built once.
    static const FString& GetKeyboardLayoutsChars();

    // The character the key of that code shows on the layout: no dead key left waiting, the digit with Caps Lock when
    // shifted numbers are preferred and one comes, upper case but for LowercaseCharacters and from U+0587 up; 0 for
    // none.
    static char32_t GetKeyCharacter(const FKeyboardLayout& Layout, uint32 VirtualKey);
    // A shown character's case and substitutes, as GetKeyCharacter applies them.
    static char32_t NormaliseKeyCharacter(char32_t Character);
    // The key of a code and character by the US layout's key maps: a key that types nothing by its code, else the key
    // of the character, else a key named after a character above 32; no key otherwise.
    static FKey KeyOfCodeAndCharacter(uint32 VirtualKey, char32_t Character);
    // A plain keyboard key: no modifier, gamepad, touch or mouse key, no axis.
    static bool IsRemappableKey(const FKey& Key);
    // Every code but Caps Lock, the keypad's, Num Lock and the two Shift, Control and Alt keys.
    static bool IsRemappableVirtualKey(uint32 VirtualKey);
};
