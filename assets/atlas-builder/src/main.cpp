// atlas-builder: draws the app's sheets, pictures and sounds into the resource folder.
//
//   atlas-builder --sheets DIR --images FILE --fonts DIR --out RESOURCE_DIR
//
// For each sheet manifest it draws every frame, packs the frames into the sheet's
// size and writes "Assets/Atlas/<Name>.png" with its descriptor
// "Assets/Atlas/<Name>.json" (frame rectangles in descriptor order), so the two
// cannot disagree. Pictures and sounds are listed in the images file.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <cairo.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image_write.h>

#include "Draw.h"
#include "Pack.h"
#include "Sounds.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kPadding = 2;

// A frame either owns a rectangle or borrows one through same. x and y are its corner in the sheet
// and stay 0 until buildSheet has placed it.
struct Frame {
    std::string name;
    int w = 0, h = 0;          // stored rectangle
    bool trimmed = false;
    // sw and sh are the full logical size, sx and sy the offset at which the stored part begins.
    int sx = 0, sy = 0, sw = 0, sh = 0;  // trim: stored rect inside the logical frame
    std::string same;          // shares the rectangle of that frame
    int x = 0, y = 0;
};

// Throws both for a file that can't be opened and for malformed JSON; main reports either and
// stops.
json readJson(const fs::path& p) {
    std::ifstream in(p);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return json::parse(in);
}

