#pragma once
// A modal activity indicator: a white rounded square with a spinning image,
// stopped with an alert when its time-out passes.
#include <memory>
#include <optional>

#include "engine/core/Runtime.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Image.h"

class ActivityIndicator {
public:
    struct Options {
        engine::display::Color indicatorColor{0, 0, 0, 1};
        std::optional<double> timeout;  // seconds; 30 when absent
    };
    static std::shared_ptr<ActivityIndicator> create(const Options& options);
    static std::shared_ptr<ActivityIndicator> create() { return create(Options()); }
    ~ActivityIndicator();

    engine::display::GroupPtr view;
    std::shared_ptr<engine::display::ImageObject> circle;
    double timeout = 30000;  // ms

    void moveTo(double x, double y);
    void start();
    void stop();
    void destroy();

private:
    void spin();
    engine::TimerId timer_ = 0;
    bool spinning_ = false;
};

inline constexpr const char* kActivityIndicatorImage = "Libs/ActivityIndicator/Assets/loading-indicator.png";
