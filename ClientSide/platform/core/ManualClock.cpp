/*
 * Forwards the test controls to the single Clock instance, which holds the state they change; a
 * ScopedKnownThread registers its thread's cancel token there.
 */
#include "platform/core/ManualClock.h"

#include "platform/core/CancelToken.h"
#include "platform/core/Clock.h"

namespace plat {

void InstallManualClock() { Clock::Instance().InstallManual(); }

void UninstallManualClock() { Clock::Instance().UninstallManual(); }

bool IsManualClockInstalled() { return Clock::Instance().IsManual(); }

void AdvanceClock(uint64_t ms) { Clock::Instance().Advance(ms); }

void WaitUntilParked(const CancelToken& token) { Clock::Instance().WaitUntilParked(token); }

// The token is kept so that the destructor removes the very one added here.
ScopedKnownThread::ScopedKnownThread() : m_token(CurrentCancelToken()) {
  Clock::Instance().AddKnown(m_token);
}

ScopedKnownThread::~ScopedKnownThread() { Clock::Instance().RemoveKnown(*m_token); }

}  // namespace plat
