/*
 * Defines the input keys as constants and keeps one table of their flags and display names, from
 * which questions about a key are answered. The macro block makes the constants, FKeyTable lists
 * each of them with its flags, and GetKeyDetails finds an entry by key name. The FKey predicates,
 * the display name and the import of property text all go through that lookup, so a key without an
 * entry counts as invalid. A new key therefore needs both a constant and an Add call.
 */
#include "Framework/InputCoreTypes.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Core/Text.h"
#include "Object/Property.h"

#include <unordered_map>

QS_DECLARE_LOG_CATEGORY(LogInputKeys);
QS_DEFINE_LOG_CATEGORY(LogInputKeys, Log);

namespace EKeys
{
// The constant's identifier is also the key's name: QS_DEFINE_KEY(SpaceBar) becomes const FKey
// SpaceBar("SpaceBar"). Renaming a constant thus changes the text that FindKey and ImportText
// accept, and saved text with the old name would read as an unknown key.
#define QS_DEFINE_KEY(Name) const FKey Name(#Name);
QS_DEFINE_KEY(A) QS_DEFINE_KEY(B) QS_DEFINE_KEY(C) QS_DEFINE_KEY(D) QS_DEFINE_KEY(E) QS_DEFINE_KEY(F) QS_DEFINE_KEY(G)
QS_DEFINE_KEY(H) QS_DEFINE_KEY(I) QS_DEFINE_KEY(J) QS_DEFINE_KEY(K) QS_DEFINE_KEY(L) QS_DEFINE_KEY(M) QS_DEFINE_KEY(N)
QS_DEFINE_KEY(O) QS_DEFINE_KEY(P) QS_DEFINE_KEY(Q) QS_DEFINE_KEY(R) QS_DEFINE_KEY(S) QS_DEFINE_KEY(T) QS_DEFINE_KEY(U)
QS_DEFINE_KEY(V) QS_DEFINE_KEY(W) QS_DEFINE_KEY(X) QS_DEFINE_KEY(Y) QS_DEFINE_KEY(Z)
QS_DEFINE_KEY(Zero) QS_DEFINE_KEY(One) QS_DEFINE_KEY(Two) QS_DEFINE_KEY(Three) QS_DEFINE_KEY(Four)
QS_DEFINE_KEY(Five) QS_DEFINE_KEY(Six) QS_DEFINE_KEY(Seven) QS_DEFINE_KEY(Eight) QS_DEFINE_KEY(Nine)
QS_DEFINE_KEY(SpaceBar) QS_DEFINE_KEY(Enter) QS_DEFINE_KEY(Escape) QS_DEFINE_KEY(Tab) QS_DEFINE_KEY(BackSpace)
QS_DEFINE_KEY(Up) QS_DEFINE_KEY(Down) QS_DEFINE_KEY(Left) QS_DEFINE_KEY(Right)
QS_DEFINE_KEY(Insert) QS_DEFINE_KEY(Delete) QS_DEFINE_KEY(Home) QS_DEFINE_KEY(End) QS_DEFINE_KEY(PageUp) QS_DEFINE_KEY(PageDown)
QS_DEFINE_KEY(Pause) QS_DEFINE_KEY(CapsLock) QS_DEFINE_KEY(NumLock) QS_DEFINE_KEY(ScrollLock)
QS_DEFINE_KEY(F1) QS_DEFINE_KEY(F2) QS_DEFINE_KEY(F3) QS_DEFINE_KEY(F4) QS_DEFINE_KEY(F5) QS_DEFINE_KEY(F6)
QS_DEFINE_KEY(F7) QS_DEFINE_KEY(F8) QS_DEFINE_KEY(F9) QS_DEFINE_KEY(F10) QS_DEFINE_KEY(F11) QS_DEFINE_KEY(F12)
QS_DEFINE_KEY(NumPadZero) QS_DEFINE_KEY(NumPadOne) QS_DEFINE_KEY(NumPadTwo) QS_DEFINE_KEY(NumPadThree) QS_DEFINE_KEY(NumPadFour)
QS_DEFINE_KEY(NumPadFive) QS_DEFINE_KEY(NumPadSix) QS_DEFINE_KEY(NumPadSeven) QS_DEFINE_KEY(NumPadEight) QS_DEFINE_KEY(NumPadNine)
QS_DEFINE_KEY(Multiply) QS_DEFINE_KEY(Add) QS_DEFINE_KEY(Subtract) QS_DEFINE_KEY(Decimal) QS_DEFINE_KEY(Divide)
QS_DEFINE_KEY(Semicolon) QS_DEFINE_KEY(Equals) QS_DEFINE_KEY(Comma) QS_DEFINE_KEY(Hyphen) QS_DEFINE_KEY(Period) QS_DEFINE_KEY(Slash)
QS_DEFINE_KEY(Tilde) QS_DEFINE_KEY(LeftBracket) QS_DEFINE_KEY(Backslash) QS_DEFINE_KEY(RightBracket) QS_DEFINE_KEY(Apostrophe)
QS_DEFINE_KEY(LeftShift) QS_DEFINE_KEY(RightShift) QS_DEFINE_KEY(LeftControl) QS_DEFINE_KEY(RightControl)
QS_DEFINE_KEY(LeftAlt) QS_DEFINE_KEY(RightAlt) QS_DEFINE_KEY(LeftCommand) QS_DEFINE_KEY(RightCommand)
QS_DEFINE_KEY(MouseX) QS_DEFINE_KEY(MouseY) QS_DEFINE_KEY(Mouse2D) QS_DEFINE_KEY(MouseWheelAxis) QS_DEFINE_KEY(MouseScrollUp)
QS_DEFINE_KEY(MouseScrollDown) QS_DEFINE_KEY(LeftMouseButton) QS_DEFINE_KEY(RightMouseButton) QS_DEFINE_KEY(MiddleMouseButton)
QS_DEFINE_KEY(ThumbMouseButton) QS_DEFINE_KEY(ThumbMouseButton2)
QS_DEFINE_KEY(Gamepad_LeftX) QS_DEFINE_KEY(Gamepad_LeftY) QS_DEFINE_KEY(Gamepad_RightX) QS_DEFINE_KEY(Gamepad_RightY)
QS_DEFINE_KEY(Gamepad_LeftTriggerAxis) QS_DEFINE_KEY(Gamepad_RightTriggerAxis) QS_DEFINE_KEY(Gamepad_Left2D) QS_DEFINE_KEY(Gamepad_Right2D)
QS_DEFINE_KEY(Gamepad_FaceButton_Bottom) QS_DEFINE_KEY(Gamepad_FaceButton_Right) QS_DEFINE_KEY(Gamepad_FaceButton_Left)
QS_DEFINE_KEY(Gamepad_FaceButton_Top) QS_DEFINE_KEY(Gamepad_LeftShoulder) QS_DEFINE_KEY(Gamepad_RightShoulder)
QS_DEFINE_KEY(Gamepad_LeftThumbstick) QS_DEFINE_KEY(Gamepad_RightThumbstick)
QS_DEFINE_KEY(Gamepad_DPad_Up) QS_DEFINE_KEY(Gamepad_DPad_Down) QS_DEFINE_KEY(Gamepad_DPad_Left) QS_DEFINE_KEY(Gamepad_DPad_Right)
QS_DEFINE_KEY(Gamepad_Special_Left) QS_DEFINE_KEY(Gamepad_Special_Right) QS_DEFINE_KEY(Gamepad_LeftTrigger) QS_DEFINE_KEY(Gamepad_RightTrigger)
QS_DEFINE_KEY(Gamepad_LeftStick_Up) QS_DEFINE_KEY(Gamepad_LeftStick_Down) QS_DEFINE_KEY(Gamepad_LeftStick_Left) QS_DEFINE_KEY(Gamepad_LeftStick_Right)
QS_DEFINE_KEY(Gamepad_RightStick_Up) QS_DEFINE_KEY(Gamepad_RightStick_Down) QS_DEFINE_KEY(Gamepad_RightStick_Left) QS_DEFINE_KEY(Gamepad_RightStick_Right)
QS_DEFINE_KEY(Touch1) QS_DEFINE_KEY(Touch2) QS_DEFINE_KEY(Touch3) QS_DEFINE_KEY(Touch4) QS_DEFINE_KEY(Touch5)
QS_DEFINE_KEY(Touch6) QS_DEFINE_KEY(Touch7) QS_DEFINE_KEY(Touch8) QS_DEFINE_KEY(Touch9) QS_DEFINE_KEY(Touch10)
#undef QS_DEFINE_KEY

namespace
{
// Built on first use: the key constants above belong to this file and exist by then.
struct FKeyTable
{
    // In the order of the Add calls, which is the order GetAllKeys shows.
    std::vector<FKeyDetails> Keys;
    // Key name to position in Keys. An index is stored because pointers into the vector would
    // dangle when it grows.
    std::unordered_map<FName, size_t> ByName;

