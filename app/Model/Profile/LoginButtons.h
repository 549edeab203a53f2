#pragma once
// The sign-in kinds of the profile, in the order of its rows. "gpgs" stands
// for the platform game service on both platforms.
#include <string>
#include <vector>

namespace Model::Profile {

inline const std::vector<std::string>& LoginButtons() {
    static const std::vector<std::string> kinds{"gpgs", "vk", "fb", "email", "apple"};
    return kinds;
}

}  // namespace Model::Profile
