#pragma once
// The list of clues, the play screen's second face ("View.Scanword.
// SceneQuestionsList"): the open puzzle's clues as rows of letter boxes on two
// tabs, unsolved and solved, typed into with the play keyboard. A thin view of
// the play presenter, which it forwards its phases, taps and keys to.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "View/Scanword/IView.h"
#include "View/Scanword/PopupsScanword.h"
#include "View/Scanword/QuestionsList/QuestionListItem.h"
#include "engine/scene/Scene.h"
#include "engine/widget/ScrollView.h"
#include "engine/widget/TabBar.h"

class ActionBar;

namespace View::Scanword::SceneQuestionsList {

inline constexpr const char* kSceneName = "View.Scanword.SceneQuestionsList";
inline constexpr double kTabBarHeight = 23;

class Scene : public engine::scene::Scene, public IView {
public:
    std::weak_ptr<Scene> self;

    void create(const engine::scene::SceneEvent& e) override;
    void show(const engine::scene::SceneEvent& e) override;
    void hide(const engine::scene::SceneEvent& e) override;

    // The view contract.
    void setProgressLinePercents(const std::vector<int>&) override {}
    void setOptions(const PlayViewOptions& options) override { options_ = options; }
    void createKeyboard(const engine::Value& options) override;
    void hideKeyboard() override;
    void showKeyboard() override;
    void showScanword(app::model::GridCreator& grid, const std::string& typeScanword) override;
    void changeStateCell(int x, int y, int state) override;
    void setTextCell(int x, int y, const std::string& text, const engine::Value& params) override;
    void updateZoomBorders() override {}
    void showBigQuestionText(const std::string& text) override;
    void showMessagePercentComplete(int percent) override;
    void showJoke(const std::string& text) override;
    void setCountHints(int) override {}
    void hideHighlightHintButton() override {}
    void showTutorialUI() override {}
    void showHowToPlay() override {}
    void showVideoAvailable() override {}
    bool isShowRevardVideoHint() override { return true; }
    bool isBlinkMenuBar() override { return false; }
    void showVideoNotAvailable() override {}
    void setProgressComplete(int done, int total) override;
    std::string getTypeView() override { return "questionsList"; }
    void highlightAnswerBorder(int, int, int, int) override {}
    void moveToQuestion(int qx, int qy, int ax, int ay) override;
    void showMessageHintsEnded(const std::string& title, const std::string& message) override;
    engine::display::Ptr getScanwordView() override { return list; }

    // The list's own operations: fill with one tab's rows, and empty.
    void inflate(bool solved);
    void clean();
    // A press on a tab (1 unsolved, 2 solved); also run when the scene shows.
    void onTab(int id);

    std::shared_ptr<ActionBar> actionBar;
    std::shared_ptr<engine::widget::TabBar> tabBar;
    std::shared_ptr<engine::display::TextObject> unsolvedCount, solvedCount;
    std::shared_ptr<engine::widget::ScrollView> list;
    std::shared_ptr<PopupsScanword> popups;
    engine::Value params;
    app::model::Question* selectedQuestion = nullptr;
    app::model::Letter* lastActiveLetter = nullptr;
    int currentTab = 1;

    // What the current tab lists at a position: a clue, or the boxes of a letter.
    struct Entry {
        app::model::Question* question = nullptr;
        QuestionListItem::Boxes boxes;
    };
    const Entry* entryAt(int x, int y) const;

private:
    bool onBoxTouch(Grid::Cells::CellTouchEvent& e);
    void scrollToSelected();
    double keyboardHeight() const;
    double popupY() const;

    PlayViewOptions options_;
    app::model::GridCreator* grid_ = nullptr;
    std::vector<std::vector<Entry>> index_;  // [column - 1][row - 1]
    std::map<int, std::pair<double, double>> boxTouchStart_;
};

void registerScene();
// The live scene, for tests; null when none.
std::shared_ptr<Scene> current();

}  // namespace View::Scanword::SceneQuestionsList
