#pragma once
// What the help screen's presenter calls on its scene.
#include <string>

#include "engine/core/Value.h"

namespace View::Help {

class IView {
public:
    virtual ~IView() = default;
    // Builds the screen: {question, questionWord, isImage}.
    virtual void createUI(const engine::Value& params) = 0;
    virtual void hideOverlay() = 0;
    // The clue's picture, a file of the documents directory.
    virtual void createQuestionPlaceAsImage(const std::string& filename) = 0;
    virtual void createQuestionPlaceAsText(const std::string& question, const std::string& questionWord) = 0;
};

}  // namespace View::Help
