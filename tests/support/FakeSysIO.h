#pragma once
// A SysIO whose dialogs answer from queues a test fills: yes/no questions
// pop `yesNo` (no when empty), text inputs pop `inputs` (empty, the cancel
// answer, when empty). Every question and input is logged.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "system/SysIO.h"

class FakeSysIO : public SysIO {
 public:
  explicit FakeSysIO(const char* host = "H", bool* gone = nullptr) : host(host), gone(gone) {}
  ~FakeSysIO() override {
    if (gone != nullptr) *gone = true;
  }
  void ShowMessage(const char*, const char*) override {}
  void ShowWarning(const char*, const char*) override {}
  void ShowError(const char*, const char*) override {}
  bool AskYesNo(const char* title, const char* text) override {
    questions.push_back(std::string(title != nullptr ? title : "") + "|" +
                        (text != nullptr ? text : ""));
    if (yesNo.empty()) return false;
    const bool answer = yesNo.front();
    yesNo.pop_front();
    return answer;
  }
  const char* InputString(const char* initial) override {
    inputLog.push_back(initial != nullptr ? initial : "");
    if (inputs.empty()) return "";
    lastInput = inputs.front();
    inputs.pop_front();
    return lastInput.c_str();
  }
  bool OpenFileDialog(DynamicString<char>&, const char*, std::int32_t) override { return false; }
  bool SaveFileDialog(DynamicString<char>&, const char*, std::int32_t) override { return false; }
  bool FolderDialog(DynamicString<char>&, const char*, std::int32_t) override { return false; }
  bool GetPluginPath(DynamicString<char>&) const override { return false; }
  double GetHostVersion() const override { return 2027.0; }
  const char* GetHostName() const override { return host; }
  const char* GetHostShortName() const override { return host; }

  std::deque<bool> yesNo;
  std::deque<std::string> inputs;
  std::vector<std::string> questions;  // "title|text"
  std::vector<std::string> inputLog;   // the initial texts offered

 private:
  const char* host;
  bool* gone;
  std::string lastInput;
};
