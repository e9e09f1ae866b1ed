/*
 * Checks that hold buttons and custom-tick widgets do work on the core ticker only while they
 * should. A recording button turns each designer event into a string, so one list comparison
 * proves both which events came and their order. The tests advance the ticker by hand with chosen
 * frame lengths, and tick before and after the active span to show that nothing is added there.
 */
#include "EngineTestFixture.h"
#include "UISystem/Widgets/ButtonHoldProviderWidget.h"
#include "UISystem/Widgets/HoldButtonWidget.h"
#include "UISystem/Widgets/QSCustomTickUserWidget.h"
#include "Framework/Ticker.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <vector>

// Writes down the designer events it receives.
class URecordingHoldButton : public UHoldButtonWidget
{
    QS_CLASS(URecordingHoldButton, UHoldButtonWidget)
public:
    std::vector<FString> Events;

protected:
    void OnButtonHoldInterfaceProviderSet(UObject* InProvider) override { Events.push_back(InProvider ? "set " + InProvider->GetName() : "set none"); }
    void OnHoldStarted() override { Events.push_back("started"); }
    void OnHoldFinished() override { Events.push_back("finished"); }
    // Writes the frame length in whole milliseconds, so a tick of 0.25 s reads "progress 250".
    void UpdateHoldProgress(float DeltaTime) override { Events.push_back("progress " + std::to_string(int(DeltaTime * 1000))); }
};
QS_IMPLEMENT_CLASS(URecordingHoldButton, "VantrelUITests")

namespace
{
using HoldButton = FEngineTest;
}

TEST_F(HoldButton, TicksOnlyBetweenTheProvidersHoldBeganAndHoldEnded)
{
    auto* Button = NewObject<URecordingHoldButton>(World());
    auto* Provider = NewObject<UButtonHoldProviderWidget>(World(), nullptr, FName("Provider"));
    Button->SetButtonHoldInterfaceProvider(Provider);
    // This tick comes before the hold and must leave no progress entry in the list.
    FTSTicker::GetCoreTicker().Tick(0.1f);
    Provider->StartHold();
    EXPECT_TRUE(Button->IsTickingHold());
    FTSTicker::GetCoreTicker().Tick(0.25f);
    Provider->EndHold();
    EXPECT_FALSE(Button->IsTickingHold());
    // Ticks after the end of the hold; an entry "progress 100" would show that the button was
    // still on the ticker.
    FTSTicker::GetCoreTicker().Tick(0.1f);
    EXPECT_EQ(Button->Events, (std::vector<FString>{"set Provider", "started", "progress 250", "finished"}));
    EXPECT_EQ(Button->GetHoldInterface(), Provider);
}

TEST_F(HoldButton, AProviderWithoutTheInterfaceIsKeptAndAnnouncedWithoutCallbacks)
{
    auto* Button = NewObject<URecordingHoldButton>(World());
    UObject* Plain = NewObject<UObject>(World(), nullptr, FName("Plain"));
    // A plain UObject has no hold interface. It is still announced by name, and setting null
    // afterwards announces "none" and empties the provider.
    Button->SetButtonHoldInterfaceProvider(Plain);
    Button->SetButtonHoldInterfaceProvider(nullptr);
    EXPECT_EQ(Button->Events, (std::vector<FString>{"set Plain", "set none"}));
    EXPECT_EQ(Button->GetProvider(), nullptr);
}

// Counts its custom ticks.
class UCountingCustomTickWidget : public UQSCustomTickUserWidget
{
    QS_CLASS(UCountingCustomTickWidget, UQSCustomTickUserWidget)
public:
    void Enable(bool bValue) { SetCustomTickEnabled(bValue); }
    int32 Ticks = 0;

protected:
    void BP_CustomTick(double, float) override { ++Ticks; }
};
QS_IMPLEMENT_CLASS(UCountingCustomTickWidget, "VantrelUITests")

TEST_F(HoldButton, ACustomTickWidgetTicksOnceAFrameWhileEnabled)
{
    auto* Widget = NewObject<UCountingCustomTickWidget>(World());
    Widget->Enable(true);
    Widget->Enable(true); // a second enable adds no second ticker
    FTSTicker::GetCoreTicker().Tick(0.1f);
    // One disable is enough after two enables, since enabling is a switch and not a count. The
    // tick that follows must leave Ticks at 1.
    Widget->Enable(false);
    FTSTicker::GetCoreTicker().Tick(0.1f);
    EXPECT_EQ(Widget->Ticks, 1);
}
