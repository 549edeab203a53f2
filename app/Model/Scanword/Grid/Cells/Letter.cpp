/*
 * Keeps a letter cell's right and shown characters and its links to the clues crossing it.
 * GridCreator::create fills the links and calls fillChars; afterwards locking copies the right
 * character over the shown one.
 */
#include "Model/Scanword/Grid/Cells/Letter.h"

#include "Libs/Crashlogs/v2/CrashLog.h"
#include "Libs/TestLib/Utils.h"
#include "Model/Scanword/Grid/Cells/Question.h"
#include "engine/data/Utf8.h"

namespace app::model {
namespace {

// Runs inside the base initialiser, so the table check comes before Cell reads anything, and any
// size in the record is overridden.
engine::Value unitRecord(const engine::Value& record) {
    Utils::assertTable(record);
    engine::Value r = record;
    r["width"] = 1;
    r["height"] = 1;
    return r;
}

}  // namespace

Letter::Letter(const engine::Value& record) : Cell(unitRecord(record)) {}

std::unique_ptr<Letter> Letter::create(const engine::Value& record) {
    return std::unique_ptr<Letter>(new Letter(record));
}

void Letter::setLock(bool flag) {
    Cell::setLock(flag);
    // Unlocking overwrites the shown letter too, so a caller restoring a user letter must set it
    // after the lock.
    uchar_ = rchar_;
}

Question* Letter::getQuestionCell(int n) const {
    if (qlink_.empty()) return nullptr;
    if (n >= 1 && static_cast<size_t>(n) <= qlink_.size()) return qlink_[static_cast<size_t>(n - 1)];
    return qlink_.front();
}

std::optional<int> Letter::getPositionInQuestion(int n) const {
    if (n < 1 || static_cast<size_t>(n) > qlink_.size()) return std::nullopt;
    const Question* q = qlink_[static_cast<size_t>(n - 1)];
    // For an "h" clue whose answer starts at column 3, the letter in column 5 has place 2. Any
    // other direction is measured by rows.
    return q->getDirection() == "h" ? getX() - q->getOffsetX() : getY() - q->getOffsetY();
}

Question* Letter::tryGetAnoutherQuestion(const Question* clue) const {
    if (qlink_.size() == 1) return qlink_[0];
    if (qlink_.size() == 2) return clue == qlink_[0] ? qlink_[1] : qlink_[0];
    // Reached with no links or more than two; an emptied hook skips the report.
    if (onSendError()) onSendError()("Count questions = " + std::to_string(qlink_.size()), "Scanword.Grid.Cells.Letters");
    return nullptr;
}

bool Letter::isHaveQuestion(const Question* clue) const {
    for (const Question* q : qlink_)
        if (q == clue) return true;
    return false;
}

void Letter::fillChars(const Question& clue, int i) { rchar_ = engine::data::utf8::charAt(clue.getAnswerText(), i); }

std::function<void(const std::string&, const std::string&)>& Letter::onSendError() {
    // One hook shared by all letters: assigning through the returned reference replaces it for
    // each of them.
    static std::function<void(const std::string&, const std::string&)> hook = [](const std::string& message,
                                                                                  const std::string& trace) {
        CrashLog::sendError(message, trace);
    };
    return hook;
}

}  // namespace app::model
