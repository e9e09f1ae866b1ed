#include "Framework/InputCoreTypes.h"
#include "Core/StringUtils.h"
#include "Object/Property.h"

#include <unordered_map>

namespace EKeys
{
#define QS_DEFINE_KEY(Name) const FKey Name(#Name);
QS_DEFINE_KEY(A) QS_DEFINE_KEY(B) QS_DEFINE_KEY(C) QS_DEFINE_KEY(D) QS_DEFINE_KEY(E) QS_DEFINE_KEY(F) QS_DEFINE_KEY(G)
QS_DEFINE_KEY(H) QS_DEFINE_KEY(I) QS_DEFINE_KEY(J) QS_DEFINE_KEY(K) QS_DEFINE_KEY(L) QS_DEFINE_KEY(M) QS_DEFINE_KEY(N)
QS_DEFINE_KEY(O) QS_DEFINE_KEY(P) QS_DEFINE_KEY(Q) QS_DEFINE_KEY(R) QS_DEFINE_KEY(S) QS_DEFINE_KEY(T) QS_DEFINE_KEY(U)
QS_DEFINE_KEY(V) QS_DEFINE_KEY(W) QS_DEFINE_KEY(X) QS_DEFINE_KEY(Y) QS_DEFINE_KEY(Z)
QS_DEFINE_KEY(Zero) QS_DEFINE_KEY(One) QS_DEFINE_KEY(Two) QS_DEFINE_KEY(Three) QS_DEFINE_KEY(Four)
QS_DEFINE_KEY(Five) QS_DEFINE_KEY(Six) QS_DEFINE_KEY(Seven) QS_DEFINE_KEY(Eight) QS_DEFINE_KEY(Nine)
QS_DEFINE_KEY(SpaceBar) QS_DEFINE_KEY(Enter) QS_DEFINE_KEY(Escape) QS_DEFINE_KEY(Tab) QS_DEFINE_KEY(BackSpace)
QS_DEFINE_KEY(Up) QS_DEFINE_KEY(Down) QS_DEFINE_KEY(Left) QS_DEFINE_KEY(Right)
QS_DEFINE_KEY(LeftShift) QS_DEFINE_KEY(RightShift) QS_DEFINE_KEY(LeftControl) QS_DEFINE_KEY(RightControl)
QS_DEFINE_KEY(LeftAlt) QS_DEFINE_KEY(RightAlt) QS_DEFINE_KEY(LeftCommand) QS_DEFINE_KEY(RightCommand)
QS_DEFINE_KEY(MouseX) QS_DEFINE_KEY(MouseY) QS_DEFINE_KEY(MouseWheelAxis)
QS_DEFINE_KEY(LeftMouseButton) QS_DEFINE_KEY(RightMouseButton) QS_DEFINE_KEY(MiddleMouseButton)
QS_DEFINE_KEY(Gamepad_LeftX) QS_DEFINE_KEY(Gamepad_LeftY) QS_DEFINE_KEY(Gamepad_RightX) QS_DEFINE_KEY(Gamepad_RightY)
QS_DEFINE_KEY(Gamepad_LeftTriggerAxis) QS_DEFINE_KEY(Gamepad_RightTriggerAxis)
QS_DEFINE_KEY(Gamepad_FaceButton_Bottom) QS_DEFINE_KEY(Gamepad_FaceButton_Right) QS_DEFINE_KEY(Gamepad_FaceButton_Left)
QS_DEFINE_KEY(Gamepad_FaceButton_Top) QS_DEFINE_KEY(Gamepad_LeftShoulder) QS_DEFINE_KEY(Gamepad_RightShoulder)
QS_DEFINE_KEY(Gamepad_LeftThumbstick) QS_DEFINE_KEY(Gamepad_RightThumbstick)
QS_DEFINE_KEY(Gamepad_DPad_Up) QS_DEFINE_KEY(Gamepad_DPad_Down) QS_DEFINE_KEY(Gamepad_DPad_Left) QS_DEFINE_KEY(Gamepad_DPad_Right)
QS_DEFINE_KEY(Gamepad_Special_Left) QS_DEFINE_KEY(Gamepad_Special_Right)
#undef QS_DEFINE_KEY

namespace
{
// Built on first use: the key constants above belong to this file and exist by then.
struct FKeyTable
{
    std::vector<FKeyDetails> Keys;
    std::unordered_map<FName, size_t> ByName;

