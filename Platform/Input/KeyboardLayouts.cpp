/*
 * Holds the key tables of the US, French and German keyboard layouts and answers lookups between
 * positions, virtual keys, characters and input keys. A scan code names a position and a virtual
 * key is what a layout assigns to it: 0x10 is 'Q' on US and 'A' on French. Translate goes from
 * virtual key to character within one layout, while VirtualKeyOfKey and KeyOfVirtualKey share one
 * list that does not depend on the layout. The layouts and the active choice live in a single
 * FKeyboardLayoutTables built on first use; afterwards SetActive and SetActiveId change only the
 * active choice.
 */
#include "Input/KeyboardLayouts.h"
#include "Core/StringUtils.h"

#include <algorithm>
#include <array>

namespace
{
// One row of a layout: the scan codes from First on, with the virtual key and the two characters of each.
struct FLayoutRowKey
{
    // Describes a single key and carries no scan code: AddLayoutRow derives that from the key's
    // place in its row.
    uint32 VirtualKey;
    char32_t Character;
    char32_t CapsLockCharacter;
    // Comes last with a default, so the three-value entries in the tables below are ordinary keys.
    bool bDeadKey = false;
};

// Letters have their upper case with Caps Lock and their own virtual key.
FLayoutRowKey LayoutLetter(char Lower) { return {uint32(Lower - 'a' + 'A'), char32_t(Lower), char32_t(Lower - 'a' + 'A')}; }
// For keys that Caps Lock leaves alone.
FLayoutRowKey LayoutSame(uint32 VirtualKey, char32_t Character) { return {VirtualKey, Character, Character}; }
// The character is the accent itself, such as '^'; the flag tells the caller that it is a dead
// key.
FLayoutRowKey LayoutDead(uint32 VirtualKey, char32_t Character) { return {VirtualKey, Character, Character, true}; }

// Scan codes are counted up from FirstScanCode, so the order of a row is its data: in a row from
// 0x10 the third key gets 0x12. Leaving out or inserting a key shifts all those after it; a gap in
// the codes needs a new row.
void AddLayoutRow(std::vector<FKeyboardLayoutKey>& Keys, uint32 FirstScanCode, const std::vector<FLayoutRowKey>& Row)
{
    uint32 ScanCode = FirstScanCode;
    for (const FLayoutRowKey& Key : Row)
    {
        Keys.push_back({ScanCode++, Key.VirtualKey, Key.Character, Key.CapsLockCharacter, Key.bDeadKey});
    }
}

// The number row's digits: the US and German layouts type them as they are.
std::vector<FLayoutRowKey> DigitRow()
{
    // Starts at 1 and ends with 0, as the keys stand on the keyboard: from 0x02 on, '1' gets 0x02
    // and '0' gets 0x0B.
    return {LayoutSame('1', U'1'), LayoutSame('2', U'2'), LayoutSame('3', U'3'), LayoutSame('4', U'4'), LayoutSame('5', U'5'),
            LayoutSame('6', U'6'), LayoutSame('7', U'7'), LayoutSame('8', U'8'), LayoutSame('9', U'9'), LayoutSame('0', U'0')};
}
} // namespace

// Active points into this object's own Layouts, so a copy would still point at the original. The
// fixed array keeps the layouts in place, which is what lets Find hand out plain pointers.
struct FKeyboardLayoutTables
{
    std::array<FKeyboardLayout, 3> Layouts;
    // Set at the end of the constructor and never null after that, since the setters store only
    // layouts from the array.
    const FKeyboardLayout* Active = nullptr;
    // What the machine reports; may name a layout without a table here.
    FString ActiveId = FKeyboardLayout::US;

