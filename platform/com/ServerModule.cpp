/*
 * Keeps two module-wide atomic counters, live ServerObject instances and held locks, which
 * serverInUse reads together, so objects on any thread can count without a lock.
 */
#include "platform/com/ServerModule.h"

#include <atomic>

namespace platform::com {

namespace {

std::atomic<long> liveObjects{0};
std::atomic<long> serverLocks{0};

}  // namespace

ServerObject::ServerObject() { ++liveObjects; }
ServerObject::ServerObject(const ServerObject&) { ++liveObjects; }
ServerObject::~ServerObject() { --liveObjects; }

void lockServer(bool lock) {
  if (lock) {
    ++serverLocks;
  } else {
    --serverLocks;
  }
}

bool serverInUse() { return liveObjects > 0 || serverLocks > 0; }

}  // namespace platform::com
