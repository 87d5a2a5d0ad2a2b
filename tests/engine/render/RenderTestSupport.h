/*
 * Gives renderer tests a small black frame to draw on without a display, and helpers to read it
 * back and compare pixels. The fixture opens the window, puts a Renderer2D on it, then begins and
 * clears a frame before the test body runs. A test draws through the renderer, copies the frame
 * with Read, and checks single pixels with At and PixelIs, which allow a small difference in each
 * channel.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Debug.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Window.h"
#include "engine/storage/Resources.h"

namespace engine::rendertest {

/// An RGB pixel read back from the frame.
struct Rgb {
    int r, g, b;
};

// Pixels are packed three bytes each, with no padding between rows: (2, 1) in a picture 200 wide
// starts at byte (200 + 2) * 3 = 606. x and y must lie inside the picture.
inline Rgb PixelAt(const std::vector<uint8_t>& rgb, int width, int x, int y) {
    const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    return {p[0], p[1], p[2]};
}

inline bool Near(Rgb a, Rgb b, int tol = 2) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

inline ::testing::AssertionResult PixelIs(Rgb got, Rgb want, int tol = 2) {
    if (Near(got, want, tol)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << "," << got.g << "," << got.b << ") expected ("
                                         << want.r << "," << want.g << "," << want.b << ") +-" << tol;
}

/// A headless output with a Renderer2D on it (dummy video driver, software renderer).
class HeadlessRenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
        WindowOptions o;
        o.headless = true;
        o.width = width;
        o.height = height;
        window = std::make_unique<Window>(o);
        ASSERT_TRUE(window->ok());
        renderer = std::make_unique<Renderer2D>(window->sdlRenderer());
        renderer->BeginFrame();
        renderer->Clear(Color::black());
    }
    void TearDown() override {
        // The renderer draws through the window's SDL renderer, so it has to go first.
        renderer.reset();
        window.reset();
        Debug::SetEchoToStderr(true);
    }
    /// Reads the frame (top-left origin).
    std::vector<uint8_t> Read() {
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer->ReadPixels(rgb, w, h));
        // At finds its rows by the fixture's width, so a frame of another size would give the
        // wrong pixels.
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        return rgb;
    }
    Rgb At(const std::vector<uint8_t>& rgb, int x, int y) const { return PixelAt(rgb, width, x, y); }

    int width = 200;
    int height = 160;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer2D> renderer;
};

}  // namespace engine::rendertest
