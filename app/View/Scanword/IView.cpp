/*
 * Converts the play view's option record to and from a generic table, and lists the names of the
 * view operations. Writing and reading go field by field through the same string keys, so a key
 * has to be spelled alike in toValue and fromValue, or its field is lost on the way back.
 */
#include "View/Scanword/IView.h"

namespace View::Scanword {

using engine::Value;

namespace {

// Starts from an object, so an empty map is written as an empty table and remains distinct from an
// absent one.
Value mapValue(const std::map<std::string, int>& m) {
    Value v = Value::object();
    for (const auto& [k, n] : m) v[k] = n;
    return v;
}

// Anything but a table gives no map, while an empty table gives an empty map.
std::optional<std::map<std::string, int>> readMap(const Value& v) {
    if (!v.isObject()) return std::nullopt;
    std::map<std::string, int> m;
    for (const auto& [k, n] : v.asObject()) m[k] = static_cast<int>(n.asInt());
    return m;
}

// A value of another type reads as an unset field, not as 0.
std::optional<int> readInt(const Value& v) {
    if (!v.isNumber()) return std::nullopt;
    return static_cast<int>(v.asInt());
}

std::optional<bool> readBool(const Value& v) {
    if (!v.isBool()) return std::nullopt;
    return v.asBool();
}

}  // namespace

Value PlayViewOptions::toValue() const {
    Value v = Value::object();
    // The tests here ask whether a field is set, not what it holds: a 0 or a false is still
    // written.
    if (wideKetboard) v["wideKetboard"] = *wideKetboard;
    if (keyboardType) v["keyboardType"] = *keyboardType;
    if (isBigQuestionbar) v["isBigQuestionbar"] = *isBigQuestionbar;
    if (isAnimateInputLetters) v["isAnimateInputLetters"] = *isAnimateInputLetters;
    if (isMoveGrid) v["isMoveGrid"] = *isMoveGrid;
    if (isEnlargeQuestion) v["isEnlargeQuestion"] = *isEnlargeQuestion;
    if (isEnlargeImage) v["isEnlargeImage"] = *isEnlargeImage;
    if (qBarHeight) v["qBarHeight"] = *qBarHeight;
    if (qBarFontsise) v["qBarFontsise"] = *qBarFontsise;
    if (alphabet) v["alphabet"] = mapValue(*alphabet);
    if (usedAlphabet) v["usedAlphabet"] = mapValue(*usedAlphabet);
    if (foundAlphabet) v["foundAlphabet"] = mapValue(*foundAlphabet);
    return v;
}

PlayViewOptions PlayViewOptions::fromValue(const Value& v) {
    PlayViewOptions o;
    o.wideKetboard = readInt(v.get("wideKetboard"));
    o.keyboardType = readInt(v.get("keyboardType"));
    o.isBigQuestionbar = readBool(v.get("isBigQuestionbar"));
    o.isAnimateInputLetters = readBool(v.get("isAnimateInputLetters"));
    o.isMoveGrid = readBool(v.get("isMoveGrid"));
    o.isEnlargeQuestion = readBool(v.get("isEnlargeQuestion"));
    o.isEnlargeImage = readBool(v.get("isEnlargeImage"));
    o.qBarHeight = readInt(v.get("qBarHeight"));
    o.qBarFontsise = readInt(v.get("qBarFontsise"));
    o.alphabet = readMap(v.get("alphabet"));
    o.usedAlphabet = readMap(v.get("usedAlphabet"));
    o.foundAlphabet = readMap(v.get("foundAlphabet"));
    return o;
}

const std::vector<std::string>& IView::contract() {
    // The order is part of the contract: index i holds operation i + 1, so index 5 is
    // showScanword, operation 6. The list is built at the first call and shared by reference after
    // that.
    static const std::vector<std::string> names = {
        "setProgressLinePercents", "setOptions", "createKeyboard", "hideKeyboard", "showKeyboard",
        "showScanword", "changeStateCell", "setTextCell", "updateZoomBorders", "showBigQuestionText",
        "showMessagePercentComplete", "showJoke", "setCountHints", "hideHighlightHintButton",
        "showTutorialUI", "showHowToPlay", "showVideoAvailable", "isShowRevardVideoHint",
        "isBlinkMenuBar", "showVideoNotAvailable", "setProgressComplete", "getTypeView",
        "highlightAnswerBorder"};
    return names;
}

const std::vector<std::string>& IView::operations() {
    static const std::vector<std::string> names = [] {
        // A copy, so adding the last three names leaves the contract's own list at 23.
        auto all = contract();
        all.insert(all.end(), {"moveToQuestion", "showMessageHintsEnded", "getScanwordView"});
        return all;
    }();
    return names;
}

}  // namespace View::Scanword
