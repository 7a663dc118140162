// Downloaded pictures: what they may cost, and that decoding them never
// holds up a frame.
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "engine/render/texture.hpp"
#include "engine/render/texture_decode.hpp"
#include "engine/webtexture/texture_download.hpp"
#include "tests/net/net_fixture.hpp"

using bt_test::HttpResponse;
using engine::DecodedImage;
using engine::DecodeImage;
using engine::DownloadHandlerTexture;
using engine::WebRequest;
using engine::WebRequestResult;
using engine::WebRequestTexture;

namespace {

// Encodes a w x h picture of one opaque colour. Averaging equal pixels gives the same colour back,
// so a reduced copy can be checked at whatever pixel a test picks, without working out which
// source block it came from.
std::string Flat(bool png, int w, int h) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 1] = 40;
        rgba[i + 2] = 90;
        rgba[i + 3] = 255;
    }
    return EncodeImage(png, w, h, rgba);
}

// Views the string's bytes without copying them. A temporary passed in, such as the result of
// Flat(), lives until the end of the full expression, which covers the decode.
DecodedImage Decode(const std::string& bytes, const engine::ImageLimits& limits = DownloadHandlerTexture::kDefaultLimits) {
    return DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), limits);
}

// ---------------------------------------------------------------- the budget

TEST(PictureBudget, PicturesOverTheBudgetAreReducedByAWholeFactorNotRefused) {
    // The wanted sizes are the source divided by the smallest whole factor that fits, rounded up.
    // Halving 4096 x 4096 gives 2048 x 2048, twice the 2,097,152 pixels of the 2048 x 1024 case,
    // so the factor is 3 and 4096 / 3 = 1365.3 becomes 1366. Likewise 3000 x 3000 halved is still
    // 2,250,000 pixels. For 2049 x 1 the side decides: 1025 x 1.
    const struct {
        const char* name;
        bool png;
        int w, h;
        int wantW, wantH;
    } cases[] = {
        {"png at the budget is kept", true, 2048, 1024, 2048, 1024},
        {"png one column wider than a side may be", true, 2049, 1, 1025, 1},
        {"png of 4096 x 4096", true, 4096, 4096, 1366, 1366},
        {"jpeg halved inside the decoder", false, 4096, 512, 2048, 256},
        {"jpeg reduced by three, which the decoder cannot do", false, 3000, 3000, 1000, 1000},
        {"small jpeg is kept", false, 640, 360, 640, 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image = Decode(Flat(c.png, c.w, c.h));
        ASSERT_TRUE(image.ok()) << image.error;
        EXPECT_EQ(image.sourceWidth, c.w);
        EXPECT_EQ(image.sourceHeight, c.h);
        EXPECT_EQ(image.width, c.wantW);
        EXPECT_EQ(image.height, c.wantH);
        // Rows are packed with no padding, four bytes to a pixel.
        ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(c.wantW) * static_cast<std::size_t>(c.wantH) * 4);
        // A flat picture stays the same colour everywhere, edge blocks included.
        for (std::size_t i : {std::size_t{0}, image.rgba.size() / 2 / 4 * 4, image.rgba.size() - 4}) {
            // Dividing by 4 and multiplying again puts the middle sample on a pixel boundary: 1025
            // x 1 has 4100 bytes, half is 2050, which rounds down to 2048. Index 2050 itself would
            // compare a blue byte with the red value. PNG is lossless and must match exactly; JPEG
            // gets a tolerance of 4.
            EXPECT_NEAR(image.rgba[i], 200, c.png ? 0 : 4);
            EXPECT_NEAR(image.rgba[i + 1], 40, c.png ? 0 : 4);
            EXPECT_NEAR(image.rgba[i + 2], 90, c.png ? 0 : 4);
            // JPEG stores no alpha, so full opacity is expected exactly for both formats.
            EXPECT_EQ(image.rgba[i + 3], 255);
        }
    }
}

// In the left block alpha averages to (255 + 0 + 0 + 255) / 4 = 127.5, rounded to 128. Colour is
// weighted by alpha, so the two clear green pixels count for nothing and red stays 255. A plain
// average would give a murky 128, 128, 0 instead.
TEST(PictureBudget, ReductionAveragesBlocksAndTransparentPixelsLendNoColour) {
    // 4 x 2, top row first: left block half opaque red, half clear green; right block blue.
    const std::vector<unsigned char> rgba = {
        255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255,  //
        0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255,
    };
    engine::ImageLimits limits;
    // Four columns against a side of two force a factor of 2, so each output pixel covers a 2 x 2
    // block.
    limits.maxSide = 2;
    DecodedImage image = Decode(EncodeImage(true, 4, 2, rgba), limits);
    ASSERT_TRUE(image.ok()) << image.error;
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 1);
    const std::vector<std::uint8_t> want = {255, 0, 0, 128, 0, 0, 255, 255};
    EXPECT_EQ(image.rgba, want);
}

