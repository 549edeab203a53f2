/*
 * Reads a sheet's JSON layout when it is first needed and answers frame lookups from the cached
 * result. The accessors and newImageSheet() all go through layout(), which resolves the file path
 * on each call and reads again only when that path has changed.
 */
#include "Assets/Atlas/SheetDescriptor.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/Value.h"
#include "engine/system/Paths.h"

namespace Assets::Atlas {

using engine::Value;
using engine::system::BaseDir;

const SheetDescriptor::Layout& SheetDescriptor::layout() const {
    std::string path = engine::system::pathForFile("Assets/Atlas/" + name_ + ".json", BaseDir::Resource);
    // The resource folder can change between runs (tests point it elsewhere).
    if (layout_ && layout_->path == path) return *layout_;
    // The path is stored before reading, so a failed read is cached too: it is reported once, and
    // the empty layout serves until the path changes.
    auto l = std::make_shared<Layout>();
    l->path = path;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::optional<Value> v = in ? Value::parse(ss.str()) : std::nullopt;
    if (!v || !v->get("frames").isArray()) {
        std::fprintf(stderr, "sheet descriptor %s: cannot read %s\n", name_.c_str(), path.c_str());
    } else {
        l->sheet = engine::display::SheetOptions::fromValue(*v);
        const auto& frames = v->get("frames").asArray();
        for (size_t i = 0; i < frames.size(); ++i) {
            std::string n = frames[i].get("name").asText();
            l->names.push_back(n);
            // Position 0 gets number 1. emplace keeps the first entry of a repeated name: a, b, a
            // gives a=1 and b=2, while names still holds three.
            l->index.emplace(n, static_cast<int>(i) + 1);
        }
    }
    // Replacing the layout ends the life of the old one, so references from getSheet() and
    // frameNames() must not be kept across a path change.
    layout_ = l;
    return *layout_;
}

const engine::display::SheetOptions& SheetDescriptor::getSheet() const { return layout().sheet; }

std::optional<int> SheetDescriptor::getFrameIndex(std::string_view frameName) const {
    const auto& idx = layout().index;
    auto it = idx.find(frameName);
    if (it == idx.end()) return std::nullopt;
    return it->second;
}

const std::vector<std::string>& SheetDescriptor::frameNames() const { return layout().names; }

engine::display::SheetPtr SheetDescriptor::newImageSheet() const {
    return engine::display::newImageSheet(imageFile(), BaseDir::Resource, getSheet());
}

}  // namespace Assets::Atlas