    FKeyboardLayoutTables()
    {
        // US must stay at index 0: SetActiveId falls back to that entry.
        FKeyboardLayout& Us = Layouts[0];
        Us.Id = FKeyboardLayout::US;
        Us.Name = "US (QWERTY)";
        // The rows skip codes such as 0x0E, 0x0F and 0x1C, so FindByScanCode answers null for
        // them.
        AddLayoutRow(Us.Keys, 0x02, DigitRow());
        AddLayoutRow(Us.Keys, 0x0C, {LayoutSame(189, U'-'), LayoutSame(187, U'=')});
        AddLayoutRow(Us.Keys, 0x10, {LayoutLetter('q'), LayoutLetter('w'), LayoutLetter('e'), LayoutLetter('r'), LayoutLetter('t'), LayoutLetter('y'), LayoutLetter('u'), LayoutLetter('i'), LayoutLetter('o'),
                               LayoutLetter('p'), LayoutSame(219, U'['), LayoutSame(221, U']')});
        AddLayoutRow(Us.Keys, 0x1E, {LayoutLetter('a'), LayoutLetter('s'), LayoutLetter('d'), LayoutLetter('f'), LayoutLetter('g'), LayoutLetter('h'), LayoutLetter('j'), LayoutLetter('k'), LayoutLetter('l'),
                               LayoutSame(186, U';'), LayoutSame(222, U'\'')});
        AddLayoutRow(Us.Keys, 0x29, {LayoutSame(192, U'`')});
        AddLayoutRow(Us.Keys, 0x2B, {LayoutSame(220, U'\\'), LayoutLetter('z'), LayoutLetter('x'), LayoutLetter('c'), LayoutLetter('v'), LayoutLetter('b'), LayoutLetter('n'), LayoutLetter('m'), LayoutSame(188, U','),
                               LayoutSame(190, U'.'), LayoutSame(191, U'/')});
        AddLayoutRow(Us.Keys, 0x39, {LayoutSame(32, U' ')});

        FKeyboardLayout& French = Layouts[1];
        French.Id = FKeyboardLayout::French;
        French.Name = "French (AZERTY)";
        // Caps Lock on the number row types the digits.
        AddLayoutRow(French.Keys, 0x02, {{'1', U'&', U'1'}, {'2', U'é', U'2'}, {'3', U'"', U'3'}, {'4', U'\'', U'4'}, {'5', U'(', U'5'},
                                   {'6', U'-', U'6'}, {'7', U'è', U'7'}, {'8', U'_', U'8'}, {'9', U'ç', U'9'}, {'0', U'à', U'0'}});
        AddLayoutRow(French.Keys, 0x0C, {LayoutSame(219, U')'), LayoutSame(187, U'=')});
        // Letters carry the virtual key of what they type, not of their position: 'a' stands at
        // 0x10 with virtual key 'A', where US has 'Q'.
        AddLayoutRow(French.Keys, 0x10, {LayoutLetter('a'), LayoutLetter('z'), LayoutLetter('e'), LayoutLetter('r'), LayoutLetter('t'), LayoutLetter('y'), LayoutLetter('u'), LayoutLetter('i'), LayoutLetter('o'),
                                   LayoutLetter('p'), LayoutDead(221, U'^'), LayoutSame(186, U'$')});
        // 'm' follows 'l' here, at 0x27, where US has ';'. The last key is written out because its
        // upper case cannot come from LayoutLetter, which handles only a to z.
        AddLayoutRow(French.Keys, 0x1E, {LayoutLetter('q'), LayoutLetter('s'), LayoutLetter('d'), LayoutLetter('f'), LayoutLetter('g'), LayoutLetter('h'), LayoutLetter('j'), LayoutLetter('k'), LayoutLetter('l'),
                                   LayoutLetter('m'), {192, U'ù', U'Ù'}});
        AddLayoutRow(French.Keys, 0x29, {LayoutSame(222, U'²')});
        // With 'm' in the row above, the comma moves up to 0x32. Virtual key 223 has no entry in
        // KeyCodes, so KeyOfVirtualKey answers a default FKey for it.
        AddLayoutRow(French.Keys, 0x2B, {LayoutSame(220, U'*'), LayoutLetter('w'), LayoutLetter('x'), LayoutLetter('c'), LayoutLetter('v'), LayoutLetter('b'), LayoutLetter('n'), LayoutSame(188, U','),
                                   LayoutSame(190, U';'), LayoutSame(191, U':'), LayoutSame(223, U'!')});
        AddLayoutRow(French.Keys, 0x39, {LayoutSame(32, U' ')});

        FKeyboardLayout& German = Layouts[2];
        German.Id = FKeyboardLayout::German;
        German.Name = "German (QWERTZ)";
        AddLayoutRow(German.Keys, 0x02, DigitRow());
        // The same virtual key can stand elsewhere in another layout: 219 is at 0x0C here and at
        // 0x1A on US.
        AddLayoutRow(German.Keys, 0x0C, {LayoutSame(219, U'ß'), LayoutDead(221, U'´')});
        // 'z' takes 0x15, where US has 'y'; the two trade places with the row from 0x2B below.
        AddLayoutRow(German.Keys, 0x10, {LayoutLetter('q'), LayoutLetter('w'), LayoutLetter('e'), LayoutLetter('r'), LayoutLetter('t'), LayoutLetter('z'), LayoutLetter('u'), LayoutLetter('i'), LayoutLetter('o'),
                                   LayoutLetter('p'), {186, U'ü', U'Ü'}, LayoutSame(187, U'+')});
        AddLayoutRow(German.Keys, 0x1E, {LayoutLetter('a'), LayoutLetter('s'), LayoutLetter('d'), LayoutLetter('f'), LayoutLetter('g'), LayoutLetter('h'), LayoutLetter('j'), LayoutLetter('k'), LayoutLetter('l'),
                                   {192, U'ö', U'Ö'}, {222, U'ä', U'Ä'}});
        AddLayoutRow(German.Keys, 0x29, {LayoutDead(220, U'^')});
        AddLayoutRow(German.Keys, 0x2B, {LayoutSame(191, U'#'), LayoutLetter('y'), LayoutLetter('x'), LayoutLetter('c'), LayoutLetter('v'), LayoutLetter('b'), LayoutLetter('n'), LayoutLetter('m'), LayoutSame(188, U','),
                                   LayoutSame(190, U'.'), LayoutSame(189, U'-')});
        AddLayoutRow(German.Keys, 0x39, {LayoutSame(32, U' ')});
        // Matches ActiveId's initial value, so both name US until a setter runs.
        Active = &Us;
    }
};

