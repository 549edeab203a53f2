#pragma once
// The descriptor of one sheet image under "Assets/Atlas": where each frame lies
// in "Assets/Atlas/<Name>.png" and the number of each frame name. The layout is
// read from "Assets/Atlas/<Name>.json", which the resource build writes together
// with the image, so both always describe the same pixels.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Image.h"

namespace Assets::Atlas {

class SheetDescriptor {
public:
    explicit SheetDescriptor(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // "Assets/Atlas/<Name>.png", relative to the resource folder.
    std::string imageFile() const { return "Assets/Atlas/" + name_ + ".png"; }

    // The table for the image-sheet constructor: frames in descriptor order and
    // the sheet's size. Empty when the layout file is missing or unreadable.
    const engine::display::SheetOptions& getSheet() const;
    // 1-based frame number of a frame name; nullopt for a name the sheet lacks.
    std::optional<int> getFrameIndex(std::string_view frameName) const;
    // Frame names in descriptor order.
    const std::vector<std::string>& frameNames() const;

    // A platform image sheet over the image with this layout.
    engine::display::SheetPtr newImageSheet() const;

private:
    struct Layout {
        std::string path;  // the layout file it came from
        engine::display::SheetOptions sheet;
        std::vector<std::string> names;
        std::map<std::string, int, std::less<>> index;
    };
    const Layout& layout() const;
    std::string name_;
    mutable std::shared_ptr<Layout> layout_;
};

}  // namespace Assets::Atlas
