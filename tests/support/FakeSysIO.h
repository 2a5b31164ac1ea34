#pragma once
// A SysIO whose dialogs answer from queues a test fills: yes/no questions
// pop `yesNo` (no when empty), text inputs pop `inputs` (empty, the cancel
// answer, when empty), folder dialogs pop `folders` (cancel when empty).
// Every question, input and folder dialog is logged.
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
  // Pops `folders` (cancel when empty); the titles are logged.
  bool FolderDialog(DynamicString<char>& path, const char* title, std::int32_t) override {
    folderLog.push_back(title != nullptr ? title : "");
    if (folders.empty()) return false;
    path.Set(folders.front().c_str());
    folders.pop_front();
    return true;
  }
  bool GetPluginPath(DynamicString<char>&) const override { return false; }
  double GetHostVersion() const override { return 2027.0; }
  const char* GetHostName() const override { return host; }
  const char* GetHostShortName() const override { return host; }

  std::deque<bool> yesNo;
  std::deque<std::string> inputs;
  std::vector<std::string> questions;  // "title|text"
  std::vector<std::string> inputLog;   // the initial texts offered
  std::deque<std::string> folders;     // folder dialog answers
  std::vector<std::string> folderLog;  // the folder dialogs' titles

 private:
  const char* host;
  bool* gone;
  std::string lastInput;
};
