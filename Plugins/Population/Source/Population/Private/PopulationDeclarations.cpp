#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "CommunitySystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UActorStub, "Population", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UActorStubComponent, "Population", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UCommunitySystemInterface, "Population", [](auto& C) { C.Abstract(); })

uint32 UActorStub::GetStubId() const { QSFatalError("Pure virtual not implemented (UActorStub::GetStubId)"); }
APawn* UActorStub::GetSpawnedPawn() const { QSFatalError("Pure virtual not implemented (UActorStub::GetSpawnedPawn)"); }
uint16 UActorStub::GetRecordFlags() const { QSFatalError("Pure virtual not implemented (UActorStub::GetRecordFlags)"); }
void UActorStub::SetRecordFlag(uint16, bool) { QSFatalError("Pure virtual not implemented (UActorStub::SetRecordFlag)"); }
uint16 UActorStub::GetAppearanceIndex() const { QSFatalError("Pure virtual not implemented (UActorStub::GetAppearanceIndex)"); }
void UActorStub::SetAppearanceIndex(uint16) { QSFatalError("Pure virtual not implemented (UActorStub::SetAppearanceIndex)"); }
void UActorStub::NotifyRecordFlagChanged(uint16) { QSFatalError("Pure virtual not implemented (UActorStub::NotifyRecordFlagChanged)"); }
FName UActorStub::GetBodyTypeName() const { QSFatalError("Pure virtual not implemented (UActorStub::GetBodyTypeName)"); }

UActorStub* UActorStubComponent::GetStub() const { QSFatalError("Pure virtual not implemented (UActorStubComponent::GetStub)"); }

uint32 UCommunitySystemInterface::FindCommunity(const ICommunityResolveContext&)
{
    QSFatalError("Pure virtual not implemented (UCommunitySystemInterface::FindCommunity)");
}

ECommunityEntryStatus UCommunitySystemInterface::ForEachStubOfEntry(uint32, const UDataTable*, FName, const std::function<uint8(UActorStub*)>&)
{
    QSFatalError("Pure virtual not implemented (UCommunitySystemInterface::ForEachStubOfEntry)");
}

void UCommunitySystemInterface::BindCurrentHoursProvider(FCurrentHoursProvider)
{
    QSFatalError("Pure virtual not implemented (UCommunitySystemInterface::BindCurrentHoursProvider)");
}

void UCommunitySystemInterface::UnbindCurrentHoursProvider()
{
    QSFatalError("Pure virtual not implemented (UCommunitySystemInterface::UnbindCurrentHoursProvider)");
}

bool UCommunitySystemInterface::IsCurrentHoursProviderBound() const
{
    QSFatalError("Pure virtual not implemented (UCommunitySystemInterface::IsCurrentHoursProviderBound)");
}