// Picks the format from the extension of out: JPEG for .jpg and .jpeg, PNG for the rest. The
// picture goes to a .tmp neighbour first and is renamed once written, so a failed write leaves the
// earlier file in place.
void writeSurface(cairo_surface_t* s, const fs::path& out) {
    fs::create_directories(out.parent_path());
    std::string ext = out.extension().string();
    fs::path tmp = out;
    tmp += ".tmp";
    if (ext == ".jpg" || ext == ".jpeg") {
        // Cairo asks for a flush before the pixels are read directly, so that pending drawing
        // reaches memory.
        cairo_surface_flush(s);
        int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        int stride = cairo_image_surface_get_stride(s);
        const unsigned char* d = cairo_image_surface_get_data(s);
        std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows are stride bytes apart, which may be more than w * 4. A pixel is one native
                // 32-bit value with alpha in the top byte, then red, green and blue; alpha is
                // dropped.
                uint32_t px = *reinterpret_cast<const uint32_t*>(d + y * stride + x * 4);
                // Opaque backgrounds only: premultiplied equals straight here.
                rgb[(y * w + x) * 3 + 0] = (px >> 16) & 0xff;
                rgb[(y * w + x) * 3 + 1] = (px >> 8) & 0xff;
                rgb[(y * w + x) * 3 + 2] = px & 0xff;
            }
        if (!stbi_write_jpg(tmp.c_str(), w, h, 3, rgb.data(), 90)) throw std::runtime_error("cannot write " + out.string());
    } else {
        if (cairo_surface_write_to_png(s, tmp.c_str()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot write " + out.string());
    }
    fs::rename(tmp, out);
}

void writeText(const fs::path& out, const std::string& text) {
    fs::create_directories(out.parent_path());
    fs::path tmp = out;
    tmp += ".tmp";
    {
        // The stream must be closed, and so flushed, before the rename; hence the inner block.
        std::ofstream o(tmp, std::ios::binary);
        o << text;
        if (!o) throw std::runtime_error("cannot write " + out.string());
    }
    fs::rename(tmp, out);
}

// Descriptor order: by name with ".png" appended (numeric for the arrows).
void sortFrames(std::vector<Frame>& frames, const std::string& order) {
    // The suffix changes the order: "a-1.png" comes before "a.png" because '-' sorts before '.',
    // while the bare "a" would come before "a-1". In numeric order 9 precedes 10, and a name that
    // doesn't start with a number makes stoi throw.
    std::stable_sort(frames.begin(), frames.end(), [&](const Frame& a, const Frame& b) {
        if (order == "numeric") return std::stoi(a.name) < std::stoi(b.name);
        return a.name + ".png" < b.name + ".png";
    });
}

// Turns one manifest into a PNG and its descriptor in fixed steps: read the frames, place those
// that own a rectangle, let the others copy theirs, draw, then sort and write the descriptor. Both
// outputs use the same Frame values. Any missing key, painter or space throws.
void buildSheet(const json& m, const fs::path& out) {
    std::string name = m.at("name");
    int W = m.at("width"), H = m.at("height");
    std::vector<Frame> frames;
    for (const auto& f : m.at("frames")) {
        Frame fr;
        fr.name = f.at("name");
        // A frame that shares a rectangle needs no size of its own; it gets one after placement.
        if (f.contains("same")) {
            fr.same = f.at("same");
        } else {
            fr.w = f.at("size")[0];
            fr.h = f.at("size")[1];
        }
        if (f.contains("trim")) {
            fr.trimmed = true;
            fr.sx = f["trim"][0];
            fr.sy = f["trim"][1];
            fr.sw = f["trim"][2];
            fr.sh = f["trim"][3];
        }
        frames.push_back(fr);
    }
    // Placement.
    std::string layout = m.value("layout", "pack");
    // Points into frames, so that vector must not grow or be reordered while these pointers are in
    // use.
    std::vector<Frame*> placed;
    for (auto& f : frames)
        if (f.same.empty()) placed.push_back(&f);
    if (layout == "grid") {
        int cols = m.at("columns");
        // Rounds up: 10 frames in 4 columns need (10 + 3) / 4 = 3 rows.
        int rows = (static_cast<int>(placed.size()) + cols - 1) / cols;
        int stepX = W / cols, stepY = H / rows;
        for (size_t i = 0; i < placed.size(); ++i) {
            placed[i]->x = static_cast<int>(i % cols) * stepX;
            placed[i]->y = static_cast<int>(i / cols) * stepY;
        }
    } else if (layout == "column") {
        // Stacks the frames with the padding between them: heights 40 and 30 put the first three
        // at y = 0, 42 and 74.
        int y = 0;
        for (Frame* f : placed) {
            f->x = 0;
            f->y = y;
            y += f->h + kPadding;
        }
    } else {
        // Tight sheets may ask for less padding between frames.
        int pad = m.value("padding", kPadding);
        std::vector<atlas::PackItem> items;
        // Each frame carries its padding on the right and below, and the sheet grows by the same
        // amount, so the last gap may hang over the edge. With pad 2, two frames 49 wide fit a
        // sheet of 100: 51 + 51 = 102.
        for (Frame* f : placed) items.push_back({f->w + pad, f->h + pad});
        auto pos = atlas::pack(W + pad, H + pad, items);
        if (!pos) throw std::runtime_error("the frames of " + name + " do not fit into " + std::to_string(W) + " x " + std::to_string(H));
        for (size_t i = 0; i < placed.size(); ++i) {
            placed[i]->x = (*pos)[i].first;
            placed[i]->y = (*pos)[i].second;
        }
    }
    // Runs after placement because it copies final corners. The sharing frame keeps its own trim
    // values.
    for (auto& f : frames) {
        if (f.same.empty()) continue;
        auto it = std::find_if(frames.begin(), frames.end(), [&](const Frame& o) { return o.name == f.same; });
        if (it == frames.end()) throw std::runtime_error(name + "/" + f.name + ": no frame " + f.same);
        f.x = it->x;
        f.y = it->y;
        f.w = it->w;
        f.h = it->h;
    }
    // Drawing.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(s);
    const auto& painters = atlas::framePainters();
    for (const auto& f : frames) {
        if (!f.same.empty()) continue;
        // Grid and column placement don't compare frames with the sheet's size, so a frame that is
        // too large is caught here.
        if (f.x < 0 || f.y < 0 || f.x + f.w > W || f.y + f.h > H)
            throw std::runtime_error(name + "/" + f.name + " lies outside its sheet");
        auto it = painters.find(name + "/" + f.name);
        if (it == painters.end()) throw std::runtime_error("no painter for " + name + "/" + f.name);
        cairo_save(cr);
        // The clip is set in sheet coordinates, before the translation, and keeps a painter from
        // spilling into neighbouring frames. The save and restore around it undo both for the next
        // frame.
        cairo_rectangle(cr, f.x, f.y, f.w, f.h);
        cairo_clip(cr);
        if (f.trimmed) {
            // The painter draws the whole logical frame, shifted so that its stored part falls on
            // the clip: with x = 10 and sx = 4 its origin is at 6, and the 4 leading pixels are
            // cut off.
            cairo_translate(cr, f.x - f.sx, f.y - f.sy);
            it->second(cr, f.sw, f.sh);
        } else {
            cairo_translate(cr, f.x, f.y);
            it->second(cr, f.w, f.h);
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    writeSurface(s, out / "Assets/Atlas" / (name + ".png"));
    cairo_surface_destroy(s);
    // Descriptor.
    sortFrames(frames, m.value("order", "name"));
    json d;
    d["name"] = name;
    d["sheetContentWidth"] = W;
    d["sheetContentHeight"] = H;
    d["frames"] = json::array();
    for (const auto& f : frames) {
        json j{{"name", f.name}, {"x", f.x}, {"y", f.y}, {"width", f.w}, {"height", f.h}};
        if (f.trimmed) {
            j["sourceX"] = f.sx;
            j["sourceY"] = f.sy;
            j["sourceWidth"] = f.sw;
            j["sourceHeight"] = f.sh;
        }
        d["frames"].push_back(j);
    }
    writeText(out / "Assets/Atlas" / (name + ".json"), d.dump(1) + "\n");
}

// path serves twice: as the key of the painter and as the place of the file below out. Here the
// painter has the surface to itself, so no clip or offset is needed.
void buildImage(const std::string& path, int w, int h, const fs::path& out) {
    const auto& painters = atlas::imagePainters();
    auto it = painters.find(path);
    if (it == painters.end()) throw std::runtime_error("no painter for " + path);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    it->second(cr, w, h);
    cairo_destroy(cr);
    writeSurface(s, out / path);
    cairo_surface_destroy(s);
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    // Options are read in pairs. A last option without a value is not stored, so a bare --out at
    // the end leads to the usage text; a repeated option keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
    for (const char* k : {"--sheets", "--images", "--out"})
        if (!args.count(k)) {
            std::cerr << "usage: atlas-builder --sheets DIR --images FILE [--fonts DIR] --out DIR\n";
            return 2;
        }
    // An exception ends the run with status 1, apart from the 2 for wrong usage. Files finished
    // before it stay on disk.
    try {
        if (args.count("--fonts")) atlas::setFontDir(args["--fonts"]);
        fs::path out = args["--out"];
        std::vector<fs::path> manifests;
        for (const auto& e : fs::directory_iterator(args["--sheets"]))
            if (e.path().extension() == ".json") manifests.push_back(e.path());
        // A directory is listed in no particular order; sorting makes the build order, and the
        // first error reported, repeatable.
        std::sort(manifests.begin(), manifests.end());
        for (const auto& p : manifests) buildSheet(readJson(p), out);
        json images = readJson(args["--images"]);
        for (const auto& im : images.at("images")) buildImage(im.at("path"), im.at("size")[0], im.at("size")[1], out);
        for (const auto& snd : images.at("sounds")) {
            std::string p = snd;
            // The file name without its extension selects the sound: a path ending in "tap.wav"
            // asks for "tap".
            std::string name = fs::path(p).stem().string();
            auto pcm = atlas::synthesize(name);
            if (pcm.empty()) throw std::runtime_error("no synthesis for " + p);
            fs::create_directories((out / p).parent_path());
            atlas::writeWav(out / p, pcm, atlas::kSampleRate);
        }
    } catch (const std::exception& e) {
        std::cerr << "atlas-builder: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
