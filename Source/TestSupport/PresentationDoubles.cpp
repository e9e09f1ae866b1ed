/*
 * Registers the presentation doubles' classes and turns UI sound requests into text. Both sound
 * methods append to the one list Played, so a test reads widget and item sounds in the order they
 * were asked for.
 */
#include "PresentationDoubles.h"
#include "Object/ClassRegistration.h"
#include "UI/Widget.h"

// The two classes registered without TestDouble, the spoken dialogue and the front end, are also
// the two that never ask FServiceDoubles whether they are installed.
QS_IMPLEMENT_CLASS(UTestInputDisplay, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestHUDManager, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestAudioSystem, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestCinematics, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestSpokenDialogue, "QSTestDoubles")
QS_IMPLEMENT_CLASS(UTestAchievements, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestUIAudio, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestFrontend, "QSTestDoubles")

void UTestUIAudio::PlaySound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, const UWidget* Widget,
                             const UObject*)
{
    // The literal "widget" stands where an item sound has its handle; a null widget ends the entry
    // in "widget none".
    Played.push_back(StaticEnum<EUIAudioCategory>()->GetNameStringByValue(int64(Category)) + " " +
                     StaticEnum<EUIAudioWidgetType>()->GetNameStringByValue(int64(WidgetType)) + " " +
                     StaticEnum<EUIAudioWidgetAction>()->GetNameStringByValue(int64(Action)) + " widget " +
                     (Widget ? Widget->GetName() : FString("none")));
}

void UTestUIAudio::PlayItemMaterialSound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, int32 ItemHandle,
                                         const UObject* Context)
{
    // Handle 7 without a context ends the entry in "7 none"; bEnabled is not consulted here.
    Played.push_back(StaticEnum<EUIAudioCategory>()->GetNameStringByValue(int64(Category)) + " " +
                     StaticEnum<EUIAudioWidgetType>()->GetNameStringByValue(int64(WidgetType)) + " " +
                     StaticEnum<EUIAudioWidgetAction>()->GetNameStringByValue(int64(Action)) + " " + std::to_string(ItemHandle) + " " +
                     (Context ? Context->GetName() : FString("none")));
}
