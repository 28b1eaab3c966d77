// A request handed to the browser server without a socket passes the same
// checks as one from a connection before a worker answers it.

#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "tests/support/image_fixture.h"
#include "webpages/easy_http_server.h"

namespace {

struct Case {
    const char* what;
    const char* method;
    const char* target;
    const char* host;
    const char* origin;  // null: none
    int status;
};

TEST(OfflineRequest, ChecksTokenHostAndOriginBeforeTheWorker) {
    // Declared first and so destroyed last: the folder object outlives the server whose root lies
    // in it.
    ScopedWorkFolder work;
    factory_image(0);
    const std::filesystem::path root = work.path() / "root";
    std::filesystem::create_directories(root);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the server reads it.
    std::ofstream(root / "index.html") << "hello";
    std::timed_mutex lock;
    CEasyHttpServer server(lock);
    server.SetRoot(root);
    server.PrepareOffline("tok");

    // The token and host rows differ from the first row in that one field, so the 403 comes from
    // that check. "/tok/../x" has a good token and host, passes the checks and ends as 404
    // instead.
    const Case cases[] = {
        {"the page", "GET", "/tok/index.html", "127.0.0.1:80", nullptr, 200},
        {"the folder's index", "GET", "/tok/", "localhost:80", nullptr, 200},
        {"another token", "GET", "/tak/index.html", "127.0.0.1:80", nullptr, 403},
        {"a foreign host", "GET", "/tok/index.html", "example.test:80", nullptr, 403},
        {"a foreign origin", "POST", "/tok/index.html", "127.0.0.1:80", "http://example.test", 403},
        {"the token alone", "GET", "/tok", "127.0.0.1:80", nullptr, 301},
        {"a file outside", "GET", "/tok/../x", "127.0.0.1:80", nullptr, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        httplib::Request req;
        req.method = c.method;
        req.target = c.target;
        req.version = "HTTP/1.1";
        req.headers.emplace("Host", c.host);
        // A null origin leaves the header out altogether, which is not the same as sending an
        // empty one.
        if (c.origin) req.headers.emplace("Origin", c.origin);
        httplib::Response res;
        server.ServeRequest(req, res);
        EXPECT_EQ(res.status, c.status);
        // "/tok/" must give the text of index.html too, not a listing.
        if (c.status == 200) {
            EXPECT_EQ(res.body, "hello");
        }
    }
}

}  // namespace
