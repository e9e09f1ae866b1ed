// Service collections: what a lookup answers (a class, its abstract interface, an implemented interface), the
// start-up error of two real implementations, test doubles standing in for real services, and creation order.
#include "Framework/Subsystems.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// The base of the collections made here, so that no engine, game instance or world ever creates these services.
class UTestLookupBase : public USubsystem
{
    QS_CLASS(UTestLookupBase, USubsystem)
};

// The class object a lookup is given. The functions are in ITestLookupMarker, to which the service
// found is then cast.
class UTestLookupMarker : public UInterface
{
    QS_CLASS(UTestLookupMarker, UInterface)
};

// Of the two services in the first lookup test only UTestLookupImpl implements this, so there the
// interface leads to a single service.
class ITestLookupMarker
{
    QS_INTERFACE(UTestLookupMarker)
public:
    virtual ~ITestLookupMarker() = default;
    virtual int32 Mark() const = 0;
};

// Implemented by both UTestLookupImpl and UTestLookupOther, to make a lookup that has two
// candidates.
class UTestLookupShared : public UInterface
{
    QS_CLASS(UTestLookupShared, UInterface)
};

class ITestLookupShared
{
    QS_INTERFACE(UTestLookupShared)
public:
    virtual ~ITestLookupShared() = default;
};

class UTestLookupInterface : public UTestLookupBase
{
    QS_CLASS(UTestLookupInterface, UTestLookupBase)
public:
    virtual int32 Answer() const = 0;
};

// Each concrete class under UTestLookupInterface returns its own number from Answer, so a test can
// tell which one a lookup reached.
class UTestLookupImpl : public UTestLookupInterface, public ITestLookupMarker, public ITestLookupShared
{
    QS_CLASS(UTestLookupImpl, UTestLookupInterface)
public:
    int32 Answer() const override { return 1; }
    int32 Mark() const override { return 5; }
};

class UTestLookupSecondImpl : public UTestLookupInterface
{
    QS_CLASS(UTestLookupSecondImpl, UTestLookupInterface)
public:
    int32 Answer() const override { return 2; }
};

// Derives from the interface directly, so the interface is all it shares with UTestLookupImpl: it
// can answer for the interface but not for that class.
class UTestLookupDouble : public UTestLookupInterface
{
    QS_CLASS(UTestLookupDouble, UTestLookupInterface)
public:
    int32 Answer() const override { return 3; }
};

// Derives from the real implementation, so it is also a UTestLookupImpl and can answer for that
// class as well as for the interface.
class UTestLookupImplDouble : public UTestLookupImpl
{
    QS_CLASS(UTestLookupImplDouble, UTestLookupImpl)
public:
    int32 Answer() const override { return 4; }
};

class UTestLookupOther : public UTestLookupBase, public ITestLookupShared
{
    QS_CLASS(UTestLookupOther, UTestLookupBase)
};

// Derived in content by the order test; the collection's base there, so its children share no served class.
class UTestOrderedService : public USubsystem
{
    QS_CLASS(UTestOrderedService, USubsystem)
};
} // namespace

QS_IMPLEMENT_ABSTRACT_CLASS(UTestLookupBase, "FrameworkTests")
QS_IMPLEMENT_CLASS(UTestLookupMarker, "FrameworkTests")
QS_IMPLEMENT_CLASS(UTestLookupShared, "FrameworkTests")
QS_IMPLEMENT_ABSTRACT_CLASS(UTestLookupInterface, "FrameworkTests")
QS_IMPLEMENT_CLASS(UTestLookupImpl, "FrameworkTests", [](auto& C) {
    // QS_CLASS names the parent class only, so the implemented interfaces are declared here in
    // addition to the C++ base list.
    C.template Interface<ITestLookupMarker>();
    C.template Interface<ITestLookupShared>();
})
QS_IMPLEMENT_CLASS(UTestLookupSecondImpl, "FrameworkTests")
QS_IMPLEMENT_CLASS(UTestLookupDouble, "FrameworkTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestLookupImplDouble, "FrameworkTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestLookupOther, "FrameworkTests", [](auto& C) { C.template Interface<ITestLookupShared>(); })
QS_IMPLEMENT_ABSTRACT_CLASS(UTestOrderedService, "FrameworkTests")

