/*
 * Translates keys and key events between the US layout and the layout active on the machine,
 * matching them by physical place rather than by letter. A remap first filters out keys and codes
 * that must stay as they are, then finds the code at the same scan code on the other layout, works
 * out that key's character there and turns code and character into a key. Whenever a filter or
 * lookup fails, the caller gets its input back unchanged. The settings are read on each use, while
 * the character map and the character list are built once and kept.
 */
#include "RiRIZOFunctionLibrary.h"
#include "RiRIZOSettings.h"
#include "Core/Log.h"
#include "Input/KeyboardLayouts.h"
#include "Object/ClassRegistration.h"

#include <map>
#include <set>

QS_IMPLEMENT_CLASS(URiRIZOFunctionLibrary, "RiRIZO")
QS_IMPLEMENT_CLASS(URiRIZOSettings, "RiRIZO", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, bEnableInGame);
    QS_CONFIG_PROPERTY(C, bPreferShiftedNumbers);
    QS_CONFIG_PROPERTY(C, LowercaseCharacters);
})

QS_DECLARE_LOG_CATEGORY(LogRiRIZO);
QS_DEFINE_LOG_CATEGORY(LogRiRIZO, Log);

namespace
{
const FKeyboardLayout& UsLayout() { return *FKeyboardLayout::Find(FKeyboardLayout::US); }

// The user's layout; one without a table reads as the US layout (so nothing is remapped), with one warning per layout
// the machine switches to.
const FKeyboardLayout& RiRIZOActiveLayout()
{
    if (const FKeyboardLayout* Known = FKeyboardLayout::FindActive())
    {
        return *Known;
    }
    static FString LastWarned;
    if (const FString& Id = FKeyboardLayout::GetActiveId(); Id != LastWarned)
    {
        // Only the latest unknown layout is remembered, so this keeps a warning from repeating on
        // each key press, but switching between two unknown layouts warns at each change.
        LastWarned = Id;
        QS_LOG(LogRiRIZO, Warning, "RiRIZO: keyboard layout %s is not known; keys are read as on the US layout (%s)", Id.c_str(), FKeyboardLayout::US);
    }
    return UsLayout();
}

// Encodes one code point as UTF-8, picking one to four bytes by its size; U+2009, for example,
// becomes E2 80 89.
FString RiRIZOUtf8(char32_t Character)
{
    FString Out;
    const uint32 C = uint32(Character);
    if (C < 0x80)
    {
        Out += char(C);
    }
    else if (C < 0x800)
    {
        Out += char(0xC0 | (C >> 6));
        Out += char(0x80 | (C & 0x3F));
    }
    else if (C < 0x10000)
    {
        Out += char(0xE0 | (C >> 12));
        Out += char(0x80 | ((C >> 6) & 0x3F));
        Out += char(0x80 | (C & 0x3F));
    }
    else
    {
        Out += char(0xF0 | (C >> 18));
        Out += char(0x80 | ((C >> 12) & 0x3F));
        Out += char(0x80 | ((C >> 6) & 0x3F));
        Out += char(0x80 | (C & 0x3F));
    }
    return Out;
}

// The system's upper case of the layouts' letters: Latin, Greek, Cyrillic and Armenian.
char32_t RiRIZOToUpper(char32_t C)
{
    // 0xF7 is the division sign in the middle of the Latin-1 letters, and 0x3C2 is the final
    // sigma, whose capital is not 0x20 below it, so both are kept out of the plain shift.
    if ((C >= U'a' && C <= U'z') || (C >= 0xE0 && C <= 0xFE && C != 0xF7) || (C >= 0x3B1 && C <= 0x3CB && C != 0x3C2) || (C >= 0x430 && C <= 0x44F))
    {
        return C - 0x20;
    }
    if (C == 0xFF)
    {
        return 0x178;
    }
    if (C == 0x3C2)
    {
        return 0x3A3;
    }
    if (C >= 0x450 && C <= 0x45F)
    {
        return C - 0x50;
    }
    if (C >= 0x561 && C <= 0x586)
    {
        return C - 0x30;
    }
    // Latin Extended-A: pairs of upper then lower case, shifted by one in its middle and at its end.
    if ((C >= 0x100 && C <= 0x137) || (C >= 0x14A && C <= 0x177))
    {
        // Capitals are even here, so 0x101 becomes 0x100 and 0x100 stays.
        return (C & 1) ? C - 1 : C;
    }
    if ((C >= 0x139 && C <= 0x148) || (C >= 0x179 && C <= 0x17E))
    {
        // Capitals are odd here, so 0x13A becomes 0x139 and 0x139 stays.
        return (C & 1) ? C : C - 1;
    }
    return C;
}

// The US layout's key of each character it types (upper case), built once.
const std::map<char32_t, FKey>& RiRIZOCharacterKeys()
{
    static const std::map<char32_t, FKey> Keys = [] {
        std::map<char32_t, FKey> Out;
        for (const FKeyboardLayoutKey& Key : UsLayout().GetKeys())
        {
            if (Key.Character > 32)
            {
                // If two keys type the same character, emplace keeps the first one in table order.
                // Because the map holds upper case, lookups need a character that has been through
                // NormaliseKeyCharacter.
                Out.emplace(RiRIZOToUpper(Key.Character), FKeyboardLayout::KeyOfVirtualKey(Key.VirtualKey));
            }
        }
        return Out;
    }();
    return Keys;
}

bool RiRIZOEnabled() { return GetDefault<URiRIZOSettings>()->bEnableInGame; }

// The code of the key at the same place on the other layout (by scan code); none where either has no key.
std::optional<uint32> RiRIZOCodeAtSamePlace(const FKeyboardLayout& From, const FKeyboardLayout& To, uint32 VirtualKey)
{
    const FKeyboardLayoutKey* Source = From.FindByVirtualKey(VirtualKey);
    const FKeyboardLayoutKey* Target = Source ? To.FindByScanCode(Source->ScanCode) : nullptr;
    return Target ? std::optional(Target->VirtualKey) : std::nullopt;
}

// Only the key, character and code are replaced; modifiers, user, repeat flag and input device
// carry over from the original event.
FKeyEvent RiRIZOEventWithKey(const FKeyEvent& Event, const FKey& Key, char32_t Character, uint32 VirtualKey)
{
    return FKeyEvent(Key, Event.GetModifierKeys(), Event.GetUserIndex(), Event.IsRepeat(), uint32(Character), VirtualKey, Event.GetInputDeviceId());
}
} // namespace

