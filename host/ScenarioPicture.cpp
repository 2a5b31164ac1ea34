// The picture commands: dump png writes a view's picture, check png compares
// it with a baseline file.
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "ScenarioRunner.h"
#include "headless/PathText.h"

namespace headless {

namespace {

// Whole or not at all: a temporary name beside the file, then a rename, so
// a failed write never leaves a truncated picture under the file's name.
bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path target = PathFromUtf8(path);
  std::filesystem::path temporary = target;
  temporary += ".partial";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    std::error_code ec;
    if (!file) {
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, target, ec);
  if (ec && std::filesystem::is_regular_file(target)) {
    // A rename that does not replace a file (some Windows runtimes): make room first.
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
    ec.clear();
    std::filesystem::rename(temporary, target, ec);
  }
  if (ec) std::filesystem::remove(temporary, ec);
  return !ec && std::filesystem::is_regular_file(target, ec);
}

// Rewriting baselines is a local step; CI always compares.
bool UpdatingPictures() {
  const char* update = std::getenv("HEADLESS_UPDATE_PICTURES");
  const char* ci = std::getenv("CI");
  return update && std::string(update) == "1" && !(ci && *ci);
}

}  // namespace

bool ScenarioRunner::Picture(const Words& w, headless::Picture* picture) {
  const bool geometry = w.size() > 4;
  if (geometry && (w[4].text != "geometry" || w[4].quoted)) {
    return Fail("unexpected \"" + w[4].text + "\" in " + w[0].text + " png");
  }
  if (!EnsureDocument()) return false;
  const ScenarioWord& viewWord = w[2];
  cinema::View* view = View(viewWord);
  if (!view) return false;
  std::string error;
  if (!host_.RenderView(view, picture, &error, geometry)) {
    return Fail("png " + viewWord.text + ": " + error);
  }
  return true;
}

bool ScenarioRunner::WritePicture(const headless::Picture& picture, const std::string& path,
                                  const std::string& name) {
  std::vector<std::uint8_t> png;
  std::string error;
  if (!EncodePng(picture, &png, &error)) return Fail("cannot encode \"" + name + "\": " + error);
  return WriteWhole(path, png) || Fail("cannot write \"" + name + "\"");
}

bool ScenarioRunner::DumpPng(const Words& w) {
  // dump png <view> <file> [geometry]
  if (!Arity(w, 3, 4)) return false;
  headless::Picture picture;
  return Picture(w, &picture) && WritePicture(picture, Path(w[3].text), w[3].text);
}

bool ScenarioRunner::CmdCheck(const Words& w) {
  // check png <view> <baseline> [geometry]
  if (!Arity(w, 3, 4)) return false;
  if (w[1].text != "png" || w[1].quoted) return Fail("unknown check \"" + w[1].text + "\"");
  headless::Picture actual;
  if (!Picture(w, &actual)) return false;
  const std::string& name = w[3].text;
  const std::string line = "png " + w[2].text + ": ";
  if (UpdatingPictures()) {
    if (!WritePicture(actual, Path(name), name)) return false;
    out_ << line << "written\n";
    return true;
  }
  std::string bytes;
  std::string error;
  headless::Picture baseline;
  if (!ReadRegularFile(Path(name), &bytes, &error) ||
      !DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &baseline,
                 &error)) {
    return Fail("cannot read picture \"" + name + "\"");
  }
  const bool sameSize = actual.width == baseline.width && actual.height == baseline.height;
  const std::int64_t differ = sameSize ? CountDifferentPixels(actual, baseline) : 0;
  if (sameSize && differ == 0) {
    out_ << line << "same\n";
    return true;
  }
  // Into the working folder, beside the test's other output.
  const std::string actualName = PathToUtf8(PathFromUtf8(name).stem()) + ".actual.png";
  if (!WritePicture(actual, actualName, actualName)) return false;
  out_ << line << (sameSize ? std::to_string(differ) + " pixels differ" : "size differs")
       << ", actual in " << actualName << "\n";
  return true;
}

}  // namespace headless
