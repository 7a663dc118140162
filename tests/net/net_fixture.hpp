#pragma once
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "engine/core/world.hpp"
#include "engine/net/net_settings.hpp"
#include "engine/net/net_system.hpp"
#include "engine/net/web_request.hpp"
#include "engine/webtexture/texture_download.hpp"
#include "tests/net/server/https_test_server.hpp"

namespace engine {
// Failure messages name the result instead of dumping its bytes.
inline void PrintTo(WebRequestResult r, std::ostream* os) { *os << WebRequestResultName(r); }
}  // namespace engine

// A world with a NetSystem, a local HTTPS server whose self-signed certificate
// is trusted through the extra CA setting, and helpers to run frames.
struct NetTest : ::testing::Test {
    static inline std::unique_ptr<bt_test::TempDir> dir;
    static inline bt_test::TestCertificate cert;

    static void SetUpTestSuite() {
        // The requests go to 127.0.0.1; a proxy from the environment must not intercept them.
        for (const char* v : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);
        dir = std::make_unique<bt_test::TempDir>("bt-net-test");
        cert = bt_test::TestCertificate::Generate(dir->path(), "server");
    }
    static void TearDownTestSuite() { dir.reset(); }

    engine::World world;
    engine::NetSystem net;
    std::unique_ptr<bt_test::HttpsTestServer> server;

    void SetUp() override {
        ASSERT_TRUE(cert.ok()) << cert.error;
        world.AddSystem(&net);
        server = std::make_unique<bt_test::HttpsTestServer>(cert);
        ASSERT_TRUE(server->ok()) << server->error();
        ASSERT_TRUE(engine::NetSettings::SetExtraCaFile(cert.certFile));
    }

    void Frame() {
        static_cast<engine::ManualClock&>(world.clock()).Advance(1.0 / 60.0);
        world.Frame();
    }
    // Runs frames until done() holds. The frame cap only keeps a broken build
    // from spinning forever; the short sleep lets the server thread work.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 20000) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    std::shared_ptr<engine::WebRequest> Finished(std::shared_ptr<engine::WebRequest> r) {
        r->Send();
        EXPECT_TRUE(FramesUntil([&] { return r->isDone(); })) << r->url();
        return r;
    }
    std::shared_ptr<engine::WebRequest> FetchText(const std::string& path) {
        return Finished(engine::WebRequest::Get(server->Url(path)));
    }
    std::shared_ptr<engine::WebRequest> FetchTexture(const std::string& path) {
        return Finished(engine::WebRequestTexture::Get(server->Url(path)));
    }
};

// Small encoded images for the server to hand out. Pixels are RGBA, top row first.
inline std::string EncodeImage(bool png, int w, int h, const std::vector<unsigned char>& rgba) {
    std::string out;
    auto sink = [](void* ctx, void* data, int size) {
        auto* s = static_cast<std::string*>(ctx);
        s->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (png)
        stbi_write_png_to_func(sink, &out, w, h, 4, rgba.data(), w * 4);
    else
        stbi_write_jpg_to_func(sink, &out, w, h, 4, rgba.data(), 95);
    return out;
}

// The same PNG with a header that claims w x h pixels (its checksum made
// right, so only the size can be objected to): a small body claiming a huge picture.
inline std::string PngClaiming(std::string png, std::uint32_t w, std::uint32_t h) {
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, 5 more bytes, CRC.
    for (int i = 0; i < 4; ++i) {
        png[16 + static_cast<std::size_t>(i)] = static_cast<char>(w >> (24 - 8 * i));
        png[20 + static_cast<std::size_t>(i)] = static_cast<char>(h >> (24 - 8 * i));
    }
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 12 + 4 + 13; ++i) {
        crc ^= static_cast<unsigned char>(png[i]);
        for (int b = 0; b < 8; ++b) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) png[29 + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
}

// The same JPEG with a frame header that claims w x h pixels.
inline std::string JpegClaiming(std::string jpeg, std::uint16_t w, std::uint16_t h) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (static_cast<unsigned char>(jpeg[i + 1]) & 0xFE) == 0xC0) {
            jpeg[i + 5] = static_cast<char>(h >> 8);
            jpeg[i + 6] = static_cast<char>(h & 0xFF);
            jpeg[i + 7] = static_cast<char>(w >> 8);
            jpeg[i + 8] = static_cast<char>(w & 0xFF);
            break;
        }
    return jpeg;
}
