// The keyboard-layout remap over the platform's three layouts: keys shown at their places on the user's layout, keys
// read back as the QWERTY key at their place, the keys never remapped, the shown characters' case, and the running
// game's key events rewritten before anything else sees them.
#include "EngineTestFixture.h"
#include "RiRIZOFunctionLibrary.h"
#include "RiRIZOInputKeySelector.h"
#include "RiRIZOSettings.h"
#include "Core/Log.h"
#include "Input/InputPreProcessor.h"
#include "Input/KeyboardLayouts.h"
#include "UI/SlateApplication.h"

#include <gtest/gtest.h>

namespace
{
using Lib = URiRIZOFunctionLibrary;

// The layout active for as long as the object lives, then US again.
struct FScopedLayout
{
    // A failed switch is recorded but does not stop the test, because gtest's fatal assertions
    // cannot be used in a constructor.
    explicit FScopedLayout(const char* Id) { EXPECT_TRUE(FKeyboardLayout::SetActive(Id)); }
    // The destructor also runs when a fatal assertion leaves the test early, so the next test does
    // not inherit this layout.
    ~FScopedLayout() { FKeyboardLayout::SetActive(FKeyboardLayout::US); }
};

// Builds the event the active layout would send for a key, so the wanted layout must be active
// before the call. A key without a virtual code gets code 0.
FKeyEvent KeyEventOf(const FKey& Key)
{
    const uint32 Code = FKeyboardLayout::VirtualKeyOfKey(Key).value_or(0);
    return FKeyEvent(Key, FModifierKeysState(), 0, false, uint32(FKeyboardLayout::GetActive().Translate(Code, false)), Code);
}

class KeyboardRemap : public FEngineTest
{
};

// Sees every key going down after the remap.
class FRemapSeenKeys : public IInputProcessor
{
public:
    bool HandleKeyDownEvent(const FKeyEvent& InKeyEvent) override
    {
        Keys.push_back(InKeyEvent.GetKey());
        // Reporting the key as handled ends its journey here, so the test's key presses do not go
        // on to a widget.
        return true;
    }
    std::vector<FKey> Keys;
};
} // namespace

TEST_F(KeyboardRemap, QwertyKeysAreShownAsTheKeysAtTheirPlaces)
{
    struct FCase
    {
        const char* Layout;
        FKey Qwerty;
        FKey Shown;
    };
    // On the German layout Y and Z change places, so both directions are listed. Characters
    // without a key of their own come back as a key named after the character: ß stays lower case
    // because the settings list it, while ö is not listed and becomes Ö. The French Two gives é
    // only because shifted numbers are not preferred by default.
    const FCase Cases[] = {
        {FKeyboardLayout::German, EKeys::Y, EKeys::Z},
        {FKeyboardLayout::German, EKeys::Z, EKeys::Y},
        {FKeyboardLayout::German, EKeys::Hyphen, FKey("ß")},
        {FKeyboardLayout::German, EKeys::Semicolon, FKey("Ö")},
        {FKeyboardLayout::French, EKeys::Q, EKeys::A},
        {FKeyboardLayout::French, EKeys::A, EKeys::Q},
        {FKeyboardLayout::French, EKeys::Two, FKey("é")},
        {FKeyboardLayout::French, EKeys::Apostrophe, FKey("ù")},
        {FKeyboardLayout::US, EKeys::Q, EKeys::Q},
        // Never remapped: keypad, modifiers, locks, and keys that are no plain keyboard keys.
        {FKeyboardLayout::French, EKeys::NumPadOne, EKeys::NumPadOne},
        {FKeyboardLayout::French, EKeys::Multiply, EKeys::Multiply},
        {FKeyboardLayout::French, EKeys::LeftShift, EKeys::LeftShift},
        {FKeyboardLayout::French, EKeys::RightControl, EKeys::RightControl},
        {FKeyboardLayout::French, EKeys::LeftAlt, EKeys::LeftAlt},
        {FKeyboardLayout::French, EKeys::CapsLock, EKeys::CapsLock},
        {FKeyboardLayout::French, EKeys::NumLock, EKeys::NumLock},
        {FKeyboardLayout::French, EKeys::Gamepad_FaceButton_Bottom, EKeys::Gamepad_FaceButton_Bottom},
        {FKeyboardLayout::French, EKeys::LeftMouseButton, EKeys::LeftMouseButton},
        // Keys without a place on the layouts' tables stay as they are.
        {FKeyboardLayout::German, EKeys::F5, EKeys::F5},
    };
    for (const FCase& Case : Cases)
    {
        // Scoped to one pass of the loop, so US is active again before the next case switches.
        FScopedLayout Layout(Case.Layout);
        EXPECT_EQ(Lib::RemapKey_QwertyToSystem(Case.Qwerty), Case.Shown) << Case.Layout << " " << Case.Qwerty.ToString();
    }
    FScopedLayout German(FKeyboardLayout::German);
    EXPECT_EQ(Lib::GetKeyboardLayoutId(), "00000407");
    // German is still active here, so without the switch Y would come back as Z.
    ChangeDefaults<URiRIZOSettings>()->bEnableInGame = false;
    EXPECT_EQ(Lib::RemapKey_QwertyToSystem(EKeys::Y), EKeys::Y) << "turned off: the identity";
}

