/*
 * Holds one device description per runtime, which device() reads and setDevice() replaces whole.
 * defaultDevice() only builds a description; it takes effect once passed to setDevice().
 */
#include "engine/system/Device.h"

#include <utility>

#include "engine/core/Runtime.h"

namespace engine::system {
namespace {

struct DeviceService {
    DeviceInfo info;
};

}  // namespace

DeviceInfo defaultDevice(const std::string& platform, bool simulator) {
    DeviceInfo d;
    d.platform = platform;
    d.environment = simulator ? "simulator" : "device";
    if (platform == "ios") {
        d.model = "iPhone";
        d.modelName = "iPhone";
        d.manufacturer = "Apple";
        d.architectureInfo = "iPhone10,4";  // an iPhone 8: 326 dpi in the density table
        d.platformVersion = "15.4";
        d.androidApiLevel = 0;
        d.approximateDpi = 326;
        d.safeArea = {20, 0, 0, 0};
    }
    // Runs after the platform block so that it overrides it: a simulated "ios" keeps its 326 dpi
    // but reports x86_64 instead of "iPhone10,4".
    if (simulator) {
        d.model = platform == "ios" ? "iPhone" : "Simulator";
        d.architectureInfo = "x86_64";
        d.deviceId = "simulator";
    }
    return d;
}

const DeviceInfo& device() { return runtime().service<DeviceService>().info; }

void setDevice(DeviceInfo info) { runtime().service<DeviceService>().info = std::move(info); }

}  // namespace engine::system
