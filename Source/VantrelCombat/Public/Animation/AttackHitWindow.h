#pragma once
// The attack's hit window that matters now on a playing montage: the one open at its position, else the one that
// opens soonest. Windows that already closed are ignored; one opening exactly at the position counts as open.
struct FAnimNotifyEvent;
class UAnimInstance;
class UAnimMontage;

// The montage's "AttackHit" combat window event (owned by the montage); null without an anim instance, when the
// montage does not play there, or when no window is open or ahead.
const FAnimNotifyEvent* FindCurrentOrNextAttackHitWindow(const UAnimInstance* AnimInstance, const UAnimMontage* Montage);