bool URiRIZOFunctionLibrary::IsRemappableKey(const FKey& Key)
{
    return Key.IsValid() && !Key.IsModifierKey() && !Key.IsGamepadKey() && !Key.IsTouch() && !Key.IsMouseButton() && !Key.IsAnalog();
}

bool URiRIZOFunctionLibrary::IsRemappableVirtualKey(uint32 VirtualKey)
{
    // The ranges leave 108 out, so that code can still be remapped.
    return VirtualKey != 20 && !(VirtualKey >= 96 && VirtualKey <= 107) && !(VirtualKey >= 109 && VirtualKey <= 111) && VirtualKey != 144 &&
           !(VirtualKey >= 160 && VirtualKey <= 165);
}

char32_t URiRIZOFunctionLibrary::NormaliseKeyCharacter(char32_t Character)
{
    // Has to come before the test below, which returns everything from 0x587 up as it is.
    if (Character == 0xF8C7)
    {
        return 0x16EB;
    }
    const FString& Lowercase = GetDefault<URiRIZOSettings>()->LowercaseCharacters;
    // Characters listed in the setting keep their case. Searching for the encoded bytes is exact,
    // since one UTF-8 character never matches inside another.
    if (Lowercase.find(RiRIZOUtf8(Character)) != FString::npos || Character >= 0x587)
    {
        return Character;
    }
    return RiRIZOToUpper(Character);
}

char32_t URiRIZOFunctionLibrary::GetKeyCharacter(const FKeyboardLayout& Layout, uint32 VirtualKey)
{
    // A dead key translated again leaves nothing waiting for the next key.
    bool bDeadKey = false;
    char32_t Character = Layout.Translate(VirtualKey, false, &bDeadKey);
    if (bDeadKey)
    {
        Character = Layout.Translate(VirtualKey, false);
    }
    if (GetDefault<URiRIZOSettings>()->bPreferShiftedNumbers)
    {
        const char32_t Shifted = Layout.Translate(VirtualKey, true);
        // On a French layout the key that types & gives 1 with Shift, so it counts as 1. On the US
        // layout Shift turns 1 into !, which is no digit, so the unshifted 1 stays.
        if (Shifted >= U'0' && Shifted <= U'9')
        {
            Character = Shifted;
        }
    }
    // Zero means the key types nothing, and it is passed on without being normalised.
    return Character == 0 ? 0 : NormaliseKeyCharacter(Character);
}

