#pragma once
// The grid play scene "View.Scanword.SceneGrid": the zoomable grid under a
// header of progress line, back button and folding menu. A thin view: it builds
// and draws, forwards its phases, cell taps, keys and menu touches to the play
// presenter, and carries out the presenter's orders (View::Scanword::IView).
#include <memory>
#include <vector>

#include "View/Scanword/Grid/ViewGrid.h"
#include "View/Scanword/IView.h"
#include "View/Scanword/MenuBar.h"
#include "View/Scanword/PopupsScanword.h"
#include "engine/scene/Scene.h"
#include "engine/widget/ProgressView.h"

namespace View::Scanword::SceneGrid {

inline constexpr const char* kSceneName = "View.Scanword.SceneGrid";

// Registers the scene; safe to call again.
void registerScene();

// What the shown grid scene holds (nullptr fields when none is built), for tests.
struct Parts {
    std::shared_ptr<engine::widget::ProgressView> progress;
    std::vector<std::shared_ptr<engine::display::TextObject>> labels;
    std::shared_ptr<engine::display::ImageObject> back, menuButton;
    std::shared_ptr<MenuBar> menuBar;
    std::shared_ptr<Grid::ViewGrid> grid;
    std::shared_ptr<PopupsScanword> popups;
    std::shared_ptr<IView> view;
    PlayViewOptions options;
    double headerHeight = 0;
    double popupY = 0;
};
Parts parts();

}  // namespace View::Scanword::SceneGrid
