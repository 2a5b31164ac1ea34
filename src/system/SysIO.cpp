#include "system/SysIO.h"

#include <atomic>
#include <cstring>

#include "system/Platform.h"

namespace {

std::atomic<SysIO::KeyStateSource> keySource{nullptr};
std::atomic<const char*> opener{nullptr};

void AppendSeparated(DynamicString<char>& path, const char* name) {
  const char separator[2] = {platform::PrefsSeparator(), '\0'};
  path.AppendCString(separator);
  path.AppendCString(name);
}

}  // namespace

SysIO::~SysIO() = default;

SObject<SysIO>& SysIOHolder() {
  static SObject<SysIO> holder;
  return holder;
}

const char* SysIO::GetFileTypeExt(std::int32_t type) const {
  static const char* const kExtensions[] = {nullptr, "txt", "s1d", "s2d", "s3d", "quarn", "nurbs"};
  if (type < 0 || type >= static_cast<std::int32_t>(sizeof kExtensions / sizeof *kExtensions))
    return "";
  return kExtensions[type];
}

const char* SysIO::GetOptionsFile() const {
  return "";
}

void SysIO::AppendPath(DynamicString<char>& path, const char* name) {
  if (name == nullptr) name = "";
  // The name may lie in the path's own storage, which the first append can
  // move: join a copy.
  const DynamicString<char> copy(name);
  name = copy.GetText();
  const char* text = path.GetText();
  const std::size_t length = std::strlen(text);
  if (length == 0 || name[0] == '\0') {
    path.AppendCString(name);
    return;
  }
  const bool pathEnds = text[length - 1] == '/';
  const bool nameBegins = name[0] == '/';
  if (pathEnds && nameBegins) {
    path.AppendCString(name + 1);
  } else if (!pathEnds && !nameBegins) {
    path.AppendCString("/");
    path.AppendCString(name);
  } else {
    path.AppendCString(name);
  }
}

DynamicString<char> SysIO::GetVersionFolder() {
  DynamicString<char> folder;
  folder.Format(32, "ver%d.%d", 2027, 0);
  return folder;
}

void SysIO::GetPrefsFolder(DynamicString<char>& path, bool create) const {
  GetPrefsRoot(path, create);
  AppendSeparated(path, GetHostName());
  if (create) CreateFolders(path.GetText());
  AppendSeparated(path, GetVersionFolder().GetText());
  if (create) CreateFolders(path.GetText());
}

bool SysIO::IsModifierDown(std::int32_t index) {
  if (index < 0 || index > 2) return false;
  const KeyStateSource source = keySource.load();
  return source != nullptr ? source(index) : platform::DefaultKeyState(index);
}

void SysIO::SetKeyStateSource(KeyStateSource source) {
  keySource.store(source);
}

void SysIO::SetDocumentOpener(const char* program) {
  opener.store(program);
}

const char* SysIO::GetDocumentOpener() {
  const char* program = opener.load();
  return program != nullptr ? program : "xdg-open";
}