    FKeyTable()
    {
        const EKeyFlags Pad = EKeyFlags::Gamepad;
        const EKeyFlags PadAxis = EKeyFlags::Gamepad | EKeyFlags::Axis1D;
        const EKeyFlags Mouse = EKeyFlags::Mouse;
        const EKeyFlags MouseAxis = EKeyFlags::Mouse | EKeyFlags::Axis1D;
        for (const FKey* Key : {&A, &B, &C, &D, &E, &F, &G, &H, &I, &J, &K, &L, &M, &N, &O, &P, &Q, &R, &S, &T, &U, &V, &W, &X, &Y, &Z,
                                &Zero, &One, &Two, &Three, &Four, &Five, &Six, &Seven, &Eight, &Nine, &SpaceBar, &Enter, &Escape, &Tab,
                                &BackSpace, &Up, &Down, &Left, &Right})
            Add(*Key, EKeyFlags::None);
        for (const FKey* Key : {&LeftShift, &RightShift, &LeftControl, &RightControl, &LeftAlt, &RightAlt, &LeftCommand, &RightCommand})
            Add(*Key, EKeyFlags::Modifier);
        for (const FKey* Key : {&MouseX, &MouseY, &MouseWheelAxis})
            Add(*Key, MouseAxis);
        for (const FKey* Key : {&LeftMouseButton, &RightMouseButton, &MiddleMouseButton})
            Add(*Key, Mouse);
        for (const FKey* Key : {&Gamepad_LeftX, &Gamepad_LeftY, &Gamepad_RightX, &Gamepad_RightY, &Gamepad_LeftTriggerAxis, &Gamepad_RightTriggerAxis})
            Add(*Key, PadAxis);
        for (const FKey* Key : {&Gamepad_FaceButton_Bottom, &Gamepad_FaceButton_Right, &Gamepad_FaceButton_Left, &Gamepad_FaceButton_Top,
                                &Gamepad_LeftShoulder, &Gamepad_RightShoulder, &Gamepad_LeftThumbstick, &Gamepad_RightThumbstick, &Gamepad_DPad_Up,
                                &Gamepad_DPad_Down, &Gamepad_DPad_Left, &Gamepad_DPad_Right, &Gamepad_Special_Left, &Gamepad_Special_Right})
            Add(*Key, Pad);
    }
    void Add(const FKey& Key, EKeyFlags Flags)
    {
        ByName.emplace(Key.KeyName, Keys.size());
        Keys.push_back({Key, Flags});
    }
};

const FKeyTable& Table()
{
    static const FKeyTable Instance;
    return Instance;
}
} // namespace

const FKeyDetails* GetKeyDetails(const FKey& Key)
{
    const FKeyTable& T = Table();
    auto It = T.ByName.find(Key.KeyName);
    return It == T.ByName.end() ? nullptr : &T.Keys[It->second];
}

const std::vector<FKeyDetails>& GetAllKeys() { return Table().Keys; }
} // namespace EKeys

namespace
{
bool HasFlag(const FKey& Key, EKeyFlags Flag)
{
    const FKeyDetails* Details = EKeys::GetKeyDetails(Key);
    return Details && (Details->Flags & Flag);
}
} // namespace

bool FKey::IsValid() const { return EKeys::GetKeyDetails(*this) != nullptr; }
bool FKey::IsAxis1D() const { return HasFlag(*this, EKeyFlags::Axis1D); }
bool FKey::IsGamepadKey() const { return HasFlag(*this, EKeyFlags::Gamepad); }
bool FKey::IsMouseButton() const { return HasFlag(*this, EKeyFlags::Mouse) && !IsAxis1D(); }
bool FKey::IsModifierKey() const { return HasFlag(*this, EKeyFlags::Modifier); }

bool TPropertyTypeTraits<FKey>::ImportText(std::string_view Text, FKey& Value, FPropertyImportContext& Context)
{
    const FString Name = QSPropertyText::Unquote(Text);
    const FKey Key{FName(Name)};
    if (!Name.empty() && !Key.IsValid())
    {
        Context.Error = "unknown key " + Name;
        return false;
    }
    // The known key's own spelling, whatever the case of the text.
    Value = Name.empty() ? FKey() : EKeys::GetKeyDetails(Key)->Key;
    return true;
}

void TPropertyTypeTraits<FKey>::ExportText(FString& Out, const FKey& Value) { Out += Value.KeyName.IsNone() ? FString() : Value.ToString(); }
