/*
 * Moves a tour through its steps: a press on the bar changes current_, passes that step to the
 * selector and refreshes the bar's buttons. The bar's handler owns the manager while the manager
 * holds the bar and the selector weakly, so no ownership cycle forms.
 */
#include "View/Tutorial/TutorialManager.h"

namespace View::Tutorial {

std::shared_ptr<TutorialManager> TutorialManager::create(Options options) {
    auto t = std::make_shared<TutorialManager>();
    t->items_ = std::move(options.tutorialItems);
    t->navigator_ = options.navigator;
    t->selector_ = options.selector;
    t->listener_ = std::move(options.listener);
    if (options.selector && !t->items_.empty()) options.selector->selectItem(t->items_[0]);
    t->updateButtons();
    // The bar's handler keeps the tour while the bar shows.
    if (options.navigator) options.navigator->setListener([t](const std::string& type) { t->onButton(type); });
    return t;
}

void TutorialManager::onButton(const std::string& type) {
    auto self = shared_from_this();  // the bar drops its handler on close
    int n = static_cast<int>(items_.size());
    if (type == "next" || type == "previous") {
        int next = current_ + (type == "next" ? 1 : -1);
        // A press beyond either end (a hidden button) changes nothing.
        if (next < 1 || next > n) return;
        current_ = next;
        // Steps count from 1 but the list from 0, so step 2 shows items_[1].
        if (auto sel = selector_.lock()) sel->selectItem(items_[current_ - 1]);
        updateButtons();
    } else if (type == "close") {
        destroy();
    }
    // Runs after the close branch too; self keeps the manager and its listener_ alive although the
    // bar may have let go of them.
    if (listener_) listener_(type);
}

// A tour with one step or none shows neither arrow button, only "close".
void TutorialManager::updateButtons() {
    auto nav = navigator_.lock();
    if (!nav) return;
    int n = static_cast<int>(items_.size());
    nav->showButton("close");
    if (current_ <= 1) nav->hideButton("previous");
    else nav->showButton("previous");
    if (current_ >= n) nav->hideButton("next");
    else nav->showButton("next");
}

void TutorialManager::destroy() {
    if (auto nav = navigator_.lock()) nav->destroy();
    if (auto sel = selector_.lock()) sel->destroy();
}

}  // namespace View::Tutorial
