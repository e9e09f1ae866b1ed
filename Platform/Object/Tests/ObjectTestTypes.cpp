#include "ObjectTestTypes.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FTestPair, "ObjectTests", [](auto& S) {
    S.Property("Key", &FTestPair::Key);
    S.Property("Value", &FTestPair::Value);
})

QS_IMPLEMENT_CLASS(UTestMarkerInterface, "ObjectTests")

QS_IMPLEMENT_CLASS(UTestThing, "ObjectTests", [](auto& C) {
    C.template Interface<ITestMarkerInterface>();
    C.Property("Count", &UTestThing::Count);
    C.Property("Scale", &UTestThing::Scale);
    C.Property("bEnabled", &UTestThing::bEnabled);
    C.Property("Label", &UTestThing::Label);
    C.Property("Title", &UTestThing::Title);
    C.Property("Phase", &UTestThing::Phase);
    C.Property("Offset", &UTestThing::Offset);
    C.Property("Numbers", &UTestThing::Numbers);
    C.Property("NamesBySegment", &UTestThing::NamesBySegment);
    C.Property("Pairs", &UTestThing::Pairs);
    C.Property("Child", &UTestThing::Child, EPropertyFlags::Instanced);
    C.Property("SoftRef", &UTestThing::SoftRef);
    C.Property("ThingClass", &UTestThing::ThingClass);
})

QS_IMPLEMENT_CLASS(UTestDerivedThing, "ObjectTests", [](auto& C) { C.Property("Extra", &UTestDerivedThing::Extra); })

QS_IMPLEMENT_CLASS(UTestSettings, "ObjectTests", [](auto& C) {
    C.Config("TestGame");
    C.ConfigProperty("SegmentsPer12H", &UTestSettings::SegmentsPer12H);
    C.ConfigProperty("Speed", &UTestSettings::Speed);
    C.ConfigProperty("DayNames", &UTestSettings::DayNames);
    C.ConfigProperty("Tags", &UTestSettings::Tags);
})