    // The flags given to each group decide what the FKey predicates answer. A key added without a
    // display name gets one derived from its key name.
    FKeyTable()
    {
        const EKeyFlags Pad = EKeyFlags::Gamepad;
        const EKeyFlags PadAxis = EKeyFlags::Gamepad | EKeyFlags::Axis1D;
        // Triggers and stick directions get ButtonAxis in place of Axis1D, so GetAxisType reports
        // them as buttons and IsAnalog is false for them.
        const EKeyFlags PadButtonAxis = EKeyFlags::Gamepad | EKeyFlags::ButtonAxis;
        const EKeyFlags Mouse = EKeyFlags::Mouse;
        const EKeyFlags MouseAxis = EKeyFlags::Mouse | EKeyFlags::Axis1D;
        for (const FKey* Key : {&A, &B, &C, &D, &E, &F, &G, &H, &I, &J, &K, &L, &M, &N, &O, &P, &Q, &R, &S, &T, &U, &V, &W, &X, &Y, &Z,
                                &SpaceBar, &Enter, &Escape, &Tab, &BackSpace, &Up, &Down, &Left, &Right, &Insert, &Delete, &Home, &End,
                                &PageUp, &PageDown, &Pause, &CapsLock, &NumLock, &ScrollLock, &F1, &F2, &F3, &F4, &F5, &F6, &F7, &F8, &F9,
                                &F10, &F11, &F12})
            Add(*Key, EKeyFlags::None);
        // One set of digit strings serves both rows of keys, so the three arrays must keep the
        // same order: index 7 gives Seven the name "7" and NumPadSeven the name "Num 7".
        const char* Digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        const FKey* DigitKeys[] = {&Zero, &One, &Two, &Three, &Four, &Five, &Six, &Seven, &Eight, &Nine};
        const FKey* PadDigitKeys[] = {&NumPadZero, &NumPadOne, &NumPadTwo, &NumPadThree, &NumPadFour,
                                      &NumPadFive, &NumPadSix, &NumPadSeven, &NumPadEight, &NumPadNine};
        for (size_t Digit = 0; Digit < 10; ++Digit)
            Add(*DigitKeys[Digit], EKeyFlags::None, Digits[Digit]);
        for (size_t Digit = 0; Digit < 10; ++Digit)
            Add(*PadDigitKeys[Digit], EKeyFlags::None, FString("Num ") + Digits[Digit]);
        Add(Multiply, EKeyFlags::None, "Num *");
        // Qualified because inside this struct a plain Add names the member function, which hides
        // the key constant.
        Add(EKeys::Add, EKeyFlags::None, "Num +");
        Add(Subtract, EKeyFlags::None, "Num -");
        Add(Decimal, EKeyFlags::None, "Num .");
        Add(Divide, EKeyFlags::None, "Num /");
        // Shown by their character; a derived name would be the word, such as Semicolon.
        const std::pair<const FKey*, const char*> Punctuation[] = {{&Semicolon, ";"}, {&Equals, "="},      {&Comma, ","},
                                                                    {&Hyphen, "-"},    {&Period, "."},      {&Slash, "/"},
                                                                    {&Tilde, "`"},     {&LeftBracket, "["}, {&Backslash, "\\"},
                                                                    {&RightBracket, "]"}, {&Apostrophe, "'"}};
        for (const auto& [Key, Shown] : Punctuation)
            Add(*Key, EKeyFlags::None, Shown);
        // Left and right are separate keys, and each carries the Modifier flag by itself.
        for (const FKey* Key : {&LeftShift, &RightShift, &LeftControl, &RightControl, &LeftAlt, &RightAlt, &LeftCommand, &RightCommand})
            Add(*Key, EKeyFlags::Modifier);
        // The wheel appears in two forms: MouseWheelAxis here is an analog axis, while
        // MouseScrollUp and MouseScrollDown below carry the Mouse flag alone and so count as mouse
        // buttons.
        for (const FKey* Key : {&MouseX, &MouseY, &MouseWheelAxis})
            Add(*Key, MouseAxis);
        Add(Mouse2D, EKeyFlags::Mouse | EKeyFlags::Axis2D);
        Add(MouseScrollUp, Mouse, "Mouse Wheel Up");
        Add(MouseScrollDown, Mouse, "Mouse Wheel Down");
        for (const FKey* Key : {&LeftMouseButton, &RightMouseButton, &MiddleMouseButton, &ThumbMouseButton, &ThumbMouseButton2})
            Add(*Key, Mouse);
        // The trigger axes here are the analog side of the triggers; Gamepad_LeftTrigger and
        // Gamepad_RightTrigger, added further down, are separate keys that act as buttons.
        for (const FKey* Key : {&Gamepad_LeftX, &Gamepad_LeftY, &Gamepad_RightX, &Gamepad_RightY, &Gamepad_LeftTriggerAxis, &Gamepad_RightTriggerAxis})
            Add(*Key, PadAxis);
        Add(Gamepad_Left2D, EKeyFlags::Gamepad | EKeyFlags::Axis2D);
        Add(Gamepad_Right2D, EKeyFlags::Gamepad | EKeyFlags::Axis2D);
        for (const FKey* Key : {&Gamepad_FaceButton_Bottom, &Gamepad_FaceButton_Right, &Gamepad_FaceButton_Left, &Gamepad_FaceButton_Top,
                                &Gamepad_LeftShoulder, &Gamepad_RightShoulder, &Gamepad_LeftThumbstick, &Gamepad_RightThumbstick, &Gamepad_DPad_Up,
                                &Gamepad_DPad_Down, &Gamepad_DPad_Left, &Gamepad_DPad_Right, &Gamepad_Special_Left, &Gamepad_Special_Right})
            Add(*Key, Pad);
        for (const FKey* Key : {&Gamepad_LeftTrigger, &Gamepad_RightTrigger, &Gamepad_LeftStick_Up, &Gamepad_LeftStick_Down, &Gamepad_LeftStick_Left,
                                &Gamepad_LeftStick_Right, &Gamepad_RightStick_Up, &Gamepad_RightStick_Down, &Gamepad_RightStick_Left,
                                &Gamepad_RightStick_Right})
            Add(*Key, PadButtonAxis);
        // Touch keys have no axis flag, so they are digital keys to the predicates and Button to
        // GetAxisType.
        for (const FKey* Key : {&Touch1, &Touch2, &Touch3, &Touch4, &Touch5, &Touch6, &Touch7, &Touch8, &Touch9, &Touch10})
            Add(*Key, EKeyFlags::Touch);
    }
    // Each key has to be added just once: for a repeated name ByName would keep the first
    // position, while Keys would hold both entries and GetAllKeys would show the key twice.
    void Add(const FKey& Key, EKeyFlags Flags, FString DisplayName = FString())
    {
        if (DisplayName.empty())
        {
            DisplayName = FName::NameToDisplayString(Key.KeyName.ToString(), false);
        }
        // The size is read before the push_back below, so it is the index the new entry is about
        // to get. Swapping the two lines would make every lookup land one entry too far.
        ByName.emplace(Key.KeyName, Keys.size());
        Keys.push_back({Key, Flags, std::move(DisplayName)});
    }
};

const FKeyTable& Table()
{
    // Nothing changes the table after its constructor, so the pointers and references handed out
    // below stay valid as long as it lives.
    static const FKeyTable Instance;
    return Instance;
}
} // namespace

// Null means that the key is not in the table; callers use that as the test for an unknown key.
const FKeyDetails* GetKeyDetails(const FKey& Key)
{
    const FKeyTable& T = Table();
    auto It = T.ByName.find(Key.KeyName);
    return It == T.ByName.end() ? nullptr : &T.Keys[It->second];
}

// Returns the table's own key and not one built from the text. An empty or unknown name gives a
// default FKey, so the caller checks IsValid to learn whether the name was found.
FKey FindKey(std::string_view Name)
{
    const FKeyDetails* Details = Name.empty() ? nullptr : GetKeyDetails(FKey(FName(Name)));
    return Details ? Details->Key : FKey();
}

const std::vector<FKeyDetails>& GetAllKeys() { return Table().Keys; }
} // namespace EKeys

