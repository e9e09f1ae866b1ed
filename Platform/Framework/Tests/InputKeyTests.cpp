// The key list: what kind of key each is, the name it shows, and how content names keys.
#include "Core/Log.h"
#include "Framework/InputCoreTypes.h"
#include "Object/Property.h"

#include <gtest/gtest.h>

namespace
{
// One row of the kind table. Rows are filled by position, so the five flags must keep this order:
// swapping two of them still compiles and silently changes what each row claims. AxisType alone
// decides the expected validity, analog and digital answers, while the flags are listed
// separately.
struct FKeyKindCase
{
    FKey Key;
    EInputAxisType AxisType;
    bool bGamepad, bMouseButton, bModifier, bTouch, bButtonAxis;
};

TEST(InputKeyTest, EachKeyKnowsItsKind)
{
    // MouseScrollUp is a button and counts as a mouse button, while MouseWheelAxis is a
    // one-dimensional axis and does not. Gamepad_RightTrigger and the stick direction are digital
    // buttons that also answer yes to IsButtonAxis, unlike the face button. The last row is a key
    // built from an unlisted name, for which every query must say no.
    const FKeyKindCase Cases[] = {
        {EKeys::W, EInputAxisType::Button, false, false, false, false, false},
        {EKeys::LeftShift, EInputAxisType::Button, false, false, true, false, false},
        {EKeys::MouseScrollUp, EInputAxisType::Button, false, true, false, false, false},
        {EKeys::MouseWheelAxis, EInputAxisType::Axis1D, false, false, false, false, false},
        {EKeys::Mouse2D, EInputAxisType::Axis2D, false, false, false, false, false},
        {EKeys::Gamepad_LeftY, EInputAxisType::Axis1D, true, false, false, false, false},
        {EKeys::Gamepad_Right2D, EInputAxisType::Axis2D, true, false, false, false, false},
        {EKeys::Gamepad_LeftStick_Up, EInputAxisType::Button, true, false, false, false, true},
        {EKeys::Gamepad_RightTrigger, EInputAxisType::Button, true, false, false, false, true},
        {EKeys::Gamepad_FaceButton_Right, EInputAxisType::Button, true, false, false, false, false},
        {EKeys::Touch1, EInputAxisType::Button, false, false, false, true, false},
        {FKey("NoSuchKey"), EInputAxisType::None, false, false, false, false, false},
    };
    for (const FKeyKindCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Key.ToString());
        // Both axis types count as analog, so Mouse2D expects IsAnalog and IsAxis2D but neither
        // IsAxis1D nor IsDigital.
        const bool bAnalog = Case.AxisType == EInputAxisType::Axis1D || Case.AxisType == EInputAxisType::Axis2D;
        EXPECT_EQ(Case.Key.GetAxisType(), Case.AxisType);
        EXPECT_EQ(Case.Key.IsValid(), Case.AxisType != EInputAxisType::None);
        EXPECT_EQ(Case.Key.IsAnalog(), bAnalog);
        EXPECT_EQ(Case.Key.IsDigital(), Case.AxisType == EInputAxisType::Button);
        EXPECT_EQ(Case.Key.IsAxis1D(), Case.AxisType == EInputAxisType::Axis1D);
        EXPECT_EQ(Case.Key.IsAxis2D(), Case.AxisType == EInputAxisType::Axis2D);
        EXPECT_EQ(Case.Key.IsGamepadKey(), Case.bGamepad);
        EXPECT_EQ(Case.Key.IsMouseButton(), Case.bMouseButton);
        EXPECT_EQ(Case.Key.IsModifierKey(), Case.bModifier);
        EXPECT_EQ(Case.Key.IsTouch(), Case.bTouch);
        EXPECT_EQ(Case.Key.IsButtonAxis(), Case.bButtonAxis);
    }
}

TEST(InputKeyTest, DisplayNamesAreWordsOrTheCharacterTyped)
{
    EXPECT_EQ(EKeys::SpaceBar.GetDisplayName().ToString(), "Space Bar");
    EXPECT_EQ(EKeys::Gamepad_FaceButton_Right.GetDisplayName().ToString(), "Gamepad Face Button Right");
    // A typed character is shown as itself, and the number pad's prefix keeps its 7 apart from
    // EKeys::Seven.
    EXPECT_EQ(EKeys::Seven.GetDisplayName().ToString(), "7");
    EXPECT_EQ(EKeys::NumPadSeven.GetDisplayName().ToString(), "Num 7");
    EXPECT_EQ(EKeys::Semicolon.GetDisplayName().ToString(), ";");
    EXPECT_EQ(EKeys::MouseScrollDown.GetDisplayName().ToString(), "Mouse Wheel Down");
    EXPECT_EQ(FKey("NoSuchKey").GetDisplayName().ToString(), "NoSuchKey");
}

TEST(InputKeyTest, ContentNamesKeysWithoutRegardToCaseAndAnUnknownNameReadsAsAnUnknownKey)
{
    FPropertyImportContext Context;
    FKey Key;
    ASSERT_TRUE(TPropertyTypeTraits<FKey>::ImportText("\"escape\"", Key, Context));
    EXPECT_EQ(Key.ToString(), "Escape") << "the list's own spelling";
    FLogCapture Log;
    // Starting from a valid key proves that the import overwrites the old value instead of leaving
    // W behind.
    Key = EKeys::W;
    ASSERT_TRUE(TPropertyTypeTraits<FKey>::ImportText("NoSuchKey", Key, Context));
    EXPECT_FALSE(Key.IsValid());
    EXPECT_EQ(Key.ToString(), "NoSuchKey") << "told apart from no key";
    EXPECT_TRUE(Log.Contains("Unknown key NoSuchKey reads as an unknown key"));
    // Key still holds NoSuchKey here, so an empty name can only come from this import.
    ASSERT_TRUE(TPropertyTypeTraits<FKey>::ImportText("None", Key, Context));
    EXPECT_TRUE(Key.GetFName().IsNone());
    ASSERT_TRUE(TPropertyTypeTraits<FKey>::ImportText("", Key, Context));
    EXPECT_TRUE(Key.GetFName().IsNone());
    EXPECT_EQ(EKeys::FindKey("gamepad_lefttrigger"), EKeys::Gamepad_LeftTrigger);
}
} // namespace