TEST(PictureBudget, AHeaderClaimingTooManyPixelsIsRefusedBeforeDecoding) {
    const std::string png = Flat(true, 8, 8), jpeg = Flat(false, 8, 8);
    // Each case crosses a limit in its own way. 4097 x 4096 is 16,781,312 pixels, just past the
    // 16,777,216 of 4096 x 4096, which the test above decodes. 8193 x 1 is a tiny picture in
    // pixels, so only its side can be the reason for refusal.
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"png claiming 20000 x 20000", PngClaiming(png, 20000, 20000)},
        {"png claiming one pixel more than 4096 x 4096", PngClaiming(png, 4097, 4096)},
        {"png claiming a side over 8192", PngClaiming(png, 8193, 1)},
        {"jpeg claiming 20000 x 20000", JpegClaiming(jpeg, 20000, 20000)},
        {"jpeg claiming a side over 8192", JpegClaiming(jpeg, 8193, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image = Decode(c.body);
        EXPECT_FALSE(image.ok());
        // Refused for what the header claims, not for data that failed to decode.
        EXPECT_NE(image.error.find("claims"), std::string::npos) << image.error;
        EXPECT_TRUE(image.rgba.empty());
    }
    // The same bodies, claiming their own size, decode.
    EXPECT_TRUE(Decode(PngClaiming(png, 8, 8)).ok());
    // This control shows that patching the header leaves a decodable file, so the refusals above
    // come from the claimed sizes.
    EXPECT_TRUE(Decode(JpegClaiming(jpeg, 8, 8)).ok());
}

// Runs the reduction and the refusal through a real request. A refused picture turns a completed
// transfer into DataProcessingError, with the decoder's message as the request's error and no
// texture to fetch.
TEST_F(NetTest, ADownloadedPictureOverTheBudgetArrivesReduced) {
    server->Serve("/big.png", HttpResponse::Bytes(Flat(true, 4096, 4096), "image/png"));
    server->Serve("/bomb.png", HttpResponse::Bytes(PngClaiming(Flat(true, 8, 8), 20000, 20000), "image/png"));
    auto big = FetchTexture("/big.png");
    ASSERT_EQ(big->result(), WebRequestResult::Success) << big->error();
    auto picture = WebRequestTexture::GetContent(*big);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 1366);
    EXPECT_EQ(picture->height(), 1366);
    // The exact comparison holds because PNG is lossless and the colour is uniform, which also
    // makes the row order irrelevant.
    EXPECT_EQ(picture->GetPixel(683, 683), glm::vec4(200, 40, 90, 255) / 255.0f);

    auto bomb = FetchTexture("/bomb.png");
    EXPECT_EQ(bomb->result(), WebRequestResult::DataProcessingError);
    EXPECT_NE(bomb->error().find("claims"), std::string::npos) << bomb->error();
    EXPECT_EQ(WebRequestTexture::GetContent(*bomb), nullptr);
}

// ---------------------------------------------------------------- off the main thread

// Holds the net worker until opened, so what is queued behind it shows.
struct Gate {
    // Can be fulfilled once only; a second set_value() throws std::future_error.
    std::promise<void> open;
    // Must stay declared after the promise it is initialised from, since members are built in
    // declaration order. It is shared so that several jobs can each wait on their own copy.
    std::shared_future<void> opened = open.get_future().share();
    // A guard against a broken build: a gate never opened lets go in the end.
    void Hold(engine::BackgroundWorker& worker) const {
        // The job owns a copy of the future and never touches the Gate. If a failed ASSERT leaves
        // the test early, destroying the promise makes the future ready, so the worker is freed at
        // once rather than after 30 seconds.
        worker.Post([f = opened] { f.wait_for(std::chrono::seconds(30)); });
    }
};

TEST_F(NetTest, APictureDecodesOnTheWorkerWhileFramesGoOn) {
    server->Serve("/p.png", HttpResponse::Bytes(Flat(true, 64, 32), "image/png"));
    Gate gate;
    // The worker has to be held before the request is sent, or the decode could run before the
    // gate job.
    gate.Hold(net.worker());
    auto r = WebRequestTexture::Get(server->Url("/p.png"));
    // Having no open connections is also true before the client connects, so the wait below asks
    // for the request count too.
    r->Send();
    // The whole body arrives and the server hangs up...
    ASSERT_TRUE(FramesUntil([&] { return server->OpenConnections() == 0 && server->RequestCount("/p.png") == 1; }));
    // ...but with the worker held, the picture waits for it: frames go on, and
    // the request is not done (decoding on the main thread would have done it).
    for (int i = 0; i < 30; ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(r->isDone());
    }
    // A request waiting for its decode still counts as running.
    EXPECT_EQ(net.runningCount(), 1u);
    gate.open.set_value();
    ASSERT_TRUE(FramesUntil([&] { return r->isDone(); }));
    EXPECT_EQ(r->result(), WebRequestResult::Success) << r->error();
    auto picture = WebRequestTexture::GetContent(*r);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 64);
    EXPECT_EQ(net.runningCount(), 0u);
}