namespace
{
// A collection of exactly the given services (every other class is filtered out while it starts).
class ServiceLookupTest : public testing::Test
{
protected:
    void TearDown() override
    {
        Collection.reset();
        // The filter is static and applies to collections made anywhere afterwards. Left in place,
        // it would keep later tests from getting their services.
        FSubsystemCollectionBase::SetCreationFilter(nullptr);
    }
    // Sets the filter before Initialize, which creates the services. The lambda holds its own copy
    // of the list because the filter stays in use after this function returns.
    FSubsystemCollectionBase& Start(std::vector<const UClass*> Classes, UClass* Base = UTestLookupBase::StaticClass())
    {
        FSubsystemCollectionBase::SetCreationFilter(
            [Classes](const UClass* Class) { return std::find(Classes.begin(), Classes.end(), Class) != Classes.end(); });
        // When a test starts a second collection, the earlier one is destroyed by this assignment,
        // before the new one is initialized.
        Collection = std::make_unique<FSubsystemCollectionBase>(Base);
        Collection->Initialize(GetTransientPackage());
        return *Collection;
    }
    USubsystem* Find(const UClass* Class) const { return Collection->GetSubsystem(Class); }
    // Keeps the collection's own order, which the order test relies on. Class names come without
    // the leading U.
    std::vector<FString> Names() const
    {
        std::vector<FString> Result;
        for (const USubsystem* Service : Collection->GetSubsystems())
        {
            Result.push_back(Service->GetClass()->GetName());
        }
        return Result;
    }

    std::unique_ptr<FSubsystemCollectionBase> Collection;
};
} // namespace

TEST_F(ServiceLookupTest, AServiceAnswersItsClassItsAbstractInterfaceAndTheInterfacesItAloneImplements)
{
    FSubsystemCollectionBase& Services = Start({UTestLookupImpl::StaticClass(), UTestLookupOther::StaticClass()});
    auto* Impl = Services.GetSubsystem<UTestLookupImpl>();
    ASSERT_NE(Impl, nullptr);
    EXPECT_EQ(Services.GetSubsystem<UTestLookupInterface>(), Impl);
    EXPECT_EQ(Services.GetSubsystem<UTestLookupInterface>()->Answer(), 1);
    EXPECT_EQ(Find(UTestLookupMarker::StaticClass()), Impl);
    // The lookup returns a USubsystem, which has no Mark; the cast crosses over to the interface
    // side of the same object.
    EXPECT_EQ(Cast<ITestLookupMarker>(Find(UTestLookupMarker::StaticClass()))->Mark(), 5);
    EXPECT_NE(Services.GetSubsystem<UTestLookupOther>(), nullptr);
    // After the start this hands back the running service and makes no second one.
    EXPECT_EQ(Services.InitializeDependency<UTestLookupInterface>(), Impl);

    // Both implement the shared interface: it names no one service, and the list holds both.
    EXPECT_EQ(Find(UTestLookupShared::StaticClass()), nullptr);
    EXPECT_THAT(Names(), testing::ElementsAre("TestLookupImpl", "TestLookupOther"));
    // The collection's base and the service kinds serve nobody; a class that was not created answers null.
    EXPECT_EQ(Find(UTestLookupBase::StaticClass()), nullptr);
    EXPECT_EQ(Find(USubsystem::StaticClass()), nullptr);
    EXPECT_EQ(Find(UTestLookupSecondImpl::StaticClass()), nullptr);
    EXPECT_EQ(Find(nullptr), nullptr);
    // Asking for it as a dependency does not get round the filter: the class was left out, so
    // nothing is created.
    EXPECT_EQ(Services.InitializeDependency(UTestLookupSecondImpl::StaticClass()), nullptr);

    // The collection object itself stays, so it can still be asked; it just has no services to
    // answer with.
    Services.Deinitialize();
    EXPECT_EQ(Find(UTestLookupImpl::StaticClass()), nullptr);
}

