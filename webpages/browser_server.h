#pragma once
// The browser server as the per-kind menu drives it: configure, start, ask
// whether it serves and where, stop. The menu owns one through this
// interface, so that its tests can put a fake in its place.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/window_messages.h"

class BrowserServer {
public:
    virtual ~BrowserServer() = default;

    // Configuration; each is ignored while the server serves.
    virtual void SetPort(std::uint16_t port) = 0;
    virtual void SetRoot(const std::filesystem::path& root) = 0;
    virtual void SetParent(winmsg::WindowId parent) = 0;
    virtual void SetIndex(std::string_view page) = 0;
    // Registers a page name of the dynamic-content table.
    virtual void SetDynamicContentName(std::string_view address, std::string_view dll) = 0;

    // 1 when the server serves now, 0 when it could not start.
    virtual int StartService() = 0;
    virtual void StopService() = 0;
    virtual int IsService() const = 0;
    // The port asked for; after a start the port bound.
    virtual std::uint16_t GetPortNo() const = 0;
    // The address the browser is opened on; empty while not serving.
    virtual std::string StartAddress() const = 0;
};
