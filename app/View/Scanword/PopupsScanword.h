#pragma once
// The small message windows of the play scenes: the solved-share message and
// the joke, at the screen's right edge; keeps those still open so a scene can
// bring them to the front or take them all away when it hides.
#include <memory>
#include <string>
#include <vector>

#include "Libs/PopupMessage.h"

namespace View::Scanword {

class PopupsScanword : public std::enable_shared_from_this<PopupsScanword> {
public:
    // `new`: an object with an empty list.
    static std::shared_ptr<PopupsScanword> create() { return std::make_shared<PopupsScanword>(); }

    static constexpr double kWidth = 200;
    static constexpr size_t kJokeChars = 80;

    struct Options {
        engine::display::GroupPtr parent;
        double y = 0;
        std::string title;  // info popups only
    };

    // The popups shown and not yet destroyed, in order of showing.
    std::vector<std::shared_ptr<PopupMessage>> popupList;

    std::shared_ptr<PopupMessage> showInfoPopup(const std::string& text, PopupListener listener, const Options& o);
    // Shows the joke cropped to about 80 characters and keeps it whole in fullText.
    std::shared_ptr<PopupMessage> showJokePopup(const std::string& text, PopupListener listener, const Options& o);
    void moveAllPopupToFront();
    // Takes every listed popup off the screen at once; its fades go with it.
    void removeAllPopup();

private:
    std::shared_ptr<PopupMessage> show(const std::string& shown, const std::string& title, PopupListener listener,
                                       const Options& o);
};

}  // namespace View::Scanword
