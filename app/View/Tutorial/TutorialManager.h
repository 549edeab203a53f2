#pragma once
// Steps a coach-mark tour through its steps with the bottom bar's buttons.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "View/Tutorial/TutorialItem.h"
#include "View/Tutorial/Views/NavigatorBottomButtons.h"
#include "View/Tutorial/Views/Selector.h"

namespace View::Tutorial {

class TutorialManager : public std::enable_shared_from_this<TutorialManager> {
public:
    struct Options {
        std::vector<TutorialItem> tutorialItems;
        std::shared_ptr<Views::NavigatorBottomButtons> navigator;
        std::shared_ptr<Views::Selector> selector;
        std::function<void(const std::string& type)> listener;  // after the tour has acted
    };
    // Shows the first step at once.
    static std::shared_ptr<TutorialManager> create(Options options);
    // Removes the bar, then the spotlight.
    void destroy();
    int currentStep() const { return current_; }

private:
    void onButton(const std::string& type);
    void updateButtons();
    std::vector<TutorialItem> items_;
    std::weak_ptr<Views::NavigatorBottomButtons> navigator_;
    std::weak_ptr<Views::Selector> selector_;
    std::function<void(const std::string& type)> listener_;
    int current_ = 1;
};

}  // namespace View::Tutorial
