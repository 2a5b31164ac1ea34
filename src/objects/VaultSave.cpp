/*
 * Saves one run of an object's builder as a set of chunk files under the vault path kept in the
 * option store. SaveVaultCommand fills an empty stored path from a folder dialog, builds the
 * snapshot, and extends a local copy of the path, so the store keeps the bare vault folder. The
 * typed case name must pass IsVaultCaseName before it is joined, and only then does WriteVault
 * touch the files.
 */
#include "objects/VaultSave.h"

#include <cstddef>
#include <cstring>

#include "base/DynamicString.h"
#include "base/SObject.h"
#include "cell/ClassRegistry.h"
#include "cell/StringCell.h"
#include "cell/Tag.h"
#include "element/Nurbs.h"
#include "model/VaultObj.h"
#include "objects/NObj.h"
#include "options/Opt.h"
#include "options/VaultOpt.h"
#include "system/ChunkFile.h"
#include "system/HddGate.h"
#include "system/Platform.h"
#include "system/SysIO.h"

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The first n characters of text are word, letter case ignored.
bool StartsAs(const char* text, std::size_t n, const char* word) {
  // The length test comes first: it tells "console" from "con" and keeps the loop inside word. The
  // word must be given in lower case, as only text is folded.
  if (std::strlen(word) != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (Lower(text[i]) != word[i]) return false;
  return true;
}

bool IsDeviceName(const char* name) {
  // The part before the first dot: "nul.txt" opens the device too.
  const char* dot = std::strchr(name, '.');
  const std::size_t n = dot != nullptr ? static_cast<std::size_t>(dot - name) : std::strlen(name);
  for (const char* device : {"con", "prn", "aux", "nul"})
    if (StartsAs(name, n, device)) return true;
  // "com1.log" has n = 4 and the digit 1, so it is refused; "com10" (n = 5) and "com0" pass.
  if (n == 4 && name[3] >= '1' && name[3] <= '9')
    return StartsAs(name, 3, "com") || StartsAs(name, 3, "lpt");
  return false;
}

// The store's vault path member, or null.
Tag* VaultPathTag() {
  Opt* store = OptHolder().Get();
  VaultOpt* vault = store != nullptr ? store->MemberValue<VaultOpt>(Opt::kVault) : nullptr;
  Tag* tag = vault != nullptr ? vault->MemberTag(VaultOpt::kPath) : nullptr;
  const Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
  // This class check is what makes the later casts of the tag's value to StringCell valid.
  return value != nullptr && value->ClassId() == StringCell::kClassId ? tag : nullptr;
}

// Written through the edit access, so that the store is marked changed.
void StoreVaultPath(Tag& tag, const char* text) {
  static_cast<StringCell*>(tag.EditValue())->value.Set(text);
}

}  // namespace

void AppendVaultName(DynamicString<char>& path, const char* name) {
  const char* t = path.GetText();
  const std::size_t n = std::strlen(t);
  if (n != 0 && !platform::IsSeparator(t[n - 1])) {
    const char separator[2] = {platform::PrefsSeparator(), '\0'};
    path.AppendCString(separator);
  }
  path.AppendCString(name != nullptr ? name : "");
}

bool IsVaultCaseName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char* c = name; *c != '\0'; ++c) {
    // Taken as unsigned, the bytes of a UTF-8 letter lie above 0x7f and pass; a signed char would
    // be negative and fall under the 0x20 test.
    const auto u = static_cast<unsigned char>(*c);
    if (u < 0x20 || u == 0x7f || std::strchr("\\/:*?\"<>|", *c) != nullptr) return false;
  }
  const char last = name[std::strlen(name) - 1];
  if (last == '.' || last == ' ') return false;
  return !IsDeviceName(name);
}

void SaveVaultCommand(NObj& object, SysIO& io) {
  Tag* pathTag = VaultPathTag();
  if (pathTag == nullptr) return;
  if (static_cast<const StringCell*>(pathTag->GetValue())->value.IsEmpty()) {
    DynamicString<char> chosen;
    if (!io.FolderDialog(chosen, "Set Vault Path!", 0)) chosen.Clear();
    StoreVaultPath(*pathTag, chosen.GetText());
  }
  // A cancelled dialog: no folder below the current one; asked again next
  // time.
  DynamicString<char> folder(static_cast<const StringCell*>(pathTag->GetValue())->value);
  if (folder.IsEmpty()) return;
  // Builder and snapshot come before the name prompt, so the user is not asked to name a save that
  // has no content.
  SObject<Nurbs> builder(object.BuildNurbs());
  if (builder.Get() == nullptr) return;
  SObject<VaultObj> snapshot(builder.Get()->NewVaultObj());
  if (snapshot.Get() == nullptr) return;
  // A class without a registered name adds no level: the case folder then sits directly in the
  // vault path.
  if (const char* name = ClassRegistry::GetName(snapshot.Get()->operationClass))
    AppendVaultName(folder, name);
  // The text is used as a folder name: anything else stops the save.
  const DynamicString<char> caseName(io.InputString("Case"));
  if (!IsVaultCaseName(caseName.GetText())) return;
  AppendVaultName(folder, caseName.GetText());
  WriteVault(*snapshot.Get(), folder.GetText(), io);
}

bool WriteVault(const VaultObj& snapshot, const char* folder, SysIO& io) {
  if (folder == nullptr) return false;
  if (SysIO::IsFolder(folder) && !io.AskYesNo("Vault path already exit. Override?", folder))
    return false;
  // Slot i is written under kVaultFiles[i], so the two lists must change together. A null holder
  // is skipped without shifting the rest: with holders[1] null, sel.cell is not written and
  // holders[2] still goes to sel_out.cell.
  const Cell* cells[] = {&snapshot,
                         snapshot.holders[0].Get(),
                         snapshot.holders[1].Get(),
                         snapshot.holders[2].Get(),
                         snapshot.holders[3].Get(),
                         snapshot.holders[4].Get()};
  bool written = true;
  for (std::size_t i = 0; i < sizeof cells / sizeof cells[0]; ++i) {
    if (cells[i] == nullptr) continue;
    DynamicString<char> path(folder);
    AppendVaultName(path, kVaultFiles[i]);
    HddGate gate(path.GetText());
    // The write stands left of the && so that it runs even after an earlier file failed.
    written = WriteNurbsChunk(gate, *cells[i]) && written;
  }
  return written;
}
