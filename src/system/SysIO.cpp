/*
 * Does the part of SysIO that needs no system header: path texts, the versioned preferences
 * folder, folder listings and the modifier-key query. Whatever differs by system is asked of the
 * platform functions, so most path helpers follow IsSeparator and RootLength, while AppendPath
 * knows only "/". A listing runs through a callback that joins each name to its folder and asks
 * for its kind. Two process-wide atomics hold a replaceable key source and opener program; null in
 * either means the default, so neither needs setting before use.
 */
#include "system/SysIO.h"

#include <atomic>
#include <cstring>

#include "system/Platform.h"

namespace {

std::atomic<SysIO::KeyStateSource> keySource{nullptr};
std::atomic<const char*> opener{nullptr};

}  // namespace

SysIO::~SysIO() = default;

SObject<SysIO>& SysIOHolder() {
  // Built on the first call, so code that runs during static initialisation can already use the
  // holder.
  static SObject<SysIO> holder;
  return holder;
}

const char* SysIO::GetFileTypeExt(std::int32_t type) const {
  static const char* const kExtensions[] = {nullptr, "txt", "s1d", "s2d", "s3d", "quarn", "nurbs"};
  // Index 0 passes this test and yields null rather than "", so a caller must check before using
  // the answer as a text.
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
  // "a/" and "/b" meet here: the name's own slash is skipped, giving "a/b".
  if (pathEnds && nameBegins) {
    path.AppendCString(name + 1);
  } else if (!pathEnds && !nameBegins) {
    path.AppendCString("/");
    path.AppendCString(name);
  } else {
    path.AppendCString(name);
  }
}

void SysIO::JoinPath(DynamicString<char>& path, const char* name) {
  if (name == nullptr || name[0] == '\0') return;
  const DynamicString<char> copy(name);  // the name may lie in path
  if (platform::RootLength(copy.GetText()) > 0 || path.IsEmpty()) {
    path.Set(copy.GetText());
    return;
  }
  const char* text = path.GetText();
  if (!platform::IsSeparator(text[std::strlen(text) - 1])) path.AppendCString("/");
  path.AppendCString(copy.GetText());
}

namespace {

// The next component at or after *at (separators skipped): its start and
// length; length 0 at the end.
std::size_t NextComponent(const char*& at) {
  while (*at != '\0' && platform::IsSeparator(*at)) ++at;
  // Only the length is counted here; at stays on the component's first character and the caller
  // steps over it.
  std::size_t n = 0;
  while (at[n] != '\0' && !platform::IsSeparator(at[n])) ++n;
  return n;
}

// Where the last component starts.
const char* LastComponent(const char* path) {
  const char* last = path;
  for (const char* c = path; *c != '\0'; ++c)
    if (platform::IsSeparator(*c)) last = c + 1;
  return last;
}

}  // namespace

bool SysIO::SamePath(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  const std::size_t root = platform::RootLength(a);
  // "/a" has root length 1 and "a" has 0, so they differ at once. Equal lengths keep the loop
  // below inside both texts.
  if (root != platform::RootLength(b)) return false;
  for (std::size_t i = 0; i < root; ++i)
    if (a[i] != b[i] && !(platform::IsSeparator(a[i]) && platform::IsSeparator(b[i]))) return false;
  a += root;
  b += root;
  for (;;) {
    const std::size_t n = NextComponent(a);
    const std::size_t m = NextComponent(b);
    // The lengths are compared first, so memcmp stays within both components. "a//b/" and "a/b"
    // match on "a", then on "b", then both give length 0, which ends the loop with true.
    if (n != m || std::memcmp(a, b, n) != 0) return false;
    if (n == 0) return true;
    a += n;
    b += m;
  }
}

DynamicString<char> SysIO::ParentFolder(const char* path) {
  if (path == nullptr) path = "";
  const std::size_t root = platform::RootLength(path);
  // The end moves back in three passes: "/a/b/" goes from 5 to 4, to 3, to 2 and leaves "/a". "/a"
  // stops at the root and leaves "/".
  std::size_t end = std::strlen(path);
  // Trailing separators belong to no component; the root stays.
  while (end > root && platform::IsSeparator(path[end - 1])) --end;
  while (end > root && !platform::IsSeparator(path[end - 1])) --end;
  while (end > root && platform::IsSeparator(path[end - 1])) --end;
  DynamicString<char> parent;
  parent.Format(static_cast<int>(end), "%.*s", static_cast<int>(end), path);
  return parent;
}

DynamicString<char> SysIO::PathStem(const char* path) {
  const char* name = LastComponent(path != nullptr ? path : "");
  // Searched from the last component on, so the dot in "v1.0/readme" is not taken for an
  // extension. "a.tar.gz" gives "a.tar".
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr || dot == name) return DynamicString<char>(name);
  DynamicString<char> stem;
  const int n = static_cast<int>(dot - name);
  stem.Format(n, "%.*s", n, name);
  return stem;
}

namespace {

// Carries the folder and the result list through the one context pointer of platform::ListFolder;
// both are borrowed for the length of that call.
struct Listing {
  const char* folder;
  Container<FolderEntry>* entries;
};

void CollectEntry(const char* name, void* context) {
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return;
  Listing& listing = *static_cast<Listing*>(context);
  DynamicString<char> path(listing.folder);
  SysIO::JoinPath(path, name);
  auto* entry = new FolderEntry;
  entry->name.Set(name);
  // Asked of the joined path, since the bare name would be looked up in the working folder.
  entry->kind = platform::KindOf(path.GetText());
  // Only a successful Append hands the entry over; otherwise it is still owned here.
  if (!listing.entries->Append(entry)) delete entry;
}

}  // namespace

void SysIO::ListFolder(const char* folder, Container<FolderEntry>& entries) {
  entries.Clear();
  // The platform listing takes an empty name for the working folder, so it must not get that far.
  if (folder == nullptr || folder[0] == '\0') return;
  Listing listing{folder, &entries};
  platform::ListFolder(folder, CollectEntry, &listing);
}

DynamicString<char> SysIO::GetVersionFolder() {
  DynamicString<char> folder;
  folder.Format(32, "ver%d.%d", 2027, 0);
  return folder;
}

void SysIO::AppendPrefsName(DynamicString<char>& path, const char* name) {
  const char separator[2] = {platform::PrefsSeparator(), '\0'};
  path.AppendCString(separator);
  path.AppendCString(name);
}

bool SysIO::GetPrefsFolder(DynamicString<char>& path, bool create) const {
  DynamicString<char> folder;
  if (!GetPrefsRoot(folder, create)) return false;
  AppendPrefsName(folder, GetHostName());
  if (create) CreateFolders(folder.GetText());
  AppendPrefsName(folder, GetVersionFolder().GetText());
  if (create) CreateFolders(folder.GetText());
  // Copied out last, so that a failed GetPrefsRoot leaves path alone. True means the folder could
  // be named, not that it was created.
  path.Set(folder.GetText());
  return true;
}

bool SysIO::IsFolder(const char* path) {
  return path != nullptr && path[0] != '\0' && platform::KindOf(path) == EntryKind::kFolder;
}

bool SysIO::IsModifierDown(std::int32_t index) {
  if (index < 0 || index > 2) return false;
  // Loaded once, so the null test and the call use the same pointer even when another thread
  // changes the source.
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
