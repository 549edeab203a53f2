#pragma once
// What the app may know of the device it runs on. It comes from the run
// settings (--platform, --simulator) rather than from real hardware, so tests
// can set any device per case.
#include <string>

namespace engine::system {

struct SafeAreaInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

struct DeviceInfo {
    std::string platform = "android";      // "android" or "ios"
    std::string environment = "device";    // "device" or "simulator"
    std::string model = "Pixel 4a";
    std::string modelName = "Pixel 4a";    // the name the owner gave the device
    std::string manufacturer = "Google";
    std::string architectureInfo = "aarch64";
    std::string platformVersion = "11";
    int androidApiLevel = 30;              // 0 off Android
    double approximateDpi = 440;
    std::string appVersionString = "2.22.80";
    std::string packageId = "ru.duskorn.durididid.ruzozoro_tarvel";
    std::string displayName = "Тарвель";
    std::string buildId = "2024.1";
    std::string deviceId = "0c5d2a7e9b4f4e1a";
    SafeAreaInsets safeArea;

    bool isAndroid() const { return platform == "android"; }
    bool isIos() const { return platform == "ios"; }
    bool isSimulator() const { return environment == "simulator"; }
};

// A plausible device of the platform ("android", "ios"; any other name keeps
// the Android figures under that name), on a device or in the simulator.
DeviceInfo defaultDevice(const std::string& platform = "android", bool simulator = false);

// The device of the current runtime (defaults: Android, on a device).
const DeviceInfo& device();
void setDevice(DeviceInfo info);

}  // namespace engine::system