namespace
{
// False for an unknown key, so the predicates built on it need no null check of their own.
bool HasFlag(const FKey& Key, EKeyFlags Flag)
{
    const FKeyDetails* Details = EKeys::GetKeyDetails(Key);
    return Details && (Details->Flags & Flag);
}
} // namespace

// Valid means listed in the table, not merely named: a key that ImportText kept under an unknown
// name has a name and is still invalid.
bool FKey::IsValid() const { return EKeys::GetKeyDetails(*this) != nullptr; }
bool FKey::IsAxis1D() const { return HasFlag(*this, EKeyFlags::Axis1D); }
bool FKey::IsAxis2D() const { return HasFlag(*this, EKeyFlags::Axis2D); }
bool FKey::IsAnalog() const { return IsAxis1D() || IsAxis2D(); }
// The IsValid test matters because an unknown key is not analog either and would otherwise pass as
// digital.
bool FKey::IsDigital() const { return IsValid() && !IsAnalog(); }
bool FKey::IsButtonAxis() const { return HasFlag(*this, EKeyFlags::ButtonAxis); }
bool FKey::IsGamepadKey() const { return HasFlag(*this, EKeyFlags::Gamepad); }
// The Mouse flag alone would let in MouseX, MouseY, Mouse2D and MouseWheelAxis, so the analog keys
// are taken out.
bool FKey::IsMouseButton() const { return HasFlag(*this, EKeyFlags::Mouse) && !IsAnalog(); }
bool FKey::IsModifierKey() const { return HasFlag(*this, EKeyFlags::Modifier); }
bool FKey::IsTouch() const { return HasFlag(*this, EKeyFlags::Touch); }

