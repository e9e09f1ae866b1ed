/*
 * Maps keys to modifier flags and mouse buttons to bits, by searching short tables of the known
 * keys.
 */
#include "Input/InputEvents.h"

#include <iterator>

bool FModifierKeysState::SetKeyDown(const FKey& Key, bool bDown)
{
    // Flags and Keys are paired by index, so both must keep the same order and length. Caps Lock
    // is in neither, so its key returns false and leaves bAreCapsLocked alone.
    bool* Flags[] = {&bIsLeftShiftDown, &bIsRightShiftDown, &bIsLeftControlDown, &bIsRightControlDown,
                     &bIsLeftAltDown,   &bIsRightAltDown,   &bIsLeftCommandDown, &bIsRightCommandDown};
    const FKey* Keys[] = {&EKeys::LeftShift, &EKeys::RightShift, &EKeys::LeftControl, &EKeys::RightControl,
                          &EKeys::LeftAlt,   &EKeys::RightAlt,   &EKeys::LeftCommand, &EKeys::RightCommand};
    for (size_t Index = 0; Index < std::size(Keys); ++Index)
    {
        if (Key == *Keys[Index])
        {
            *Flags[Index] = bDown;
            return true;
        }
    }
    return false;
}

int32 FPointerEvent::MouseButtonIndex(const FKey& Button)
{
    const FKey* Buttons[] = {&EKeys::LeftMouseButton, &EKeys::RightMouseButton, &EKeys::MiddleMouseButton, &EKeys::ThumbMouseButton,
                             &EKeys::ThumbMouseButton2};
    for (size_t Index = 0; Index < std::size(Buttons); ++Index)
    {
        if (Button == *Buttons[Index])
        {
            return int32(Index);
        }
    }
    return -1;
}

bool FPointerEvent::IsMouseButtonDown(const FKey& Button) const
{
    const int32 Index = MouseButtonIndex(Button);
    // The index is checked first because shifting by -1 is undefined. With left and middle down
    // the set is 5, so right (bit 2) answers false.
    return Index >= 0 && (PressedButtons & (1u << Index)) != 0;
}
