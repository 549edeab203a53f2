/*
 * Gives a letter cell its two candidate letters, taken from the same position of the clue's upper
 * and lower answers as the right letter.
 */
#include "Model/Scanword/Grid/Cells/LetterFantom.h"

#include "Model/Scanword/Grid/Cells/QuestionFantom.h"
#include "engine/core/Error.h"
#include "engine/data/Utf8.h"

namespace app::model {

std::unique_ptr<Letter> LetterFantom::create(const engine::Value& record) {
    return std::unique_ptr<Letter>(new LetterFantom(record));
}

void LetterFantom::fillChars(const Question& clue, int i) {
    const auto* fantom = dynamic_cast<const QuestionFantom*>(&clue);
    // Thrown before anything is written, so the cell stays unchanged.
    if (!fantom) throw engine::Error("LetterFantom: clue " + std::to_string(clue.getId()) + " has no candidates");
    Letter::fillChars(clue, i);
    // At a crossing, the clue filled last decides both candidates.
    upperChar_ = engine::data::utf8::charAt(fantom->getUpperAnswer(), i);
    lowerChar_ = engine::data::utf8::charAt(fantom->getLowerAnswer(), i);
}

}  // namespace app::model