TEST_F(KeyboardRemap, TheShownCharacterKeepsTheListedLowerCaseAndItsSubstitute)
{
    EXPECT_EQ(Lib::NormaliseKeyCharacter(U'ß'), U'ß');
    EXPECT_EQ(Lib::NormaliseKeyCharacter(U'è'), U'è');
    // Not in the settings' list and below U+0587, so it is raised, as are the Latin q and the
    // Cyrillic ж after it.
    EXPECT_EQ(Lib::NormaliseKeyCharacter(U'ö'), U'Ö');
    EXPECT_EQ(Lib::NormaliseKeyCharacter(U'q'), U'Q');
    EXPECT_EQ(Lib::NormaliseKeyCharacter(U'ж'), U'Ж');
    EXPECT_EQ(Lib::NormaliseKeyCharacter(char32_t(0x5D0)), char32_t(0x5D0)) << "from U+0587 up as it is";
    // The substitute applies above U+0587 too, where the case is left alone.
    EXPECT_EQ(Lib::NormaliseKeyCharacter(char32_t(0xF8C7)), char32_t(0x16EB));

    // Shifted numbers: the French number row shows its digits; dead keys leave nothing waiting.
    const FKeyboardLayout& French = *FKeyboardLayout::Find(FKeyboardLayout::French);
    EXPECT_EQ(Lib::GetKeyCharacter(French, '2'), U'é');
    EXPECT_EQ(Lib::GetKeyCharacter(French, 221), U'^');
    // The setting is read at each look-up: the same code on the same layout gives é before this
    // line and 2 after it.
    ChangeDefaults<URiRIZOSettings>()->bPreferShiftedNumbers = true;
    EXPECT_EQ(Lib::GetKeyCharacter(French, '2'), U'2');
    FScopedLayout Layout(FKeyboardLayout::French);
    // The whole remap follows the preference as well: the shown character is now the digit, whose
    // key is Two itself, where the first test got é.
    EXPECT_EQ(Lib::RemapKey_QwertyToSystem(EKeys::Two), EKeys::Two);
}

TEST_F(KeyboardRemap, KeyEventsAreReadAsTheQwertyKeyAtTheirPlace)
{
    FScopedLayout Layout(FKeyboardLayout::French);
    // The key labelled A on AZERTY sits where QWERTY has Q.
    const FKeyEvent Pressed = Lib::RemapKeyEvent_SystemToQwerty(KeyEventOf(EKeys::A));
    // Key, code and character must all change together; a listener reading only the code or only
    // the character would otherwise still see the AZERTY key.
    EXPECT_EQ(Pressed.GetKey(), EKeys::Q);
    EXPECT_EQ(Pressed.GetKeyCode(), uint32('Q'));
    EXPECT_EQ(Pressed.GetCharacter(), uint32(U'Q'));
    // The opposite direction, for showing: the key at QWERTY's Q is labelled A on this layout.
    EXPECT_EQ(Lib::RemapKeyEvent_QwertyToSystem(KeyEventOf(EKeys::Q)).GetKey(), EKeys::A);
    EXPECT_EQ(Lib::RemapKeyEvent_SystemToQwerty(KeyEventOf(EKeys::NumPadOne)).GetKey(), EKeys::NumPadOne);

    // The running game: the remap's pre-processor rewrites the event before the others see it.
    auto Seen = std::make_shared<FRemapSeenKeys>();
    ASSERT_TRUE(FSlateApplication::Get().RegisterInputPreProcessor(Seen));
    FSlateApplication::Get().ProcessKeyDownEvent(KeyEventOf(EKeys::A));
    // Switched while the processors stay registered: the remap looks up the active layout for each
    // event. The scoped object above still returns to US at the end.
    FKeyboardLayout::SetActive(FKeyboardLayout::German);
    // The event is built after the switch, so it is a German Z, which sits where QWERTY has Y.
    FSlateApplication::Get().ProcessKeyDownEvent(KeyEventOf(EKeys::Z));
    FSlateApplication::Get().ProcessKeyDownEvent(KeyEventOf(EKeys::LeftShift));
    FSlateApplication::Get().UnregisterInputPreProcessor(Seen);
    // French A became Q and German Z became Y; the Shift key passed through unchanged.
    EXPECT_EQ(Seen->Keys, (std::vector<FKey>{EKeys::Q, EKeys::Y, EKeys::LeftShift}));
}

