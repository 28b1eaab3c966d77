/*
 * Runs a small HTTP or HTTPS server on a thread of its own and signs test messages with a fixed
 * Ed25519 key. The constructor creates the certificates if TLS is asked for, binds a port, starts
 * the listening thread and waits until it runs. A GET request then goes to Impl::handle, which
 * checks the login, records the request and picks the answer from the tables that the test fills.
 * Test thread and server threads share those tables under one mutex, so a test may change them
 * while the server runs.
 */
#include "tests/support/http_test_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "platform/digest.h"
#include "platform/encode.h"

namespace {

// The bytes as lower-case hexadecimal digits.
std::string lower_hex(const unsigned char* bytes, std::size_t n) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        // The high half of the byte comes first: 0x3a gives '3', then 'a'.
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
    }
    return out;
}

// Returns 32 hexadecimal digits, not the 16 raw bytes, because Digest login hashes the inner
// results again as text.
std::string md5_hex(const std::string& text) {
    std::uint8_t d[16];
    md5_digest(text.data(), text.size(), d);
    return lower_hex(d, sizeof d);
}

// The name="value" or name=value pairs of a Digest answer.
std::map<std::string, std::string> digest_fields(const std::string& text) {
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
        const std::size_t eq = text.find('=', i);
        // Text without a further '=' ends the parse; the pairs read so far are kept.
        if (eq == std::string::npos) break;
        std::string name = text.substr(i, eq - i);
        std::string value;
        i = eq + 1;
        if (i < text.size() && text[i] == '"') {
            // A quoted value may hold commas, so only the closing quote ends it. Without one, the
            // value is the rest of the text.
            const std::size_t end = text.find('"', i + 1);
            value = text.substr(i + 1, end - i - 1);
            i = end == std::string::npos ? text.size() : end + 1;
        } else {
            const std::size_t end = text.find(',', i);
            // An unquoted value such as nc=00000001 ends before the comma, which the next round
            // skips.
            value = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? text.size() : end;
        }
        out[name] = value;
    }
    return out;
}

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

KeyPtr make_key() {
    return KeyPtr(EVP_EC_gen("P-256"), EVP_PKEY_free);
}

