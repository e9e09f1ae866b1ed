/*
 * Registers the component class and passes its BeginPlay and EndPlay straight on to
 * UOstraRoadsUnifiedPathFollowingComponentImpl, so the start and end work happens there; the
 * destructor is defaulted.
 */
#include "OstraRoadsUnifiedPathFollowingComponent.h"

#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraRoadsUnifiedPathFollowingComponent, "OstraRoadsUnifiedNavigation")

UOstraRoadsUnifiedPathFollowingComponent::~UOstraRoadsUnifiedPathFollowingComponent() = default;

void UOstraRoadsUnifiedPathFollowingComponent::BeginPlay() { UOstraRoadsUnifiedPathFollowingComponentImpl::BeginPlay(); }

void UOstraRoadsUnifiedPathFollowingComponent::EndPlay(EEndPlayReason Reason) { UOstraRoadsUnifiedPathFollowingComponentImpl::EndPlay(Reason); }
