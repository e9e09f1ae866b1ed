#pragma once
// Keyboard layouts as the operating system would report them, as tables: for each physical key (its scan code) the
// layout's virtual-key code, the character it types with no modifier and with Caps Lock on, and whether it is a dead
// key (one that waits for the next key to make an accented character). Three layouts are known: US QWERTY
// ("00000409"), French AZERTY ("0000040C") and German QWERTZ ("00000407"); the active one, a setting of the
// machine, is US until changed. The keys' own virtual-key codes (the US layout's) map keys to codes and back.
#include "Core/CoreTypes.h"
#include "Framework/InputCoreTypes.h"

#include <optional>
#include <vector>

struct FKeyboardLayoutKey
{
    uint32 ScanCode = 0;
    uint32 VirtualKey = 0;
    char32_t Character = 0;
    char32_t CapsLockCharacter = 0;
    bool bDeadKey = false;
};

class FKeyboardLayout
{
public:
    static constexpr const char* US = "00000409";
    static constexpr const char* French = "0000040C";
    static constexpr const char* German = "00000407";

    // The layout of that identifier (eight hexadecimal digits, any case); null for one not known.
    static const FKeyboardLayout* Find(std::string_view LayoutId);
    // The active layout's table; the US one while the machine's layout is one without a table here.
    static const FKeyboardLayout& GetActive();
    // The active layout's table; null while the machine's layout is one without a table here.
    static const FKeyboardLayout* FindActive();
    // The identifier the machine reports for its active layout, known here or not.
    static const FString& GetActiveId();
    // False, changing nothing, for a layout not known.
    static bool SetActive(std::string_view LayoutId);
    // The machine switches to a layout of any identifier, as another installed layout would report itself.
    static void SetActiveId(std::string_view LayoutId);

    // The virtual-key code of a key (the US layout's, which keys are named after), and the key of a code; none for
    // keys without one.
    static std::optional<uint32> VirtualKeyOfKey(const FKey& Key);
    static FKey KeyOfVirtualKey(uint32 VirtualKey);

    const FString& GetId() const { return Id; }
    const FString& GetName() const { return Name; }
    const std::vector<FKeyboardLayoutKey>& GetKeys() const { return Keys; }
    const FKeyboardLayoutKey* FindByScanCode(uint32 ScanCode) const;
    const FKeyboardLayoutKey* FindByVirtualKey(uint32 VirtualKey) const;
    // The character the key of that code types on this layout (with Caps Lock on or off); 0 for none. A dead key
    // answers its own character with bOutDeadKey set (a second translation gives the same, with nothing left waiting).
    char32_t Translate(uint32 VirtualKey, bool bCapsLock, bool* bOutDeadKey = nullptr) const;

private:
    FString Id;
    FString Name;
    std::vector<FKeyboardLayoutKey> Keys;

    friend struct FKeyboardLayoutTables;
};
