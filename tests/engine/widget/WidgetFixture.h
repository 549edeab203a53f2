#pragma once
// A fresh runtime and data root per test, finger helpers on the virtual clock,
// and small solid-colour PNGs for image looks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/core/Runtime.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Touch.h"
#include "engine/system/Paths.h"

namespace widget_test {

namespace fs = std::filesystem;

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::reset(true);
        engine::runtime().setExitOnUnhandled(false);
        root_ = fs::temp_directory_path() /
                ("widget_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        engine::system::setDataRoot(root_.string());
    }
    void TearDown() override {
        EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
        engine::Runtime::reset(true);
        fs::remove_all(root_);
    }

    // A w x h PNG of one colour in the temporary directory; answers its name.
    std::string solidPng(const std::string& name, int w, int h, std::array<unsigned char, 4> c) {
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4)
            for (int k = 0; k < 4; ++k) px[i + k] = c[k];
        std::string path = engine::system::pathForFile(name, engine::system::BaseDir::Temporary);
        stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4);
        return name;
    }

    static void down(double x, double y, int finger = 1) { engine::display::touch::inject("began", x, y, finger); }
    static void move(double x, double y, int finger = 1) { engine::display::touch::inject("moved", x, y, finger); }
    static void up(double x, double y, int finger = 1) { engine::display::touch::inject("ended", x, y, finger); }
    static void wait(double ms) { engine::runtime().advance(ms); }
    static void tap(double x, double y) {
        down(x, y);
        wait(50);
        up(x, y);
    }
    // A stroke from (x0, y0) to (x1, y1) in `steps` moves over `ms`, then lifted.
    static void drag(double x0, double y0, double x1, double y1, double ms, int steps = 10, bool lift = true) {
        down(x0, y0);
        for (int i = 1; i <= steps; ++i) {
            wait(ms / steps);
            move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        }
        if (lift) up(x1, y1);
    }

    fs::path root_;
};

}  // namespace widget_test