// The context names the signer and the certificate because some values are computed from them:
// "hash" needs the public key of cert, which must be set by then. X509_add_ext stores a copy, so
// the extension is freed here.
void add_ext(X509* cert, X509* authority, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, authority, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext == nullptr) throw std::runtime_error("certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Without an authority the certificate signs itself, and authority_key must then be the private
// half of key. It is valid from one hour before its creation to 24 hours after.
CertPtr make_cert(EVP_PKEY* key, const char* cn, X509* authority, EVP_PKEY* authority_key, bool ca, long serial) {
    CertPtr cert(X509_new(), X509_free);
    // The stored number is one less than the version: 2 means X.509 version 3, which extensions
    // require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509* signer = authority != nullptr ? authority : cert.get();
    // The issuer must equal the signer's subject for the chain to verify. A self-signed
    // certificate reads its own subject here, so the name has to be filled in first.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (ca) {
        add_ext(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        add_ext(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        add_ext(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        add_ext(cert.get(), signer, NID_basic_constraints, "CA:FALSE");
        // Clients compare the host they called with these entries; base_url() uses the IP address,
        // which a DNS entry would not match.
        add_ext(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        add_ext(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    }
    // The signature covers all fields and extensions, so it comes last.
    X509_sign(cert.get(), authority_key, EVP_sha256());
    return cert;
}

// The private halves (seeds) of the test signing key and of a foreign key.
const unsigned char kTestSeed[32] = {0x3a, 0x51, 0x0c, 0x9e, 0x77, 0x24, 0xd1, 0x08, 0x6b, 0xf2, 0x45,
                                     0x91, 0x1d, 0xc8, 0x30, 0x5e, 0xa4, 0x69, 0x12, 0xbb, 0x07, 0xee,
                                     0x58, 0x83, 0x2f, 0xd6, 0x40, 0x9c, 0x71, 0x1a, 0xe5, 0x36};
const unsigned char kForeignSeed[32] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb,
                                        0xcc, 0xdd, 0xee, 0xff, 0x01, 0x12, 0x23, 0x34, 0x45, 0x56, 0x67,
                                        0x78, 0x89, 0x9a, 0xab, 0xbc, 0xcd, 0xde, 0xef, 0xf0, 0x02};

std::string public_hex_of(const unsigned char* seed) {
    KeyPtr key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed, 32), EVP_PKEY_free);
    unsigned char pub[32];
    std::size_t len = sizeof pub;
    EVP_PKEY_get_raw_public_key(key.get(), pub, &len);
    return lower_hex(pub, sizeof pub);
}

}  // namespace

struct HttpTestServer::Impl {
    std::unique_ptr<httplib::Server> server;
    mutable std::mutex mutex;
    std::map<std::string, std::string> bodies;
    std::map<std::string, int> special;  // 1 close early, 2 stall
    std::map<std::string, std::string> redirects;
    Auth auth = Auth::None;
    std::string user, password;
    std::vector<Seen> seen;
    // Atomic because the stalling answer polls it without holding the mutex.
    std::atomic<bool> stopping{false};

    // The login scheme used, "" when none was needed; nullopt when refused.
    bool check(const httplib::Request& req, std::string& scheme) {
        // The mutex is not recursive, so handle() must not hold it when it calls this.
        std::lock_guard lock(mutex);
        if (auth == Auth::None) return true;
        const std::string a = req.get_header_value("Authorization");
        if (a.rfind("Digest ", 0) == 0 && auth != Auth::Basic) {
            // Not const: looking up a field that the client left out yields an empty string, and
            // the comparison below then fails.
            auto f = digest_fields(a.substr(7));
            // Name and realm come from the client, the password from the test; the return line
            // compares name, realm and nonce with the expected ones.
            const std::string ha1 = md5_hex(f["username"] + ":" + f["realm"] + ":" + password);
            const std::string ha2 = md5_hex(req.method + ":" + f["uri"]);
            const std::string expect =
                md5_hex(ha1 + ":" + f["nonce"] + ":" + f["nc"] + ":" + f["cnonce"] + ":" + f["qop"] + ":" + ha2);
            // Set before the result is known, so a wrong answer is also recorded with its scheme.
            scheme = "Digest";
            return f["username"] == user && f["realm"] == "vq" && f["nonce"] == "0123abcd" &&
                   f["response"] == expect;
        }
        if (a.rfind("Basic ", 0) == 0 && auth != Auth::Digest) {
            scheme = "Basic";
            // For user "u" and password "p" the header must read "Basic dTpw".
            return a.substr(6) == CEncode::Base64EncodeStr(user + ":" + password);
        }
        return false;
    }

    // Realm and nonce must stay the same as those check() compares. With DigestAndBasic the
    // response carries two WWW-Authenticate headers.
    void challenge(httplib::Response& res) {
        res.status = 401;
        if (auth == Auth::Digest || auth == Auth::DigestAndBasic)
            res.set_header("WWW-Authenticate", "Digest realm=\"vq\", nonce=\"0123abcd\", qop=\"auth\", algorithm=MD5");
        if (auth == Auth::Basic || auth == Auth::DigestAndBasic)
            res.set_header("WWW-Authenticate", "Basic realm=\"vq\"");
        res.set_content("login", "text/plain");
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        std::string scheme;
        const bool ok = check(req, scheme);
        {
            std::lock_guard lock(mutex);
            // Refused requests are recorded too, so a client that answers a challenge leaves two
            // entries, the first with an empty scheme.
            seen.push_back({req.path, scheme});
        }
        if (!ok) {
            challenge(res);
            return;
        }
        // A path present in several tables is answered by the first that matches: redirect, then
        // cut or stalled body, then plain body.
        std::lock_guard lock(mutex);
        if (auto r = redirects.find(req.path); r != redirects.end()) {
            res.set_redirect(r->second);
            return;
        }
        auto sp = special.find(req.path);
        if (sp != special.end()) {
            // Copied because the provider below runs after this method has returned and released
            // the mutex.
            const int kind = sp->second;
            res.set_content_provider(1000, "application/octet-stream",
                                     [this, kind](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // The first call sends 10 of the announced 1000 bytes;
                                         // the next comes with offset 10 and either gives up at
                                         // once or waits for the server to stop. Returning false
                                         // breaks off the response.
                                         if (offset == 0) {
                                             sink.write("0123456789", 10);
                                             return true;
                                         }
                                         if (kind == 1) return false;
                                         while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                         return false;
                                     });
            return;
        }
        auto it = bodies.find(req.path);
        if (it == bodies.end()) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        res.status = 200;
        res.set_content(it->second, "application/octet-stream");
    }
};

HttpTestServer::HttpTestServer(bool tls) : impl_(std::make_unique<Impl>()), tls_(tls) {
    std::string templ = (std::filesystem::temp_directory_path() / "vq-http-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = templ;
    if (tls) {
        KeyPtr ca_key = make_key();
        // The authority signs itself with its own key; serial numbers 1 and 2 keep the two
        // certificates of this issuer apart.
        CertPtr ca = make_cert(ca_key.get(), "vq test authority", nullptr, ca_key.get(), true, 1);
        KeyPtr key = make_key();
        CertPtr cert = make_cert(key.get(), "localhost", ca.get(), ca_key.get(), false, 2);
        ca_file_ = dir_ / "ca.pem";
        std::FILE* f = std::fopen(ca_file_.c_str(), "wb");
        PEM_write_X509(f, ca.get());
        std::fclose(f);
        impl_->server = std::make_unique<httplib::SSLServer>(cert.get(), key.get());
    } else {
        impl_->server = std::make_unique<httplib::Server>();
    }
    impl_->server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); });
    // Binding before the thread starts makes the port known when the constructor returns.
    port_ = impl_->server->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("bind failed");
    thread_ = std::thread([this] { impl_->server->listen_after_bind(); });
    while (!impl_->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpTestServer::~HttpTestServer() {
    // Must precede stop() and join(): a stalled answer leaves its loop only on this flag, and the
    // join would otherwise wait for it. The thread has to end before impl_ is destroyed.
    impl_->stopping = true;
    impl_->server->stop();
    if (thread_.joinable()) thread_.join();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string HttpTestServer::base_url() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void HttpTestServer::serve(const std::string& path, const std::string& body) {
    std::lock_guard lock(impl_->mutex);
    impl_->bodies[path] = body;
}

void HttpTestServer::close_early(const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    // One entry per path, so a later stall() replaces this, and the reverse.
    impl_->special[path] = 1;
}

void HttpTestServer::stall(const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    impl_->special[path] = 2;
}

void HttpTestServer::redirect(const std::string& path, const std::string& url) {
    std::lock_guard lock(impl_->mutex);
    impl_->redirects[path] = url;
}

void HttpTestServer::require(Auth auth, const std::string& user, const std::string& password) {
    std::lock_guard lock(impl_->mutex);
    // Auth::None switches the login off again; the requests already recorded stay.
    impl_->auth = auth;
    impl_->user = user;
    impl_->password = password;
}

std::vector<HttpTestServer::Seen> HttpTestServer::seen() const {
    std::lock_guard lock(impl_->mutex);
    // Returns a copy, which the caller can read while further requests arrive.
    return impl_->seen;
}

std::string TestSigningKey::public_hex() { return public_hex_of(kTestSeed); }

std::string TestSigningKey::foreign_public_hex() { return public_hex_of(kForeignSeed); }

std::string TestSigningKey::sign(const std::string& name, const std::string& content) {
    KeyPtr key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, kTestSeed, 32), EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // No digest is named because Ed25519 hashes the message itself, which also requires the single
    // EVP_DigestSign call.
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
    std::string message = name;
    // The NUL keeps the pairs "ab", "c" and "a", "bc" from giving the same message. It is appended
    // as a character, since a string literal would end at it.
    message += '\0';
    message += content;
    std::string sig(64, '\0');
    std::size_t len = sig.size();
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len,
                   reinterpret_cast<const unsigned char*>(message.data()), message.size());
    return sig;
}
