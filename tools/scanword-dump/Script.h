#pragma once
// A small input script for the input engine, shared by scanword-dump and the
// engine's tests: steps separated by ";", e.g. "tap 2 1; key К; hint; back;
// next; prev". Letters are upper-cased.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Model/Scanword/GridManager.h"
#include "engine/data/Utf8.h"

namespace scanword_script {

struct Step {
    std::string verb;
    std::vector<std::string> args;
};

inline std::vector<Step> parse(std::string_view script) {
    std::vector<Step> steps;
    std::string part;
    std::stringstream all{std::string(script)};
    while (std::getline(all, part, ';')) {
        std::stringstream words(part);
        Step step;
        if (!(words >> step.verb)) continue;
        for (std::string w; words >> w;) step.args.push_back(w);
        steps.push_back(std::move(step));
    }
    return steps;
}

// Applies one step; false (and the reason in *error) for a step it cannot read.
inline bool run(app::model::GridManager& engine, const Step& step, std::string* error = nullptr) {
    auto bad = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    using app::model::KeyboardEvent;
    if (step.verb == "tap") {
        if (step.args.size() != 2) return bad("tap needs a column and a row");
        try {
            engine.tapCell(std::stoi(step.args[0]), std::stoi(step.args[1]));
        } catch (const std::exception&) {
            return bad("tap needs numbers");
        }
    } else if (step.verb == "key") {
        if (step.args.size() != 1) return bad("key needs one letter");
        engine.insertLetter(KeyboardEvent::typed(engine::data::utf8::upper(step.args[0])));
    } else if (step.verb == "hint") {
        engine.insertLetter(KeyboardEvent::hint());
    } else if (step.verb == "back") {
        engine.insertLetter(KeyboardEvent::backspace());
    } else if (step.verb == "next") {
        engine.changeQuestion("next");
    } else if (step.verb == "prev") {
        engine.changeQuestion("previos");
    } else {
        return bad("unknown step \"" + step.verb + "\"");
    }
    return true;
}

inline bool runAll(app::model::GridManager& engine, std::string_view script, std::string* error = nullptr) {
    for (const Step& s : parse(script))
        if (!run(engine, s, error)) return false;
    return true;
}

}  // namespace scanword_script
