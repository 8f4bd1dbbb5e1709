/*
 * Scripted dialog service: each call records what was shown or asked, and answers come from the
 * front of the test's queues.
 */
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

void ScriptedDialogs::ShowMessage(MessageKind kind, const std::string& text) {
  messages.push_back({kind, text});
  if (whileShowing) whileShowing();
}

std::string ScriptedDialogs::InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& defaultText) {
  prompts.push_back({caption, prompt, defaultText});
  // An unscripted input box is a non-fatal test failure, and the caller gets the default text.
  if (inputAnswers.empty()) {
    ADD_FAILURE() << "unexpected input box: " << caption;
    return defaultText;
  }
  const auto answer = inputAnswers.front();
  inputAnswers.pop_front();
  // A nullopt answer, Cancel, also returns the default text.
  return answer.value_or(defaultText);
}

std::optional<std::string> ScriptedDialogs::ChooseFileToOpen(const std::string& filter,
                                                             const std::string& lastFile) {
  fileFilters.push_back(filter);
  fileStarts.push_back(lastFile);
  // An unscripted file dialog fails the test and answers as Cancel; filter and start are recorded
  // first.
  if (fileAnswers.empty()) {
    ADD_FAILURE() << "unexpected file dialog";
    return std::nullopt;
  }
  const auto answer = fileAnswers.front();
  fileAnswers.pop_front();
  return answer;
}

std::vector<std::string> ScriptedDialogs::MessageTexts() const {
  std::vector<std::string> texts;
  for (const auto& message : messages) texts.push_back(message.text);
  return texts;
}