namespace
{
FKeyboardLayoutTables& LayoutTables()
{
    // Built by the first call and kept until the program ends, so pointers and references to its
    // layouts stay usable between calls.
    static FKeyboardLayoutTables Tables;
    return Tables;
}

// The keys' own codes: the US layout's virtual keys.
const std::vector<std::pair<FKey, uint32>>& KeyCodes()
{
    // Each code appears once, and so does each key, which makes VirtualKeyOfKey and
    // KeyOfVirtualKey inverses of each other over this list. An added entry must keep that,
    // because both stop at the first match.
    static const std::vector<std::pair<FKey, uint32>> Codes = [] {
        std::vector<std::pair<FKey, uint32>> Out;
        const FKey* Letters[] = {&EKeys::A, &EKeys::B, &EKeys::C, &EKeys::D, &EKeys::E, &EKeys::F, &EKeys::G, &EKeys::H, &EKeys::I,
                                 &EKeys::J, &EKeys::K, &EKeys::L, &EKeys::M, &EKeys::N, &EKeys::O, &EKeys::P, &EKeys::Q, &EKeys::R,
                                 &EKeys::S, &EKeys::T, &EKeys::U, &EKeys::V, &EKeys::W, &EKeys::X, &EKeys::Y, &EKeys::Z};
        // Needs Letters in alphabetical order: W is at index 22, and 'A' + 22 is 'W'.
        for (uint32 Index = 0; Index < 26; ++Index)
            Out.emplace_back(*Letters[Index], 'A' + Index);
        const FKey* Digits[] = {&EKeys::Zero, &EKeys::One, &EKeys::Two, &EKeys::Three, &EKeys::Four,
                                &EKeys::Five, &EKeys::Six, &EKeys::Seven, &EKeys::Eight, &EKeys::Nine};
        const FKey* PadDigits[] = {&EKeys::NumPadZero, &EKeys::NumPadOne, &EKeys::NumPadTwo,   &EKeys::NumPadThree, &EKeys::NumPadFour,
                                   &EKeys::NumPadFive, &EKeys::NumPadSix, &EKeys::NumPadSeven, &EKeys::NumPadEight, &EKeys::NumPadNine};
        // Both arrays start at zero so that the index is the digit: Five gets '5', which is 53,
        // and NumPadFive gets 96 + 5 = 101.
        for (uint32 Index = 0; Index < 10; ++Index)
        {
            Out.emplace_back(*Digits[Index], '0' + Index);
            Out.emplace_back(*PadDigits[Index], 96 + Index);
        }
        const FKey* Functions[] = {&EKeys::F1, &EKeys::F2, &EKeys::F3, &EKeys::F4, &EKeys::F5, &EKeys::F6,
                                   &EKeys::F7, &EKeys::F8, &EKeys::F9, &EKeys::F10, &EKeys::F11, &EKeys::F12};
        // F1 is at index 0, so F5 gets 112 + 4 = 116.
        for (uint32 Index = 0; Index < 12; ++Index)
            Out.emplace_back(*Functions[Index], 112 + Index);
        // Shift, Control and Alt are listed by side, from 160 to 165; the side-neutral Windows
        // codes 16 to 18 have no entry and give a default FKey.
        const std::pair<const FKey*, uint32> Others[] = {
            {&EKeys::BackSpace, 8},   {&EKeys::Tab, 9},        {&EKeys::Enter, 13},       {&EKeys::Pause, 19},        {&EKeys::CapsLock, 20},
            {&EKeys::Escape, 27},     {&EKeys::SpaceBar, 32},  {&EKeys::PageUp, 33},      {&EKeys::PageDown, 34},     {&EKeys::End, 35},
            {&EKeys::Home, 36},       {&EKeys::Left, 37},      {&EKeys::Up, 38},          {&EKeys::Right, 39},        {&EKeys::Down, 40},
            {&EKeys::Insert, 45},     {&EKeys::Delete, 46},    {&EKeys::Multiply, 106},   {&EKeys::Add, 107},         {&EKeys::Subtract, 109},
            {&EKeys::Decimal, 110},   {&EKeys::Divide, 111},   {&EKeys::NumLock, 144},    {&EKeys::ScrollLock, 145},  {&EKeys::LeftShift, 160},
            {&EKeys::RightShift, 161}, {&EKeys::LeftControl, 162}, {&EKeys::RightControl, 163}, {&EKeys::LeftAlt, 164}, {&EKeys::RightAlt, 165},
            {&EKeys::Semicolon, 186}, {&EKeys::Equals, 187},   {&EKeys::Comma, 188},      {&EKeys::Hyphen, 189},      {&EKeys::Period, 190},
            {&EKeys::Slash, 191},     {&EKeys::Tilde, 192},    {&EKeys::LeftBracket, 219}, {&EKeys::Backslash, 220},  {&EKeys::RightBracket, 221},
            {&EKeys::Apostrophe, 222}};
        for (const auto& [Key, Code] : Others)
            Out.emplace_back(*Key, Code);
        return Out;
    }();
    return Codes;
}
} // namespace