FKey URiRIZOFunctionLibrary::KeyOfCodeAndCharacter(uint32 VirtualKey, char32_t Character)
{
    // Keys that type a character on the US layout are found by their character; the others by their code.
    const FKeyboardLayoutKey* UsKey = UsLayout().FindByVirtualKey(VirtualKey);
    if (!UsKey || UsKey->Character <= 32)
    {
        if (const FKey ByCode = FKeyboardLayout::KeyOfVirtualKey(VirtualKey); ByCode.IsValid())
        {
            return ByCode;
        }
    }
    if (const auto ByCharacter = RiRIZOCharacterKeys().find(Character); ByCharacter != RiRIZOCharacterKeys().end())
    {
        return ByCharacter->second;
    }
    // A character no US key types becomes a key named after itself, such as É. Control characters,
    // space and zero give an invalid key.
    return Character > 32 ? FKey(FName(RiRIZOUtf8(Character))) : FKey();
}

FKey URiRIZOFunctionLibrary::RemapKey_QwertyToSystem(const FKey& Key)
{
    if (!RiRIZOEnabled() || !IsRemappableKey(Key))
    {
        return Key;
    }
    const std::optional<uint32> Code = FKeyboardLayout::VirtualKeyOfKey(Key);
    if (!Code || !IsRemappableVirtualKey(*Code))
    {
        return Key;
    }
    const FKeyboardLayout& Active = RiRIZOActiveLayout();
    // With a French layout, the US Q key leads to the key that types a, which is normalised to A
    // and found in the US map, so Q comes back as A.
    const std::optional<uint32> SystemCode = RiRIZOCodeAtSamePlace(UsLayout(), Active, *Code);
    if (!SystemCode)
    {
        return Key;
    }
    return KeyOfCodeAndCharacter(*SystemCode, GetKeyCharacter(Active, *SystemCode));
}

FKeyEvent URiRIZOFunctionLibrary::RemapKeyEvent_QwertyToSystem(const FKeyEvent& KeyEvent)
{
    // The code comes from the event itself, not from its key as in RemapKey_QwertyToSystem.
    const uint32 Code = KeyEvent.GetKeyCode();
    if (!RiRIZOEnabled() || !IsRemappableKey(KeyEvent.GetKey()) || !IsRemappableVirtualKey(Code))
    {
        return KeyEvent;
    }
    const FKeyboardLayout& Active = RiRIZOActiveLayout();
    const std::optional<uint32> SystemCode = RiRIZOCodeAtSamePlace(UsLayout(), Active, Code);
    if (!SystemCode)
    {
        return KeyEvent;
    }
    const char32_t Character = GetKeyCharacter(Active, *SystemCode);
    return RiRIZOEventWithKey(KeyEvent, KeyOfCodeAndCharacter(*SystemCode, Character), Character, *SystemCode);
}

FKeyEvent URiRIZOFunctionLibrary::RemapKeyEvent_SystemToQwerty(const FKeyEvent& KeyEvent)
{
    const uint32 Code = KeyEvent.GetKeyCode();
    if (!RiRIZOEnabled() || !IsRemappableKey(KeyEvent.GetKey()) || !IsRemappableVirtualKey(Code))
    {
        return KeyEvent;
    }
    // The reverse direction: the pressed code is looked up on the active layout and its place on
    // the US one, so A on a French layout becomes Q. The character is then read from the US layout
    // too.
    const std::optional<uint32> UsCode = RiRIZOCodeAtSamePlace(RiRIZOActiveLayout(), UsLayout(), Code);
    if (!UsCode)
    {
        return KeyEvent;
    }
    const char32_t Character = GetKeyCharacter(UsLayout(), *UsCode);
    return RiRIZOEventWithKey(KeyEvent, KeyOfCodeAndCharacter(*UsCode, Character), Character, *UsCode);
}

FString URiRIZOFunctionLibrary::GetKeyboardLayoutId() { return FKeyboardLayout::GetActiveId(); }

const FString& URiRIZOFunctionLibrary::GetKeyboardLayoutsChars()
{
    static const FString Chars = [] {
        // The set merges characters shared by the layouts and sorts them by code point, so the
        // result does not depend on the order of the layouts.
        std::set<char32_t> Characters;
        for (const char* Id : {FKeyboardLayout::US, FKeyboardLayout::French, FKeyboardLayout::German})
        {
            for (const FKeyboardLayoutKey& Key : FKeyboardLayout::Find(Id)->GetKeys())
            {
                for (const char32_t C : {Key.Character, Key.CapsLockCharacter})
                {
                    // Drops zero, control characters, space and the exclamation mark, which the
                    // string below already starts with.
                    if (C >= U'"')
                    {
                        Characters.insert(C);
                    }
                }
            }
        }
        FString Out = "!";
        for (const char32_t C : Characters)
        {
            // A thin space goes before each character, so the string neither starts nor ends with
            // a separator.
            Out += RiRIZOUtf8(U'\u2009');
            Out += RiRIZOUtf8(C);
        }
        return Out;
    }();
    return Chars;
}
