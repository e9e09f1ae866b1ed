/*
 * Registers the reflected test types under the module name ObjectTests, which becomes the middle
 * of their paths, as in /Script/ObjectTests.TestThing. The lambdas list the members that
 * reflection can see. A member left out, such as DestroyCount, takes no part in lookup by name,
 * text import or config.
 */
#include "ObjectTestTypes.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FTestPair, "ObjectTests", [](auto& S) {
    QS_PROPERTY(S, Key);
    QS_PROPERTY(S, Value);
})

QS_IMPLEMENT_CLASS(UTestMarkerInterface, "ObjectTests")

QS_IMPLEMENT_CLASS(UTestThing, "ObjectTests", [](auto& C) {
    // Derived classes inherit this entry, so a UTestDerivedThing also casts to
    // ITestMarkerInterface without naming it again.
    C.template Interface<ITestMarkerInterface>();
    QS_PROPERTY(C, Count);
    QS_PROPERTY(C, Scale);
    QS_PROPERTY(C, bEnabled);
    QS_PROPERTY(C, Label);
    QS_PROPERTY(C, Title);
    QS_PROPERTY(C, Phase);
    QS_PROPERTY(C, Offset);
    QS_PROPERTY(C, Numbers);
    QS_PROPERTY(C, NamesBySegment);
    QS_PROPERTY(C, Pairs);
    // Instanced makes the child an inline object: an object built from a template gets its own
    // copy of it, not the template's pointer.
    QS_PROPERTY(C, Child, EPropertyFlags::Instanced);
    QS_PROPERTY(C, SoftRef);
    QS_PROPERTY(C, ThingClass);
})

QS_IMPLEMENT_CLASS(UTestDerivedThing, "ObjectTests", [](auto& C) { QS_PROPERTY(C, Extra); })
QS_IMPLEMENT_CLASS(UTestChildMakingThing, "ObjectTests")
QS_IMPLEMENT_CLASS(UTestRecycledThing, "ObjectTests", [](auto& C) { QS_PROPERTY(C, Value); })
QS_IMPLEMENT_CLASS(UTestLargerRecycledThing, "ObjectTests")

QS_IMPLEMENT_CLASS(UTestMixedThing, "ObjectTests", [](auto& C) {
    QS_PROPERTY(C, Weight);
    QS_PROPERTY(C, Tally);
    QS_PROPERTY(C, Own);
})

QS_IMPLEMENT_CLASS(UTestCounterInterface, "ObjectTests")
QS_IMPLEMENT_CLASS(UTestCountingThing, "ObjectTests", [](auto& C) { C.template Interface<ITestCounterInterface>(); })

QS_IMPLEMENT_STRUCT(FTestHeldThing, "ObjectTests", [](auto& S) {
    QS_PROPERTY(S, Thing);
    QS_PROPERTY(S, Amount);
})

QS_IMPLEMENT_CLASS(UTestReferencingThing, "ObjectTests", [](auto& C) {
    QS_PROPERTY(C, Single);
    QS_PROPERTY(C, Many);
    QS_PROPERTY(C, Held);
})

QS_IMPLEMENT_CLASS(UTestBaseSettings, "ObjectTests", [](auto& C) {
    C.Config("TestGame");
    QS_CONFIG_PROPERTY(C, Width);
    QS_CONFIG_PROPERTY(C, Height);
    // Registered without config on purpose: Depth=30 in the section must leave this at 1 and be
    // logged.
    QS_PROPERTY(C, Depth);
})
QS_IMPLEMENT_CLASS(UTestDerivedSettings, "ObjectTests", [](auto& C) { QS_CONFIG_PROPERTY(C, Extra); })

QS_IMPLEMENT_CLASS(UTestSettings, "ObjectTests", [](auto& C) {
    C.Config("TestGame");
    QS_CONFIG_PROPERTY(C, SegmentsPer12H);
    QS_CONFIG_PROPERTY(C, Speed);
    QS_CONFIG_PROPERTY(C, DayNames);
    QS_CONFIG_PROPERTY(C, Tags);
})
