#pragma once
// A local HTTP or HTTPS server for the tests of the HTTP client and its
// callers. It binds the loopback address on a port that the kernel chooses,
// serves fixed bodies by path, asks for a login (Digest, Basic or both) and
// checks the answer itself, and can cut a body short or stall. An HTTPS
// server makes a test authority and a server certificate for 127.0.0.1 and
// localhost when it starts; ca_file() is the authority's PEM file.

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HttpTestServer {
public:
    enum class Auth { None, Digest, DigestAndBasic, Basic };

    // One request as it arrived: the path and how it logged in ("", "Digest",
    // "Basic").
    struct Seen {
        std::string path;
        std::string scheme;
    };

    explicit HttpTestServer(bool tls = false);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // "http://127.0.0.1:port" (or https).
    std::string base_url() const;
    int port() const { return port_; }
    const std::filesystem::path& ca_file() const { return ca_file_; }

    // Serves `body` at `path` (200).
    void serve(const std::string& path, const std::string& body);
    // Announces 1000 bytes at `path`, sends 10 and closes.
    void close_early(const std::string& path);
    // Sends a few bytes at `path`, then nothing until the server stops.
    void stall(const std::string& path);
    // Answers `path` with a redirect to `url`.
    void redirect(const std::string& path, const std::string& url);
    // Every path asks for this login.
    void require(Auth auth, const std::string& user, const std::string& password);

    std::vector<Seen> seen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    int port_ = 0;
    bool tls_ = false;
    std::filesystem::path dir_;
    std::filesystem::path ca_file_;
};

// A test Ed25519 key pair; the private half lives only here.
struct TestSigningKey {
    // 64 hexadecimal digits of the public half.
    static std::string public_hex();
    // The 64-byte signature of `name`, a NUL and `content`.
    static std::string sign(const std::string& name, const std::string& content);
    // Another pair's public half, for a foreign key.
    static std::string foreign_public_hex();
};
