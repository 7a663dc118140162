/*
 * Drives web requests through the game's frame loop against local servers and checks how each one
 * ends: its result, status, body, error and, for images, its texture. A test serves a path,
 * creates a request and sends it, then runs frames until it is done, since transfers advance only
 * when the net system is polled. Server-side counts of requests and open connections confirm what
 * the client really sent or dropped. Later tests cover requests that stall, are aborted or outlive
 * their system, and routines that wait for one. Tests built on the fixture share its world and net
 * system, while the few plain tests run without any.
 */
#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/routine.hpp"
#include "engine/render/texture.hpp"
#include "tests/net/net_fixture.hpp"

using engine::DownloadHandlerBuffer;
using engine::DownloadHandlerTexture;
using engine::WebRequest;
using engine::WebRequestResult;
using bt_test::HttpResponse;

namespace {

// Null when the request holds no decoded picture, which the text and failure tests check for.
std::shared_ptr<engine::Texture> Picture(const WebRequest& r) { return engine::WebRequestTexture::GetContent(r); }

const char* kFeed = "<?xml version=\"1.0\"?>\n<feed><promo id=\"1\" image=\"a.png\"/></feed>\n";

// ---------------------------------------------------------------- text

TEST_F(NetTest, TextGetSucceedsOverVerifiedHttpsByAddressAndByName) {
    server->Serve("/feed.xml", HttpResponse::Text(kFeed, "application/xml"));
    // An address and a host name are matched against different kinds of entry in a certificate, so
    // both forms are tried on the same server.
    for (std::string host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        const std::string url = "https://" + host + ":" + std::to_string(server->port()) + "/feed.xml";
        auto r = Finished(WebRequest::Get(url));
        EXPECT_EQ(r->result(), WebRequestResult::Success) << r->error();
        EXPECT_EQ(r->responseCode(), 200);
        EXPECT_EQ(r->text(), kFeed);
        EXPECT_TRUE(r->error().empty());
        EXPECT_EQ(Picture(*r), nullptr);
    }
    EXPECT_EQ(server->RequestCount("/feed.xml"), 2);
}

struct StatusCase {
    const char* name;
    HttpResponse response;
    WebRequestResult result;
    // Serves as the expected status and as the end of the path, so the 404 case is fetched from
    // /status/404.
    long code;
};

TEST_F(NetTest, HttpStatusDecidesBetweenSuccessAndProtocolError) {
    const StatusCase cases[] = {
        {"404 keeps its body", HttpResponse::Status(404, "missing"), WebRequestResult::ProtocolError, 404},
        {"500", HttpResponse::Status(500, "boom"), WebRequestResult::ProtocolError, 500},
        {"empty 200", HttpResponse::Text(""), WebRequestResult::Success, 200},
        {"204", HttpResponse::Status(204), WebRequestResult::Success, 204},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = "/status/" + std::to_string(c.code);
        server->Serve(path, c.response);
        auto r = FetchText(path);
        EXPECT_EQ(r->result(), c.result) << r->error();
        EXPECT_EQ(r->responseCode(), c.code);
        // The body survives a protocol error too: the 404 case must still give "missing".
        EXPECT_EQ(r->text(), c.response.body);
        // The error text is empty exactly when the request succeeded.
        EXPECT_EQ(r->error().empty(), c.result == WebRequestResult::Success);
    }
    // Nothing was served under this path, so the 404 is the server's own answer.
    auto unknown = FetchText("/nothing-here");
    EXPECT_EQ(unknown->result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(unknown->responseCode(), 404);
}

// ---------------------------------------------------------------- limits

struct LimitCase {
    const char* name;
    HttpResponse response;
    bool texture;
    WebRequestResult result;
};

// Without a Content-Length the client cannot refuse the body up front and has to count the bytes
// as they arrive.
HttpResponse Unannounced(HttpResponse r) {
    r.sendContentLength = false;
    return r;
}

// A hundred values of 1000 bytes make about 100 KB of headers, while the body stays tiny, so only
// the headers can be over a limit.
HttpResponse WithHugeHeaders() {
    HttpResponse r = HttpResponse::Text("small");
    for (int i = 0; i < 100; ++i)
        r.headers.emplace_back("X-Filler-" + std::to_string(i), std::string(1000, 'h'));
    return r;
}

TEST_F(NetTest, BodiesAndHeadersOverTheirLimitsAreRefused) {
    // The limit is inclusive: textMax bytes pass and textMax + 1 bytes fail. The one successful
    // case is also the one with exactly textMax bytes, which is why the size check below needs no
    // expected length per case.
    const std::size_t textMax = DownloadHandlerBuffer::kDefaultMaxBytes;
    const LimitCase cases[] = {
        {"text exactly at the limit", HttpResponse::Text(std::string(textMax, 'a')), false,
         WebRequestResult::Success},
        {"text one byte over, announced", HttpResponse::Text(std::string(textMax + 1, 'a')), false,
         WebRequestResult::DataProcessingError},
        {"text one byte over, unannounced", Unannounced(HttpResponse::Text(std::string(textMax + 1, 'a'))),
         false, WebRequestResult::DataProcessingError},
        {"text that never ends", HttpResponse::Endless(), false, WebRequestResult::DataProcessingError},
        {"image that never ends", HttpResponse::Endless(), true, WebRequestResult::DataProcessingError},
        {"endless error page", [] { auto r = HttpResponse::Endless(); r.status = 500; return r; }(), false,
         WebRequestResult::DataProcessingError},
        {"headers beyond any real server's", WithHugeHeaders(), false, WebRequestResult::DataProcessingError},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = "/limit/" + std::to_string(n++);
        server->Serve(path, c.response);
        // Text and image requests use different download handlers, so the endless body is tried
        // against both.
        auto r = c.texture ? Finished(engine::WebRequestTexture::Get(server->Url(path))) : FetchText(path);
        EXPECT_EQ(r->result(), c.result) << r->error();
        // A refused body is not kept, even in part.
        EXPECT_EQ(r->text().size(), c.result == WebRequestResult::Success ? textMax : 0u);
        // A refused transfer is cut off: the server sees its connection close.
        EXPECT_TRUE(FramesUntil([&] { return server->OpenConnections() == 0; }));
    }
}

// ---------------------------------------------------------------- refused protocols and redirects

struct RouteCase {
    const char* name;
    std::string url;
    WebRequestResult result;
};

TEST_F(NetTest, OnlyHttpsIsFetchedAndFollowed) {
    // A plain HTTP server that would answer, so refusing it is the client's doing.
    bt_test::HttpsTestServer plain{bt_test::HttpsTestServer::PlainHttp{}};
    ASSERT_TRUE(plain.ok()) << plain.error();
    plain.Serve("/feed.xml", HttpResponse::Text(kFeed));
    server->Serve("/feed.xml", HttpResponse::Text(kFeed));
    server->Serve("/to-https", HttpResponse::Redirect(server->Url("/feed.xml")));
    server->Serve("/to-http", HttpResponse::Redirect(plain.Url("/feed.xml")));
    server->Serve("/to-file", HttpResponse::Redirect("file:///etc/hostname"));
    // The target is the path itself, so following it can end only when the client gives up on
    // redirects.
    server->Serve("/loop", HttpResponse::Redirect("/loop"));

    const RouteCase cases[] = {
        {"redirect to https is followed", server->Url("/to-https"), WebRequestResult::Success},
        {"plain http", plain.Url("/feed.xml"), WebRequestResult::ConnectionError},
        {"local file", "file:///etc/hostname", WebRequestResult::ConnectionError},
        {"ftp", "ftp://127.0.0.1:" + std::to_string(plain.port()) + "/feed.xml",
         WebRequestResult::ConnectionError},
        {"redirect to http", server->Url("/to-http"), WebRequestResult::ConnectionError},
        {"redirect to a file", server->Url("/to-file"), WebRequestResult::ConnectionError},
        {"redirect loop", server->Url("/loop"), WebRequestResult::ConnectionError},
        {"not a URL", "::not a url::", WebRequestResult::ConnectionError},
        {"nothing listening", "https://127.0.0.1:1/feed.xml", WebRequestResult::ConnectionError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The addresses are complete URLs, some of them for other schemes or malformed, so they go
        // to the request directly and not through the fixture's path helper.
        auto r = Finished(WebRequest::Get(c.url));
        EXPECT_EQ(r->result(), c.result) << r->error();
        if (c.result == WebRequestResult::Success) {
            EXPECT_EQ(r->text(), kFeed);
        } else {
            // A refused redirect must not leave the redirect response's own body behind as text.
            EXPECT_TRUE(r->text().empty());
            EXPECT_FALSE(r->error().empty());
        }
    }
    // Only the followed redirect reached a document, and only over HTTPS.
    EXPECT_EQ(server->RequestCount("/feed.xml"), 1);
    EXPECT_EQ(plain.RequestCount("/feed.xml"), 0);
}

// ---------------------------------------------------------------- stalls, abort, shutdown

TEST_F(NetTest, SilentServerKeepsRequestPendingWithoutBlockingAndReleasingItClosesTheConnection) {
    server->Serve("/silent", HttpResponse::Silence());
    auto r = WebRequest::Get(server->Url("/silent"));
    r->Send();
    // The headers arrive, the body never does.
    ASSERT_TRUE(FramesUntil([&] { return r->responseCode() == 200; }));
    // Each frame has to return although no data comes; a blocking read would hang the test here.
    for (int i = 0; i < 300; ++i) {
        Frame();
        ASSERT_FALSE(r->isDone());
    }
    EXPECT_EQ(r->result(), WebRequestResult::InProgress);
    EXPECT_EQ(net.runningCount(), 1u);
    EXPECT_EQ(server->OpenConnections(), 1);

    // This is the test's only reference. The running count drops without another frame, so the net
    // system does not keep a request alive by itself. The server notices the closed connection a
    // little later, hence the wait.
    r.reset();
    EXPECT_EQ(net.runningCount(), 0u);
    EXPECT_TRUE(FramesUntil([&] { return server->OpenConnections() == 0; }));
    Frame();  // the system carries on with nothing to do
}

TEST_F(NetTest, AbortEndsARunningRequestAsAConnectionError) {
    server->Serve("/silent", HttpResponse::Silence());
    auto r = WebRequest::Get(server->Url("/silent"));
    r->Send();
    ASSERT_TRUE(FramesUntil([&] { return r->responseCode() == 200; }));
    // Abort takes effect inside the call: the request is done before any further frame runs.
    r->Abort();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
    EXPECT_TRUE(FramesUntil([&] { return server->OpenConnections() == 0; }));
    r->Send();  // a request runs once
    Frame();
    // The second Send neither restarts the request nor changes how it ended.
    EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
}

TEST_F(NetTest, ShuttingNetworkingDownAbortsRunningRequestsAtOnce) {
    server->Serve("/silent", HttpResponse::Silence());
    // A system of the test's own can be destroyed midway while the fixture's stays usable.
    auto own = std::make_unique<engine::NetSystem>();
    world.AddSystem(own.get());  // the one added last takes the requests
    std::vector<std::shared_ptr<WebRequest>> pending;
    for (int i = 0; i < 3; ++i) {
        pending.push_back(WebRequest::Get(server->Url("/silent")));
        pending.back()->Send();
    }
    ASSERT_EQ(own->runningCount(), 3u);
    ASSERT_EQ(net.runningCount(), 0u);
    // Waits until all three connections are open, so that the shutdown hits transfers that are
    // really under way. The cap of 20000 rounds of at least 1 ms gives the server 20 seconds or
    // more.
    for (int i = 0; i < 20000 && server->OpenConnections() < 3; ++i) {
        own->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The requests are still held in pending and so outlive their system. Its destructor has to
    // finish them, as nobody will poll them again and a waiting caller would otherwise wait
    // forever.
    own.reset();
    for (auto& r : pending) {
        EXPECT_TRUE(r->isDone());
        EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
        EXPECT_NE(r->error().find("shut down"), std::string::npos) << r->error();
    }
    EXPECT_TRUE(FramesUntil([&] { return server->OpenConnections() == 0; }));
    pending.clear();  // released after their system: nothing left to free twice

    // Requests go back to the fixture's system.
    server->Serve("/feed.xml", HttpResponse::Text(kFeed));
    EXPECT_EQ(FetchText("/feed.xml")->result(), WebRequestResult::Success);
}

TEST_F(NetTest, ATricklingServerEndsAsAConnectionErrorAtTheTimeOrSpeedLimit) {
    using namespace std::chrono_literals;
    // Each row lets one limit act well before the other. The first sends about 10 bytes a second
    // against a floor of 1000 held for 1 second, with the 30 second timeout far off. The second
    // sends about 5000 bytes a second, well above its floor of 10, so the 1 second timeout ends
    // it.
    const struct {
        const char* name;
        HttpResponse response;
        double timeout;
        engine::NetSettings::LowSpeedLimit slow;
        const char* says;  // in libcurl's message
    } cases[] = {
        {"slower than the low-speed limit", HttpResponse::Trickle(1, 100ms), 30.0, {1000, 1}, "too slow"},
        {"fast enough, but never ending", HttpResponse::Trickle(100, 20ms), 1.0, {10, 10}, "timed out"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine::NetSettings::SetRequestTimeout(c.timeout));
        ASSERT_TRUE(engine::NetSettings::SetLowSpeedLimit(c.slow));
        std::string path = "/trickle/" + std::to_string(n++);
        server->Serve(path, c.response);
        auto r = WebRequest::Get(server->Url(path));
        r->Send();
        // Seeing the status first shows that the limit strikes in the middle of the body, not
        // while connecting.
        ASSERT_TRUE(FramesUntil([&] { return r->responseCode() == 200; }));
        ASSERT_TRUE(FramesUntil([&] { return r->isDone(); }));
        EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
        EXPECT_NE(r->error().find(c.says), std::string::npos) << r->error();
        EXPECT_TRUE(FramesUntil([&] { return server->OpenConnections() == 0; }));
    }
}

TEST(NetSettingsLimits, RefuseWhatIsNoTimeOrSpeed) {
    // NaN is neither below nor above any bound, so a check that only looks for values out of range
    // would let it through. At the other end, 1e9 seconds is more than 31 years.
    for (double s : {0.0, -1.0, std::nan(""), 1e9}) {
        EXPECT_FALSE(engine::NetSettings::SetRequestTimeout(s)) << s;
        // A refused value must leave the old one in place. The comparison is with the default, so
        // tests that run earlier in the same process and change the timeout must have it restored
        // by now.
        EXPECT_EQ(engine::NetSettings::RequestTimeout(), engine::NetSettings::kDefaultRequestTimeout);
    }
    // A zero in either field is refused, whatever the other field holds.
    for (engine::NetSettings::LowSpeedLimit l : {engine::NetSettings::LowSpeedLimit{0, 10},
                                                 engine::NetSettings::LowSpeedLimit{100, 0}}) {
        EXPECT_FALSE(engine::NetSettings::SetLowSpeedLimit(l));
        EXPECT_EQ(engine::NetSettings::GetLowSpeedLimit().seconds, 10);
    }
}

TEST(WebRequestWithoutNetworking, IsDoneAtOnceWithAConnectionError) {
    // Holds only if the net systems of earlier tests are gone and no longer registered.
    ASSERT_EQ(engine::System<engine::NetSystem>(), nullptr);
    auto r = WebRequest::Get("https://127.0.0.1:1/");
    EXPECT_FALSE(r->isDone());
    // With no system to take the request, Send finishes it on the spot, so code that polls isDone
    // does not wait forever.
    r->Send();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
}

TEST(NetSystemEnvironment, LooksUpHostNamesOffTheMainThread) {
    // If libcurl is built without asynchronous lookup, resolving a host name blocks the thread
    // that polls, and with it the frame.
    EXPECT_TRUE(engine::NetSystem::AsyncDnsAvailable());
}

// ---------------------------------------------------------------- images

std::vector<unsigned char> Pixels(std::initializer_list<unsigned char> v) { return v; }

TEST_F(NetTest, PngAndJpegDownloadsBecomeTexturesOfTheRightSizeAndColour) {
    // Top row red, green, blue; bottom row white, black, half-transparent yellow.
    const auto png = EncodeImage(true, 3, 2,
                                 Pixels({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                         255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 128}));
    server->Serve("/promo.png", HttpResponse::Bytes(png, "image/png"));
    auto r = FetchTexture("/promo.png");
    ASSERT_EQ(r->result(), WebRequestResult::Success) << r->error();
    auto t = Picture(*r);
    ASSERT_NE(t, nullptr);
    // The size is uneven and the six pixels all differ, so a flipped, mirrored or transposed
    // image, or swapped colour channels, would fail the checks below.
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    // Textures keep the bottom row first: the image's top row is y = 1.
    EXPECT_EQ(t->GetPixel(0, 1), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(t->GetPixel(1, 1), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(t->GetPixel(2, 1), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(t->GetPixel(0, 0), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(t->GetPixel(1, 0), glm::vec4(0, 0, 0, 1));
    // Red and green stay at 1 beside an alpha of 128/255, so colour is not multiplied by alpha.
    EXPECT_EQ(t->GetPixel(2, 0), glm::vec4(1, 1, 0, 128 / 255.0f));

    // JPEG is lossy: a flat colour comes back close, not exact.
    std::vector<unsigned char> flat;
    // Appends one RGBA pixel at a time, 16 * 8 = 128 pixels in all.
    for (int i = 0; i < 16 * 8; ++i) flat.insert(flat.end(), {200, 40, 90, 255});
    server->Serve("/promo.jpg", HttpResponse::Bytes(EncodeImage(false, 16, 8, flat), "image/jpeg"));
    auto j = FetchTexture("/promo.jpg");
    ASSERT_EQ(j->result(), WebRequestResult::Success) << j->error();
    ASSERT_NE(Picture(*j), nullptr);
    EXPECT_EQ(Picture(*j)->width(), 16);
    EXPECT_EQ(Picture(*j)->height(), 8);
    // Two opposite corners and a point near the middle.
    for (glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(15, 7), glm::ivec2(8, 4)}) {
        glm::vec4 c = Picture(*j)->GetPixel(p.x, p.y);
        // A tolerance of 0.03 allows about 7 of the 255 steps per channel.
        EXPECT_NEAR(c.x, 200 / 255.0f, 0.03f);
        EXPECT_NEAR(c.y, 40 / 255.0f, 0.03f);
        EXPECT_NEAR(c.z, 90 / 255.0f, 0.03f);
        // JPEG stores no alpha, so the texture must be fully opaque, with no rounding to allow
        // for.
        EXPECT_EQ(c.w, 1.0f);
    }
}

TEST_F(NetTest, BodiesThatAreNotUsableImagesAreRefused) {
    const auto png = EncodeImage(true, 4, 4, std::vector<unsigned char>(4 * 4 * 4, 200));
    // 20000 x 20000 is 400 million pixels, or 1.6 GB as RGBA, claimed by a file of few bytes. The
    // download limit cannot catch that; the claimed size has to be checked before memory is set
    // aside for the pixels.
    const std::string huge = PngClaiming(png, 20000, 20000);
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"html page", "<html><body>not an image</body></html>"},
        {"empty", ""},
        {"gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"},
        {"png claiming far more pixels than any picture is allowed", huge},
        {"truncated png", png.substr(0, png.size() / 2)},
        {"jpeg signature and nothing else", "\xFF\xD8\xFF\xE0garbage"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = "/bad/" + std::to_string(n++);
        // Each body is sent with status 200 and labelled image/png, so only its content can give
        // it away.
        server->Serve(path, HttpResponse::Bytes(c.body, "image/png"));
        auto r = FetchTexture(path);
        EXPECT_EQ(r->result(), WebRequestResult::DataProcessingError) << r->error();
        // The transfer itself went well, and the status stays readable after decoding fails.
        EXPECT_EQ(r->responseCode(), 200);
        EXPECT_EQ(Picture(*r), nullptr);
        EXPECT_FALSE(r->error().empty());
    }
    // An image request that gets an error page is a protocol error, not a decoding one.
    auto missing = FetchTexture("/no-such-image.png");
    EXPECT_EQ(missing->result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(Picture(*missing), nullptr);
}

// ---------------------------------------------------------------- routines

struct Fetcher : engine::Component {
    std::string url;
    bool throughWaitUntil = false;  // the general wait, as against the request's own
    // Kept in the component, not in the routine, so that the test can compare its state with
    // resumed after each frame.
    std::shared_ptr<WebRequest> request;
    bool resumed = false;
    WebRequestResult seen = WebRequestResult::InProgress;
    std::string text;

    void Start() override { StartCoroutine(Run()); }
    // Sends the request, suspends until it is done by one of the two waits, then copies the
    // outcome into members for the test to read.
    engine::Routine Run() {
        request = WebRequest::Get(url);
        request->Send();
        if (throughWaitUntil)
            co_await engine::WaitUntil{[this] { return request->isDone(); }};
        else
            co_await request->UntilDone();
        // Set right after the wait, so it marks the frame in which the routine woke up.
        resumed = true;
        seen = request->result();
        text = request->text();
    }
};

TEST_F(NetTest, RoutineWaitingForARequestResumesInTheFrameItFinishes) {
    server->Serve("/feed.xml", HttpResponse::Text(kFeed));
    // Both ways of waiting must behave alike, so each gets a fresh object and request.
    for (bool throughWaitUntil : {false, true}) {
        SCOPED_TRACE(throughWaitUntil ? "WaitUntil" : "UntilDone");
        auto* f = world.CreateObject("Fetcher")->AddComponent<Fetcher>();
        f->url = server->Url("/feed.xml");
        f->throughWaitUntil = throughWaitUntil;
        Frame();  // Start sends the request
        ASSERT_NE(f->request, nullptr);
        ASSERT_FALSE(f->request->isDone());
        // The condition is checked between frames. A routine that woke one frame late would be
        // caught with isDone true and resumed still false.
        bool resumed = FramesUntil([&] {
            // Transfers advance at the start of a frame, before routines are stepped.
            EXPECT_EQ(f->resumed, f->request->isDone());
            return f->resumed;
        });
        ASSERT_TRUE(resumed);
        EXPECT_EQ(f->seen, WebRequestResult::Success);
        EXPECT_EQ(f->text, kFeed);
    }
}

}  // namespace
