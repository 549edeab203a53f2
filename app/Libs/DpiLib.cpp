/*
 * Finds the screen density for the running platform and derives the length conversions from it.
 * iOS devices are looked up in a table by hardware identifier, Android reports its own value, and
 * everything else gets a constant. The conversions call density() afresh each time and keep no
 * state.
 */
#include "Libs/DpiLib.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/display/Screen.h"
#include "engine/system/Device.h"

namespace DpiLib {
namespace {

using Rows = std::vector<std::vector<int>>;  // generation 1.. -> variants 1..

// Rows and columns count from 1 in the identifier and from 0 here, so a new device must be added
// at its exact position: iPhone10,3 reads the tenth row, third value, 458.
const std::map<std::string, Rows>& iosTable() {
    static const std::map<std::string, Rows> table = {
        {"iPhone",
         {{163, 163}, {163}, {326, 326, 326}, {326}, {326, 326, 326, 326}, {326, 326}, {401, 326},
          {326, 401, 326, 326}, {326, 401, 326, 401}, {326, 401, 458, 326, 401, 458},
          {458, 458, 458, 458, 458, 458, 458, 326}, {326, 458, 458, 458, 458, 326, 326, 326}}},
        {"iPod", {{163}, {163}, {163}, {326}, {326}, {326}, {326}}},
        {"iPad",
         {{132},
          {132, 132, 132, 132, 163, 163, 163},
          {264, 264, 326, 264, 264, 264},
          {264, 264, 264, 326, 326, 326, 326, 326, 326},
          {132, 132, 264, 264},
          std::vector<int>(14, 264),
          std::vector<int>(12, 264)}},
    };
    return table;
}

// There are two fallbacks: 326 for a model family the table does not have, and 163 for a known
// family whose identifier cannot be read or lies outside its rows. iPhone13,1 gets 163, as the
// iPhone list ends at 12.
double iosDensity(const engine::system::DeviceInfo& dev) {
    auto it = iosTable().find(dev.model);
    if (it == iosTable().end()) return 326;
    const std::string& arch = dev.architectureInfo;
    if (arch.rfind(dev.model, 0) != 0) return 163;
    int generation = 0, variant = 0, used = 0;
    std::string rest = arch.substr(dev.model.size());
    // %n does not add to the returned count, so 2 means that both numbers were read.
    if (std::sscanf(rest.c_str(), "%d,%d%n", &generation, &variant, &used) != 2) return 163;
    const Rows& rows = it->second;
    if (generation < 1 || static_cast<size_t>(generation) > rows.size()) return 163;
    const auto& row = rows[static_cast<size_t>(generation - 1)];
    if (variant < 1 || static_cast<size_t>(variant) > row.size()) return 163;
    return row[static_cast<size_t>(variant - 1)];
}

}  // namespace

double density() {
    const auto& dev = engine::system::device();
    // Must precede the platform checks, so that a simulated device does not reach the table.
    if (dev.isSimulator()) return 300;
    if (dev.isIos()) return iosDensity(dev);
    if (dev.isAndroid()) return dev.approximateDpi;
    return 163;
}

// Converts to pixels first, then scales by content units per pixel. With 320 units across 640
// pixels and a density of 320, a length of 10 is 20 pixels and so 10 units.
double dpi(double length) {
    const auto& m = engine::display::screen();
    return m.actualContentWidth() / m.pixelWidth * length * density() / 160;
}

// At a density of 480, 10 units become 30 pixels; px2dp turns 30 back into 10.
double dp2px(double length) { return length * density() / 160; }

double px2dp(double pixels) { return pixels * 160 / density(); }

std::pair<double, double> getDisplayInch() {
    const auto& m = engine::display::screen();
    double d = density();
    return {m.pixelWidth / d, m.pixelHeight / d};
}

}  // namespace DpiLib