// Ignores case and answers null for a layout without a table. The pointer refers to the shared
// tables; the caller does not own it.
const FKeyboardLayout* FKeyboardLayout::Find(std::string_view LayoutId)
{
    for (const FKeyboardLayout& Layout : LayoutTables().Layouts)
    {
        if (QS::EqualsIgnoreCase(Layout.Id, LayoutId))
        {
            return &Layout;
        }
    }
    return nullptr;
}

// Always has a layout to give, US standing in for a reported one without a table.
const FKeyboardLayout& FKeyboardLayout::GetActive() { return *LayoutTables().Active; }

// Null when the reported layout has no table, which lets a caller tell the US fallback of
// GetActive from a real US layout.
const FKeyboardLayout* FKeyboardLayout::FindActive() { return Find(LayoutTables().ActiveId); }

const FString& FKeyboardLayout::GetActiveId() { return LayoutTables().ActiveId; }

// Accepts only layouts with a table; for any other id it answers false and leaves the active
// layout and its id as they were.
bool FKeyboardLayout::SetActive(std::string_view LayoutId)
{
    const FKeyboardLayout* Layout = Find(LayoutId);
    if (Layout)
    {
        LayoutTables().Active = Layout;
        // Takes the table's spelling of the id, whatever case the caller used.
        LayoutTables().ActiveId = Layout->Id;
    }
    return Layout != nullptr;
}