TEST_F(KeyboardRemap, ALayoutWithoutATableReadsAsQwertyWithOneWarningNamingIt)
{
    FLogCapture Log;
    // Sets an identifier that has no table, which the reported id must still show although the
    // keys read as QWERTY.
    FKeyboardLayout::SetActiveId("00010409");
    EXPECT_EQ(Lib::GetKeyboardLayoutId(), "00010409") << "the id the machine reports";
    EXPECT_EQ(Lib::RemapKey_QwertyToSystem(EKeys::Q), EKeys::Q);
    EXPECT_EQ(Lib::RemapKey_QwertyToSystem(EKeys::Y), EKeys::Y);
    EXPECT_EQ(Lib::RemapKeyEvent_SystemToQwerty(KeyEventOf(EKeys::A)).GetKey(), EKeys::A);
    // Two key look-ups and one key event came before this, yet the warning is logged a single
    // time.
    EXPECT_EQ(Log.Count("keyboard layout 00010409 is not known"), 1);
    // Another unknown layout warns again, once; a known one remaps as before.
    FKeyboardLayout::SetActiveId("0000041D");
    EXPECT_EQ(Lib::RemapKey_QwertyToSystem(EKeys::Z), EKeys::Z);
    EXPECT_EQ(Lib::RemapKey_QwertyToSystem(EKeys::Z), EKeys::Z);
    EXPECT_EQ(Log.Count("keyboard layout 0000041D is not known"), 1);
    FKeyboardLayout::SetActiveId(FKeyboardLayout::German);
    EXPECT_EQ(Lib::RemapKey_QwertyToSystem(EKeys::Z), EKeys::Y);
    // No scoped layout guards this test, so US is put back by hand for the tests that follow.
    FKeyboardLayout::SetActive(FKeyboardLayout::US);
}

TEST_F(KeyboardRemap, TheLayoutsCharactersComeOnceEachAfterAThinSpaceFromTheDoubleQuoteOn)
{
    const FString& Chars = Lib::GetKeyboardLayoutsChars();
    EXPECT_EQ(&Chars, &Lib::GetKeyboardLayoutsChars()) << "built once";
    ASSERT_TRUE(Chars.starts_with("!\u2009\"")) << "the French layout types the double quote, the first one listed";
    for (const char* Character : {"a", "Z", "\u00e9", "\u00df", "\u00e0", "\\"})
    {
        // Searching with the thin space in front finds the character as an entry of the list, not
        // merely somewhere in the text.
        const FString Entry = FString("\u2009") + Character;
        const size_t At = Chars.find(Entry);
        ASSERT_NE(At, FString::npos) << Character;
        EXPECT_EQ(Chars.find(Entry, At + 1), FString::npos) << Character << " listed once";
    }
    // Space is U+0020 and the exclamation mark U+0021, both before the double quote at U+0022. The
    // mark therefore appears only as the opening character, with no thin space before it.
    EXPECT_EQ(Chars.find("\u2009!"), FString::npos) << "the list starts after the exclamation mark";
    EXPECT_EQ(Chars.find("\u2009 "), FString::npos);
}

TEST_F(KeyboardRemap, TheKeySelectorNamesTheKeyAsTheUsersLayoutShowsIt)
{
    auto* Selector = NewObject<URiRIZOInputKeySelector>(World());
    Selector->KeySelectionText = FText::FromString("Press a key");
    Selector->NoKeySpecifiedText = FText::FromString("Empty");
    // No key has been chosen yet, so the label comes from the base class, without thin spaces.
    EXPECT_EQ(Selector->GetLabelText().ToString(), "Empty");
    const FScopedLayout German(FKeyboardLayout::German);
    Selector->SetSelectedKey(FInputChord(EKeys::Y));
    EXPECT_EQ(Selector->GetLabelText().ToString(), "\u2009" + EKeys::Z.GetDisplayName().ToString() + "\u2009");
    Selector->SetSelectedKey(FInputChord(EKeys::LeftShift));
    EXPECT_EQ(Selector->GetLabelText().ToString(), "\u2009" + EKeys::LeftShift.GetDisplayName().ToString() + "\u2009") << "a modifier keeps its own name";

    // A valid key is still selected at this point, which shows that the picking state takes
    // precedence over the key's name.
    Selector->SetIsSelectingKey(true);
    EXPECT_EQ(Selector->GetLabelText().ToString(), "Press a key");
}
