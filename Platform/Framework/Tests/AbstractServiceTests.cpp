/*
 * Checks how class registration and a world's subsystem collection treat a service type that
 * cannot be instantiated. One test reads the registration alone and needs no engine. The other
 * loads the test map, looks through the services the world created, and then asks for the abstract
 * type, expecting the concrete implementation in its place.
 */
#include "FrameworkTestFixture.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

namespace
{
// Abstract by its C++ type alone: its registration says nothing of it.
class UTestPureService : public UWorldSubsystem
{
    QS_CLASS(UTestPureService, UWorldSubsystem)
public:
    virtual int32 Answer() const = 0;
};

class UTestPureServiceImpl : public UTestPureService
{
    QS_CLASS(UTestPureServiceImpl, UTestPureService)
public:
    int32 Answer() const override { return 11; }
};
} // namespace

QS_IMPLEMENT_ABSTRACT_CLASS(UTestPureService, "FrameworkTests")
QS_IMPLEMENT_CLASS(UTestPureServiceImpl, "FrameworkTests")

TEST(AbstractClassTest, AnAbstractTypeIsRegisteredWithoutAFactoryOrADefaultObject)
{
    const UClass* Class = UTestPureService::StaticClass();
    EXPECT_TRUE(Class->HasAnyClassFlags(EClassFlags::Abstract));
    EXPECT_EQ(Class->GetFactory(), nullptr);
    EXPECT_EQ(Class->GetDefaultObject(), nullptr);
    // The request has to come back null rather than as an object whose Answer has no body. The
    // cast is needed because NewObject takes a non-const class.
    EXPECT_EQ(NewObject<UObject>(nullptr, const_cast<UClass*>(Class)), nullptr);
    EXPECT_FALSE(UTestPureServiceImpl::StaticClass()->HasAnyClassFlags(EClassFlags::Abstract));
}

TEST_F(FrameworkTest, ACollectionCreatesTheConcreteServiceOfAnAbstractTypeAndNeverTheTypeItself)
{
    LoadTestMap();
    const FSubsystemCollectionBase* Collection = World()->GetSubsystemCollection();
    ASSERT_NE(Collection, nullptr);
    // Names are gathered instead of counted, so that a failure prints which classes slipped
    // through.
    std::vector<FString> AbstractOnes;
    for (const USubsystem* Subsystem : Collection->GetSubsystems())
    {
        if (Subsystem->GetClass()->HasAnyClassFlags(EClassFlags::Abstract))
        {
            AbstractOnes.push_back(Subsystem->GetClass()->GetName());
        }
    }
    EXPECT_EQ(AbstractOnes, std::vector<FString>{});
    const UTestPureService* Service = World()->GetSubsystem<UTestPureService>();
    ASSERT_NE(Service, nullptr);
    EXPECT_EQ(Service->GetClass(), UTestPureServiceImpl::StaticClass());
    EXPECT_EQ(Service->Answer(), 11);
}