// A handler that says where its two steps ran; its background step waits for the gate.
struct WhereHandler : engine::DownloadHandler {
    // Shared by the handler and its background closure, so it outlives whichever goes first. The
    // test thread polls started while the work runs, hence the atomic; the plain fields written by
    // the work are read after it has ended.
    struct Seen {
        std::thread::id backgroundOn;
        std::string body;
        std::atomic<bool> started{false};
        bool ran = false;
    };
    std::shared_future<void> gate;
    std::shared_ptr<Seen> seen = std::make_shared<Seen>();
    bool taken = false;
    std::thread::id completedOn;

    explicit WhereHandler(std::shared_future<void> g) : DownloadHandler(1024), gate(std::move(g)) {}
    // The closure captures the shared state and the future by value, never this, so the handler
    // may be destroyed while the work is still waiting.
    std::function<void()> TakeBackgroundWork() override {
        taken = true;
        seen->body.swap(body());
        return [s = seen, g = gate] {
            // Set before the wait, so a test can tell that the worker is inside the job and not
            // merely about to start it.
            s->started = true;
            g.wait_for(std::chrono::seconds(30));
            s->backgroundOn = std::this_thread::get_id();
            s->ran = true;
        };
    }
    // Fails the request if it is called before the background step has finished.
    bool Complete(std::string& error) override {
        completedOn = std::this_thread::get_id();
        if (!seen->ran) error = "the background step did not run";
        return seen->ran;
    }
};

TEST_F(NetTest, BackgroundWorkRunsOnTheWorkerThreadAndTheRequestIsDoneOnlyAfterIt) {
    server->Serve("/t", HttpResponse::Text("body"));
    Gate gate;
    auto handler = std::make_unique<WhereHandler>(gate.opened);
    // Ownership moves into the request below. The raw pointer is for looking inside and relies on
    // r being kept.
    WhereHandler* h = handler.get();
    auto r = std::make_shared<WebRequest>(server->Url("/t"), std::move(handler));
    r->Send();
    ASSERT_TRUE(FramesUntil([&] { return h->taken; }));
    for (int i = 0; i < 10; ++i) {
        Frame();
        ASSERT_FALSE(r->isDone());
    }
    gate.open.set_value();
    ASSERT_TRUE(FramesUntil([&] { return r->isDone(); }));
    EXPECT_EQ(r->result(), WebRequestResult::Success) << r->error();
    EXPECT_EQ(h->seen->body, "body");
    EXPECT_NE(h->seen->backgroundOn, std::this_thread::get_id());
    EXPECT_EQ(h->seen->backgroundOn, net.worker().threadId());
    EXPECT_EQ(h->completedOn, std::this_thread::get_id());
}

TEST_F(NetTest, ARequestLetGoWhileItsBodyIsInUseLeavesTheWorkToEndOnItsOwn) {
    server->Serve("/t", HttpResponse::Text("body"));
    enum class End { Released, Aborted, SystemGone };
    for (End end : {End::Released, End::Aborted, End::SystemGone}) {
        SCOPED_TRACE(static_cast<int>(end));
        // This case destroys a system, so it gets one of its own and the fixture's net stays
        // usable for the checks at the end.
        auto own = end == End::SystemGone ? std::make_unique<engine::NetSystem>() : nullptr;
        if (own) world.AddSystem(own.get());  // the one added last takes the requests
        engine::NetSystem& system = own ? *own : net;
        Gate gate;
        auto handler = std::make_unique<WhereHandler>(gate.opened);
        WhereHandler* h = handler.get();
        // A separate reference is needed because h dangles once the request and its handler are
        // gone.
        std::shared_ptr<WhereHandler::Seen> seen = h->seen;
        auto r = std::make_shared<WebRequest>(server->Url("/t"), std::move(handler));
        r->Send();
        for (int i = 0; i < 20000 && !h->taken; ++i) {
            system.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(h->taken);
        // Mid-work: the worker has it and waits at the gate.
        for (int i = 0; i < 20000 && !seen->started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(seen->started);
        ASSERT_FALSE(r->isDone());
        switch (end) {
            case End::Released:
                r.reset();
                break;
            case End::Aborted:
                r->Abort();
                EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
                break;
            case End::SystemGone: {
                // The system waits for the work under way: let it go shortly.
                std::thread opener([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    gate.open.set_value();
                });
                // Blocks this thread until the work ends, which is why another thread has to open
                // the gate.
                own.reset();
                opener.join();
                EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
                EXPECT_NE(r->error().find("shut down"), std::string::npos) << r->error();
                break;
            }
        }
        EXPECT_EQ(net.runningCount(), 0u);
        // The SystemGone case has already opened its gate, and opening it twice would throw.
        if (end != End::SystemGone) gate.open.set_value();
        // The work still ends, on its own data, and nothing takes its result.
        // Jobs run in order: one posted behind it is done after it.
        auto behind = net.worker().Post([] {});
        ASSERT_TRUE(FramesUntil([&] { return behind->done(); }));
        EXPECT_TRUE(seen->ran);
        EXPECT_EQ(seen->body, "body");
        for (int i = 0; i < 5; ++i) Frame();
        // In the Released case r is null. Otherwise the late end of the work must not have
        // replaced the error with a success.
        if (r) {
            EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
        }
    }
}

}  // namespace
