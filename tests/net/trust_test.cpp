/*
 * Fetches over HTTPS from local test servers and checks which server certificates the client
 * accepts. Each test changes the trust settings through NetSettings, makes a request, then reads
 * the client's result and often the server's request count, which shows whether anything got past
 * the handshake. The settings are shared static state, so a fetch is judged by what was set before
 * it. The fixture's own certificate is already in force when a test starts, as the last test
 * relies on.
 */
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/net/net_settings.hpp"
#include "tests/net/net_fixture.hpp"

using engine::WebRequest;
using engine::WebRequestResult;
using bt_test::HttpResponse;
using bt_test::HttpsTestServer;
using bt_test::TestCertificate;
namespace NetSettings = engine::NetSettings;

namespace {

TEST_F(NetTest, SelfSignedServerIsRefusedUnlessItsCertificateIsTrusted) {
    server->Serve("/feed.xml", HttpResponse::Text("<feed/>"));
    // An empty path clears the extra certificate, so nothing vouches for the fixture's self-signed
    // server.
    ASSERT_TRUE(NetSettings::SetExtraCaFile({}));
    auto refused = FetchText("/feed.xml");
    EXPECT_EQ(refused->result(), WebRequestResult::ConnectionError);
    EXPECT_NE(refused->error().find("certificate"), std::string::npos) << refused->error();
    // The handshake fails before any HTTP response, so there is no status to report.
    EXPECT_EQ(refused->responseCode(), 0);
    EXPECT_EQ(server->RequestCount("/feed.xml"), 0);  // nothing was sent to an unverified peer

    ASSERT_TRUE(NetSettings::SetExtraCaFile(cert.certFile));
    EXPECT_EQ(FetchText("/feed.xml")->result(), WebRequestResult::Success);
}

TEST_F(NetTest, TrustedCertificateForAnotherHostNameIsRefused) {
    auto other = TestCertificate::Generate(dir->path(), "elsewhere", "DNS:elsewhere.invalid");
    ASSERT_TRUE(other.ok()) << other.error;
    HttpsTestServer impostor(other);
    ASSERT_TRUE(impostor.ok()) << impostor.error();
    impostor.Serve("/feed.xml", HttpResponse::Text("<feed/>"));
    // With the certificate itself trusted, the host name is the only ground left for refusal.
    ASSERT_TRUE(NetSettings::SetExtraCaFile(other.certFile));

    auto r = Finished(WebRequest::Get(impostor.Url("/feed.xml")));
    EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(impostor.RequestCount("/feed.xml"), 0);
}

// The extra file must add to the system roots, not replace them. A stand-in
// system directory (hashed like /etc/ssl/certs) holds a second server's root.
TEST_F(NetTest, ExtraCaFileIsTrustedAlongsideTheSystemDirectory) {
    auto systemRoot = TestCertificate::Generate(dir->path(), "system-root");
    ASSERT_TRUE(systemRoot.ok()) << systemRoot.error;
    auto roots = dir->path() / "roots";
    std::filesystem::create_directories(roots);
    std::filesystem::copy_file(systemRoot.certFile, roots / "system-root.pem");
    // OpenSSL looks up roots in a directory through links named after a hash, which rehash
    // creates; the copied file alone would not be found.
    ASSERT_EQ(std::system(("openssl rehash '" + roots.string() + "' >/dev/null 2>&1").c_str()), 0);

    HttpsTestServer publicSite(systemRoot);
    ASSERT_TRUE(publicSite.ok()) << publicSite.error();
    publicSite.Serve("/feed.xml", HttpResponse::Text("<public/>"));
    server->Serve("/feed.xml", HttpResponse::Text("<local/>"));
    ASSERT_TRUE(NetSettings::SetSystemCaDirectory(roots));

    auto fetch = [&](const HttpsTestServer& s) {
        return Finished(WebRequest::Get(s.Url("/feed.xml")))->result();
    };
    ASSERT_TRUE(NetSettings::SetExtraCaFile(cert.certFile));
    EXPECT_EQ(fetch(*server), WebRequestResult::Success);
    EXPECT_EQ(fetch(publicSite), WebRequestResult::Success);

    // Only the extra file goes away; the directory set above must still vouch for the second
    // server.
    ASSERT_TRUE(NetSettings::SetExtraCaFile({}));
    EXPECT_EQ(fetch(*server), WebRequestResult::ConnectionError);
    EXPECT_EQ(fetch(publicSite), WebRequestResult::Success);
}

TEST_F(NetTest, UnusableTrustSettingsAreRejectedAndTheOldOnesKept) {
    auto notPem = dir->path() / "not-a-certificate.txt";
    std::ofstream(notPem) << "hello\n";
    // A path that does not exist, a directory, and a readable file that holds no certificate.
    for (const auto& bad : {dir->path() / "missing.crt", dir->path(), notPem}) {
        SCOPED_TRACE(bad.string());
        EXPECT_FALSE(NetSettings::SetExtraCaFile(bad));
        EXPECT_EQ(NetSettings::ExtraCaFile(), std::filesystem::absolute(cert.certFile).string());
    }
    EXPECT_FALSE(NetSettings::SetSystemCaDirectory(dir->path() / "missing"));
    EXPECT_FALSE(NetSettings::SetSystemCaDirectory(cert.certFile));
    // With nothing set, libcurl's built-in directory of system roots is the one that stays in use.
    EXPECT_FALSE(NetSettings::SystemCaDirectory().empty());

    server->Serve("/feed.xml", HttpResponse::Text("<feed/>"));
    // A real fetch shows that the kept settings still work, not merely that the getters report
    // them.
    EXPECT_EQ(FetchText("/feed.xml")->result(), WebRequestResult::Success);
}

}  // namespace
