#pragma once
// The first tile of the feed, "НОВЫЕ ВЫПУСКИ": a countdown to the next issue,
// expected 7 days after the content server last changed its version file (the
// Last-Modified of a HEAD request); when that moment has passed, a teaser phrase.
#include <array>
#include <cstdint>

#include "View/ScanwordList/ITile.h"
#include "engine/core/Runtime.h"
#include "engine/display/Text.h"
#include "engine/net/Network.h"

namespace View::ScanwordList {

class ComingSoonItemView : public ITile {
public:
    static constexpr int64_t kWaitSeconds = 7 * 86400;
    static constexpr const char* kDefaultDate = "Tue, 01 Jan 1980 00:00:00 GMT";
    static const std::array<const char*, 4>& phrases();

    static TilePtr create(const TileOptions& options);
    ~ComingSoonItemView() override;

    std::string getType() const override { return "comingSoon"; }
    std::optional<int64_t> getSeries() const override { return std::nullopt; }
    void destroy() override;
    engine::display::GroupPtr group() const override { return group_; }

    void createTimer();
    void createTextCommingSoon();
    void runCountdown();
    // The Last-Modified moment (epoch seconds).
    void setTimeleft(int64_t lastModified);
    void runTimer(int64_t releaseMoment);
    void setCounterTime(int64_t releaseMoment);
    void finalize();

    // The texts of the countdown (null before it is drawn) and the phrase.
    std::shared_ptr<engine::display::TextObject> dd, hh, mm, ss, daysText, hoursText, minText, secText, phrase;
    std::shared_ptr<engine::display::TextObject> title;
    engine::TimerId newSeriesTimer = 0;
    engine::net::RequestId requestTime = 0;

    // "1 5" for 15, "0 7" for 7.
    static std::string twoDigits(int64_t value);

private:
    void build(const TileOptions& o);
    engine::display::GroupPtr group_, graph_;
    std::shared_ptr<engine::display::RectObject> tile_;
    double x_ = 0, y_ = 0, w_ = 0, h_ = 0;
};

}  // namespace View::ScanwordList
