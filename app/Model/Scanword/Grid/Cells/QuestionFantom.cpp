/*
 * Builds a clue that carries two candidate answers, from which LetterFantom::fillChars takes its
 * letters.
 */
#include "Model/Scanword/Grid/Cells/QuestionFantom.h"

#include "Libs/TestLib/Utils.h"

namespace app::model {
namespace {

// Returns its argument so that it can sit in the base initialiser, the only place where the checks
// precede Question's own.
const engine::Value& checked(const engine::Value& d) {
    Utils::assertString(d.get("answerUpper"), "answerUpper wrong value");
    Utils::assertString(d.get("answerLower"), "answerLower wrong value");
    return d;
}

}  // namespace

QuestionFantom::QuestionFantom(const engine::Value& d)
    : Question(checked(d)), answerUpper_(d.get("answerUpper").asText()), answerLower_(d.get("answerLower").asText()) {}

std::unique_ptr<Question> QuestionFantom::create(const engine::Value& descriptor) {
    return std::unique_ptr<Question>(new QuestionFantom(descriptor));
}

}  // namespace app::model
