#pragma once
// The screen density of the device in dots per inch, and conversions between
// density-independent units (160 per inch), pixels and content units.
#include <utility>

namespace DpiLib {

double density();
// A length in density-independent units, in content units.
double dpi(double length);
double dp2px(double length);
double px2dp(double pixels);
// The screen's width and height in inches.
std::pair<double, double> getDisplayInch();

}  // namespace DpiLib