// Unlike SetActive, keeps an id without a table: GetActiveId then reports it as given, FindActive
// answers null and GetActive falls back to US.
void FKeyboardLayout::SetActiveId(std::string_view LayoutId)
{
    FKeyboardLayoutTables& Tables = LayoutTables();
    Tables.ActiveId = FString(LayoutId);
    const FKeyboardLayout* Layout = Find(LayoutId);
    Tables.Active = Layout ? Layout : &Tables.Layouts[0];
}

// Independent of the active layout: the A key gives 'A' whatever is typed at its position. A key
// outside the list gives nullopt, not 0.
std::optional<uint32> FKeyboardLayout::VirtualKeyOfKey(const FKey& Key)
{
    for (const auto& [Known, Code] : KeyCodes())
    {
        if (Known == Key)
        {
            return Code;
        }
    }
    return std::nullopt;
}

// To name the key at a position by its US label, pass the US layout's virtual key:
// FindByScanCode(0x10) on US gives 'Q' and so EKeys::Q.
FKey FKeyboardLayout::KeyOfVirtualKey(uint32 VirtualKey)
{
    for (const auto& [Known, Code] : KeyCodes())
    {
        if (Code == VirtualKey)
        {
            return Known;
        }
    }
    return FKey();
}

// Null for a position the layout does not list. The pointer refers into Keys and holds as long as
// that vector is unchanged.
const FKeyboardLayoutKey* FKeyboardLayout::FindByScanCode(uint32 ScanCode) const
{
    const auto Found = std::find_if(Keys.begin(), Keys.end(), [&](const FKeyboardLayoutKey& Key) { return Key.ScanCode == ScanCode; });
    return Found == Keys.end() ? nullptr : &*Found;
}

// The tables use each virtual key once per layout, so the first match is the only one. A code may
// be missing from a layout: 189, the Hyphen key's code, is on US and German but not on French.
const FKeyboardLayoutKey* FKeyboardLayout::FindByVirtualKey(uint32 VirtualKey) const
{
    const auto Found = std::find_if(Keys.begin(), Keys.end(), [&](const FKeyboardLayoutKey& Key) { return Key.VirtualKey == VirtualKey; });
    return Found == Keys.end() ? nullptr : &*Found;
}

// Takes Caps Lock into account but no other modifier: on French, '1' gives '&' without it and '1'
// with it. Answers 0 for a virtual key the layout does not list, such as Enter's. A dead key still
// returns its accent, so a caller that composes characters must ask for bOutDeadKey.
char32_t FKeyboardLayout::Translate(uint32 VirtualKey, bool bCapsLock, bool* bOutDeadKey) const
{
    const FKeyboardLayoutKey* Key = FindByVirtualKey(VirtualKey);
    // Optional for the caller; when given it is written on each call, false for an unknown key, so
    // it needs no initial value.
    if (bOutDeadKey)
    {
        *bOutDeadKey = Key && Key->bDeadKey;
    }
    return !Key ? 0 : bCapsLock ? Key->CapsLockCharacter : Key->Character;
}
