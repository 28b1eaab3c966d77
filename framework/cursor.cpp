/*
 * Keeps one process-wide wait flag and tells the backend only when the flag changes.
 */
#include "framework/cursor.h"

#include <atomic>

#include "framework/backend.h"

namespace fw {

namespace {
std::atomic<bool> g_wait{false};
}

void SetWaitCursor(bool wait) {
    if (g_wait.exchange(wait) != wait) backend().set_wait_cursor(wait);
}

bool IsWaitCursor() { return g_wait.load(); }

}  // namespace fw
