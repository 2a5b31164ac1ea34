#pragma once
// How the host-independent code reaches the user and the operating system.
// The host binding implements the dialogs and host queries: they have no
// body here, so a binding cannot leave one silently answering no. The base
// keeps the file-type table and the empty options file. The static helpers
// (paths, folders, file size, modifier keys, opening a document) have one
// body per flavour. Start-up installs the binding in the process-wide holder
// (SysIOHolder); tests install a fake there.
//
// Paths are 8-bit texts with "/" as the separator (UTF-8 on Windows, where
// "\" also separates).
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/SObject.h"

// One entry of a folder listing. Links are followed: a link to a folder is a
// folder, a dangling link is other.
enum class EntryKind : std::uint8_t { kFolder, kFile, kOther };
struct FolderEntry {
  DynamicString<char> name;
  EntryKind kind = EntryKind::kOther;
};

class SysIO {
 public:
  SysIO() = default;
  SysIO(const SysIO&) = delete;
  SysIO& operator=(const SysIO&) = delete;
  virtual ~SysIO();

  virtual void ShowMessage(const char* title, const char* text) = 0;
  virtual void ShowWarning(const char* title, const char* text) = 0;
  virtual void ShowError(const char* title, const char* text) = 0;
  virtual bool AskYesNo(const char* title, const char* text) = 0;
  // The entered text, valid until the next call; "" when cancelled.
  virtual const char* InputString(const char* initial) = 0;
  // The chosen path replaces the content of path; false when nothing was
  // chosen. type indexes the file types of GetFileTypeExt.
  virtual bool OpenFileDialog(DynamicString<char>& path, const char* title, std::int32_t type) = 0;
  virtual bool SaveFileDialog(DynamicString<char>& path, const char* title, std::int32_t type) = 0;
  virtual bool FolderDialog(DynamicString<char>& path, const char* title, std::int32_t type) = 0;
  // 0: null (no extension at all); 1 "txt", 2 "s1d", 3 "s2d", 4 "s3d",
  // 5 "quarn", 6 "nurbs"; any other index "".
  virtual const char* GetFileTypeExt(std::int32_t type) const;
  virtual const char* GetOptionsFile() const;
  virtual bool GetPluginPath(DynamicString<char>& path) const = 0;
  virtual double GetHostVersion() const = 0;
  // The host's folder name inside the preferences folder.
  virtual const char* GetHostName() const = 0;
  virtual const char* GetHostShortName() const = 0;

  // Appends the component name with exactly one "/" at the seam; an empty
  // path or name (null counts as empty) is joined without one.
  static void AppendPath(DynamicString<char>& path, const char* name);
  // The name taken as a path from the folder path: an absolute name (a
  // leading separator; on Windows also a drive letter) replaces the path,
  // any other is appended with one separator at the seam, so that a name
  // holding separators reaches into sub-folders. The text is used as given.
  static void JoinPath(DynamicString<char>& path, const char* name);
  // Whether two paths name the same components in the same order, letter
  // case significant; runs of separators count as one, a trailing one as
  // none, a leading one makes the path absolute.
  static bool SamePath(const char* a, const char* b);
  // The path without its last component and the separators before it; ""
  // when the path has a single relative component, the root ("/", on
  // Windows also "C:\") for one under the root.
  static DynamicString<char> ParentFolder(const char* path);
  // The last component without its last extension; a name whose only dot
  // is its first character stays whole (".hidden").
  static DynamicString<char> PathStem(const char* path);
  // Creates the folder and every missing one above it. True when nothing
  // failed and the path exists afterwards (as any kind of entry); false for a
  // null or empty path.
  static bool CreateFolders(const char* path);
  // The maker's folder, replacing path: HOME + "/Library/Preferences" joined
  // with "Holmvane"; on Windows the profile folder + "\" + ".Holmvane".
  // Creates it when asked, ignoring failures. Without a home (HOME unset,
  // empty or relative; no profile folder, or a relative one) there is no such
  // folder: false, path untouched, nothing created.
  static bool GetPrefsRoot(DynamicString<char>& path, bool create);
  // Appends the preferences folder's separator ("\" on Windows, "/"
  // elsewhere) and the name.
  static void AppendPrefsName(DynamicString<char>& path, const char* name);
  // "ver2027.0".
  static DynamicString<char> GetVersionFolder();
  // The maker's folder, the host name and the version folder; each level
  // created when asked. False as GetPrefsRoot, path untouched.
  bool GetPrefsFolder(DynamicString<char>& path, bool create) const;
  // 0: the path's size (following links) is stored in size; 1: the path does
  // not exist or is a folder (size untouched); 2: any other failure.
  static int GetFileSize(const char* path, std::uint64_t& size);
  // Whether the path names a folder (links followed); false for null or "".
  static bool IsFolder(const char* path);
  // Replaces entries by those of the folder, in the system's order, without
  // "." and ".."; empty for a folder that cannot be listed (or "").
  static void ListFolder(const char* folder, Container<FolderEntry>& entries);
  // Opens the path with the system's default application, handing it over
  // as one argument without a command interpreter, and waits until the
  // opener is done. False only when the opener cannot be started.
  static bool OpenDocument(const char* path);
  // Modifier 0 Shift, 1 Control, 2 Alt/Option; any other index is false
  // without asking.
  static bool IsModifierDown(std::int32_t index);

  // Where IsModifierDown asks for the keys 0 to 2; null restores the
  // flavour's own (POSIX: no keyboard, always up; Windows: the key state).
  using KeyStateSource = bool (*)(std::int32_t index);
  static void SetKeyStateSource(KeyStateSource source);
  // Windows: where GetPrefsRoot takes the profile folder (UTF-8, replacing
  // the text; false when there is none); null restores the system's
  // (SHGetFolderPathW). POSIX takes HOME and ignores it.
  using ProfileFolderSource = bool (*)(DynamicString<char>& folder);
  static void SetProfileFolderSource(ProfileFolderSource source);
  // POSIX: the program OpenDocument starts ("xdg-open" unless set; null
  // restores it); the text must live as long as it is set. Windows opens
  // through the shell and ignores it.
  static void SetDocumentOpener(const char* program);
  static const char* GetDocumentOpener();
};

// The installed binding; empty until start-up (or a test) sets one.
SObject<SysIO>& SysIOHolder();

// The full path of the file holding the plug-in's code (the executable when
// the modules are linked into one), as the system reports it (UTF-8 on
// Windows). False, path untouched, when the system cannot tell.
bool PluginFolderPath(DynamicString<char>& path);
