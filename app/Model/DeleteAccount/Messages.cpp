/*
 * Composes the Russian texts of account deletion from the player's counters, the global user and a
 * failure reason. The warning joins each counter with a noun form that agrees with it; the result
 * alerts are returned as title and text for the caller to show.
 */
#include "Model/DeleteAccount/Messages.h"

#include "Model/Settings/ConfigManager.h"
#include "func.h"

namespace DeleteAccount::Messages {

using engine::Value;

namespace {

// The forms are listed as for 1, 2 and 5 (1 подсказку, 2 подсказки, 5 подсказок);
// func::getNumEnding chooses among them.
std::string counted(int64_t n, const std::array<std::string, 3>& forms) {
    return std::to_string(n) + " " + func::getNumEnding(Value(n), forms);
}

}  // namespace

std::string getWarning() {
    return "ВНИМАНИЕ!\n\nПосле удаления восстановить аккаунт будет невозможно.\n\nВы потеряете:\n- " +
           counted(ConfigManager::getHints(), {"подсказку", "подсказки", "подсказок"}) + "\n- " +
           counted(ConfigManager::getSolved(),
                   {"разгаданный сканворд", "разгаданных сканворда", "разгаданных сканвордов"}) +
           "\n- " +
           counted(ConfigManager::getScore(), {"разгаданноое слово", "разгаданных слова", "разгаданных слов"}) +
           "\n- все комментарии\n- все оценки\n\nВы действительно хотите удалить аккаунт?\n";
}

std::string getAgree() {
    // An id that comes out empty is replaced by a marker, so the parentheses in the sentence are
    // not left blank.
    std::string shown = ConfigManager::canonicalId(user().get("id"));
    if (shown.empty()) shown = "<none>";
    return "Я согласен с тем, что мой аккаунт (" + shown +
           ") будет удалён и я потеряю все свои достижения без возможности восстановления.";
}

Message getDeleteMessageOk(bool hadAppleId) {
    // The sentence is left open here: either a full stop or the Apple Sign-In clause closes it.
    std::string text = "Мы удалили ваш аккаунт и все связанные с ним данные";
    text += hadAppleId ? ", но вам также понадобится самостооятельно отключить учетную запись Apple Sign-In на "
                         "вашем телефоне."
                       : ".";
    return {"Удаленние аккаунта", text};
}

Message getDeleteMessageFail(const std::string& reason) {
    // Each reason starts with a space because it is appended straight after a full stop; an
    // unlisted reason keeps this default.
    std::string why = " Неизвестная ошибка!";
    if (reason == "no_user_id") why = " Неудалось получить ваш ID.";
    else if (reason == "not_checked") why = " Переданные данные недействительны.";
    else if (reason == "wifi") why = " Проверте своё подключение к Интернет.";
    return {"Упс", "Возникла ошибка при удаление аккаунта." + why};
}

}  // namespace DeleteAccount::Messages
