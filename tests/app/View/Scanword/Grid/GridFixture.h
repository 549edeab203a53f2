#pragma once
// Grids for the grid-view tests: small puzzles written inline, the demo
// puzzles unpacked from their issue archive, and a harness stage wired the way
// the grid scene wires its grid (cell taps, zoom listener, borders).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Zoom.h"
#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/ParserDataJson.h"
#include "View/Scanword/Grid/ViewGrid.h"
#include "View/Scanword/Grid/ZoomGridBordersController.h"
#include "engine/data/Zip.h"
#include "engine/display/Capture.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

namespace gridtest {

namespace fs = std::filesystem;
namespace d = engine::display;
using app::model::GridCreator;
using View::Scanword::Grid::ViewGrid;
namespace Cells = View::Scanword::Grid::Cells;
namespace Borders = View::Scanword::Grid::ZoomGridBordersController;
constexpr double S = Const::SCANWORD_CELL_SIZE;

inline fs::path docs() { return engine::system::baseDirPath(engine::system::BaseDir::Documents); }

// A puzzle built from data.json text, keeping its descriptors alive.
struct Puzzle {
    engine::Array descriptors;
    std::unique_ptr<GridCreator> grid;
};

inline Puzzle build(const std::string& json, const std::string& folder = "p/", bool fantom = false) {
    Puzzle p;
    auto parsed = app::model::ParserDataJson::parseText(json, folder, folder + "data.json");
    p.descriptors = std::move(parsed.descriptors);
    p.grid = GridCreator::create(p.descriptors,
                                 fantom ? app::model::CellBuilders::fantom() : app::model::CellBuilders::plain());
    return p;
}

inline Puzzle buildFolder(const std::string& folder) {
    std::ifstream in(docs() / folder / "data.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return build(text, folder);
}

// Writes a w x h picture of one colour into documents (JPEG for a .jpg name).
inline void writePicture(const std::string& rel, int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> px(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    fs::create_directories((docs() / rel).parent_path());
    auto bmp = d::Bitmap::fromRgba(px.data(), w, h);
    ASSERT_TRUE(d::writeImageFile(*bmp, (docs() / rel).string()));
}

// Unpacks a demo issue archive into documents; answers its puzzle folders.
inline std::vector<std::string> unpackDemoIssue(const std::string& archive) {
    const char* content = std::getenv("TARVEL_CONTENT_DIR");
    std::vector<std::string> out;
    if (!content) return out;
    const fs::path zip = fs::path(content) / "scanword" / "4" / archive;
    auto r = engine::data::extract(zip.string(), docs().string());
    EXPECT_TRUE(r.ok) << r.error;
    auto listed = engine::data::listEntries(zip.string());
    if (!listed) return out;
    for (const auto& e : *listed) {
        const std::string& n = e.name;
        if (n.size() > 9 && n.compare(n.size() - 9, 9, "data.json") == 0) out.push_back(n.substr(0, n.size() - 9));
    }
    return out;
}

// build/screenshots/grid.
inline std::string shot(const std::string& name) {
    fs::path dir = fs::path(engine::system::baseDirPath(engine::system::BaseDir::Resource)).parent_path() /
                   "screenshots" / "grid";
    fs::create_directories(dir);
    return (dir / name).string();
}

// The grid on the stage as the grid scene hosts it: a cell's "ended" is a tap
// that goes on to the zoom and centres the cell; every touch the zoom reports
// re-enables it and recomputes the borders.
struct Stage {
    double top = 52, bottom = 0;
    std::vector<std::pair<int, int>> taps;
    std::vector<Zoom::ZoomTouchEvent> heard;
    std::shared_ptr<ViewGrid> view;

    void show(const GridCreator& grid, const ViewGrid::Options& options = {}) {
        d::touch::setMultitouch(true);
        auto parent = d::newGroup();
        view = ViewGrid::create(
            grid,
            [this](Cells::CellTouchEvent& e) {
                if (e.touch.phase != "ended") return false;
                taps.emplace_back(e.target->getDataCell()->getX(), e.target->getDataCell()->getY());
                d::TouchEvent t = e.touch;
                t.target = view->getView().get();
                Zoom::sendEventTouch(t);
                view->moveGrid(e.target->getDataCell()->getX(), e.target->getDataCell()->getY());
                return false;
            },
            parent, options);
        Borders::activateZoom(view->getView(),
                              [this](const Zoom::ZoomTouchEvent& e) {
                                  heard.push_back(e);
                                  Zoom::setEnableZoom(view->getView(), true);
                                  Zoom::setZoomMode(view->getView(), true);
                                  if (e.touch.phase == "began" || e.touch.phase == "ended") borders();
                                  return true;
                              },
                              {d::screen().contentWidth, d::screen().contentHeight});
        borders();
    }
    void borders() { Borders::setZoomBorder(view->getView(), Borders::Borders{top, bottom, {}, {}}); }
    const d::GroupPtr& group() const { return view->getView(); }
    // Where a cell's centre lands on the screen.
    std::pair<double, double> onScreen(int x, int y) const {
        auto* c = view->getCell(x, y);
        return group()->localToContent(c->getOriginalX(), c->getOriginalY());
    }
    d::Rect gridBounds() const { return group()->contentBounds(); }
};

}  // namespace gridtest
