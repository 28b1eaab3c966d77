/*
 * Keeps the current backend in an atomic pointer, where null selects a headless default built on
 * first use.
 */
#include "framework/backend.h"

#include <atomic>

#include "framework/headless.h"
#include "framework/messages.h"

namespace fw {

namespace {

std::atomic<Backend*> g_backend{nullptr};

Backend& default_backend() {
    static HeadlessBackend b;
    return b;
}

}  // namespace

Backend& backend() {
    Backend* b = g_backend.load();
    return b ? *b : default_backend();
}

void set_backend(Backend* b) {
    g_backend.store(b);
    detail::install_platform_hooks();
}

// The earlier pointer is saved before the body replaces it, so nested scopes must end in reverse
// order.
ScopedBackend::ScopedBackend(Backend& b) : previous_(g_backend.load()) { set_backend(&b); }

ScopedBackend::~ScopedBackend() { set_backend(previous_); }

}  // namespace fw
