#pragma once
// A door's sounds: its opening and closing heard where the door stands (unless the door moved by itself), and the
// occlusion of its acoustic portal following how far it is open. Begin play registers on the door's three
// notifications and finds its portal; end play removes the registrations. Game thread only.
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

class ADoor;
class UAkAudioEvent;
class UAkPortalComponent;

// The portal occlusion of a door open by OpenAmount (−1 to 1, either way of swinging): clamp(closed transmission,
// 0, 1) × (1 − |OpenAmount|). An amount beyond ±1 gives a negative value, which the portal holds at 0.
float DoorPortalOcclusion(float DoorClosedTransmission, float OpenAmount);

class UAudioDoor : public UActorComponent
{
    QS_CLASS(UAudioDoor, UActorComponent)
public:
    UAkAudioEvent* OpenAudioEvent = nullptr;
    UAkAudioEvent* CloseAudioEvent = nullptr;
    // The portal occlusion while the door is closed (0 to 1; above 1 acts as 1).
    float DoorClosedTransmission = 1.0f;

    void OnDoorStartedOpening(bool WasSystemicallyOpened);
    void OnDoorStartedClosing(bool WasSystemicallyClosed);
    void OnDoorOpenAmountChanged(float Value);
    UAkPortalComponent* GetDoorPortal() const { return DoorPortal.Get(); }
    // |the last open amount reported| (0 closed, 1 wide open).
    float GetLastOpenAmount() const { return LastOpenAmount; }

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void PostAtDoor(const UAkAudioEvent* Event) const;

    TWeakObjectPtr<UAkPortalComponent> DoorPortal;
    TWeakObjectPtr<ADoor> Door;
    float LastOpenAmount = 0.0f;
    FDelegateHandle OpeningHandle;
    FDelegateHandle ClosingHandle;
    FDelegateHandle OpenAmountHandle;
};