EInputAxisType FKey::GetAxisType() const
{
    const FKeyDetails* Details = EKeys::GetKeyDetails(*this);
    if (!Details)
    {
        return EInputAxisType::None;
    }
    // Whatever is listed without an axis flag is a Button: Mouse2D gives Axis2D, MouseX gives
    // Axis1D, and both F1 and Gamepad_LeftTrigger give Button.
    return (Details->Flags & EKeyFlags::Axis2D) ? EInputAxisType::Axis2D : (Details->Flags & EKeyFlags::Axis1D) ? EInputAxisType::Axis1D : EInputAxisType::Button;
}

FText FKey::GetDisplayName() const
{
    const FKeyDetails* Details = EKeys::GetKeyDetails(*this);
    // An unknown key is shown by its raw name, so the user still sees which key was meant.
    return FText::FromString(Details ? Details->DisplayName : KeyName.ToString());
}

// Has three outcomes: a known name gives the table's key, empty text or "None" gives the default
// key silently, and another name is kept with a warning. So "F1" reads as F1, while "Foo" reads as
// an invalid key named Foo. The result is true in each case, so an unknown key does not count as a
// failed import.
bool TPropertyTypeTraits<FKey>::ImportText(std::string_view Text, FKey& Value, FPropertyImportContext& Context)
{
    const FString Name = QSPropertyText::Unquote(Text);
    // The known key's own spelling, whatever the case of the text.
    Value = EKeys::FindKey(Name);
    if (!Name.empty() && !QS::EqualsIgnoreCase(Name, "None") && !Value.IsValid())
    {
        // Kept by its name, so that a reader can tell a key this platform does not know from no key at all.
        Value = FKey(FName(Name));
        QS_LOG(LogInputKeys, Warning, "Unknown key %s reads as an unknown key", Name.c_str());
    }
    return true;
}

// A key named None adds nothing to the text, and ImportText reads empty text back as the default
// key without a warning.
void TPropertyTypeTraits<FKey>::ExportText(FString& Out, const FKey& Value) { Out += Value.KeyName.IsNone() ? FString() : Value.ToString(); }
