#include "platform/core/CancelToken.h"

#include <cassert>

#include "platform/core/Clock.h"

namespace plat {
namespace {

thread_local std::shared_ptr<CancelToken> t_token;

}  // namespace

CancelToken::~CancelToken() {
  assert(!m_parked && m_knownCount == 0 && "a token died while the clock still refers to it");
}

void CancelToken::Cancel() {
  // The flag goes up before the clock's mutex is taken: a thread that checks it under that mutex
  // afterwards sees it, and a thread already parked is woken here. No wait can slip between.
  m_cancelled.store(true);
  Clock& clock = Clock::Instance();
  auto lock = clock.Lock();
  clock.WakeLocked(*this);
}

void CancelToken::AdoptForCurrentThread(std::shared_ptr<CancelToken> token) {
  t_token = std::move(token);
}

std::shared_ptr<CancelToken> CurrentCancelToken() {
  if (!t_token) t_token = std::make_shared<CancelToken>();
  return t_token;
}

bool IsCurrentThreadCancelled() { return CurrentCancelToken()->IsCancelled(); }

}  // namespace plat