TEST_F(ServiceLookupTest, TwoRealImplementationsOfOneInterfaceStopTheStartNamingBoth)
{
    // The death test runs the start in a child process, so the fixture's collection and filter
    // stay untouched in this one. The text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(Start({UTestLookupImpl::StaticClass(), UTestLookupSecondImpl::StaticClass()}),
                 "Two services serve TestLookupInterface: TestLookupImpl \\(module FrameworkTests\\) and TestLookupSecondImpl "
                 "\\(module FrameworkTests\\)");
    // Being a test double only settles a clash with a real implementation; two doubles clash like
    // two real ones.
    EXPECT_DEATH(Start({UTestLookupDouble::StaticClass(), UTestLookupImplDouble::StaticClass()}),
                 "Two services serve TestLookupInterface: TestLookupDouble \\(module FrameworkTests\\) and TestLookupImplDouble");
}

TEST_F(ServiceLookupTest, ADoubleBesideARealImplementationAnswersForEveryClassTheyShare)
{
    struct FCase
    {
        const UClass* Double;
        int32 InterfaceAnswer;
        int32 ImplAnswer;
    };
    // The first double shares only the interface with the real class, so the interface answers 3
    // and UTestLookupImpl still answers 1. The second is itself a UTestLookupImpl, so both lookups
    // reach it and answer 4.
    for (const FCase& Case : {FCase{UTestLookupDouble::StaticClass(), 3, 1}, FCase{UTestLookupImplDouble::StaticClass(), 4, 4}})
    {
        SCOPED_TRACE(Case.Double->GetName());
        FSubsystemCollectionBase& Services = Start({UTestLookupImpl::StaticClass(), Case.Double});
        // The real service is still created beside the double; only the lookup prefers the double.
        ASSERT_EQ(Services.GetSubsystems().size(), 2u);
        EXPECT_EQ(Services.GetSubsystem<UTestLookupInterface>()->GetClass(), Case.Double);
        EXPECT_EQ(Services.GetSubsystem<UTestLookupInterface>()->Answer(), Case.InterfaceAnswer);
        EXPECT_EQ(Services.GetSubsystem<UTestLookupImpl>()->Answer(), Case.ImplAnswer);
    }
}

TEST_F(ServiceLookupTest, ServicesAreCreatedInTheOrderOfTheirPathNamesWhateverOrderTheyRegisteredIn)
{
    UClass* Base = UTestOrderedService::StaticClass();
    std::vector<const UClass*> Classes;
    // Registered as B, C, A, so neither this order nor its reverse, A, C, B, matches the sorted
    // order expected below.
    for (const char* Name : {"OrderedB", "OrderedC", "OrderedA"})
    {
        FString Error;
        Classes.push_back(UClass::CreateContentClass(Base, FName(Name), FString("/Game/Ordered/") + Name + "." + Name, Error));
        ASSERT_NE(Classes.back(), nullptr) << Error;
    }
    // The collection's base is UTestOrderedService here, since the new classes do not derive from
    // the default base.
    Start(Classes, Base);
    EXPECT_THAT(Names(), testing::ElementsAre("OrderedA", "OrderedB", "OrderedC"));
    // The collection holds instances of the content classes, so it goes before they are
    // unregistered. TearDown's later reset of the empty pointer does nothing.
    Collection.reset();
    for (const UClass* Class : Classes)
    {
        // The classes were registered for the whole process and have to be taken out again by
        // hand. The cast is needed because the list is const for the filter.
        QSPrivate::UnregisterContentClass(const_cast<UClass*>(Class));
    }
}
